// Laws and their coefficients as text: "8.5 n + 3, exact for n ≥ 2".

#include "fit_numbers.hpp"
#include "fit_text.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace counters {

namespace detail::fitting {

// The value is narrowed to double before writing, and the stream's default format applies. So
// 1234567 at precision 3 reads "1.23e+06", and 2.50 reads "2.5".
std::string number_text(long double value, int precision) {
  std::ostringstream out;
  out.precision(precision);
  out << static_cast<double>(value);
  return out.str();
}

// An empty list gives "". For n^2, n and 1 the result is "n^2 + n + 1".
std::string form_name(std::vector<term> const& terms) {
  std::string name;
  for (term const& t : terms) name += (name.empty() ? "" : " + ") + t.name();
  return name;
}

}  // namespace detail::fitting

namespace {

using detail::fitting::big;
using detail::fitting::form_name;
using detail::fitting::number_text;

// A rational as a decimal when it has one, else as p/q.
std::string decimal(big const& numerator, big const& denominator) {
  // A reduced p/q has a finite decimal only when q's factors are all 2s and 5s, so those are
  // stripped and anything left means p/q. For 17/8 there are three 2s, so three places and
  // "2.125". 1/3 stays "1/3". The denominator comes positive and nonzero from fraction.
  big rest = denominator;
  unsigned twos = 0;
  unsigned fives = 0;
  for (; rest % 2 == 0; rest /= 2) ++twos;
  for (; rest % 5 == 0; rest /= 5) ++fives;
  if (rest != 1) return numerator.str() + "/" + denominator.str();
  unsigned const places = std::max(twos, fives);
  // The division is exact: 10^places holds at least as many 2s and 5s as the denominator.
  big const scaled = numerator * boost::multiprecision::pow(big(10), places) / denominator;
  std::string digits = big(boost::multiprecision::abs(scaled)).str();
  // The padding leaves one digit before the point. For -1/4, scaled is -25 and "25" becomes "025",
  // then "0.25", then "-0.25".
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return (scaled < 0 ? "-" : "") + digits;
}

// These overloads let polynomial take exact fractions and doubles alike. A fraction's text ignores
// the digits, since its decimal is exact.
bool is_zero(fraction const& f) { return f.numerator() == 0; }
bool is_zero(double d) { return d == 0; }
bool is_negative(fraction const& f) { return f.numerator() < 0; }
bool is_negative(double d) { return d < 0; }
// The fraction is rebuilt through the constructor, which reduces it again and refuses the int64
// minimum.
fraction negated(fraction const& f) { return fraction(-f.numerator(), f.denominator()); }
double negated(double d) { return -d; }
std::string magnitude_text(fraction const& f, int) { return to_string(f); }
std::string magnitude_text(double d, int digits) { return number_text(d, digits); }

// Joins the terms with their coefficients, leaving out zeros and writing a
// coefficient of 1 as nothing: "8.5 n + 3", "n - 1", "floor(log2 n) + 1".
template <class Coefficient>
std::string polynomial(std::vector<term> const& terms, std::vector<Coefficient> const& coefficients,
                       int digits = 4) {
  // The loop stops at the shorter of the two vectors. A leading minus has no spaces, so {-2, 1}
  // over n and 1 reads "-2 n + 1". All zeros give "0".
  std::string text;
  for (std::size_t i = 0; i < terms.size() && i < coefficients.size(); ++i) {
    Coefficient const& coefficient = coefficients[i];
    if (is_zero(coefficient)) continue;
    bool const negative = is_negative(coefficient);
    std::string const magnitude =
        magnitude_text(negative ? negated(coefficient) : coefficient, digits);
    if (text.empty())
      text += negative ? "-" : "";
    else
      text += negative ? " - " : " + ";
    std::string const& name = terms[i].name();
    // The constant term is found by its name, which is why a caller's term may not be named "1".
    if (name == "1")
      text += magnitude;
    else if (magnitude == "1")
      text += name;
    else
      text += magnitude + " " + name;
  }
  return text.empty() ? "0" : text;
}

}  // namespace

// A zero denominator is refused. The int64 minimum is refused because its negation overflows. The
// sign moves to the numerator and both are divided by their gcd: 3/-6 becomes -1/2, and 0/-5
// becomes 0/1, since gcd(0, d) is |d|.
fraction::fraction(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) throw std::invalid_argument("fraction: the denominator is 0");
  constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
  if (numerator == smallest || denominator == smallest)
    throw std::out_of_range("fraction: " + std::to_string(smallest) +
                            " has no negation in 64 bits");
  std::int64_t const divisor = std::gcd(numerator, denominator);
  numerator_ = (denominator < 0 ? -numerator : numerator) / divisor;
  denominator_ = (denominator < 0 ? -denominator : denominator) / divisor;
}

double fraction::value() const noexcept {
  // The division is done in long double and then narrowed, so only the final result is rounded to
  // double.
  return static_cast<double>(static_cast<long double>(numerator_) /
                             static_cast<long double>(denominator_));
}

std::string to_string(fraction const& f) {
  return decimal(big(f.numerator()), big(f.denominator()));
}

std::ostream& operator<<(std::ostream& os, fraction const& f) { return os << to_string(f); }

char const* to_string(law_verdict verdict) {
  switch (verdict) {
    case law_verdict::exact:
      return "exact";
    case law_verdict::least_squares:
      return "least_squares";
    case law_verdict::lower_terms_vary:
      return "lower_terms_vary";
    case law_verdict::growth_between:
      return "growth_between";
    case law_verdict::no_law_fits:
      return "no_law_fits";
    case law_verdict::too_few_points:
      return "too_few_points";
  }
  // Reached for a verdict value outside the listed ones.
  return "unknown";
}

namespace {

// "n = 0 left out, where log2 n is undefined": the sizes a law leaves out
// because some of its terms are undefined there; "" for none.
std::string undefined_note(law const& l) {
  // With undefined_at {0} and a term log2 n, this reads "n = 0 left out, where log2 n is
  // undefined". Three names read "a, b and c".
  if (l.undefined_at.empty()) return "";
  std::string sizes;
  for (std::uint64_t n : l.undefined_at) sizes += (sizes.empty() ? "" : ", ") + std::to_string(n);
  std::vector<std::string> names;
  for (term const& t : l.terms)
    if (std::any_of(l.undefined_at.begin(), l.undefined_at.end(),
                    [&](std::uint64_t n) { return !std::isfinite(t.rounded(n)); }))
      names.push_back(t.name());
  // A term is named when its rounded value at any left-out size is not finite.
  std::string text = "n = " + sizes + " left out";
  if (names.empty()) return text;
  text += ", where ";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text + (names.size() == 1 ? " is undefined" : " are undefined");
}

// " for n ≥ 64" for a law that explains the sizes from a later one than the
// series' first only; "" otherwise.
std::string range_text(law const& l) {
  // The range appears only when the law starts after the first size, for example " for n ≥ 64".
  return l.from > l.first_size ? " for n ≥ " + std::to_string(l.from) : "";
}

// value rounded away from 0 (up) or towards it to two significant digits,
// so that a bound printed is still a bound: 0.834 down is 0.83, 1.875 up 1.9.
long double two_digits(long double value, bool up) {
  if (value == 0 || !std::isfinite(value)) return value;
  // The scale makes steps a two-digit number: 0.834 has floor(log10) of -1, so the scale is 0.01,
  // steps is 83.4, and rounding down gives 0.83. For 1.875 up, the scale is 0.1, steps is 18.75,
  // and the result is 1.9. "up" uses ceil, which rounds towards plus infinity.
  long double const scale = std::pow(10.0L, std::floor(std::log10(std::fabs(value))) - 1);
  long double const steps = value / scale;
  // The relative 1e-9 nudge keeps a value that lies on a step, give or take floating-point error,
  // from moving to the next step: 19.0000000001 up stays 19.
  long double const rounded = up ? std::ceil(steps - 1e-9L * std::fabs(steps))
                                 : std::floor(steps + 1e-9L * std::fabs(steps));
  return rounded * scale;
}

// "0.35%": a largest relative error as a percentage, rounded up.
std::string percent_text(double error) {
  long double const percent = static_cast<long double>(error) * 100;
  // Errors below 1e-9 percent read "0%". Any other error reads at least "0.01%", so a real error
  // never prints as zero. An error of 0.0034567 becomes 0.34567%, rounded up to "0.35%".
  if (percent < 1e-9L) return "0%";
  return number_text(std::max(two_digits(percent, true), 0.01L), 3) + "%";
}

// "0.83 n", "-1.2 n", "46", "n": a multiple of a term.
std::string multiple_text(long double multiple, term const& t) {
  // The number is compared as text, so 0.9999999 at six digits reads "1" and gives the bare name.
  // The constant term always shows its number.
  std::string const number = number_text(multiple, 6);
  if (t.name() == "1") return number;
  if (number == "0") return "0";
  if (number == "1") return t.name();
  if (number == "-1") return "-" + t.name();
  return number + " " + t.name();
}

// The terms named as a growth: "n log2 n".
std::string term_text(std::vector<term> const& terms, std::size_t i) {
  // An index past the terms gives "".
  return i < terms.size() ? terms[i].name() : "";
}

}  // namespace

std::string ratios_text(law const& l) {
  if (l.ratios.empty()) return "";
  // The growth is named by the first term with a nonzero coefficient. For growth_between it is the
  // first term, whatever its coefficient. With no such term the ratios are left unwritten.
  std::size_t leading = 0;
  if (l.verdict != law_verdict::growth_between)
    while (leading < l.coefficients.size() && l.coefficients[leading] == 0) ++leading;
  if (leading >= l.terms.size()) return "";
  std::string ratios;
  std::string sizes;
  // This reads, for example, "count / n log2 n: 0.83, 0.84 at n = 64, 128".
  for (growth_ratio const& r : l.ratios) {
    ratios += (ratios.empty() ? "" : ", ") + number_text(r.ratio, 3);
    sizes += (sizes.empty() ? "" : ", ") + std::to_string(r.size);
  }
  return "count / " + l.terms[leading].name() + ": " + ratios + " at n = " + sizes;
}

std::string growth_text(law const& l) {
  switch (l.verdict) {
    case law_verdict::growth_between:
      // growth_between keeps one term for an open bound ("faster than n") or two for a band.
      if (l.terms.size() == 1) return "faster than " + l.terms[0].name();
      if (l.terms.size() == 2) return "between " + l.terms[0].name() + " and " + l.terms[1].name();
      return "";
    case law_verdict::exact:
    case law_verdict::least_squares:
    case law_verdict::lower_terms_vary:
      break;
    case law_verdict::no_law_fits:
    case law_verdict::too_few_points:
      return "";
  }
  // A band of the leading term itself has a coefficient of 0.
  if (l.verdict == law_verdict::lower_terms_vary && !l.terms.empty()) return l.terms[0].name();
  // The first nonzero coefficient names the growth. When all are zero, an exact law grows as "0"
  // and any other law names nothing.
  for (std::size_t i = 0; i < l.terms.size() && i < l.coefficients.size(); ++i)
    if (l.coefficients[i] != 0) return l.terms[i].name();
  return l.exact() ? "0" : "";
}

std::string to_string(law const& l) {
  std::string const note = undefined_note(l);
  switch (l.verdict) {
    case law_verdict::exact:
      // Exact laws print their fraction coefficients as decimals where those exist, as in "8.5 n +
      // 3, exact for n ≥ 2".
      return polynomial(l.terms, l.exact_coefficients) + ", exact for n ≥ " +
             std::to_string(l.from) + (note.empty() ? "" : " (" + note + ")");
    case law_verdict::least_squares:
      // Three digits: a law read within a percent or so has no fourth.
      return polynomial(l.terms, l.coefficients, 3) + ", within " +
             percent_text(l.largest_relative_error) + " for n ≥ " + std::to_string(l.from) +
             (note.empty() ? "" : " (" + note + ")");
    case law_verdict::lower_terms_vary: {
      std::string const range = " for n ≥ " + std::to_string(l.from);
      if (l.lower_term.empty() || l.terms.empty()) break;
      // Both ends to the same place, outwards: two significant digits of the
      // larger end, or of the band's width where that is finer.
      long double const larger = std::max(std::fabs(static_cast<long double>(l.lower_least)),
                                          std::fabs(static_cast<long double>(l.lower_greatest)));
      long double const width = static_cast<long double>(l.lower_greatest) - l.lower_least;
      long double scale = larger > 0 ? std::pow(10.0L, std::floor(std::log10(larger)) - 1) : 1.0L;
      // Take ends 0.834 and 1.875: the larger end gives a scale of 0.1 and the width 1.041 also
      // gives 0.1, so the ends print as 0.8 and 1.9. For a band from 1.21 to 1.24, the width 0.03
      // narrows the scale to 0.001, so both ends stay distinct.
      if (width > 0) scale = std::min(scale, std::pow(10.0L, std::floor(std::log10(width)) - 1));
      // (+ 0 turns a -0 into 0.)
      long double const low = std::floor(l.lower_least / scale + 1e-9L) * scale + 0.0L;
      long double const high = std::ceil(l.lower_greatest / scale - 1e-9L) * scale + 0.0L;
      std::string const least = multiple_text(low, l.lower_term.front());
      std::string const greatest = multiple_text(high, l.lower_term.front());
      // A zero leading coefficient means the band is the leading term's own multiple, as in
      // "between 0.8 n and 1.9 n for n ≥ 4".
      if (l.coefficients.empty() || l.coefficients.front() == 0)
        return "between " + least + " and " + greatest + range;
      // Only the leading term is written, with three digits, before the band of the lower terms.
      std::vector<double> const leading{l.coefficients.front()};
      std::vector<term> const term{l.terms.front()};
      return polynomial(term, leading, 3) + ", lower terms vary between " + least + " and " +
             greatest + range;
    }
    case law_verdict::growth_between: {
      std::string const ratios = ratios_text(l);
      std::string const evidence = ratios.empty() ? "" : " (" + ratios + ")";
      // The ratios, when present, follow in parentheses as the evidence for the bound.
      if (l.terms.size() < 2) return "faster than " + term_text(l.terms, 0) + evidence;
      return "between " + term_text(l.terms, 0) + " and " + term_text(l.terms, 1) + evidence;
    }
    case law_verdict::no_law_fits:
      // The best attempt keeps four digits. Its error is a plain fraction at two digits, not a
      // percentage.
      return "no law fits" + range_text(l) + " (best: " + polynomial(l.terms, l.coefficients) +
             ", largest relative error " + number_text(l.largest_relative_error, 2) +
             (note.empty() ? "" : "; " + note) + ")";
    case law_verdict::too_few_points:
      break;
  }
  // Also reached from lower_terms_vary when no lower term or no term is recorded; that case reads
  // "no law".
  if (l.verdict != law_verdict::too_few_points) return "no law";
  std::string text = "too few points";
  if (!l.terms.empty()) text += " for " + form_name(l.terms);
  // For example: "too few points for n^2 + n + 1 for n ≥ 8: 2 sizes for 3 terms".
  text += range_text(l) + ": " + std::to_string(l.sizes) + (l.sizes == 1 ? " size" : " sizes");
  if (!l.terms.empty())
    text += " for " + std::to_string(l.terms.size()) + (l.terms.size() == 1 ? " term" : " terms");
  return note.empty() ? text : text + " (" + note + ")";
}

std::ostream& operator<<(std::ostream& os, law const& l) { return os << to_string(l); }

}  // namespace counters
