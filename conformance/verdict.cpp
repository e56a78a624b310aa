#include "verdict.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace conformance {

namespace {

// Bounds with log2 are irrational: a count may equal one up to rounding.
bool above(double count, double bound) { return count > bound + 1e-9 * std::max(1.0, bound); }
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

}  // namespace

judgement judge(bound_kind k, std::vector<point> const& points) {
  if (points.empty()) throw std::invalid_argument("judge: no points to judge");
  judgement j;
  std::map<std::uint64_t, double> per_size;
  bool any_worst = false;
  for (point const& p : points) {
    double const r = ratio(p);
    if (p.bound > 0 || p.count > 0) {
      auto [it, fresh] = per_size.emplace(p.n, r);
      if (!fresh) it->second = std::max(it->second, r);
    }
    bool const counts_for_worst = k != bound_kind::asymptotic || p.n >= asymptotic_from;
    // Among equal ratios the largest size: its series tells the most.
    if (counts_for_worst && (!any_worst || r > j.worst_ratio || (r == j.worst_ratio && p.n > j.worst.n))) {
      j.worst_ratio = r;
      j.worst = p;
      any_worst = true;
    }
    if (k == bound_kind::asymptotic) continue;
    if (above(p.count, p.bound)) {
      ++j.exceeding;
      if (!j.first_exceeding || earlier(p, *j.first_exceeding)) j.first_exceeding = p;
    }
    if (k == bound_kind::exactly && below(p.count, p.bound) &&
        (!j.first_fewer || p.n < j.first_fewer->n))
      j.first_fewer = p;
  }
  if (!any_worst) {
    // An asymptotic check without a size from asymptotic_from: the largest
    // ratio over what there is.
    for (point const& p : points)
      if (!any_worst || ratio(p) > j.worst_ratio || (ratio(p) == j.worst_ratio && p.n > j.worst.n)) {
        j.worst_ratio = ratio(p);
        j.worst = p;
        any_worst = true;
      }
  }
  j.ratios.assign(per_size.begin(), per_size.end());
  if (k == bound_kind::asymptotic)
    j.status = asymptotic_only;
  else
    j.status = j.first_exceeding ? exceeds : within;
  return j;
}

}  // namespace conformance
