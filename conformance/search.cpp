#include "search.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace conformance {

char const* to_string(method m) {
  switch (m) {
    case method::shapes:
      return "shapes";
    case method::exhaustive:
      return "exhaustive";
    case method::adversary:
      return "adversary";
    case method::local_search:
      return "local search";
  }
  return "unknown";
}

namespace {

constexpr std::string_view exhaustive_prefix = "exhaustive ";
constexpr std::string_view adversary_label = "adversary";
constexpr std::string_view local_prefix = "local search from ";
constexpr std::string_view objective_infix = " for ";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A label without its " for ..." ending, and the ending's bound label.
std::pair<std::string, std::string> split_objective(std::string const& label) {
  auto const at = label.rfind(objective_infix);
  if (at == std::string::npos) return {label, ""};
  return {label.substr(0, at), label.substr(at + objective_infix.size())};
}

}  // namespace

method method_of(std::string const& label) {
  std::string const base = split_objective(label).first;
  if (starts_with(base, exhaustive_prefix)) return method::exhaustive;
  if (base == adversary_label) return method::adversary;
  if (starts_with(base, local_prefix)) return method::local_search;
  return method::shapes;
}

void for_each_input(input_family f, std::size_t n,
                    std::function<void(std::vector<int> const&)> const& visit) {
  std::vector<int> values(n);
  counters::for_each_input(f, n, [&](std::vector<std::uint64_t> const& numbers) {
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<int>(numbers[i]);
    visit(values);
  });
}

bool adversary_applies(layout input) {
  switch (input) {
    case layout::range:
    case layout::prefix_out:
    case layout::heap:
    case layout::heap_push:
    case layout::merge_halves:
    case layout::sorted_pair:
      return true;
    default:
      return false;
  }
}

namespace {

// A bound the search maximises, in one element kind and buffer case.
struct objective {
  check c;
  std::string suffix;  // "" or " for swaps"
};

bool applies(check const& c, elements kind, bool buffer) {
  if (kind == elements::plain &&
      !(counted_on_plain_elements(c.stated.counted) && c.stated.on_plain_elements))
    return false;
  if (c.stated.memory == memory_case::with_buffer) return buffer;
  if (c.stated.memory == memory_case::without_buffer) return !buffer;
  return true;
}

// The bounds to search for: projections follow the calls they are counted
// with, so they are searched for only where nothing else is.
std::vector<objective> objectives(observer const& watch, elements kind, bool buffer) {
  auto const chosen = [&](elements k) {
    std::vector<objective> found, projections;
    for (check const& c : checks_for(watch.subject(), watch.which()))
      if (applies(c, k, buffer))
        (c.stated.counted == quantity::projections ? projections : found).push_back({c, ""});
    return found.empty() ? projections : found;
  };
  std::vector<objective> found = chosen(kind);
  // Named by their bound where counted elements have several, in either
  // kind: a label means the same search whatever the kind.
  if (chosen(elements::counted).size() > 1)
    for (objective& o : found) o.suffix = std::string(objective_infix) + o.c.label;
  return found;
}

// How far over its bound an observation is; a count over a bound of 0
// outranks every ratio.
double over_bound(objective const& goal, observation const& o) {
  double const count =
      static_cast<double>(o.counts[static_cast<std::size_t>(goal.c.stated.counted)]);
  double const limit = goal.c.limit(o.sizes);
  if (limit > 0) return count / limit;
  return count > 0 ? 1e12 * count : 0.0;
}

// The values an observation's input was laid out from (what call_on takes
// back): the first range, followed by the second where the layout splits
// one sequence into two.
std::vector<int> values_of(layout input, observation const& o) {
  std::vector<int> values = o.first;
  if (input == layout::sorted_pair) values.insert(values.end(), o.second.begin(), o.second.end());
  return values;
}

std::uint64_t mix(std::uint64_t x) {
  // splitmix64's finaliser: every bit of the seed reaches every bit.
  x += 0x9e3779b97f4a7c15u;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

std::uint64_t hash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return h;
}

// One bound of one observer's algorithm as the library's search target: a
// candidate's input is the values an input is laid out from, its score how
// far the call goes over the bound.
class goal_target final : public counters::search_target {
 public:
  goal_target(observer& watch, bool buffer, elements kind, objective const& goal)
      : watch_(watch), buffer_(buffer), kind_(kind), goal_(goal) {}

  double score(counters::search_candidate const& c) override {
    values_.assign(c.input.size(), 0);
    for (std::size_t i = 0; i < c.input.size(); ++i) values_[i] = static_cast<int>(c.input[i]);
    return over_bound(goal_, watch_.call_on(buffer_, kind_, values_, "", false));
  }

 private:
  observer& watch_;
  bool buffer_;
  elements kind_;
  objective const& goal_;
  std::vector<int> values_;
};

class searcher {
 public:
  searcher(observer& watch, bool buffer, search_budget const& budget)
      : watch_(watch), buffer_(buffer), budget_(budget) {}

  struct best {
    double score = -1;
    std::vector<int> values;
  };

  // The exhaustive search of one family at one size: the first input of the
  // largest score, per goal.
  std::vector<best> exhaustive(input_family family, std::size_t n, elements kind,
                               std::vector<objective> const& goals) {
    std::vector<best> found(goals.size());
    for_each_input(family, n, [&](std::vector<int> const& values) {
      observation const o = watch_.call_on(buffer_, kind, values, "", false);
      for (std::size_t g = 0; g < goals.size(); ++g) {
        double const s = over_bound(goals[g], o);
        if (s > found[g].score) found[g] = {s, values};
      }
    });
    return found;
  }

  // The library's climbing from start: a step changes the input a little
  // (a swap, a move, a reversed stretch, a repeated or new value) and is
  // kept when the score does not fall; a fixed number of steps per size.
  best climb(std::vector<int> start, objective const& goal, elements kind,
             std::string const& from) {
    std::size_t const n = start.size();
    counters::splitmix64 random(mix(shape_seed ^ mix(n) ^ hash(goal.suffix) ^ hash(from) ^
                                    (kind == elements::counted ? 1u : 2u) ^ (buffer_ ? 4u : 8u)));
    goal_target target(watch_, buffer_, kind, goal);
    counters::search_candidate first;
    for (int const v : start) first.input.push_back(static_cast<std::uint64_t>(v));
    double const first_score = target.score(first);
    std::uint64_t const steps =
        n < 2 ? 0
              : std::clamp<std::uint64_t>(budget_.local_work / n, budget_.local_steps_min,
                                          budget_.local_steps_max);
    counters::search_space space;
    space.family = counters::input_family::repeats;
    counters::climb_result const top =
        counters::climb(target, space, std::move(first), first_score, steps, steps, random);
    best found{top.score, {}};
    for (std::uint64_t const v : top.best.input) found.values.push_back(static_cast<int>(v));
    return found;
  }

 private:
  observer& watch_;
  bool buffer_;
  search_budget const& budget_;
};

// The adversary decides a context's comparisons while this lives.
template <class V>
class deciding {
 public:
  deciding(context<V>& c, detail::decider& a) : c_(c) { c_.adversary = &a; }
  ~deciding() { c_.adversary = nullptr; }
  deciding(deciding const&) = delete;
  deciding& operator=(deciding const&) = delete;

 private:
  context<V>& c_;
};

std::vector<elements> kinds_of(observer const& watch) {
  std::vector<elements> kinds{elements::counted};
  if (watch.on_plain()) kinds.push_back(elements::plain);
  return kinds;
}

// Small sizes only, for algorithms whose counts did not depend on the input.
search_budget small(search_budget b) {
  b.permutations_up_to = std::min<std::size_t>(b.permutations_up_to, 5);
  b.binary_up_to = std::min<std::size_t>(b.binary_up_to, 8);
  return b;
}

}  // namespace

bool input_independent(std::vector<observation> const& seen) {
  std::map<std::tuple<std::uint64_t, elements, bool>, std::array<long long, quantity_count>> first;
  bool compared = false;  // one input per size shows nothing
  for (observation const& o : seen) {
    auto const [at, fresh] = first.emplace(std::make_tuple(o.n, o.kind, o.buffer), o.counts);
    if (fresh) continue;
    if (at->second != o.counts) return false;
    compared = true;
  }
  return compared;
}

adversary_result run_adversary(observer& watch, elements kind, bool buffer, std::size_t n) {
  layout const input = watch.subject().input;
  if (!adversary_applies(input)) return {};
  context<int>& plain = watch.plain_context();
  prepare(plain, input, std::vector<int>(n, 0));
  std::size_t const first = plain.a.size();
  std::size_t const total = first + plain.b.size();
  // The elements are their identities; the adversary decides their order.
  std::iota(plain.a.begin(), plain.a.end(), 0);
  std::iota(plain.b.begin(), plain.b.end(), static_cast<int>(first));
  counters::lazy_adversary lazy(total);
  detail::decider adversary(lazy);
  // The precondition of the layout, as commitments made in advance.
  auto const chain = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i + 1 < to; ++i) lazy.relate(i, i + 1);
  };
  switch (input) {
    case layout::heap:
    case layout::heap_push: {
      std::size_t const heap = input == layout::heap ? first : (first == 0 ? 0 : first - 1);
      for (std::size_t i = 1; i < heap; ++i) lazy.relate(i, (i - 1) / 2);
      break;
    }
    case layout::merge_halves:
      chain(0, static_cast<std::size_t>(plain.mid));
      chain(static_cast<std::size_t>(plain.mid), first);
      break;
    case layout::sorted_pair:
      chain(0, first);
      chain(first, total);
      break;
    default:
      break;
  }
  {
    buffer_refusal refusal(!buffer);
    if (kind == elements::counted) {
      context<element>& counted = watch.counted_context();
      copy_input(plain, counted);
      deciding<element> decided(counted, adversary);
      watch.calls().counted(counted);
    } else {
      deciding<int> decided(plain, adversary);
      watch.calls().plain(plain);
    }
  }
  adversary_result r;
  r.comparisons = adversary.asked();
  std::vector<int> value;
  for (std::uint64_t const v : lazy.values()) value.push_back(static_cast<int>(v));
  r.values.assign(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(first));
  if (input == layout::sorted_pair)
    r.values.insert(r.values.end(), value.begin() + static_cast<std::ptrdiff_t>(first),
                    value.end());
  return r;
}

std::vector<observation> search_worst(observer& watch, bool buffer,
                                      std::vector<std::uint64_t> const& sizes,
                                      std::vector<observation> const& seen,
                                      search_budget const& given) {
  std::vector<observation> found;
  layout const input = watch.subject().input;
  searcher search(watch, buffer, given);
  for (elements kind : kinds_of(watch)) {
    std::vector<objective> const goals = objectives(watch, kind, buffer);
    if (goals.empty()) continue;
    std::vector<observation> mine;
    for (observation const& o : seen)
      if (o.kind == kind && o.buffer == buffer) mine.push_back(o);
    bool const independent = input_independent(mine);
    search_budget const budget = independent ? small(given) : given;

    // Exhaustive: smallest sizes first, as long as the budget lasts.
    std::uint64_t spent = 0;
    for (input_family family : {input_family::permutations, input_family::binary}) {
      std::size_t const largest =
          family == input_family::permutations ? budget.permutations_up_to : budget.binary_up_to;
      for (std::size_t n = 1; n <= largest; ++n) {
        std::uint64_t const cost = input_count(family, n);
        if (spent + cost > budget.exhaustive_calls) break;
        spent += cost;
        std::vector<searcher::best> const best = search.exhaustive(family, n, kind, goals);
        for (std::size_t g = 0; g < goals.size(); ++g)
          found.push_back(watch.call_on(
              buffer, kind, best[g].values,
              std::string(exhaustive_prefix) + to_string(family) + goals[g].suffix, true));
      }
    }
    if (independent) continue;

    // The adversary decides comparisons: it serves the bounds on calls.
    auto const calls_goal = std::find_if(goals.begin(), goals.end(), [](objective const& g) {
      return g.c.stated.counted == quantity::calls;
    });
    if (adversary_applies(input) && calls_goal != goals.end())
      for (std::uint64_t n : sizes) {
        if (n < 2) continue;
        if (n > budget.adversary_up_to) break;
        adversary_result const r = run_adversary(watch, kind, buffer, static_cast<std::size_t>(n));
        if (r.comparisons == 0) break;  // it compares otherwise
        found.push_back(watch.call_on(buffer, kind, r.values,
                                      std::string(adversary_label) + calls_goal->suffix, true));
      }

    // Local search from the worst input seen at each size.
    for (objective const& goal : goals)
      for (std::uint64_t n : sizes) {
        if (n < 2) continue;
        if (n > budget.local_up_to) break;
        observation const* start = nullptr;
        double start_score = -1;
        auto const consider = [&](observation const& o) {
          if (o.n != n || o.kind != kind || o.buffer != buffer) return;
          method const m = method_of(o.shape);
          if (m == method::local_search) return;
          if (m != method::shapes &&
              split_objective(o.shape).second != split_objective(goal.suffix).second)
            return;
          double const s = over_bound(goal, o);
          if (s > start_score) {
            start_score = s;
            start = &o;
          }
        };
        for (observation const& o : mine) consider(o);
        for (observation const& o : found) consider(o);
        if (start == nullptr) continue;
        std::string const from = split_objective(start->shape).first;
        std::vector<int> values = start->first.empty() && start->n > 0
                                      ? watch.values_of(start->shape, n, kind, buffer)
                                      : values_of(input, *start);
        searcher::best const top = search.climb(std::move(values), goal, kind, from);
        found.push_back(watch.call_on(buffer, kind, top.values,
                                      std::string(local_prefix) + from + goal.suffix, true));
      }
  }
  return found;
}

extremes exhaustive_extremes(algorithm const& a, form f, elements kind, bool buffer, quantity q,
                             input_family family, std::size_t n) {
  observer watch(a, f);
  watch.full_tallies(false);
  extremes e;
  for_each_input(family, n, [&](std::vector<int> const& values) {
    observation const o = watch.call_on(buffer, kind, values, "", true);
    long long const count = o.counts[static_cast<std::size_t>(q)];
    if (e.inputs == 0 || count < e.least) {
      e.least = count;
      e.least_input = o.first;
    }
    if (e.inputs == 0 || count > e.most) {
      e.most = count;
      e.most_input = o.first;
    }
    ++e.inputs;
  });
  return e;
}

bool observer::searched_for(std::string const& label, elements kind, bool buffer) const {
  std::string const bound_label = split_objective(label).second;
  std::string const suffix = bound_label.empty() ? "" : std::string(objective_infix) + bound_label;
  std::vector<objective> const goals = objectives(*this, kind, buffer);
  return std::any_of(goals.begin(), goals.end(),
                     [&](objective const& g) { return g.suffix == suffix; });
}

// A search label's input at size n, found again the way the label says:
// what a reproduction of a finding runs.
bool observer::found_input(std::string const& label, std::uint64_t n, elements kind, bool buffer) {
  auto const [base, bound_label] = split_objective(label);
  std::vector<objective> goals = objectives(*this, kind, buffer);
  std::string const suffix = bound_label.empty() ? "" : std::string(objective_infix) + bound_label;
  auto const goal = std::find_if(goals.begin(), goals.end(),
                                 [&](objective const& g) { return g.suffix == suffix; });
  if (goal == goals.end() || method_of(label) == method::shapes) return false;
  search_budget const budget;
  searcher search(*this, buffer, budget);
  std::size_t const size = static_cast<std::size_t>(n);
  std::vector<int> values;
  if (starts_with(base, exhaustive_prefix)) {
    std::string_view const family_name = std::string_view(base).substr(exhaustive_prefix.size());
    input_family family;
    if (family_name == to_string(input_family::permutations))
      family = input_family::permutations;
    else if (family_name == to_string(input_family::binary))
      family = input_family::binary;
    else
      return false;
    if (input_count(family, size) > budget.exhaustive_calls)
      throw std::invalid_argument("the exhaustive search does not go to n = " + std::to_string(n));
    values = search.exhaustive(family, size, kind, {*goal}).front().values;
  } else if (base == adversary_label) {
    adversary_result const r = run_adversary(*this, kind, buffer, size);
    if (r.comparisons == 0) return false;
    values = r.values;
  } else {
    std::string const from = base.substr(local_prefix.size());
    std::string const start = method_of(from) == method::shapes ? from : from + suffix;
    values = search.climb(values_of(start, n, kind, buffer), *goal, kind, from).values;
  }
  prepare(plain_context_, algorithm_.input, std::move(values));
  return true;
}

std::vector<int> observer::values_of(std::string const& label, std::uint64_t n, elements kind,
                                     bool buffer) {
  make_input(label, n, kind, buffer);
  std::vector<int> values = plain_context_.a;
  if (algorithm_.input == layout::sorted_pair)
    values.insert(values.end(), plain_context_.b.begin(), plain_context_.b.end());
  return values;
}

}  // namespace conformance
