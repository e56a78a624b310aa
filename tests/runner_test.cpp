// Catches a runner that counts the preparation or the destruction of inputs,
// hands every repetition the same seed, loses the spread or the context of a
// run, or measures what it should refuse.

#include "refusals.hpp"

#include <counters/columns.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::operator_type;
using counters::shape;
using value = counters::value_counter<int>;

counters::columns compares_and_constructions() {
  counters::columns columns;
  columns.add(counters::comparisons).add(counters::constructions).add(counters::destructions);
  return columns;
}

// n comparisons: each element against the first.
void compare_with_first(std::vector<value>& v) {
  int below = 0;
  for (value const& x : v) below += x < v.front() ? 1 : 0;
  static_cast<void>(below);
}

TEST(Runner, CountsTheWorkAloneAtEverySize) {
  std::vector<std::uint64_t> const sizes{1, 2, 4, 8, 16};
  auto const sweep = counters::run_sweep(
      "compare with the first", compares_and_constructions(), sizes,
      [](std::uint64_t n) { return counters::make_input<value>(shape::reversed, n); }, compare_with_first);
  ASSERT_EQ(sweep.points().size(), sizes.size());
  for (auto const& point : sweep.series("value_counter", "Compare")) EXPECT_EQ(point.count, std::int64_t(point.size));
  for (char const* column : {"Construct", "Destroy"})
    for (auto const& point : sweep.series("Total", column)) EXPECT_EQ(point.count, 0) << column << " at " << point.size;
  EXPECT_EQ(counters::to_string(sweep.fit("Total", "Sum")), "n, exact for n ≥ 1");

  counters::run_context const& c = sweep.context();
  EXPECT_EQ(c.work, "compare with the first");
  EXPECT_EQ(c.shape, "");
  EXPECT_EQ(c.seed, counters::default_seed);
  EXPECT_EQ(c.repetitions, 1u);
  EXPECT_EQ(c.count_type, "long long");
  EXPECT_FALSE(c.compiler.empty());
  EXPECT_FALSE(c.standard_library.empty());
  EXPECT_EQ(c.cpp_standard.substr(0, 3), "C++");
  EXPECT_FALSE(c.library_version.empty());
}

TEST(Runner, EveryRepetitionGetsTheNextSeedAndEveryCellItsSpread) {
  std::vector<std::uint64_t> seeds;
  auto const prepare = [&seeds](std::uint64_t n, std::uint64_t seed) {
    seeds.push_back(seed);
    return counters::make_input<value>(shape::random, n, seed);
  };
  auto const sort = [](std::vector<value>& v) { std::sort(v.begin(), v.end()); };
  auto const sweep = counters::run_sweep("std::sort", compares_and_constructions(), {64, 128, 256}, prepare, sort, 5);
  std::vector<std::uint64_t> const expected_seeds{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
  ASSERT_EQ(seeds.size(), expected_seeds.size());
  for (std::size_t i = 0; i < seeds.size(); ++i) EXPECT_EQ(seeds[i], counters::default_seed + expected_seeds[i]);

  auto const least = sweep.series("Total", "Compare", counters::statistic::min);
  auto const median = sweep.series("Total", "Compare");
  auto const greatest = sweep.series("Total", "Compare", counters::statistic::max);
  for (std::size_t i = 0; i < median.size(); ++i) {
    EXPECT_LT(least[i].count, median[i].count) << "five random inputs of " << median[i].size << " differ";
    EXPECT_LT(median[i].count, greatest[i].count);
  }
  auto const kinds_least = sweep.series("value_counter", operator_type::less, counters::statistic::min);
  auto const kinds_greatest = sweep.series("value_counter", operator_type::less, counters::statistic::max);
  EXPECT_EQ(kinds_least.front().count, least.front().count);
  EXPECT_EQ(kinds_greatest.back().count, greatest.back().count);
  EXPECT_EQ(sweep.context().repetitions, 5u);
  EXPECT_EQ(sweep.points().front().repetitions, 5u);
}

TEST(Runner, TakesTheShapeAndSeedOfAShapedInput) {
  auto const sweep = counters::run_sweep(
      "std::sort", compares_and_constructions(), counters::powers_of_two(4, 64),
      counters::inputs<value>(shape::few_distinct, 99), [](std::vector<value>& v) { std::sort(v.begin(), v.end()); },
      3);
  EXPECT_EQ(sweep.context().shape, "few_distinct");
  EXPECT_EQ(sweep.context().seed, 99u);
  EXPECT_EQ(sweep.points().size(), 5u);
}

TEST(Runner, PreparesStateOfItsOwnWhenPrepareReturnsNothing) {
  std::vector<value> data;
  auto const sweep = counters::run_sweep(
      "compare with the first", compares_and_constructions(), {3, 5},
      [&data](std::uint64_t n) { data = counters::make_input<value>(shape::sorted, n); },
      [&data] { compare_with_first(data); });
  EXPECT_EQ(sweep.series("Total", "Compare").back().count, 5);
  EXPECT_EQ(sweep.series("Total", "Construct").back().count, 0);
}

TEST(Runner, RefusesWhatWouldMeasureNothingOrTwice) {
  auto const prepare = [](std::uint64_t n) { return counters::make_input<value>(shape::sorted, n); };
  auto const run = [&](std::string const& name, std::vector<std::uint64_t> const& sizes, std::size_t repetitions) {
    return [=] { counters::run_sweep(name, compares_and_constructions(), sizes, prepare, compare_with_first, repetitions); };
  };
  std::vector<test_support::refusal> const cases{
      {"no name", run("", {1, 2}, 1), "run_sweep: the work needs a name"},
      {"no sizes", run("w", {}, 1), "run_sweep: no sizes to measure"},
      {"no repetition", run("w", {1, 2}, 0), "run_sweep: the work must run once at least per size"},
      {"sizes out of order", run("w", {1, 4, 2}, 1), "run_sweep: sizes must ascend; 2 follows 4"},
      {"a size twice", run("w", {1, 2, 2}, 1), "run_sweep: size 2 is listed twice"},
      {"a range without sizes", [] { counters::powers_of_two(0, 8); },
       "powers_of_two: the range must run from 1 or more up to no less, not from 0 to 8"},
  };
  test_support::expect_refusals(cases);

  // Counted values that count in long long, a runner that counts in short.
  try {
    counters::run_sweep<short>("w", compares_and_constructions(), {1}, prepare, compare_with_first);
    ADD_FAILURE() << "no exception";
  } catch (std::logic_error const& e) {
    EXPECT_EQ(std::string(e.what()).rfind("run_sweep: no counted type counts in short; types registered with long long", 0),
              0u)
        << e.what();
  }
}

TEST(Runner, PowersOfTwo) {
  EXPECT_EQ(counters::powers_of_two(1, 16), (std::vector<std::uint64_t>{1, 2, 4, 8, 16}));
  EXPECT_EQ(counters::powers_of_two(3, 20), (std::vector<std::uint64_t>{4, 8, 16}));
  EXPECT_EQ(counters::powers_of_two(5, 7), std::vector<std::uint64_t>{});
  EXPECT_EQ(counters::powers_of_two(std::uint64_t{1} << 63, ~std::uint64_t{0}),
            std::vector<std::uint64_t>{std::uint64_t{1} << 63});
}

}  // namespace
