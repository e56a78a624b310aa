// Catches a lower bound that is off by one anywhere (a rounded logarithm on
// the wrong side of a whole number, an overflow), and reference curves that
// lose their name, values or exactness.

#include <counters/bounds.hpp>
#include <counters/fit.hpp>
#include <counters/reference.hpp>

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::reference;

TEST(Reference, CeilLog2FactorialIsExactAtEverySize) {
  // n! in full, from 0 on; ceil(log2 n!) is the index of its highest bit,
  // plus one unless n! is a power of two. The range crosses the size from
  // which the series is tried before the products.
  boost::multiprecision::cpp_int factorial = 1;
  for (std::uint64_t n = 0; n <= 10000; ++n) {
    if (n > 1) factorial *= n;
    auto const high = static_cast<std::int64_t>(boost::multiprecision::msb(factorial));
    bool const power_of_two =
        boost::multiprecision::lsb(factorial) == boost::multiprecision::msb(factorial);
    std::int64_t const expected = power_of_two ? high : high + 1;
    std::optional<std::int64_t> const got = counters::ceil_log2_factorial(n);
    ASSERT_TRUE(got.has_value()) << n;
    ASSERT_EQ(*got, expected) << "n = " << n;
  }
}

TEST(Reference, CeilLog2FactorialAtLargeSizes) {
  // log2 n! lies within 2^-20 of these values (long double lgamma), far
  // enough from a whole number to settle the ceiling.
  struct known {
    std::uint64_t n;
    std::int64_t value;
  };
  for (known const k : {known{65536, 954037}, known{1u << 20, 19458756}, known{1000003, 18488945}})
    EXPECT_EQ(counters::ceil_log2_factorial(k.n), k.value) << k.n;
  EXPECT_EQ(counters::ceil_log2_factorial(std::numeric_limits<std::uint64_t>::max()), std::nullopt);
}

TEST(Reference, TheClassicLowerBounds) {
  struct point {
    std::uint64_t n;
    std::int64_t sort, minimum, minimum_and_maximum, binary_search;
  };
  // OEIS A003070 for the sort; the others by their formulas.
  point const table[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 1},
      {2, 1, 1, 1, 2},
      {3, 3, 2, 3, 2},
      {4, 5, 3, 4, 3},
      {5, 7, 4, 6, 3},
      {6, 10, 5, 7, 3},
      {7, 13, 6, 9, 3},
      {8, 16, 7, 10, 4},
      {9, 19, 8, 12, 4},
      {10, 22, 9, 13, 4},
      {12, 29, 11, 16, 4},
      {15, 41, 14, 21, 4},
      {16, 45, 15, 22, 5},
      {1023, 8760, 1022, 1533, 10},
      {1024, 8770, 1023, 1534, 11},
  };
  for (point const& p : table) {
    EXPECT_EQ(reference::comparison_sort().exact(p.n), p.sort) << p.n;
    EXPECT_EQ(reference::minimum().exact(p.n), p.minimum) << p.n;
    EXPECT_EQ(reference::minimum_and_maximum().exact(p.n), p.minimum_and_maximum) << p.n;
    EXPECT_EQ(reference::binary_search().exact(p.n), p.binary_search) << p.n;
    EXPECT_EQ(reference::comparison_sort()(p.n), double(p.sort));
  }
  std::uint64_t const top = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(reference::binary_search().exact(top), 64);
  EXPECT_EQ(reference::minimum().exact(top), std::nullopt);
  EXPECT_EQ(reference::minimum_and_maximum().exact(top), std::nullopt);
  EXPECT_EQ(reference::minimum_and_maximum().exact(std::uint64_t{1} << 62),
            std::int64_t{3} * (std::int64_t{1} << 61) - 2);

  EXPECT_EQ(reference::comparison_sort().name(), "ceil(log2 n!)");
  EXPECT_EQ(reference::minimum().name(), "n - 1");
  EXPECT_EQ(reference::minimum_and_maximum().name(), "ceil(3n/2) - 2");
  EXPECT_EQ(reference::binary_search().name(), "ceil(log2(n + 1))");
}

TEST(Reference, CurvesOfTheCallersOwn) {
  reference const mine("n^2 / 4", [](std::uint64_t n) { return double(n) * double(n) / 4; });
  EXPECT_EQ(mine.name(), "n^2 / 4");
  EXPECT_EQ(mine(6), 9.0);
  EXPECT_EQ(mine.exact(6), std::nullopt);

  reference const from_term(counters::term::n_log2_n());
  EXPECT_EQ(from_term.name(), "n log2 n");
  EXPECT_EQ(from_term.exact(8), 24);
  EXPECT_EQ(from_term.exact(6), std::nullopt) << "n log2 n is a whole number at powers of two only";
  EXPECT_NEAR(from_term(6), 6 * 2.584962500721156, 1e-12);

  reference const from_bound(counters::bound(counters::term::n()).times(2));
  EXPECT_EQ(from_bound.name(), "2 n");
  EXPECT_EQ(from_bound(5), 10.0);

  EXPECT_THROW(reference("", [](std::uint64_t) { return 0.0; }), std::invalid_argument);
  EXPECT_THROW(reference("nothing", nullptr), std::invalid_argument);
}

}  // namespace
