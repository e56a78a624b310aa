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

std::string number_text(long double value, int precision) {
  std::ostringstream out;
  out.precision(precision);
  out << static_cast<double>(value);
  return out.str();
}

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
  big rest = denominator;
  unsigned twos = 0;
  unsigned fives = 0;
  for (; rest % 2 == 0; rest /= 2) ++twos;
  for (; rest % 5 == 0; rest /= 5) ++fives;
  if (rest != 1) return numerator.str() + "/" + denominator.str();
  unsigned const places = std::max(twos, fives);
  big const scaled = numerator * boost::multiprecision::pow(big(10), places) / denominator;
  std::string digits = big(boost::multiprecision::abs(scaled)).str();
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return (scaled < 0 ? "-" : "") + digits;
}

bool is_zero(fraction const& f) { return f.numerator() == 0; }
bool is_zero(double d) { return d == 0; }
bool is_negative(fraction const& f) { return f.numerator() < 0; }
bool is_negative(double d) { return d < 0; }
fraction negated(fraction const& f) { return fraction(-f.numerator(), f.denominator()); }
double negated(double d) { return -d; }
std::string magnitude_text(fraction const& f) { return to_string(f); }
std::string magnitude_text(double d) { return number_text(d, 4); }

// Joins the terms with their coefficients, leaving out zeros and writing a
// coefficient of 1 as nothing: "8.5 n + 3", "n - 1", "floor(log2 n) + 1".
template <class Coefficient>
std::string polynomial(std::vector<term> const& terms,
                       std::vector<Coefficient> const& coefficients) {
  std::string text;
  for (std::size_t i = 0; i < terms.size() && i < coefficients.size(); ++i) {
    Coefficient const& coefficient = coefficients[i];
    if (is_zero(coefficient)) continue;
    bool const negative = is_negative(coefficient);
    std::string const magnitude = magnitude_text(negative ? negated(coefficient) : coefficient);
    if (text.empty())
      text += negative ? "-" : "";
    else
      text += negative ? " - " : " + ";
    std::string const& name = terms[i].name();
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
    case law_verdict::no_law_fits:
      return "no_law_fits";
    case law_verdict::too_few_points:
      return "too_few_points";
  }
  return "unknown";
}

namespace {

// "n = 0 left out, where log2 n is undefined": the sizes a law leaves out
// because some of its terms are undefined there; "" for none.
std::string undefined_note(law const& l) {
  if (l.undefined_at.empty()) return "";
  std::string sizes;
  for (std::uint64_t n : l.undefined_at) sizes += (sizes.empty() ? "" : ", ") + std::to_string(n);
  std::vector<std::string> names;
  for (term const& t : l.terms)
    if (std::any_of(l.undefined_at.begin(), l.undefined_at.end(),
                    [&](std::uint64_t n) { return !std::isfinite(t.rounded(n)); }))
      names.push_back(t.name());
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
  return l.from > l.first_size ? " for n ≥ " + std::to_string(l.from) : "";
}

}  // namespace

std::string to_string(law const& l) {
  std::string const note = undefined_note(l);
  switch (l.verdict) {
    case law_verdict::exact:
      return polynomial(l.terms, l.exact_coefficients) + ", exact for n ≥ " +
             std::to_string(l.from) + (note.empty() ? "" : " (" + note + ")");
    case law_verdict::least_squares:
      if (l.from > l.first_size)
        return polynomial(l.terms, l.coefficients) + ", within " +
               number_text(l.tolerance * 100, 3) + "%" + range_text(l) +
               (note.empty() ? "" : " (" + note + ")");
      return polynomial(l.terms, l.coefficients) + " (least squares, largest relative error " +
             number_text(l.largest_relative_error, 2) + (note.empty() ? "" : "; " + note) + ")";
    case law_verdict::no_law_fits:
      return "no law fits" + range_text(l) + " (best: " + polynomial(l.terms, l.coefficients) +
             ", largest relative error " + number_text(l.largest_relative_error, 2) +
             (note.empty() ? "" : "; " + note) + ")";
    case law_verdict::too_few_points:
      break;
  }
  std::string text = "too few points";
  if (!l.terms.empty()) text += " for " + form_name(l.terms);
  text += range_text(l) + ": " + std::to_string(l.sizes) + (l.sizes == 1 ? " size" : " sizes");
  if (!l.terms.empty())
    text += " for " + std::to_string(l.terms.size()) + (l.terms.size() == 1 ? " term" : " terms");
  return note.empty() ? text : text + " (" + note + ")";
}

std::ostream& operator<<(std::ostream& os, law const& l) { return os << to_string(l); }

}  // namespace counters
