#ifndef COUNTERS_FIT_HPP
#define COUNTERS_FIT_HPP

// Cost laws: a count measured over a sweep of sizes, fitted to
//   a + b n,   a + b n + c n log2(n),   a + b n + c n^2.
//
// Counts are exact integers, so a law can be stated exactly: the coefficients
// are solved in rationals and every point is checked against them. A law is
// called exact only when it reproduces every point from some size on, and
// only when that range holds at least one point more than the form has
// coefficients (through as many points as coefficients any such curve
// passes) and at least half of the points (a curve that only the last few
// points of a long sweep follow is more likely chance than law). Otherwise
// the law is a least-squares fit, reported with its largest relative error.

#include <boost/multiprecision/cpp_int.hpp>
#include <boost/rational.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

// Coefficients of exact laws. Sizes of 2^20 and counts of 10^7 make n^2 near
// 10^12 and the eliminations far wider than 64 bits; 512 bits hold them with
// room to spare, and an overflow throws (std::overflow_error) rather than
// wrap, so that a law too wide to solve is reported as not exact.
using wide_int = boost::multiprecision::checked_int512_t;
using rational = boost::rational<wide_int>;

// One point of a sweep: a size and what was counted at it.
struct sample {
  std::uint64_t size;
  std::int64_t count;
};

// The forms a law may take, simplest first.
enum class law_form {
  linear,     // a + b n
  n_log_n,    // a + b n + c n log2(n)
  quadratic,  // a + b n + c n^2
};

// "linear", "n_log_n" or "quadratic".
inline char const* to_string(law_form form) {
  switch (form) {
    case law_form::linear: return "linear";
    case law_form::n_log_n: return "n_log_n";
    case law_form::quadratic: return "quadratic";
  }
  return "unknown";
}

// A count as a function of the size n: a + b n + c t(n), where t is the
// form's third term (none for a linear law, so c is 0).
struct law {
  law_form form = law_form::linear;
  // True: every point of a size from `from` on is reproduced exactly by
  // exact_coefficients. False: a least-squares fit over every point.
  bool exact = false;
  // Exact: the smallest size from which on every point is reproduced.
  // Least squares: the first size of the sweep.
  std::uint64_t from = 0;
  // a, b, c; meaningful only when exact.
  std::array<rational, 3> exact_coefficients{};
  // a, b, c; the exact ones rounded, or the least-squares ones.
  std::array<double, 3> coefficients{};
  // Largest |law(n) - count| / max(|count|, 1) over the points the law
  // covers: 0 when exact.
  double largest_relative_error = 0;
};

namespace detail {

// log2(n) when n is a power of two; no other size has an exact log2.
inline std::optional<unsigned> exact_log2(std::uint64_t n) {
  if (n == 0 || (n & (n - 1)) != 0) return std::nullopt;
  unsigned power = 0;
  for (; n > 1; n >>= 1) ++power;
  return power;
}

inline std::size_t coefficient_count(law_form form) { return form == law_form::linear ? 2 : 3; }

// The form's terms 1, n, t(n) at n, exactly; none where t(n) has no exact
// value. A linear form has a third term of 0.
inline std::optional<std::array<rational, 3>> exact_terms(law_form form, std::uint64_t n) {
  rational const size(n);
  switch (form) {
    case law_form::linear: return std::array<rational, 3>{rational(1), size, rational(0)};
    case law_form::quadratic: return std::array<rational, 3>{rational(1), size, size * size};
    case law_form::n_log_n: {
      auto const power = exact_log2(n);
      if (!power) return std::nullopt;
      return std::array<rational, 3>{rational(1), size, size * rational(*power)};
    }
  }
  return std::nullopt;
}

// The form's terms 1, n, t(n) at n, rounded. REQUIRES: n > 0 for n_log_n.
inline std::array<long double, 3> rounded_terms(law_form form, std::uint64_t n) {
  auto const size = static_cast<long double>(n);
  switch (form) {
    case law_form::linear: return {1.0L, size, 0.0L};
    case law_form::quadratic: return {1.0L, size, size * size};
    case law_form::n_log_n: return {1.0L, size, size * std::log2(size)};
  }
  return {1.0L, size, 0.0L};
}

// REQUIRES: at least one sample, sizes strictly ascending (else
// std::invalid_argument naming the operation).
inline void require_samples(std::vector<sample> const& samples, char const* operation) {
  if (samples.empty()) throw std::invalid_argument(std::string(operation) + ": no sizes to fit");
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].size <= samples[i - 1].size)
      throw std::invalid_argument(std::string(operation) + ": sizes must be strictly ascending (" +
                                  std::to_string(samples[i].size) + " follows " +
                                  std::to_string(samples[i - 1].size) + ")");
}

// Signs read from the numerator (the denominator is always positive):
// boost::rational compared with a plain integer recurses forever under the
// comparisons C++20 rewrites (g++ 12), so it is never compared with one.
inline bool is_zero(rational const& r) { return r.numerator() == 0; }
inline bool is_negative(rational const& r) { return r.numerator() < 0; }
inline bool is_negative(double d) { return d < 0; }

inline bool has_size_zero(std::vector<sample> const& samples) {
  return !samples.empty() && samples.front().size == 0;
}

// Solves the k-by-k system m x = y in place by Gauss-Jordan elimination;
// none if it is singular.
inline std::optional<std::array<rational, 3>> solve(std::array<std::array<rational, 3>, 3> m,
                                                    std::array<rational, 3> y, std::size_t k) {
  for (std::size_t col = 0; col < k; ++col) {
    std::size_t pivot = col;
    while (pivot < k && is_zero(m[pivot][col])) ++pivot;
    if (pivot == k) return std::nullopt;
    std::swap(m[pivot], m[col]);
    std::swap(y[pivot], y[col]);
    for (std::size_t row = 0; row < k; ++row) {
      if (row == col || is_zero(m[row][col])) continue;
      rational const factor = m[row][col] / m[col][col];
      for (std::size_t j = col; j < k; ++j) m[row][j] -= factor * m[col][j];
      y[row] -= factor * y[col];
    }
  }
  std::array<rational, 3> x{};
  for (std::size_t i = 0; i < k; ++i) x[i] = y[i] / m[i][i];
  return x;
}

// The exact law of the given form over the longest run of points that ends
// with the last one, when that run holds more points than the form has
// coefficients and at least half of the points. Any exact law over such a run passes through its last k
// points, and k points determine it, so the candidate is solved from them
// and then checked point by point towards the first.
inline std::optional<law> exact_fit_unchecked(std::vector<sample> const& samples, law_form form) {
  std::size_t const k = coefficient_count(form);
  std::size_t const m = samples.size();
  if (m < k + 1) return std::nullopt;
  std::array<std::array<rational, 3>, 3> system{};
  std::array<rational, 3> counts{};
  for (std::size_t i = 0; i < k; ++i) {
    auto const terms = exact_terms(form, samples[m - k + i].size);
    if (!terms) return std::nullopt;
    system[i] = *terms;
    counts[i] = rational(samples[m - k + i].count);
  }
  auto const x = solve(system, counts, k);
  if (!x) return std::nullopt;

  std::size_t start = m;
  for (; start > 0; --start) {
    sample const& point = samples[start - 1];
    auto const terms = exact_terms(form, point.size);
    if (!terms) break;
    rational const value = (*x)[0] * (*terms)[0] + (*x)[1] * (*terms)[1] + (*x)[2] * (*terms)[2];
    if (value != rational(point.count)) break;
  }
  std::size_t const covered = m - start;
  if (covered < k + 1 || 2 * covered < m) return std::nullopt;

  law result;
  result.form = form;
  result.exact = true;
  result.from = samples[start].size;
  result.exact_coefficients = *x;
  for (std::size_t i = 0; i < 3; ++i) result.coefficients[i] = boost::rational_cast<double>((*x)[i]);
  return result;
}

inline std::optional<law> exact_fit(std::vector<sample> const& samples, law_form form) {
  try {
    return exact_fit_unchecked(samples, form);
  } catch (std::overflow_error const&) {
    return std::nullopt;  // too wide to solve exactly: not shown to be exact
  }
}

// What an error at a point is relative to: the count, or 1 where the count
// is 0 (counts are integers, so an error below 1 there is below one count).
inline long double relative_to(std::int64_t count) {
  long double const magnitude = std::fabs(static_cast<long double>(count));
  return magnitude < 1 ? 1.0L : magnitude;
}

// Largest |value - count| / max(|count|, 1) over the points.
inline double largest_relative_error(std::vector<sample> const& samples, law_form form,
                                     std::array<long double, 3> const& x) {
  long double largest = 0;
  for (sample const& point : samples) {
    auto const terms = rounded_terms(form, point.size);
    long double const value = x[0] * terms[0] + x[1] * terms[1] + x[2] * terms[2];
    auto const count = static_cast<long double>(point.count);
    largest = std::max(largest, std::fabs(value - count) / relative_to(point.count));
  }
  return static_cast<double>(largest);
}

// Least squares over every point, of the errors relative to the counts (a
// sweep spans decades; plain least squares would fit the largest sizes and
// leave the small ones far off), by a QR factorisation (modified
// Gram-Schmidt on columns scaled to at most 1): the normal equations would
// square a condition number that n^2 up to 2^40 already makes large.
// REQUIRES: at least k points of distinct sizes, none 0 for n_log_n.
inline law least_squares(std::vector<sample> const& samples, law_form form) {
  std::size_t const k = coefficient_count(form);
  std::size_t const m = samples.size();
  std::vector<std::array<long double, 3>> q(m);
  std::vector<long double> y(m);
  for (std::size_t i = 0; i < m; ++i) {
    long double const weight = 1.0L / relative_to(samples[i].count);
    q[i] = rounded_terms(form, samples[i].size);
    for (auto& term : q[i]) term *= weight;
    y[i] = static_cast<long double>(samples[i].count) * weight;
  }
  std::array<long double, 3> scale{1, 1, 1};
  for (std::size_t j = 0; j < k; ++j) {
    long double largest = 0;
    for (auto const& row : q) largest = std::max(largest, std::fabs(row[j]));
    if (largest > 0) scale[j] = largest;
    for (auto& row : q) row[j] /= scale[j];
  }
  std::array<std::array<long double, 3>, 3> r{};
  for (std::size_t j = 0; j < k; ++j) {
    // Twice, so that what rounding leaves of earlier columns is removed too.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < j; ++i) {
        long double dot = 0;
        for (auto const& row : q) dot += row[i] * row[j];
        r[i][j] += dot;
        for (auto& row : q) row[j] -= dot * row[i];
      }
    }
    long double norm = 0;
    for (auto const& row : q) norm += row[j] * row[j];
    norm = std::sqrt(norm);
    r[j][j] = norm;
    if (norm > 0)
      for (auto& row : q) row[j] /= norm;
  }
  std::array<long double, 3> z{};
  for (std::size_t j = 0; j < k; ++j)
    for (std::size_t i = 0; i < m; ++i) z[j] += q[i][j] * y[i];
  std::array<long double, 3> x{};
  for (std::size_t j = k; j-- > 0;) {
    long double value = z[j];
    for (std::size_t i = j + 1; i < k; ++i) value -= r[j][i] * x[i];
    x[j] = r[j][j] > 0 ? value / r[j][j] : 0;
  }
  // A term whose share of every (relative) point lies below rounding is
  // rounding: drop it rather than print "3e-19 n^2".
  for (std::size_t j = 0; j < k; ++j) x[j] = std::fabs(x[j]) < 1e-12L ? 0 : x[j] / scale[j];

  law result;
  result.form = form;
  result.from = samples.front().size;
  for (std::size_t j = 0; j < 3; ++j) result.coefficients[j] = static_cast<double>(x[j]);
  result.largest_relative_error = largest_relative_error(samples, form, x);
  return result;
}

}  // namespace detail

// The law of one form: exact from the smallest size it can be, else the
// least-squares fit of that form over every point.
// REQUIRES: sizes strictly ascending and at least as many points as the form
// has coefficients (2, or 3 for the forms with a third term) (else
// std::invalid_argument); for n_log_n no size 0, whose log2 is undefined
// (else std::domain_error).
inline law fit(std::vector<sample> const& samples, law_form form) {
  detail::require_samples(samples, "fit");
  std::size_t const k = detail::coefficient_count(form);
  if (samples.size() < k)
    throw std::invalid_argument(std::string("fit: the form ") + to_string(form) + " has " +
                                std::to_string(k) + " coefficients and needs as many sizes at least, not " +
                                std::to_string(samples.size()));
  if (form == law_form::n_log_n && detail::has_size_zero(samples))
    throw std::domain_error("fit: the form n_log_n needs sizes of 1 or more: log2 of size 0 is undefined");
  if (auto exact = detail::exact_fit(samples, form)) return std::move(*exact);
  return detail::least_squares(samples, form);
}

// The simplest form (linear, then n_log_n, then quadratic) that is exact from
// some size on; when none is, the least-squares fit with the smallest largest
// relative error, among the forms with more points than coefficients (the
// linear form when there are only two points). A later form must halve the
// error of the one before to be preferred: a third coefficient always buys a
// little, and few points would otherwise read as a curve.
// A sweep that includes size 0 skips the form n_log_n.
// REQUIRES: at least two points, sizes strictly ascending (else
// std::invalid_argument).
inline law fit(std::vector<sample> const& samples) {
  detail::require_samples(samples, "fit");
  if (samples.size() < 2)
    throw std::invalid_argument("fit: a law needs two sizes at least, there is one");
  std::vector<law_form> forms{law_form::linear};
  if (!detail::has_size_zero(samples)) forms.push_back(law_form::n_log_n);
  forms.push_back(law_form::quadratic);

  for (law_form form : forms)
    if (auto exact = detail::exact_fit(samples, form)) return std::move(*exact);

  std::optional<law> best;
  for (law_form form : forms) {
    if (samples.size() < detail::coefficient_count(form) + 1 && form != law_form::linear) continue;
    law candidate = detail::least_squares(samples, form);
    if (!best || candidate.largest_relative_error < best->largest_relative_error / 2)
      best = std::move(candidate);
  }
  return std::move(*best);
}

namespace detail {

// A rational as a decimal when it has one ("8.5", "-0.25"), else as p/q.
inline std::string to_decimal(rational const& r) {
  wide_int const& numerator = r.numerator();
  wide_int const& denominator = r.denominator();
  wide_int rest = denominator;
  std::size_t twos = 0;
  std::size_t fives = 0;
  for (; rest % 2 == 0; rest /= 2) ++twos;
  for (; rest % 5 == 0; rest /= 5) ++fives;
  if (rest != 1) return numerator.str() + "/" + denominator.str();
  std::size_t const places = std::max(twos, fives);
  wide_int scaled;
  try {
    scaled = numerator * boost::multiprecision::pow(wide_int(10), static_cast<unsigned>(places)) / denominator;
  } catch (std::overflow_error const&) {
    return numerator.str() + "/" + denominator.str();
  }
  std::string digits = (scaled < 0 ? wide_int(-scaled) : scaled).str();
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return (scaled < 0 ? "-" : "") + digits;
}

inline std::string to_decimal(double d) {
  std::ostringstream out;
  out.precision(4);
  out << d;
  return out.str();
}

// Joins the terms c n^2 (or c n log2(n)), b n and a, highest first, leaving
// out zeros and writing a coefficient of 1 as nothing: "8.5 n + 3", "n - 1".
template <class Coefficient>
std::string polynomial(law_form form, std::array<Coefficient, 3> const& x) {
  char const* const third = form == law_form::n_log_n ? "n log2(n)" : "n^2";
  std::pair<Coefficient const*, char const*> const terms[] = {
      {&x[2], third}, {&x[1], "n"}, {&x[0], ""}};
  std::string text;
  for (auto const& [coefficient, name] : terms) {
    bool const negative = is_negative(*coefficient);
    std::string const magnitude = to_decimal(negative ? Coefficient(-*coefficient) : *coefficient);
    if (magnitude == "0") continue;
    if (text.empty())
      text += negative ? "-" : "";
    else
      text += negative ? " - " : " + ";
    if (*name == '\0')
      text += magnitude;
    else if (magnitude == "1")
      text += name;
    else
      text += magnitude + " " + name;
  }
  return text.empty() ? "0" : text;
}

}  // namespace detail

// "8.5 n + 3, exact for n ≥ 2", or for a least-squares law
// "0.5002 n^2 + 3 n - 7 (least squares, largest relative error 0.013)".
inline std::string to_string(law const& l) {
  if (l.exact) return detail::polynomial(l.form, l.exact_coefficients) + ", exact for n ≥ " + std::to_string(l.from);
  std::ostringstream error;
  error.precision(2);
  error << l.largest_relative_error;
  return detail::polynomial(l.form, l.coefficients) + " (least squares, largest relative error " +
         error.str() + ")";
}

inline std::ostream& operator<<(std::ostream& os, law const& l) { return os << to_string(l); }

}  // namespace counters

#endif  // COUNTERS_FIT_HPP
