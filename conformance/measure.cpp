#include "measure.hpp"

#include "build_info.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <version>

namespace conformance {

char const* to_string(form f) { return f == form::classic ? "classic" : "ranges"; }
char const* to_string(elements e) { return e == elements::counted ? "counted" : "plain"; }

std::array<long long, quantity_count> quantities(tally const& t) {
  long long calls = t(element_row::name, operator_type::less) + t(element_row::name, operator_type::equal);
  for (char const* row : {comp_row::name, pred_row::name, op_row::name, gen_row::name})
    calls += t(row, operator_type::call);
  long long const assignments =
      t(element_row::name, operator_type::assign) + t(element_row::name, move_assign_slot);
  long long const moves = assignments + t(element_row::name, operator_type::copy_construct) +
                          t(element_row::name, move_construct_slot);
  long long const increments = t(element_row::name, operator_type::pre_increment) +
                               t(element_row::name, operator_type::post_increment);
  std::array<long long, quantity_count> q{};
  q[static_cast<std::size_t>(quantity::calls)] = calls;
  q[static_cast<std::size_t>(quantity::projections)] = t(proj_row::name, operator_type::call);
  q[static_cast<std::size_t>(quantity::assignments)] = assignments;
  q[static_cast<std::size_t>(quantity::moves)] = moves;
  q[static_cast<std::size_t>(quantity::increments)] = increments;
  return q;
}

namespace {

// A shape of the sweep layer under one of its seeds: "random" is made with
// the run's seed, "random+r" with the run's seed + r (one seed finds less
// than several).
struct seeded_shape {
  std::string name;
  shape made;
  std::uint64_t offset;
};

std::vector<seeded_shape> const& standard_shapes() {
  static std::vector<seeded_shape> const all = [] {
    std::vector<seeded_shape> shapes;
    for (auto const& info : counters::shapes()) {
      shapes.push_back({info.name, info.shape, 0});
      if (info.random)
        for (std::uint64_t r = 1; r < seeds_per_random_shape; ++r)
          shapes.push_back({std::string(info.name) + "+" + std::to_string(r), info.shape, r});
    }
    return shapes;
  }();
  return all;
}

std::vector<std::string> standard_shape_names() {
  std::vector<std::string> names;
  for (auto const& s : standard_shapes()) names.push_back(s.name);
  return names;
}

}  // namespace

std::vector<std::string> shapes_for(algorithm const& a) {
  std::vector<std::string> names = standard_shape_names();
  for (adversary d : a.adversaries) names.emplace_back(to_string(d));
  return names;
}

std::vector<std::uint64_t> sweep_sizes(std::uint64_t largest) {
  std::vector<std::uint64_t> sizes{0, 1};
  for (std::uint64_t p = 2; p <= largest; p *= 2)
    for (std::uint64_t n : {p - 1, p, p + 1})
      if (n > sizes.back()) sizes.push_back(n);
  return sizes;
}

bool measured_on_plain(algorithm const& a, form f) {
  return std::any_of(a.bounds.begin(), a.bounds.end(), [&](bound const& b) {
    bool const calls = b.counted == quantity::calls;
    return (calls && b.on_plain_elements) || (calls && f == form::ranges && a.projections > 0);
  });
}

namespace {

runner const& pick(algorithm const& a, form f) {
  runner const& r = f == form::classic ? a.classic : a.ranges;
  if (!r)
    throw std::invalid_argument("the " + std::string(to_string(f)) + " form of \"" + a.name +
                                "\" is not available with this library");
  return r;
}

seeded_shape const* standard_shape(std::string const& name) {
  for (auto const& s : standard_shapes())
    if (s.name == name) return &s;
  return nullptr;
}

extent sizes_of(context<int> const& c, layout input) {
  extent e;
  e.n1 = static_cast<double>(c.a.size());
  e.n2 = static_cast<double>(input == layout::prefix_out ? c.out.size() : c.b.size());
  e.k = static_cast<double>(c.k);
  return e;
}

}  // namespace

observer::observer(algorithm const& a, form f)
    : algorithm_(a), runner_(pick(a, f)), plain_(measured_on_plain(a, f)) {}

void observer::make_input(std::string const& shape_name, std::uint64_t n) {
  std::size_t const size = static_cast<std::size_t>(n);
  if (auto s = standard_shape(shape_name)) {
    prepare(plain_context_, algorithm_.input, make_shape(s->made, size, shape_seed + s->offset));
    return;
  }
  auto const d = std::find_if(algorithm_.adversaries.begin(), algorithm_.adversaries.end(),
                              [&](adversary x) { return shape_name == to_string(x); });
  if (d == algorithm_.adversaries.end())
    throw std::invalid_argument("\"" + shape_name + "\" is not a shape of \"" + algorithm_.name + "\"");
  apply_adversary(plain_context_, *d, size, runner_.plain, algorithm_.input);
}

std::vector<observation> observer::observe(bool buffer, std::string const& shape_name,
                                           std::vector<std::uint64_t> const& sizes) {
  std::vector<observation> seen;
  auto const run_on = [&](elements kind) {
    // Per size, what the call saw besides the counts.
    std::vector<observation> calls;
    auto const prepare_input = [&](std::uint64_t n) {
      make_input(shape_name, n);
      observation o;
      o.n = n;
      o.shape = shape_name;
      o.kind = kind;
      o.buffer = buffer;
      o.sizes = sizes_of(plain_context_, algorithm_.input);
      if (n <= shown_input) {
        o.first = plain_context_.a;
        o.second = plain_context_.b;
      }
      calls.push_back(std::move(o));
      if (kind == elements::counted) copy_input(plain_context_, counted_context_);
    };
    auto const call = [&] {
      buffer_refusal refusal(!buffer);
      reset_allocations();
      std::size_t result = 0;
      if (kind == elements::counted) {
        runner_.counted(counted_context_);
        result = counted_context_.result;
      } else {
        runner_.plain(plain_context_);
        result = plain_context_.result;
      }
      // Only the call's own allocations: the counts are stored after it.
      calls.back().allocations = allocations();
      calls.back().sizes.result = static_cast<double>(result);
    };
    std::vector<tally> const counts =
        measure_sizes(algorithm_.name + " (" + to_string(kind) + ")", sizes, prepare_input, call);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      calls[i].all = counts.at(i);
      calls[i].counts = quantities(calls[i].all);
      seen.push_back(std::move(calls[i]));
    }
  };
  run_on(elements::counted);
  if (plain_) run_on(elements::plain);
  return seen;
}

std::vector<check> checks_for(algorithm const& a, form f) {
  std::vector<check> checks;
  for (bound const& b : a.bounds) checks.push_back({b, b.label});
  if (f == form::ranges && a.projections > 0)
    for (bound const& b : a.bounds) {
      if (b.counted != quantity::calls) continue;
      bound p = b;
      p.counted = quantity::projections;
      p.on_plain_elements = true;
      if (a.projections != 1) p.amount = a.projections * b.amount;
      checks.push_back({p, "projections"});
    }
  return checks;
}

namespace {

finding describe(algorithm const& a, form f, check const& c) {
  finding r;
  r.algorithm = a.name;
  r.section = a.section;
  r.wording = a.wording;
  r.note = a.note;
  r.form = to_string(f);
  r.label = c.label;
  r.counted = to_string(c.stated.counted);
  r.memory = to_string(c.stated.memory);
  r.kind = to_string(c.stated.kind);
  r.formula = c.formula();
  r.per_unit = c.stated.per_unit;
  return r;
}

bool applies(check const& c, observation const& o) {
  if (o.kind == elements::plain && !(counted_on_plain_elements(c.stated.counted) && c.stated.on_plain_elements))
    return false;
  if (c.stated.memory == memory_case::with_buffer) return o.buffer;
  if (c.stated.memory == memory_case::without_buffer) return !o.buffer;
  return true;
}

// The law of the worst series: the counts over the sizes (from 1) of the
// shape and element kind where the largest ratio was seen.
void fit_worst(finding& r, check const& c, std::vector<observation> const& observations) {
  point const& worst = r.result->worst;
  std::vector<counters::sample> samples;
  auto const stated = std::make_shared<std::map<std::uint64_t, double>>();
  for (observation const& o : observations) {
    if (o.n == 0 || o.shape != worst.shape || to_string(o.kind) != worst.elements || o.buffer != worst.buffer ||
        !applies(c, o))
      continue;
    samples.push_back({o.n, o.counts[static_cast<std::size_t>(c.stated.counted)]});
    (*stated)[o.n] = c.stated.value(o.sizes);
  }
  if (samples.size() < 2) return;
  // Where the built-in terms give no exact law, the bound itself is one more
  // term, so that a count that is a multiple of it reads as such:
  // "3 floor(N / 2)".
  std::string name = c.formula();
  if (name.find(" + ") != std::string::npos || name.find(" - ") != std::string::npos) name = "(" + name + ")";
  counters::fit_options options;
  // A bound that is a built-in term ("n") is tried as that term already.
  for (counters::term const& t : {counters::term::one(), counters::term::n()})
    if (t.name() == name) name.clear();
  try {
    counters::law l = counters::fit(samples);
    if (!l.exact() && !name.empty()) {
      options.terms.emplace_back(
          name, [stated](std::uint64_t n) { return stated->at(n); },
          [stated](std::uint64_t n) -> std::optional<std::int64_t> {
            double const v = stated->at(n);
            if (v != std::floor(v) || std::fabs(v) > 1e15) return std::nullopt;
            return static_cast<std::int64_t>(v);
          });
      counters::law with_bound = counters::fit(samples, options);
      if (with_bound.exact()) l = std::move(with_bound);
    }
    r.law = counters::to_string(l);
    r.law_exact = l.exact();
  } catch (std::exception const& e) {
    r.law = std::string("no law: ") + e.what();
  }
}

}  // namespace

std::vector<finding> judge_algorithm(algorithm const& a, form f, std::vector<observation> const& observations) {
  std::vector<finding> findings;
  for (check const& c : checks_for(a, f)) {
    finding r = describe(a, f, c);
    std::vector<point> points;
    allocation_counts seen;
    for (observation const& o : observations) {
      if (!applies(c, o)) continue;
      points.push_back({o.n, o.shape, to_string(o.kind), o.buffer,
                        static_cast<double>(o.counts[static_cast<std::size_t>(c.stated.counted)]),
                        c.limit(o.sizes)});
      seen.nothrow_granted += o.allocations.nothrow_granted;
      seen.nothrow_refused += o.allocations.nothrow_refused;
      seen.throwing += o.allocations.throwing;
    }
    // A measurement without the buffer holds only if the library asked for
    // it the way the allocation functions refuse, and got nothing else.
    bool const refusal_failed = c.stated.memory == memory_case::without_buffer &&
                                (seen.nothrow_granted > 0 || seen.throwing > 0);
    if (points.empty()) {
      r.status = not_measured;
      r.reason = "no call applies";
    } else if (refusal_failed) {
      r.status = not_measured;
      r.reason = "the buffer could not be refused: the library allocated " +
                 std::to_string(seen.nothrow_granted + seen.throwing) + " times while refusal was on";
    } else {
      r.result = judge(c.stated.kind, points);
      r.status = r.result->status;
      fit_worst(r, c, observations);
    }
    if (a.uses_buffer) r.allocations = seen;
    findings.push_back(std::move(r));
  }
  return findings;
}

std::vector<finding> unmeasured(algorithm const& a, form f, std::string const& reason) {
  std::vector<finding> findings;
  for (check const& c : checks_for(a, f)) {
    finding r = describe(a, f, c);
    r.status = not_measured;
    r.reason = reason;
    findings.push_back(std::move(r));
  }
  return findings;
}

run_context this_run() {
  run_context c;
#if defined(__clang__)
  c.compiler = std::string("clang++ ") + __clang_version__;
  while (!c.compiler.empty() && c.compiler.back() == ' ') c.compiler.pop_back();
#elif defined(__GNUC__)
  c.compiler = std::string("g++ ") + __VERSION__;
#else
  c.compiler = "unknown";
#endif
#if defined(_LIBCPP_VERSION)
  c.library = "libc++";
  c.library_version = std::to_string(_LIBCPP_VERSION / 1000) + "." + std::to_string(_LIBCPP_VERSION / 100 % 10) +
                      "." + std::to_string(_LIBCPP_VERSION % 100);
#elif defined(__GLIBCXX__)
  c.library = "libstdc++";
  c.library_version = std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")";
#else
  c.library = "unknown";
#endif
  c.cplusplus = __cplusplus;
  c.standard = __cplusplus >= 202002L ? "C++20" : "C++17";
  c.build_type = build_info::build_type;
  c.seed = shape_seed;
  c.shapes = standard_shape_names();
  for (adversary d : {adversary::quicksort_killer, adversary::near_miss_back, adversary::near_miss_front,
                      adversary::broken_runs, adversary::descending_tail, adversary::ascending_tail,
                      adversary::shorter_second})
    c.shapes.emplace_back(to_string(d));
  return c;
}

library_run measure_all(std::vector<std::string> const& names, std::uint64_t largest, std::ostream& log) {
  auto const start = std::chrono::steady_clock::now();
  library_run run;
  run.context = this_run();
  run.context.sizes = sweep_sizes(largest);
  std::vector<algorithm const*> chosen;
  if (names.empty())
    for (algorithm const& a : algorithms()) chosen.push_back(&a);
  else
    for (std::string const& name : names) chosen.push_back(&find_algorithm(name));

  for (algorithm const* a : chosen) {
    for (form f : {form::classic, form::ranges}) {
      runner const& r = f == form::classic ? a->classic : a->ranges;
      if (!r) {
        std::string reason;
        if (f == form::classic)
          reason = a->missing_classic;
        else if (!a->ranges_in_standard)
          reason = "C++20 has no std::ranges::" + a->name;
        else if (*detail::ranges_missing() != '\0')
          reason = detail::ranges_missing();
        else
          reason = "this build has no std::ranges::" + a->name;
        for (finding& x : unmeasured(*a, f, reason)) run.findings.push_back(std::move(x));
        continue;
      }
      observer watch(*a, f);
      std::vector<observation> observations;
      std::vector<bool> buffers{true};
      if (a->uses_buffer) buffers.push_back(false);
      for (bool buffer : buffers)
        for (std::string const& s : shapes_for(*a))
          for (observation& o : watch.observe(buffer, s, run.context.sizes)) {
            o.all = tally();
            observations.push_back(std::move(o));
          }
      for (finding& x : judge_algorithm(*a, f, observations)) run.findings.push_back(std::move(x));
    }
  }
  std::chrono::duration<double> const total = std::chrono::steady_clock::now() - start;
  run.context.seconds = total.count();
  log << run.context.library << ": " << chosen.size() << " algorithms measured in " << total.count() << " s\n";
  return run;
}

}  // namespace conformance
