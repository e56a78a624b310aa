// Catches verdicts that misread counts against bounds: a violation missed or
// reported at the wrong size, rounding of irrational bounds taken for a
// violation, counts over a bound of 0, and O() bounds judged as counts.

#include "verdict.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using conformance::bound_kind;
using conformance::judge;
using conformance::point;

point at(std::uint64_t n, double count, double bound, char const* shape = "random") {
  return {n, shape, "counted", true, count, bound};
}

TEST(Judge, CountsAtOrBelowTheirBoundsAreWithinWithTheLargestRatio) {
  auto const j = judge(bound_kind::at_most, {at(1, 0, 0), at(2, 1, 2), at(4, 3, 4), at(8, 7, 8)});
  EXPECT_EQ(j.status, conformance::within);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 0.875);
  EXPECT_EQ(j.worst.n, 8u);
  EXPECT_FALSE(j.first_exceeding);
}

TEST(Judge, ReportsTheSmallestSizeOverItsBoundAndItsLargestRatio) {
  auto const j = judge(bound_kind::at_most, {at(9, 20, 10), at(5, 6, 5, "sorted"), at(5, 8, 5, "reversed"),
                                             at(3, 2, 3), at(17, 1, 10)});
  EXPECT_EQ(j.status, conformance::exceeds);
  ASSERT_TRUE(j.first_exceeding);
  EXPECT_EQ(j.first_exceeding->n, 5u);
  EXPECT_EQ(j.first_exceeding->shape, "reversed");
  EXPECT_EQ(j.first_exceeding->count, 8);
  EXPECT_EQ(j.first_exceeding->bound, 5);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 2.0);
}

TEST(Judge, ACountOverABoundOfZeroExceedsWithAnInfiniteRatio) {
  auto const j = judge(bound_kind::at_most, {at(0, 1, 0)});
  EXPECT_EQ(j.status, conformance::exceeds);
  EXPECT_TRUE(std::isinf(j.worst_ratio));
}

TEST(Judge, AnIrrationalBoundEqualToTheCountUpToRoundingHolds) {
  double const bound = 3 * std::log2(8.0) * (1 + 1e-15);
  EXPECT_EQ(judge(bound_kind::at_most, {at(8, 9, bound)}).status, conformance::within);
  EXPECT_EQ(judge(bound_kind::at_most, {at(8, 9, 9 - 1e-6)}).status, conformance::exceeds);
}

TEST(Judge, FewerThanAnExactCountIsNotedNotCondemned) {
  auto const j = judge(bound_kind::exactly, {at(4, 3, 3), at(3, 1, 2), at(2, 0, 1)});
  EXPECT_EQ(j.status, conformance::within);
  ASSERT_TRUE(j.first_fewer);
  EXPECT_EQ(j.first_fewer->n, 2u);
  EXPECT_FALSE(judge(bound_kind::at_most, {at(3, 1, 2)}).first_fewer);
}

TEST(Judge, AnAsymptoticBoundIsNeverExceededAndRatedFromLargeSizesOn) {
  auto const j = judge(bound_kind::asymptotic, {at(2, 50, 2), at(1024, 2048, 1024), at(2048, 3072, 2048)});
  EXPECT_EQ(j.status, conformance::asymptotic_only);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 2.0);
  EXPECT_FALSE(j.first_exceeding);
  // Without a size from 1024 on, the largest ratio there is.
  EXPECT_DOUBLE_EQ(judge(bound_kind::asymptotic, {at(2, 50, 2), at(4, 4, 4)}).worst_ratio, 25.0);
}

TEST(Judge, RatiosPerSizeTakeTheLargestAndLeaveOutEmptyBounds) {
  auto const j = judge(bound_kind::at_most, {at(0, 0, 0), at(4, 1, 4, "sorted"), at(4, 3, 4, "reversed"), at(8, 2, 8)});
  std::vector<std::pair<std::uint64_t, double>> const expected{{4, 0.75}, {8, 0.25}};
  EXPECT_EQ(j.ratios, expected);
}

TEST(Judge, AmongEqualRatiosTheLargestSizeIsTheWorst) {
  auto const j = judge(bound_kind::exactly, {at(1, 1, 1, "sorted"), at(64, 64, 64, "random"), at(2, 2, 2)});
  EXPECT_EQ(j.worst.n, 64u);
  EXPECT_EQ(j.worst.shape, "random");
}

TEST(Judge, RefusesNoPoints) {
  EXPECT_THROW(judge(bound_kind::at_most, {}), std::invalid_argument);
}

}  // namespace
