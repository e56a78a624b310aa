// Catches a table that misstates the standard: bounds that go negative or
// round the wrong way at small and odd sizes, buffer-dependent algorithms
// without both of their bounds, forms attached to the wrong entry.

#include "bounds.hpp"
#include "measure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using conformance::algorithms;
using conformance::extent;
using conformance::find_algorithm;
using conformance::memory_case;

TEST(Table, EveryEntryNamesItsSectionWordingBoundsAndHowToRunIt) {
  std::set<std::string> names;
  for (auto const& a : algorithms()) {
    SCOPED_TRACE(a.name);
    EXPECT_TRUE(names.insert(a.name).second) << "listed twice";
    EXPECT_NE(*a.section, '\0');
    EXPECT_NE(*a.wording, '\0');
    EXPECT_FALSE(a.bounds.empty());
    EXPECT_TRUE(a.classic || *a.missing_classic != '\0') << "no classic form and no reason why";
    auto const has = [&](memory_case m) {
      return std::any_of(a.bounds.begin(), a.bounds.end(), [&](auto const& b) { return b.memory == m; });
    };
    EXPECT_EQ(a.uses_buffer, has(memory_case::with_buffer) && has(memory_case::without_buffer))
        << "a buffer-dependent algorithm states a bound for each case, and only it does";
  }
}

// Bounds at the sizes where floors, logs and "- 1" bite.
struct bound_case {
  char const* algorithm;
  std::size_t bound;
  extent sizes;
  double expected;
};

class BoundValue : public testing::TestWithParam<bound_case> {};

TEST_P(BoundValue, MatchesTheWordingAtThisSize) {
  auto const& c = GetParam();
  EXPECT_NEAR(find_algorithm(c.algorithm).bounds.at(c.bound).value(c.sizes), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoundValue,
    testing::Values(
        bound_case{"min_element", 0, {0, 0, 0, 0}, 0}, bound_case{"min_element", 0, {1, 0, 0, 0}, 0},
        bound_case{"min_element", 0, {7, 0, 0, 0}, 6}, bound_case{"minmax_element", 0, {1, 0, 0, 0}, 0},
        bound_case{"minmax_element", 0, {2, 0, 0, 0}, 1}, bound_case{"minmax_element", 0, {4, 0, 0, 0}, 4},
        bound_case{"reverse", 0, {7, 0, 0, 0}, 3}, bound_case{"merge", 0, {0, 0, 0, 0}, 0},
        bound_case{"merge", 0, {3, 2, 0, 0}, 4}, bound_case{"set_union", 0, {0, 0, 0, 0}, 0},
        bound_case{"set_union", 0, {3, 2, 0, 0}, 9}, bound_case{"adjacent_find", 0, {8, 0, 0, 2}, 3},
        bound_case{"adjacent_find", 0, {8, 0, 0, 8}, 7}, bound_case{"adjacent_find", 0, {0, 0, 0, 0}, 0},
        bound_case{"find_end", 0, {9, 3, 0, 0}, 21}, bound_case{"find_end", 0, {2, 3, 0, 0}, 0},
        bound_case{"lower_bound", 0, {0, 0, 0, 0}, 1}, bound_case{"lower_bound", 0, {8, 0, 0, 0}, 4},
        bound_case{"equal_range", 0, {8, 0, 0, 0}, 8}, bound_case{"push_heap", 0, {1, 0, 0, 0}, 0},
        bound_case{"stable_sort", 1, {4, 0, 0, 0}, 16}, bound_case{"shift_left", 0, {9, 0, 3, 0}, 6},
        bound_case{"unique", 0, {0, 0, 0, 0}, 0}, bound_case{"partial_sum", 0, {5, 0, 0, 0}, 4}));

TEST(Table, ASwapIsThreeMovesAndProjectionsScaleTheirCalls) {
  auto const checks = conformance::checks_for(find_algorithm("min_element"), conformance::form::ranges);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[1].label, "projections");
  EXPECT_DOUBLE_EQ(checks[1].limit(extent{9, 0, 0, 0}), 16);
  EXPECT_TRUE(conformance::checks_for(find_algorithm("min_element"), conformance::form::classic).size() == 1);
  auto const swaps = conformance::checks_for(find_algorithm("reverse"), conformance::form::classic);
  EXPECT_DOUBLE_EQ(swaps.at(0).limit(extent{9, 0, 0, 0}), 12);
}

TEST(Table, RangesFormsAttachWhereTheBuildHasThem) {
  bool const built = *conformance::detail::ranges_missing() == '\0';
  EXPECT_EQ(static_cast<bool>(find_algorithm("sort").ranges), built);
  EXPECT_EQ(static_cast<bool>(find_algorithm("min").ranges), built);
  for (auto const& a : algorithms()) {
    if (!a.ranges_in_standard) {
      EXPECT_FALSE(a.ranges) << a.name;
    }
  }
  // The numeric algorithms have no constrained forms in C++20.
  EXPECT_FALSE(find_algorithm("accumulate").ranges_in_standard);
  EXPECT_FALSE(find_algorithm("iota").ranges_in_standard);
  EXPECT_TRUE(find_algorithm("for_each_n").ranges_in_standard);
}

TEST(Table, AnUnknownNameIsRefusedByName) {
  try {
    find_algorithm("bogosort");
    FAIL() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_NE(std::string(e.what()).find("\"bogosort\""), std::string::npos);
  }
}

}  // namespace
