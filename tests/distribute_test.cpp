// Catches a distribute pass, refill or predicate that performs one counted
// operation more or fewer than the experiment's tables are built from, and a
// standard library whose vector grows or relocates differently.

#include "count_watch.hpp"

#include <counters/recorder.hpp>
#include <distribute.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using counters::operator_type;
using driver::counted_iterator;
using driver::sequence;
using driver::value_type;
using test_support::kind_counts;
using test_support::watch;

// The registry as main would find it: captured before any test runs.
struct start_up {
  std::vector<std::pair<std::string, counters::count_span>> entries;
  std::vector<std::vector<counters::raw_count>> counts;
};
start_up& captured() {
  // A function-local static, so the environment's SetUp and the tests share one captured state.
  static start_up state;
  return state;
}
class capture_start_up : public ::testing::Environment {
  // SetUp of a global environment runs before the first test. It records every registry entry in
  // iteration order, with a copy of its counts at that moment.
  void SetUp() override {
    for (auto const& [name, counts] : *counters::recorder<int>::registry) {
      captured().entries.emplace_back(name, counts);
      captured().counts.emplace_back(counts.begin(), counts.end());
    }
  }
};
[[maybe_unused]] auto* const start_up_environment =
    ::testing::AddGlobalTestEnvironment(new capture_start_up);

TEST(StartUp, RegistryHoldsTheIteratorThenTheValueZeroed) {
  auto const& state = captured();
  // The test expects exactly two registered rows at start-up, the iterator's before the value's,
  // with every count still zero.
  ASSERT_EQ(state.entries.size(), 2u);
  EXPECT_EQ(state.entries[0],
            std::make_pair(std::string("iterator_counter"), counted_iterator::counters));
  EXPECT_EQ(state.entries[1], std::make_pair(std::string("value_counter"), value_type::counters));
  for (auto const& counts : state.counts)
    EXPECT_EQ(counts, std::vector<counters::raw_count>(41, 0));
}

struct pass_counts {
  kind_counts iterator;
  kind_counts value;
};

// Runs one pass of size s in the state the sweep leaves: input refilled,
// small emptied with the capacity of the previous size, large never used.
pass_counts one_pass(std::uint32_t s) {
  sequence input, small, large;
  small.reserve(s / 2);
  driver::refill(input, s);
  auto const wi = watch<counted_iterator>();
  auto const wv = watch<value_type>();
  // Every refilled value passes less_than_n at these sizes, as the size check on small shows. So
  // large is never appended to, and its capacity stays 0.
  driver::distribute(counted_iterator(input.begin()), counted_iterator(input.end()), small, large,
                     driver::less_than_n);
  EXPECT_EQ(small.size(), s);
  EXPECT_TRUE(large.empty());
  EXPECT_EQ(large.capacity(), 0u);
  // The counts are read in the return statement, before the sequences are destroyed, so their
  // destruction is not included.
  return {wi.changes(), wv.changes()};
}

TEST(DistributePass, CountsPerSize) {
  for (int s : {1, 2, 4, 1 << 16}) {
    kind_counts const iterator{
        {operator_type::copy_construct, s}, {operator_type::convert_construct, 2},
        {operator_type::destroy, s + 2},    {operator_type::less, 0},
        {operator_type::equal, s + 1},      {operator_type::post_increment, s},
        {operator_type::dereference, s}};
    // Each element costs one local copy and one appended copy. Each predicate call converts,
    // compares and destroys one value, as the LessThanN test shows. Growing small from s/2 to s
    // relocates s/2 elements once. For s = 4 that gives 8 + 2 = 10 copies, 4 conversions, 4
    // comparisons and 4 + 4 + 2 = 10 destructions. For s = 1 the reserve is 0, so nothing is
    // relocated: 2 copies and 2 destructions.
    kind_counts const value = s == 1 ? kind_counts{{operator_type::copy_construct, 2},
                                                   {operator_type::convert_construct, 1},
                                                   {operator_type::destroy, 2},
                                                   {operator_type::less, 1}}
                                     : kind_counts{{operator_type::copy_construct, 5 * s / 2},
                                                   {operator_type::convert_construct, s},
                                                   {operator_type::destroy, 5 * s / 2},
                                                   {operator_type::less, s}};
    auto const counts = one_pass(static_cast<std::uint32_t>(s));
    kind_counts expected_iterator = iterator;
    expected_iterator.erase(operator_type::less);  // listed only to show it stays 0
    EXPECT_EQ(counts.iterator, expected_iterator) << "size " << s;
    EXPECT_EQ(counts.value, value) << "size " << s;
  }
}

TEST(DistributePass, ValueGenerationsReachFourFromTheSecondSize) {
  one_pass(1);
  one_pass(2);
  EXPECT_GE(watch<value_type>().gen(), 4);
  sequence input, small, large;
  driver::refill(input, 2);
  // refill copies each element in, so the input starts at generation 1.
  EXPECT_EQ(input[0].generation, 1);
  driver::distribute(counted_iterator(input.begin()), counted_iterator(input.end()), small, large,
                     driver::less_than_n);
  EXPECT_EQ(small[1].generation, 3);  // element, local copy, appended copy
  EXPECT_EQ(small[0].generation, 4);  // and relocated once by the growth
}

// For an empty range only first and last are built, compared once and destroyed. No value is
// touched.
TEST(DistributePass, EmptyRangeCountsOnlyTheIterators) {
  sequence input, small, large;
  auto const wi = watch<counted_iterator>();
  auto const wv = watch<value_type>();
  driver::distribute(counted_iterator(input.begin()), counted_iterator(input.end()), small, large,
                     driver::less_than_n);
  EXPECT_EQ(wi.changes(), (kind_counts{{operator_type::convert_construct, 2},
                                       {operator_type::equal, 1},
                                       {operator_type::destroy, 2}}));
  EXPECT_EQ(wv.changes(), kind_counts{});
}

TEST(DistributePass, SendsFailingElementsToTheSecondSequence) {
  sequence input, small, large;
  input.reserve(3);
  // The middle element equals driver::threshold, which fails the strict comparison and goes to
  // large. The passing elements keep their order in small.
  for (int v : {5, driver::threshold, 7}) input.push_back(value_type(v));
  driver::distribute(counted_iterator(input.begin()), counted_iterator(input.end()), small, large,
                     driver::less_than_n);
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[0].value, 5);
  EXPECT_EQ(small[1].value, 7);
  ASSERT_EQ(large.size(), 1u);
  EXPECT_EQ(large[0].value, driver::threshold);
}

TEST(LessThanN, ComparesWithTheFixedThreshold) {
  struct threshold_case {
    int x;
    bool expected;
  };
  // The cases sit at both extremes of int and on either side of the point where the result turns
  // false, at 1048575 and 1048576.
  for (auto const& c : {threshold_case{INT_MIN, true}, threshold_case{-1, true},
                        threshold_case{0, true}, threshold_case{1048575, true},
                        threshold_case{1048576, false}, threshold_case{INT_MAX, false}}) {
    value_type const x(c.x);
    auto const w = watch<value_type>();
    EXPECT_EQ(driver::less_than_n(x), c.expected) << c.x;
    // Each call converts one value, compares once and destroys that value again, whatever the
    // result.
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, 1},
                                        {operator_type::less, 1},
                                        {operator_type::destroy, 1}}));
  }
}

TEST(Refill, CountsTheNewElementsAndThePreviousSize) {
  for (std::uint32_t s : {1u, 2u, 8u}) {
    sequence input;
    driver::refill(input, s / 2);
    auto const w = watch<value_type>();
    // Each of the s new elements is converted, copied in and its temporary destroyed. The s/2
    // elements of the previous fill are destroyed too. For s = 8 that gives 8 conversions, 8
    // copies and 8 + 4 = 12 destructions. Copies equal to s show no relocation, and the capacity
    // must be exactly s.
    driver::refill(input, s);
    int const n = static_cast<int>(s);
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, n},
                                        {operator_type::copy_construct, n},
                                        {operator_type::destroy, n + n / 2}}))
        << "size " << s;
    EXPECT_EQ(input.capacity(), s);
    for (std::uint32_t i = 0; i < s; ++i) EXPECT_EQ(input[i].value, static_cast<int>(i));
  }
}

// The tables depend on how std::vector grows, relocates and empties.
TEST(Sequence, GrowsToTwiceTheSizeByCountedCopies) {
  sequence v;
  std::vector<std::size_t> capacities;
  value_type const x(1);
  for (int i = 0; i < 9; ++i) {
    auto const w = watch<value_type>();
    std::size_t const size = v.size();
    bool const full = v.size() == v.capacity();
    v.push_back(x);
    capacities.push_back(v.capacity());
    // An append into a full vector copies the new element and relocates every existing one by a
    // counted copy and destroy. The fifth append, for example, finds 4 of 4 slots used, so it
    // counts 5 copies and 4 destructions.
    int const relocated = full ? static_cast<int>(size) : 0;
    kind_counts expected{{operator_type::copy_construct, 1 + relocated}};
    if (relocated > 0) expected[operator_type::destroy] = relocated;
    EXPECT_EQ(w.changes(), expected) << "append " << i;
  }
  EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));

  auto const w = watch<value_type>();
  // clear destroys all nine elements but keeps the capacity of 16.
  v.clear();
  EXPECT_EQ(v.capacity(), 16u);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::destroy, 9}}));
}

TEST(Sequence, ReservesExactlyAndOnlyWhenShort) {
  sequence v;
  v.push_back(value_type(1));
  v.push_back(value_type(2));
  auto const w = watch<value_type>();
  // Reserving no more than the current capacity does nothing. Reserving 5 gives exactly 5 and
  // relocates both elements.
  v.reserve(2);
  EXPECT_EQ(w.changes(), kind_counts{});
  v.reserve(5);
  EXPECT_EQ(v.capacity(), 5u);
  EXPECT_EQ(w.changes(),
            (kind_counts{{operator_type::copy_construct, 2}, {operator_type::destroy, 2}}));
}

}  // namespace
