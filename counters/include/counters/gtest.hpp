#ifndef COUNTERS_GTEST_HPP
#define COUNTERS_GTEST_HPP

// Bounds as GoogleTest assertions (target counters::gtest, there only where
// GoogleTest is found):
//
//   EXPECT_TRUE(counters::gtest::holds(counters::check(sweep, "Total", "Compare", bound)));
//
// fails with "Total Compare exceeds n log2 n first at n = 8: count 25, bound
// 24 (2 of 10 sizes exceed it)";
//
//   auto const growth = counters::check_growth(sweep, "Total", "Compare", bound);
//   EXPECT_TRUE(counters::gtest::holds(growth));
//
// with the growth check's line.

#include <counters/bounds.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace counters::gtest {

// Success when the check holds; otherwise a failure naming the series, the
// first size over the bound, the count and the bound.
// The bound is written with six significant digits, as to_string writes it
// (GoogleTest's own stream would write seventeen).
inline ::testing::AssertionResult holds(bound_check const& c) {
  if (c.holds()) return ::testing::AssertionSuccess() << to_string(c);
  bound_violation const& first = c.violations.front();
  std::ostringstream text;
  text << c.series << " exceeds " << c.bound << " first at n = " << first.size << ": count "
       << first.count << ", bound " << first.bound << " (" << c.violations.size() << " of "
       << c.sizes << " sizes exceed it)";
  return ::testing::AssertionFailure() << text.str();
}

// Success when the series grows no faster than the bound; otherwise a
// failure with the check's line: the verdict and the ratios it rests on.
inline ::testing::AssertionResult holds(growth_check const& c) {
  if (c.holds()) return ::testing::AssertionSuccess() << to_string(c);
  return ::testing::AssertionFailure() << to_string(c);
}

}  // namespace counters::gtest

#endif  // COUNTERS_GTEST_HPP
