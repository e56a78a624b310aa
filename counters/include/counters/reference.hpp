#ifndef COUNTERS_REFERENCE_HPP
#define COUNTERS_REFERENCE_HPP

// Reference curves: functions of n that counts are read against, such as
// the comparisons that every comparison sort needs on some input of n
// elements. A study's tables can divide each work's counts by one, and its
// plots draw them beside the works.
//
// The classic lower bounds are integers, and they are computed as integers
// at every n: ceil(log2 n!) is never a rounded logarithm that lands on the
// wrong side of a whole number. A caller's own curve may be any function.

#include <counters/bounds.hpp>
#include <counters/fit.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace counters {

// A named function of n to read counts against: its values, and its exact
// integer values where it has them.
class reference {
 public:
  // The curve's value at n.
  using values_function = std::function<double(std::uint64_t)>;
  // The curve's exact integer value at n, where it has one.
  using exact_function = std::function<std::optional<std::int64_t>(std::uint64_t)>;

  // A curve of the caller's: a bound they know, a law they expect. exact,
  // where given, answers the integer values it has (where it answers one,
  // it is the value).
  // REQUIRES: a name and a values function (else std::invalid_argument).
  reference(std::string name, values_function values, exact_function exact = nullptr);
  // A bound as a curve, with its factor: reference(bound(term::n_log2_n()).times(2)).
  explicit reference(bound const& b);
  // One of fit's terms as a curve: reference(term::n_squared()), exact where
  // the term is.
  explicit reference(term const& t);

  // "ceil(log2 n!)": the comparisons that any sort by comparisons makes on
  // some input of n distinct elements (n! orders, two outcomes per
  // comparison). Exact at every n.
  static reference comparison_sort();
  // "n - 1": the comparisons that finding the least of n elements needs.
  static reference minimum();
  // "ceil(3n/2) - 2": the comparisons that finding both the least and the
  // greatest of n elements needs (0 below two elements).
  static reference minimum_and_maximum();
  // "ceil(log2(n + 1))": the comparisons that a binary search among n sorted
  // elements needs on some key (n + 1 places to tell apart).
  static reference binary_search();

  // "ceil(log2 n!)", or the caller's name.
  std::string const& name() const noexcept { return name_; }
  // The value at n: the exact one where there is one, else the function's.
  double operator()(std::uint64_t n) const;
  // The exact integer value at n, where the curve has one.
  std::optional<std::int64_t> exact(std::uint64_t n) const;

 private:
  std::string name_;
  values_function values_;
  exact_function exact_;
};

// ceil(log2 n!), exactly; 0 for n = 0 and 1. None when the value exceeds
// 64 signed bits (n beyond about 2^57).
std::optional<std::int64_t> ceil_log2_factorial(std::uint64_t n);

}  // namespace counters

#endif  // COUNTERS_REFERENCE_HPP
