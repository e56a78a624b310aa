#include "verdict.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

namespace conformance {

// Bounds with log2 are irrational: a count may equal one up to rounding.
bool above(double count, double bound) noexcept {
  return count > bound + 1e-9 * std::max(1.0, bound);
}

namespace {

bool below(double count, double bound) { return count < bound - 1e-9 * std::max(1.0, bound); }

double ratio(point const& p) {
  if (p.bound > 0) return p.count / p.bound;
  return p.count > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Earlier is the smaller n, then the larger ratio.
bool earlier(point const& a, point const& b) {
  if (a.n != b.n) return a.n < b.n;
  return ratio(a) > ratio(b);
}

// How a series grows: the slowest of c t(n) + d, for t each term of the
// sweep layer in growth order, that fits it within growth_tolerance; where
// none does, the closest. One term and a constant: a fit of many terms
// bends to every size measured and says nothing about growth.
struct candidate {
  counters::term (*make)();
  order grows;
};

candidate const candidates[] = {
    {&counters::term::one, {0, 0}},       {&counters::term::log2_n, {0, 1}},
    {&counters::term::n, {1, 0}},         {&counters::term::n_log2_n, {1, 1}},
    {&counters::term::n_squared, {2, 0}}, {&counters::term::n_cubed, {3, 0}},
};

counters::term term_of(order o) {
  for (candidate const& c : candidates)
    if (c.grows == o) return c.make();
  throw std::logic_error("no term grows as " + to_string(o));
}

// The fit of c t(n) + d (c t(n) for a constant) over every sample.
counters::law fit_form(std::vector<counters::data_point> const& samples, counters::term t,
                       order grows, double tolerance) {
  std::vector<counters::term> form{std::move(t)};
  if (grows != order{}) form.push_back(counters::term::one());
  // From the first size on: a law that only the largest sizes follow says
  // little about growth (over a few octaves n log n passes for n).
  return counters::fit(samples, form, tolerance, samples.front().size);
}

growth fit_series(std::vector<point const*> const& series, order stated) {
  growth g;
  g.shape = series.front()->shape;
  g.elements = series.front()->elements;
  g.buffer = series.front()->buffer;
  // The largest count of each octave (the sizes 2^k - 1, 2^k and 2^k + 1):
  // the worst case's growth, which neighbouring sizes of different parity
  // (a sawtooth halves at odd sizes) would otherwise zigzag around.
  std::map<long, point const*> octaves;
  for (point const* p : series) {
    point const*& top = octaves[std::lround(std::log2(static_cast<double>(p->n)))];
    if (top == nullptr || p->count > top->count) top = p;
  }
  std::vector<counters::data_point> samples;
  for (auto const& [octave, p] : octaves)
    samples.push_back({p->n, static_cast<std::int64_t>(std::llround(p->count))});
  if (samples.size() < 3) return g;
  std::optional<counters::law> closest;
  for (candidate const& c : candidates) {
    counters::law l = fit_form(samples, c.make(), c.grows, growth_tolerance);
    if (l.verdict == counters::law_verdict::too_few_points) continue;
    bool const closer = !closest || l.largest_relative_error < closest->largest_relative_error;
    if (l.fits() || closer) {
      g.law = counters::to_string(l);
      g.grows = c.grows;
      g.fitted = true;
      closest = std::move(l);
    }
    if (closest->fits()) break;
  }
  // Faster than stated only where the stated order cannot follow the counts
  // and a faster one follows them clearly better: measured counts scatter
  // (a random input's prefix decides how much a partition moves), and to a
  // least-squares fit over a few octaves a scatter of 15% looks much like a
  // log factor. A series of clean counts tells them apart.
  if (g.fitted && g.grows > stated) {
    counters::law const own = fit_form(samples, term_of(stated), stated, growth_tolerance);
    bool const clearly =
        !own.fits() && closest->largest_relative_error * 2 < own.largest_relative_error;
    if (!clearly) {
      g.law = counters::to_string(own);
      g.grows = stated;
    }
  }
  return g;
}

// Faster growth first, then the larger count at the largest size.
bool grows_faster(growth const& a, double a_last, growth const& b, double b_last) {
  if (a.grows != b.grows) return a.grows > b.grows;
  return a_last > b_last;
}

}  // namespace

bool random_input(std::string const& shape) {
  return shape == "random" || shape.rfind("random+", 0) == 0;
}

std::optional<growth> fastest_growth(std::vector<point> const& points, order stated) {
  // Series by shape, element kind and buffer case, in size order.
  std::map<std::tuple<std::string, std::string, bool>, std::vector<point const*>> series;
  for (point const& p : points)
    if (p.n >= growth_from) series[{p.shape, p.elements, p.buffer}].push_back(&p);
  std::optional<growth> fastest;
  double fastest_last = 0;
  for (auto& [key, s] : series) {
    std::sort(s.begin(), s.end(), [](point const* a, point const* b) { return a->n < b->n; });
    growth const g = fit_series(s, stated);
    if (!g.fitted) continue;
    double const last = s.back()->count;
    if (!fastest || grows_faster(g, last, *fastest, fastest_last)) {
      fastest = g;
      fastest_last = last;
    }
  }
  return fastest;
}

std::string growth_text(growth const& g, order stated, std::string const& formula) {
  std::string const how = g.grows > stated    ? "faster than"
                          : g.grows == stated ? "as"
                                              : "slower than";
  return "grows as " + to_string(g.grows) + " (" + g.shape + ", " + g.elements + " elements" +
         (g.buffer ? "" : ", buffer refused") + ": " + g.law + "): " + how + " O(" + formula + ")";
}

judgement judge(bound_kind k, std::vector<point> const& points, order stated) {
  if (points.empty()) throw std::invalid_argument("judge: no points to judge");
  judgement j;
  j.stated = stated;
  bool const growth_bound = by_growth(k);
  double const allowance = k == bound_kind::approximately ? approximate_tolerance : 1.0;
  std::map<std::uint64_t, double> per_size;
  bool any_worst = false;
  auto const consider_worst = [&](point const& p) {
    double const r = ratio(p);
    // Among equal ratios the largest size: its series tells the most.
    if (!any_worst || r > j.worst_ratio || (r == j.worst_ratio && p.n > j.worst.n)) {
      j.worst_ratio = r;
      j.worst = p;
      any_worst = true;
    }
  };
  for (point const& p : points) {
    double const r = ratio(p);
    if (p.bound > 0 || p.count > 0) {
      auto [it, fresh] = per_size.emplace(p.n, r);
      if (!fresh) it->second = std::max(it->second, r);
    }
    if (!growth_bound || p.n >= asymptotic_from) consider_worst(p);
    if (growth_bound) continue;
    if (above(p.count, allowance * p.bound)) {
      ++j.exceeding;
      if (!j.first_exceeding || earlier(p, *j.first_exceeding)) j.first_exceeding = p;
      // Where no implementation can stay within, the count is no fault of
      // the library's.
      if (!above(p.fewest, allowance * p.bound)) {
        ++j.library_exceeding;
        if (!j.first_library || earlier(p, *j.first_library)) j.first_library = p;
      }
    }
    if (k == bound_kind::exactly && below(p.count, p.bound) &&
        (!j.first_fewer || p.n < j.first_fewer->n))
      j.first_fewer = p;
  }
  // An order without a size from asymptotic_from: the largest ratio over
  // what there is.
  if (!any_worst)
    for (point const& p : points) consider_worst(p);
  j.ratios.assign(per_size.begin(), per_size.end());
  if (!growth_bound) {
    j.status = j.first_exceeding ? exceeds : within;
    return j;
  }

  if (k == bound_kind::on_average) {
    std::vector<point> averaged, beyond;
    for (point const& p : points) (random_input(p.shape) ? averaged : beyond).push_back(p);
    j.fastest = fastest_growth(averaged, stated);
    std::optional<growth> worst = fastest_growth(beyond, stated);
    if (worst && worst->grows > stated) j.beyond_average = std::move(worst);
  } else {
    j.fastest = fastest_growth(points, stated);
  }
  j.status = j.fastest && j.fastest->grows > stated ? exceeds : within;
  if (j.status == exceeds) j.library_exceeding = j.exceeding = 1;
  return j;
}

}  // namespace conformance
