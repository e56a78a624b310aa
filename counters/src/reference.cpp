#include <counters/reference.hpp>

#include <boost/multiprecision/cpp_int.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace counters {

namespace {

using boost::multiprecision::cpp_int;
using boost::multiprecision::uint128_t;

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A positive number mantissa * 2^exponent, the mantissa's top bit set: n!
// held to 64 significant bits, one copy rounded down at every product and
// one rounded up, so that the true value lies between them.
struct bracket {
  std::uint64_t mantissa = top_bit;
  std::int64_t exponent = -63;

  void multiply(std::uint64_t k, bool round_up) {
    uint128_t const product = uint128_t(mantissa) * k;
    unsigned const shift = static_cast<unsigned>(boost::multiprecision::msb(product)) - 63;
    uint128_t const kept = product >> shift;
    bool const lost = (kept << shift) != product;
    mantissa = static_cast<std::uint64_t>(kept);
    exponent += shift;
    if (round_up && lost) {
      if (mantissa == std::numeric_limits<std::uint64_t>::max()) {
        mantissa = top_bit;
        exponent += 1;
      } else {
        mantissa += 1;
      }
    }
  }

  // ceil(log2(mantissa * 2^exponent)).
  std::int64_t ceil_log2() const { return exponent + (mantissa == top_bit ? 63 : 64); }
};

// The slow road, taken only where the two roundings disagree: n! in full.
std::int64_t ceil_log2_of_exact_factorial(std::uint64_t n) {
  cpp_int f = 1;
  for (std::uint64_t k = 2; k <= n; ++k) f *= k;
  auto const high = static_cast<std::int64_t>(boost::multiprecision::msb(f));
  bool const power_of_two = boost::multiprecision::lsb(f) == boost::multiprecision::msb(f);
  return power_of_two ? high : high + 1;
}

std::int64_t ceil_log2_by_products(std::uint64_t n) {
  bracket lower;
  bracket upper;
  for (std::uint64_t k = 2; k <= n; ++k) {
    lower.multiply(k, false);
    upper.multiply(k, true);
  }
  if (lower.ceil_log2() == upper.ceil_log2()) return lower.ceil_log2();
  return ceil_log2_of_exact_factorial(n);
}

// log2 n! by Stirling's series, in long double; the terms left out add less
// than 1 / (1260 n^5).
long double stirling_log2_factorial(std::uint64_t n) {
  long double const x = static_cast<long double>(n);
  long double const log2e = 1.442695040888963407359924681001892137L;
  long double const log2_two_pi = 2.651496129472318798043279295108007361L;
  return (x + 0.5L) * std::log2(x) - x * log2e + 0.5L * log2_two_pi +
         (1.0L / (12.0L * x) - 1.0L / (360.0L * x * x * x)) * log2e;
}

// From this size on the series is tried first: the products take time
// linear in n.
constexpr std::uint64_t series_from = 1u << 12;

}  // namespace

std::optional<std::int64_t> ceil_log2_factorial(std::uint64_t n) {
  if (n < series_from) return ceil_log2_by_products(n);
  long double const value = stirling_log2_factorial(n);
  if (!(value < static_cast<long double>(largest))) return std::nullopt;
  // The series and the rounding of its terms are off by far less than this;
  // only a value this close to a whole number is settled by the products.
  long double const margin = 1e-9L + value * 64 * LDBL_EPSILON;
  long double const whole = std::floor(value);
  if (value - whole > margin && whole + 1 - value > margin)
    return static_cast<std::int64_t>(whole) + 1;
  return ceil_log2_by_products(n);
}

reference::reference(std::string name, values_function values, exact_function exact)
    : name_(std::move(name)), values_(std::move(values)), exact_(std::move(exact)) {
  if (name_.empty()) throw std::invalid_argument("reference: a reference curve needs a name");
  if (!values_)
    throw std::invalid_argument("reference: the curve \"" + name_ + "\" has no function");
}

reference::reference(bound const& b) : reference(b.name(), [b](std::uint64_t n) { return b(n); }) {}

reference::reference(term const& t)
    : reference(
          t.name(), [t](std::uint64_t n) { return t.rounded(n); },
          [t](std::uint64_t n) { return t.exact(n); }) {}

reference reference::comparison_sort() {
  return reference(
      "ceil(log2 n!)",
      [](std::uint64_t n) {
        return n < 2 ? 0.0 : std::ceil(static_cast<double>(stirling_log2_factorial(n)));
      },
      ceil_log2_factorial);
}

reference reference::minimum() {
  return reference(
      "n - 1", [](std::uint64_t n) { return n == 0 ? 0.0 : static_cast<double>(n - 1); },
      [](std::uint64_t n) -> std::optional<std::int64_t> {
        if (n == 0) return 0;
        if (n - 1 > largest) return std::nullopt;
        return static_cast<std::int64_t>(n - 1);
      });
}

reference reference::minimum_and_maximum() {
  return reference(
      "ceil(3n/2) - 2",
      [](std::uint64_t n) { return n < 2 ? 0.0 : std::ceil(1.5 * static_cast<double>(n)) - 2; },
      [](std::uint64_t n) -> std::optional<std::int64_t> {
        if (n < 2) return 0;
        // ceil(3n/2) is n + ceil(n/2), which does not overflow where 3n would.
        std::uint64_t const half = n / 2 + n % 2;
        if (n > largest - half + 2) return std::nullopt;
        return static_cast<std::int64_t>(n + half - 2);
      });
}

reference reference::binary_search() {
  auto const bits = [](std::uint64_t n) {
    std::int64_t width = 0;
    for (; n != 0; n >>= 1) ++width;
    return width;
  };
  return reference(
      "ceil(log2(n + 1))", [bits](std::uint64_t n) { return static_cast<double>(bits(n)); },
      [bits](std::uint64_t n) -> std::optional<std::int64_t> { return bits(n); });
}

double reference::operator()(std::uint64_t n) const {
  if (exact_)
    if (std::optional<std::int64_t> const value = exact_(n)) return static_cast<double>(*value);
  return values_(n);
}

std::optional<std::int64_t> reference::exact(std::uint64_t n) const {
  if (!exact_) return std::nullopt;
  return exact_(n);
}

}  // namespace counters
