#ifndef TESTS_LAW_VALUE_HPP
#define TESTS_LAW_VALUE_HPP

// An exact law's value at a size, in rationals, to check its claims against
// the counts.

#include <counters/fit.hpp>

#include <boost/multiprecision/cpp_int.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace test_support {

using exact_number = boost::multiprecision::cpp_rational;

// None where a term has no exact value at n.
inline std::optional<exact_number> exact_value(counters::law const& l, std::uint64_t n) {
  exact_number value = 0;
  for (std::size_t i = 0; i < l.terms.size(); ++i) {
    auto const term_value = l.terms[i].exact(n);
    if (!term_value) return std::nullopt;
    counters::fraction const& c = l.exact_coefficients.at(i);
    value += exact_number(c.numerator()) / c.denominator() * *term_value;
  }
  return value;
}

}  // namespace test_support

#endif  // TESTS_LAW_VALUE_HPP
