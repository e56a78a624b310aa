#ifndef COUNTERS_BOUNDS_HPP
#define COUNTERS_BOUNDS_HPP

// Bounds as calls: check that a series of a sweep stays within a bound, a
// function of n, and get every size where it does not.
//
//   counters::check(sweep, "Total", "Compare",
//   counters::bound(counters::term::n_log2_n()).times(2).from(16))
//
// either "at most bound(n) at every size" (a bound as made) or "at most
// c * bound(n) from size n0 on" (times(c).from(n0)). A sweep's series are
// checked at their greatest over the repetitions: a bound must hold for
// every input measured. <counters/gtest.hpp> turns a check into a
// GoogleTest assertion.

#include <counters/fit.hpp>
#include <counters/operator_type.hpp>
#include <counters/sweep.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace counters {

// A bound on a count: a named function of the size n, times a factor, from
// a first size on.
class bound {
 public:
  // At most f(n) at every size; name says what f is ("n log2 n").
  // REQUIRES: a name and a callable f (else std::invalid_argument).
  bound(std::string name, std::function<double(std::uint64_t)> f);
  // One of fit's terms as the bound: bound(term::n_log2_n()).
  explicit bound(term const& t);

  // The same bound times c.
  // REQUIRES: c is a finite number above 0 (else std::invalid_argument).
  bound times(double c) const;
  // The same bound, checked from size n on only.
  bound from(std::uint64_t n) const;

  // "2 n log2 n from n = 16", "n^2".
  std::string name() const;
  // The factor of times(c) (1 without), and the size of from(n) (0 without).
  double factor() const noexcept { return factor_; }
  std::uint64_t first_size() const noexcept { return from_; }
  // factor() * f(n).
  double operator()(std::uint64_t n) const;

 private:
  std::string name_;
  std::function<double(std::uint64_t)> f_;
  double factor_ = 1;
  std::uint64_t from_ = 0;
};

// One size where a count exceeds its bound.
struct bound_violation {
  std::uint64_t size;  // the size
  std::int64_t count;  // what was counted there
  double bound;        // the bound at that size
  double ratio;        // count / bound
};

// A series checked against a bound: every size where it exceeds it.
struct bound_check {
  std::string series;                       // "Total Compare"
  std::string bound;                        // bound::name()
  std::size_t sizes = 0;                    // how many sizes were checked
  std::vector<bound_violation> violations;  // in the order of the sizes

  // Whether no size exceeds the bound.
  bool holds() const noexcept { return violations.empty(); }
};

// Checks the series against b at every size from b.first_size() on.
// REQUIRES: one size at least is checked (else std::invalid_argument); the
// bound is a number at every size checked (else std::domain_error naming
// the size).
bound_check check(std::string series_name, std::vector<data_point> const& series, bound const& b);

// A column ("Compare", "Sum") or a kind of one row of a sweep, at its
// greatest over the repetitions.
// REQUIRES: as sweep::series and check above.
template <class U>
bound_check check(sweep<U> const& s, std::string const& row, std::string const& column,
                  bound const& b) {
  return check(row + " " + column, s.series(row, column, statistic::max), b);
}
template <class U>
bound_check check(sweep<U> const& s, std::string const& row, operator_type kind, bound const& b) {
  return check(row + " " + kind_name(kind), s.series(row, kind, statistic::max), b);
}

// One line: "Total Compare ≤ n log2 n: holds at 12 sizes" or "Total Compare
// ≤ n log2 n: exceeded at 2 of 12 sizes: n = 2: 3 > 2 (1.5x); n = 4: 9 > 8
// (1.125x)".
std::string to_string(bound_check const& c);
std::ostream& operator<<(std::ostream& os, bound_check const& c);

// Whether a series grows faster than a bound.
enum class growth_verdict {
  no_faster,  // the count over the bound settles or falls
  faster,     // the count over the bound keeps rising
  unjudged,   // it neither settles nor keeps rising; or too few sizes to read
};

// "no_faster", "faster" or "unjudged".
char const* to_string(growth_verdict verdict);

// A series' growth against a bound, read as its law's growth is read (see
// fit), over the last four doublings up to the largest size, from how
// steeply a ratio rises there on logarithmic axes beside how steeply log2 n
// does: at most a quarter as steeply, it settles; three quarters as steeply
// at least, it keeps rising, the slowest rise that never settles. Where the
// series' law is within the tolerance (exact or least squares), the ratio is
// its leading term over the bound: the lower terms of a law settle, however
// long they take. Otherwise it is the count over the bound, which must also
// rise at every doubling to keep rising (the scatter of the counts of random
// inputs tilts a few ratios as much as a factor of log2 n does, never all of
// them one way). Otherwise, or where a count or the bound is not positive
// there, the growth is not judged. The bound's factor does not matter; its
// first size (from) does.
struct growth_check {
  std::string series;  // "Total Compare"
  std::string bound;   // the bound's name: "n log2 n", "2 n log2 n from n = 16"
  std::string over;    // the same without its first size, as the ratios' divisor
  growth_verdict verdict = growth_verdict::unjudged;  // no faster, faster, or unjudged
  // The count over the bound at successive doublings up to the largest size:
  // what the verdict rests on, ascending.
  std::vector<growth_ratio> ratios;
  // How steeply the ratio rises there, as a share of how steeply log2 n
  // does; not a number where it could not be read.
  double rise = 0;
  // The series' law over the same sizes ("1.18 n log2 n, within 2.3% for n
  // ≥ 64"): how it grows.
  std::string law;
  // Whether the verdict rests on the law's leading term (its name), rather
  // than on the ratios alone.
  bool by_law = false;
  std::string leading;

  // Whether it grows no faster than the bound.
  bool holds() const noexcept { return verdict == growth_verdict::no_faster; }
};

// The growth of the series from b.first_size() on against b.
// REQUIRES: two sizes at least are checked (else std::invalid_argument).
growth_check check_growth(std::string series_name, std::vector<data_point> const& series,
                          bound const& b);

// A column or a kind of one row of a sweep, at its greatest over the
// repetitions, as check reads it.
template <class U>
growth_check check_growth(sweep<U> const& s, std::string const& row, std::string const& column,
                          bound const& b) {
  return check_growth(row + " " + column, s.series(row, column, statistic::max), b);
}
template <class U>
growth_check check_growth(sweep<U> const& s, std::string const& row, operator_type kind,
                          bound const& b) {
  return check_growth(row + " " + kind_name(kind), s.series(row, kind, statistic::max), b);
}

// One line: "Total Compare grows no faster than n log2 n: its law leads with
// n log2 n; count / n log2 n, 1.17, 1.18, 1.19, 1.19 at n = 128, 256, 512,
// 1024 (law 1.19 n log2 n, within 2.2% for n ≥ 64)"; "... grows faster than
// n: count / n keeps rising, ..." (no law within the tolerance); "...:
// growth against n not judged: count / n neither settles nor keeps rising,
// ...".
std::string to_string(growth_check const& c);
std::ostream& operator<<(std::ostream& os, growth_check const& c);

}  // namespace counters

#endif  // COUNTERS_BOUNDS_HPP
