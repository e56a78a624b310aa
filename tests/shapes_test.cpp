// Catches an input shape that changes with the platform, the standard library
// or the element type, a random shape that ignores its seed, a shape
// table that misses or misnames a shape, and a nearly sorted input with
// another number of elements out of place than its fraction asks.

#include <counters/counters.hpp>
#include <counters/shapes.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::shape;
using value = counters::value_counter<int>;

TEST(Shapes, TheGeneratorIsSplitmix64) {
  // The reference implementation's first output for seed 0.
  counters::splitmix64 random(0);
  EXPECT_EQ(random(), 0xe220a8397b1dcdafu);
}

TEST(Shapes, TenElementsOfEveryShapeWithTheDefaultSeed) {
  struct expected {
    shape s;
    std::vector<int> values;
  };
  // Fixed here so that any platform or library that draws other numbers fails.
  std::vector<expected> const cases{
      {shape::sorted, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {shape::reversed, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {shape::random, {3, 0, 2, 1, 5, 8, 4, 6, 9, 7}},
      {shape::few_distinct, {1, 3, 2, 2, 0, 3, 1, 1, 2, 3}},
      {shape::all_equal, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {shape::organ_pipe, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}},
      {shape::sawtooth, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {shape::sorted_few_swaps, {0, 7, 6, 5, 9, 3, 2, 1, 8, 4}},
  };
  // One row per shape that shapes() lists: a shape added to that table without a row here fails
  // this count before any values are compared.
  ASSERT_EQ(cases.size(), counters::shapes().size());
  for (auto const& c : cases) {
    // The same ten numbers are expected as int, as counted value and as double, so the element
    // type must not change what is drawn.
    EXPECT_EQ(counters::make_input<int>(c.s, 10), c.values) << counters::to_string(c.s);
    // Counted values hold the same numbers; doubles too.
    std::vector<int> counted;
    for (value const& v : counters::make_input<value>(c.s, 10)) counted.push_back(v.value);
    EXPECT_EQ(counted, c.values) << counters::to_string(c.s);
    std::vector<double> const doubles = counters::make_input<double>(c.s, 10);
    // std::equal converts each double to compare it with the int at the same index; both vectors
    // hold ten elements, so neither read runs past its end.
    EXPECT_TRUE(std::equal(doubles.begin(), doubles.end(), c.values.begin()))
        << counters::to_string(c.s);
  }
}

TEST(Shapes, LargerInputsKeepTheirForm) {
  std::size_t const n = 1000;
  std::vector<int> random = counters::make_input<int>(shape::random, n);
  // Sorting the random shape and comparing it with 0 .. n-1 shows that each value appears exactly
  // once.
  std::sort(random.begin(), random.end());
  std::vector<int> sorted(n);
  std::iota(sorted.begin(), sorted.end(), 0);
  EXPECT_EQ(random, sorted) << "random is a permutation";
  std::vector<int> const swapped = counters::make_input<int>(shape::sorted_few_swaps, n);
  std::size_t displaced = 0;
  // Each index whose value differs from the index counts once; four swaps of two elements each
  // move at most eight, hence the bound of 8.
  for (std::size_t i = 0; i < n; ++i) displaced += swapped[i] != static_cast<int>(i);
  EXPECT_GT(displaced, 0u);
  EXPECT_LE(displaced, 8u);
  std::vector<int> const few = counters::make_input<int>(shape::few_distinct, n);
  EXPECT_EQ(std::set<int>(few.begin(), few.end()), (std::set<int>{0, 1, 2, 3}));
  std::vector<int> const saw = counters::make_input<int>(shape::sawtooth, n);
  // saw[15] == 15 and saw[16] == 0 show the sawtooth climbing in runs of 16 and restarting at
  // zero.
  EXPECT_EQ(saw[15], 15);
  EXPECT_EQ(saw[16], 0);
  // An empty request gives an empty vector, and a single element can only be 0.
  EXPECT_TRUE(counters::make_input<int>(shape::organ_pipe, 0).empty());
  EXPECT_EQ(counters::make_input<int>(shape::random, 1), std::vector<int>{0});
}

// Small sizes are where a shape's own constants (four distinct values, runs
// of 16, four swaps) exceed n.
TEST(Shapes, EveryValueOfEveryShapeIsBelowTheSizeAtSmallSizes) {
  // Every listed shape is tried at n from 1 to 6, each with seeds 0 to 7.
  for (auto const& info : counters::shapes())
    for (std::size_t n = 1; n <= 6; ++n)
      for (std::uint64_t seed = 0; seed < 8; ++seed) {
        std::vector<int> const input = counters::make_input<int>(info.shape, n, seed);
        // ASSERT stops the test at a wrong size, so the value checks below never report against a
        // vector of unexpected length.
        ASSERT_EQ(input.size(), n);
        for (int const v : input)
          EXPECT_TRUE(v >= 0 && static_cast<std::size_t>(v) < n)
              << info.name << " of " << n << " with seed " << seed << " holds " << v;
      }
}

TEST(Shapes, OnlyTheRandomShapesFollowTheSeed) {
  for (auto const& info : counters::shapes()) {
    // Seeds 1 and 2 must give different inputs exactly when the table marks the shape random, and
    // seed 7 twice must give equal inputs for every shape.
    bool const differs = counters::make_input<int>(info.shape, 100, 1) !=
                         counters::make_input<int>(info.shape, 100, 2);
    EXPECT_EQ(differs, info.random) << info.name;
    EXPECT_EQ(counters::make_input<int>(info.shape, 100, 7),
              counters::make_input<int>(info.shape, 100, 7))
        << info.name;
  }
}

TEST(Shapes, NamesGoBothWaysAndMistakesAreNamed) {
  std::set<std::string> names;
  for (auto const& info : counters::shapes()) {
    // to_string and shape_named must invert each other for every entry, and the set of names
    // catches two entries that share one.
    EXPECT_EQ(counters::to_string(info.shape), std::string(info.name));
    EXPECT_EQ(counters::shape_named(info.name), info.shape);
    names.insert(info.name);
  }
  EXPECT_EQ(names.size(), counters::shapes().size());
  EXPECT_THROW(counters::shape_named("shuffled"), std::invalid_argument);
  // signed char holds up to 127, so 128 sorted elements (values 0 .. 127) fit, while 200 need
  // values up to 199 and are refused.
  EXPECT_THROW(counters::make_input<signed char>(shape::sorted, 200), std::out_of_range);
  EXPECT_NO_THROW(counters::make_input<signed char>(shape::sorted, 128));
}

// Values 0 .. n - 1 must each be held exactly: a float holds every integer up
// to 2^24 and not 2^24 + 1, a double up to 2^53.
TEST(Shapes, SizesWhoseValuesTheTypeCannotHoldExactlyAreRefused) {
  std::size_t const float_exact = std::size_t{1} << 24;
  EXPECT_THROW(counters::make_input<float>(shape::sorted, float_exact + 2), std::out_of_range);
  EXPECT_THROW(counters::make_input<float>(shape::sorted, float_exact + 3), std::out_of_range);
  // At n = 2^24 + 1 the largest value is 2^24, still exact, so back() is 16777216 and index 2^24 -
  // 1 holds 16777215.
  std::vector<float> const largest = counters::make_input<float>(shape::sorted, float_exact + 1);
  EXPECT_EQ(largest.back(), 16777216.0f);
  EXPECT_EQ(largest[float_exact - 1], 16777215.0f);
  try {
    counters::make_input<double>(shape::sorted, (std::size_t{1} << 53) + 2);
    ADD_FAILURE() << "no exception";
  } catch (std::out_of_range const& e) {
    // The message names the count n and the largest value n - 1: for n = 2^53 + 2 that is 2^53 +
    // 1, the first integer a double cannot hold.
    EXPECT_STREQ(e.what(),
                 "make_input: 9007199254740994 elements hold values up to 9007199254740993, "
                 "which the element type cannot hold exactly");
  }
}

TEST(Shapes, NearlySortedMovesItsFractionOfTheElementsOutOfPlace) {
  struct expected {
    double fraction;
    std::size_t n;
    std::size_t out_of_place;
    char const* name;
  };
  // The expected moves are the fraction of n, rounded: 0.05 × 1000 = 50, 0.125 × 64 = 8, 0.01 × 40
  // = 0.4 gives 0, and one element at 100% still moves none.
  std::vector<expected> const cases{
      {0.05, 1000, 50, "nearly_sorted_5%"},
      {0.05, 10, 2, "nearly_sorted_5%"},  // 0.5 rounds to 1, and one cannot move alone
      {0.01, 40, 0, "nearly_sorted_1%"},
      {0.125, 64, 8, "nearly_sorted_12.5%"},
      {1, 16, 16, "nearly_sorted_100%"},
      {1, 1, 0, "nearly_sorted_100%"},
      {0, 100, 0, "nearly_sorted_0%"},
  };
  for (auto const& c : cases) {
    counters::input_shape const s = counters::nearly_sorted(c.fraction);
    EXPECT_EQ(s.name(), c.name);
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
      std::vector<int> const input = counters::make_input<int>(s, c.n, seed);
      std::vector<int> sorted = input;
      std::sort(sorted.begin(), sorted.end());
      std::vector<int> identity(c.n);
      std::iota(identity.begin(), identity.end(), 0);
      // A result that is not a permutation of 0 .. n-1 makes the move count meaningless, so the
      // test stops there.
      ASSERT_EQ(sorted, identity) << c.name << " of " << c.n << ": not a permutation";
      std::size_t moved = 0;
      for (std::size_t i = 0; i < c.n; ++i) moved += input[i] != static_cast<int>(i);
      // The count is checked for four seeds, since the positions that move depend on the seed
      // while their number must not.
      EXPECT_EQ(moved, c.out_of_place) << c.name << " of " << c.n << ", seed " << seed;
    }
  }
  counters::input_shape const few = counters::nearly_sorted(0.05);
  // At 5% the shape follows its seed as the random shapes do, while 0% moves nothing and reports
  // itself not random.
  EXPECT_NE(counters::make_input<int>(few, 100, 1), counters::make_input<int>(few, 100, 2));
  EXPECT_EQ(counters::make_input<int>(few, 100, 1), counters::make_input<int>(few, 100, 1));
  EXPECT_TRUE(few.random());
  EXPECT_FALSE(counters::nearly_sorted(0).random());
  // Fixed here, as the shapes above are.
  EXPECT_EQ(counters::make_input<int>(counters::nearly_sorted(0.3), 10),
            (std::vector<int>{0, 7, 2, 3, 4, 5, 6, 8, 1, 9}));
  // Fractions below 0 or above 1 are refused when the shape is made, before any input is drawn.
  EXPECT_THROW(counters::nearly_sorted(-0.1), std::invalid_argument);
  EXPECT_THROW(counters::nearly_sorted(1.5), std::invalid_argument);
  // A shape of the enumeration is the input shape of that name.
  counters::input_shape const random = shape::random;
  EXPECT_EQ(random.name(), "random");
  EXPECT_EQ(counters::make_input<int>(random, 10), counters::make_input<int>(shape::random, 10));
  // A nearly sorted shape at 0% moves nothing either, yet it is not equal to the shape converted
  // from the enumeration.
  EXPECT_NE(random, counters::nearly_sorted(0));
}

}  // namespace
