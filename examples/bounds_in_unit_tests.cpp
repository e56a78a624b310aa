/*
 * Two unit tests check an insertion sort's comparison count against a bound, over power-of-two
 * sizes from 1 to 256. Each test runs a sweep, checks the Compare column of its Total row and
 * passes when the bound holds. The first uses random inputs and a quadratic bound, the second
 * sorted inputs and a linear one.
 */
#include <counters/counters.hpp>
#include <counters/gtest.hpp>
#include <counters/runner.hpp>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <vector>

using value = counters::value_counter<int>;

void insertion_sort(std::vector<value>& v) {  // the code under test
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
}

TEST(InsertionSort, ComparesEachPairAtMostOnce) {
  counters::columns columns;
  columns.add(counters::column::comparisons);
  auto const sweep =
      counters::run_sweep("insertion sort", columns, counters::powers_of_two(1, 256),
                          counters::inputs<value>(counters::shape::random), insertion_sort, 5);
  counters::bound const pairs("n(n-1)/2",
                              [](std::uint64_t n) { return double(n) * double(n - 1) / 2; });
  EXPECT_TRUE(counters::gtest::holds(counters::check(sweep, "Total", "Compare", pairs)));
}

TEST(InsertionSort, IsLinearOnSortedInput) {
  counters::columns columns;
  columns.add(counters::column::comparisons);
  auto const sweep =
      counters::run_sweep("insertion sort", columns, counters::powers_of_two(1, 256),
                          counters::inputs<value>(counters::shape::sorted), insertion_sort);
  // On sorted input each inner loop stops after its first comparison, so n elements cost n - 1
  // comparisons.
  EXPECT_TRUE(counters::gtest::holds(
      counters::check(sweep, "Total", "Compare", counters::bound(counters::term::n()))));
}
