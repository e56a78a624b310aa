// Catches a worst-case search that misses what it should find or finds what
// it cannot show again: enumerations that skip or repeat inputs, a
// parameter left at its typical value, an adversary whose concrete input
// does not replay its comparisons or breaks the input's precondition,
// labels that do not lead back to their input, a search wasted on
// algorithms whose counts never vary.

#include "search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using conformance::elements;
using conformance::find_algorithm;
using conformance::form;
using conformance::input_family;
using conformance::method;
using conformance::observation;
using conformance::observer;
using conformance::quantity;

long long calls(observation const& o) {
  return o.counts[static_cast<std::size_t>(quantity::calls)];
}

TEST(Inputs, EveryInputOnceInAFixedOrder) {
  struct {
    input_family family;
    std::size_t n;
    std::uint64_t count;
  } const cases[] = {{input_family::permutations, 0, 1},  {input_family::permutations, 1, 1},
                     {input_family::permutations, 4, 24}, {input_family::permutations, 6, 720},
                     {input_family::binary, 0, 1},        {input_family::binary, 3, 8},
                     {input_family::binary, 10, 1024}};
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(to_string(c.family)) + " n = " + std::to_string(c.n));
    std::vector<std::vector<int>> seen;
    conformance::for_each_input(c.family, c.n,
                                [&](std::vector<int> const& v) { seen.push_back(v); });
    EXPECT_EQ(seen.size(), c.count);
    EXPECT_EQ(conformance::input_count(c.family, c.n), c.count);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::set<std::vector<int>>(seen.begin(), seen.end()).size(), seen.size());
    for (auto const& v : seen) EXPECT_EQ(v.size(), c.n);
  }
  EXPECT_EQ(conformance::input_count(input_family::permutations, 30), ~std::uint64_t{0})
      << "saturates";
  EXPECT_EQ(conformance::input_count(input_family::binary, 64), ~std::uint64_t{0});
}

TEST(Labels, NameTheirMethod) {
  struct {
    char const* label;
    method expected;
  } const cases[] = {{"random", method::shapes},
                     {"quicksort_killer", method::shapes},
                     {"exhaustive permutations", method::exhaustive},
                     {"exhaustive 0/1 for swaps", method::exhaustive},
                     {"exhaustive repeats", method::exhaustive},
                     {"lazy adversary", method::adversary},
                     {"quicksort killer for comparisons", method::adversary},
                     {"climbing from random+1", method::climbing},
                     {"climbing from lazy adversary for comparisons", method::climbing},
                     {"a random input", method::climbing},
                     {"parameter sweep for swaps", method::sweep}};
  for (auto const& c : cases) EXPECT_EQ(conformance::method_of(c.label), c.expected) << c.label;
}

// Worst cases every correct library has: push_heap's new largest element
// climbs to the root (floor(log2 N) comparisons, at least 1), and a merge
// of two interleaved halves compares all but the last element.
TEST(Exhaustive, FindsKnownWorstAndBestCases) {
  struct {
    char const* algorithm;
    input_family family;
    std::size_t n;
    long long least, most;
  } const cases[] = {{"push_heap", input_family::permutations, 8, 1, 3},
                     {"push_heap", input_family::binary, 8, 1, 3},
                     {"merge", input_family::permutations, 6, 3, 5},
                     {"min_element", input_family::permutations, 5, 4, 4}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.algorithm);
    auto const e =
        conformance::exhaustive_extremes(find_algorithm(c.algorithm), form::classic,
                                         elements::counted, true, quantity::calls, c.family, c.n);
    EXPECT_EQ(e.inputs, conformance::input_count(c.family, c.n));
    EXPECT_EQ(e.least, c.least);
    EXPECT_EQ(e.most, c.most);
  }
  auto const merge =
      conformance::exhaustive_extremes(find_algorithm("merge"), form::classic, elements::counted,
                                       true, quantity::calls, input_family::permutations, 6);
  // The worst input is laid out as the first of the two sorted ranges.
  EXPECT_EQ(merge.most_input.size(), 3u);
  EXPECT_TRUE(std::is_sorted(merge.most_input.begin(), merge.most_input.end()));
}

struct adversary_case {
  char const* algorithm;
  elements kind;
  bool buffer;
  std::size_t n;
};

class Adversary : public testing::TestWithParam<adversary_case> {};

// The order the adversary fixed, run as a concrete input, makes exactly
// the comparisons it answered, and respects the layout's precondition.
TEST_P(Adversary, ItsInputReplaysItsComparisons) {
  auto const& c = GetParam();
  auto const& a = find_algorithm(c.algorithm);
  observer watch(a, form::classic);
  watch.full_tallies(false);
  auto const r = conformance::run_adversary(watch, c.kind, c.buffer, c.n);
  ASSERT_GT(r.comparisons, 0);
  ASSERT_EQ(r.values.size(), c.n);
  observation const replay = watch.call_on(c.buffer, c.kind, r.values, "adversary", true);
  EXPECT_EQ(calls(replay), r.comparisons);
  // The laid-out input is the adversary's own: laying it out changed nothing.
  EXPECT_EQ(conformance::values_of(a.input, replay.first, replay.second), r.values);
  // Distinct values: an order, not a multiset.
  EXPECT_EQ(std::set<int>(r.values.begin(), r.values.end()).size(), c.n);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, Adversary,
    testing::Values(adversary_case{"sort", elements::counted, true, 200},
                    adversary_case{"sort", elements::plain, true, 200},
                    adversary_case{"stable_sort", elements::counted, true, 100},
                    adversary_case{"stable_sort", elements::plain, false, 100},
                    adversary_case{"partial_sort", elements::counted, true, 90},
                    adversary_case{"partial_sort_copy", elements::plain, true, 64},
                    adversary_case{"nth_element", elements::counted, true, 129},
                    adversary_case{"make_heap", elements::counted, true, 63},
                    adversary_case{"sort_heap", elements::plain, true, 65},
                    adversary_case{"pop_heap", elements::counted, true, 33},
                    adversary_case{"push_heap", elements::counted, true, 33},
                    adversary_case{"merge", elements::plain, true, 40},
                    adversary_case{"inplace_merge", elements::counted, false, 40},
                    adversary_case{"set_union", elements::counted, true, 31},
                    adversary_case{"min_element", elements::counted, true, 17}));

TEST(Adversary, ForcesEveryComparisonOfAMergeAndOfMinElement) {
  // Whatever the library, a merge can be made to compare n - 1 times, and
  // min_element always compares n - 1 times.
  for (char const* name : {"merge", "min_element"}) {
    observer watch(find_algorithm(name), form::classic);
    EXPECT_EQ(conformance::run_adversary(watch, elements::counted, true, 40).comparisons, 39)
        << name;
  }
}

TEST(Adversary, LeavesAlgorithmsThatDoNotCompareAlone) {
  observer count_if(find_algorithm("count_if"), form::classic);
  EXPECT_EQ(conformance::run_adversary(count_if, elements::counted, true, 20).comparisons, 0);
  EXPECT_FALSE(conformance::adversary_applies(conformance::layout::sorted));
  EXPECT_FALSE(conformance::adversary_applies(conformance::layout::copy_pair));
}

// Every observation the search returns names an input that the observer
// finds again from its label alone, with the same counts: what a
// reproduction of a finding relies on.
TEST(Search, EveryLabelLeadsBackToItsInput) {
  std::set<method> methods;
  for (char const* name : {"stable_sort", "partition", "merge", "inplace_merge"}) {
    SCOPED_TRACE(name);
    auto const& a = find_algorithm(name);
    observer watch(a, form::classic);
    watch.full_tallies(false);
    std::vector<std::uint64_t> const sizes{0, 1, 2, 3, 4, 5, 7, 8, 9, 16};
    std::vector<observation> seen;
    for (std::string const& shape : conformance::shapes_for(a))
      for (observation& o : watch.observe(false, shape, sizes)) seen.push_back(std::move(o));
    auto const found = conformance::search_worst(watch, false, sizes, seen);
    for (observation const& o : found) {
      methods.insert(conformance::method_of(o.shape));
      observer again(a, form::classic);
      auto const repeated = again.observe(false, o.shape, {o.n}, o.kind);
      ASSERT_EQ(repeated.size(), 1u) << o.shape;
      EXPECT_EQ(repeated[0].counts, o.counts) << o.shape << " at n = " << o.n;
      EXPECT_EQ(repeated[0].first, o.first) << o.shape << " at n = " << o.n;
      EXPECT_EQ(repeated[0].parameter, o.parameter) << o.shape << " at n = " << o.n;
    }
  }
  EXPECT_TRUE(methods.count(method::exhaustive));
  EXPECT_TRUE(methods.count(method::climbing));
}

// The search reports an input only where it beats every shape it started
// from, and beats them where they are far from the worst case:
// stable_sort's shapes at n = 16 and 64 stay below its worst comparisons.
TEST(Search, BeatsTheShapesItStartsFrom) {
  auto const& a = find_algorithm("stable_sort");
  observer watch(a, form::classic);
  watch.full_tallies(false);
  std::vector<std::uint64_t> const sizes{16, 64};
  std::vector<observation> seen;
  for (char const* shape : {"random", "sorted", "reversed"})
    for (observation& o : watch.observe(true, shape, sizes)) seen.push_back(std::move(o));
  auto const found = conformance::search_worst(watch, true, sizes, seen);
  for (std::uint64_t n : sizes) {
    long long shaped = 0, searched = 0;
    for (observation const& o : seen)
      if (o.n == n && o.kind == elements::counted) shaped = std::max(shaped, calls(o));
    for (observation const& o : found)
      if (o.n == n && o.kind == elements::counted) {
        searched = std::max(searched, calls(o));
        EXPECT_EQ(conformance::method_of(o.shape) == method::climbing ||
                      conformance::method_of(o.shape) == method::adversary,
                  true)
            << o.shape;
      }
    EXPECT_GT(searched, shaped) << "n = " << n;
  }
}

// The parameter is searched with the input: at n = N + M = 6 the
// exhaustive search over every order with ties and every pattern length
// finds find_end's worst ratio exactly, which the shapes' pattern of
// isqrt(n) misses.
TEST(Search, VariesTheLayoutsParameterWithTheInput) {
  auto const& a = find_algorithm("find_end");
  std::size_t const n = 6;
  observer watch(a, form::classic);
  watch.full_tallies(false);
  double best = 0;
  // n = N + M: the range and the pattern.
  for (std::uint64_t m = 1; 2 * m <= n; ++m)
    conformance::for_each_input(input_family::repeats, n, [&](std::vector<int> const& v) {
      observation const o = watch.call_on(true, elements::counted, v, "", false, m);
      best =
          std::max(best, static_cast<double>(calls(o)) / static_cast<double>(m * (n - 2 * m + 1)));
    });
  std::vector<observation> seen;
  for (std::string const& shape : conformance::shapes_for(a))
    for (observation& o : watch.observe(true, shape, {n})) seen.push_back(std::move(o));
  auto const found = conformance::search_worst(watch, true, {n}, seen);
  double shaped = 0;
  for (observation const& o : seen)
    shaped = std::max(shaped, static_cast<double>(calls(o)) /
                                  static_cast<double>(o.sizes.n2 * (o.sizes.n1 - o.sizes.n2 + 1)));
  // Every shape is one of the inputs gone through: where a shape is
  // already the worst (libc++'s find_end on equal elements), the search has
  // nothing worse to report.
  ASSERT_LE(shaped, best);
  if (shaped == best) {
    EXPECT_TRUE(found.empty());
    return;
  }
  ASSERT_EQ(found.size(), 2u) << "counted and plain elements";
  observation const& worst = found.front();
  EXPECT_EQ(worst.kind, elements::counted);
  EXPECT_EQ(worst.shape, "exhaustive repeats");
  ASSERT_TRUE(worst.parameter);
  ASSERT_TRUE(worst.input);
  EXPECT_EQ(worst.input->b.size(), *worst.parameter) << "the pattern is as long as the parameter";
  double const m = static_cast<double>(*worst.parameter);
  EXPECT_DOUBLE_EQ(static_cast<double>(calls(worst)) / (m * (static_cast<double>(n) - 2 * m + 1)),
                   best);
}

TEST(Search, AlgorithmsWhoseCountsNeverVaryAreSearchedSmall) {
  observer watch(find_algorithm("copy"), form::classic);
  watch.full_tallies(false);
  std::vector<std::uint64_t> const sizes{2, 3, 4, 64};
  std::vector<observation> seen;
  for (char const* shape : {"random", "sorted", "few_distinct"})
    for (observation& o : watch.observe(true, shape, sizes)) seen.push_back(std::move(o));
  ASSERT_TRUE(conformance::input_independent(seen));
  for (observation const& o : conformance::search_worst(watch, true, sizes, seen)) {
    EXPECT_EQ(conformance::method_of(o.shape), method::exhaustive) << o.shape;
    EXPECT_LE(o.n, 9u);
  }
  seen.back().counts[0] += 1;
  EXPECT_FALSE(conformance::input_independent(seen));
}

}  // namespace
