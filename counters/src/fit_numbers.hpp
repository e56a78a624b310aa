#ifndef COUNTERS_SRC_FIT_NUMBERS_HPP
#define COUNTERS_SRC_FIT_NUMBERS_HPP

// The numbers laws are solved in: unbounded integers and rationals, and
// residues modulo a prime that screen a form before it is solved exactly.

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <limits>

namespace counters::detail::fitting {

// Exact values and coefficients: unbounded, so that every law can be checked
// whatever the sizes (n^3 at n = 2^40 and the eliminations over it are far
// wider than 64 bits).
using big = boost::multiprecision::cpp_int;
using exact_number = boost::multiprecision::cpp_rational;

// The rounded numbers of least squares: double carries laws to the four
// digits shown, and many times over the precision their tolerance needs.
using real = double;

// Within 64 bits and not the smallest value, which has no negation there.
inline bool fits_64_bits(big const& value) {
  return value > std::numeric_limits<std::int64_t>::min() &&
         value <= std::numeric_limits<std::int64_t>::max();
}

// Exact laws are screened modulo this prime before they are solved in
// rationals: a rational solution survives the reduction, so a mismatch there
// rules a form out at the cost of a few integer operations. 2^31 - 1: the
// product of two residues fits in 64 bits.
constexpr std::uint64_t prime = 2147483647;

// A number modulo the prime, with what elimination needs.
class residue {
 public:
  residue() = default;
  explicit residue(std::uint64_t value) : value_(value % prime) {}
  explicit residue(big const& value) {
    big r = value % prime;
    if (r < 0) r += prime;
    value_ = static_cast<std::uint64_t>(r);
  }

  friend residue operator+(residue a, residue b) { return residue(a.value_ + b.value_); }
  friend residue operator-(residue a, residue b) { return residue(a.value_ + prime - b.value_); }
  friend residue operator*(residue a, residue b) { return residue(a.value_ * b.value_); }
  // REQUIRES: b is not 0.
  friend residue operator/(residue a, residue b) { return a * b.power(prime - 2); }
  residue& operator+=(residue b) { return *this = *this + b; }
  residue& operator-=(residue b) { return *this = *this - b; }
  friend bool operator==(residue a, residue b) { return a.value_ == b.value_; }
  bool is_zero() const { return value_ == 0; }

 private:
  residue power(std::uint64_t exponent) const {
    residue result(1);
    for (residue base = *this; exponent > 0; exponent >>= 1, base = base * base)
      if (exponent & 1) result = result * base;
    return result;
  }

  std::uint64_t value_ = 0;
};

inline bool is_zero(residue const& r) { return r.is_zero(); }
inline bool is_zero(exact_number const& r) { return r == 0; }

}  // namespace counters::detail::fitting

#endif  // COUNTERS_SRC_FIT_NUMBERS_HPP
