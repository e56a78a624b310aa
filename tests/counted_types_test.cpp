// Catches counted operations that count the wrong kind, count twice, or
// break the generation rule, and registrations that lose or merge entries.

#include "count_watch.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using value = counters::value_counter<int, int>;
using values = std::vector<value>;
using iterator = counters::iterator_counter<values::iterator, counters::difference_counter<int, int>, int>;

TEST(CountedValue, ConstructionFromAValueIsGenerationZero) {
  auto const w = watch<value>();
  value const v(7);
  EXPECT_EQ(v.value, 7);
  EXPECT_EQ(v.generation, 0);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, 1}}));
  EXPECT_EQ(w.gen_rise(), 0);
}

TEST(CountedValue, EachCopyIsOneGenerationFurther) {
  value const original(7);
  auto const w = watch<value>();
  value const copy(original);
  EXPECT_EQ(copy.value, 7);
  EXPECT_EQ(copy.generation, 1);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::copy_construct, 1}}));
  EXPECT_GE(w.gen(), 1);

  value const copy_of_copy(copy);
  EXPECT_EQ(copy_of_copy.generation, 2);
  EXPECT_GE(w.gen(), 2);
}

TEST(CountedValue, CopyOfAnEarlyGenerationLeavesGenAlone) {
  value const original(1);
  value const g1(original);
  value const g2(g1);
  value const g3(g2);
  value const g4(g3);
  ASSERT_GE(watch<value>().gen(), 4);
  auto const w = watch<value>();
  value const again(original);
  EXPECT_EQ(again.generation, 1);
  EXPECT_EQ(w.gen_rise(), 0);
}

TEST(CountedValue, AssignmentTakesTheGenerationOver) {
  value const original(5);
  value const g1(original);
  value const g2(g1);
  value target(9);
  auto const w = watch<value>();
  target = g2;
  EXPECT_EQ(target.value, 5);
  EXPECT_EQ(target.generation, 2);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::assign, 1}}));
  EXPECT_EQ(w.gen_rise(), 0);
}

TEST(CountedValue, SelfAssignmentCountsOnceAndChangesNothing) {
  value const original(3);
  value v(original);
  auto const w = watch<value>();
  value& alias = v;
  v = alias;
  EXPECT_EQ(v.value, 3);
  EXPECT_EQ(v.generation, 1);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::assign, 1}}));
}

TEST(CountedValue, LessThanCountsWhateverTheResult) {
  struct pair_case {
    int a, b;
    bool less;
  };
  for (auto const& c : {pair_case{-1, 0, true}, pair_case{0, -1, false}, pair_case{4, 4, false}}) {
    value const a(c.a), b(c.b);
    auto const w = watch<value>();
    EXPECT_EQ(a < b, c.less) << c.a << " < " << c.b;
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::less, 1}}));
  }
}

TEST(CountedValue, DestructionCountsDuringUnwinding) {
  auto const w = watch<value>();
  try {
    value const doomed(1);
    throw std::runtime_error("unwind");
  } catch (std::runtime_error const&) {
  }
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, 1},
                                      {operator_type::destroy, 1}}));
}

TEST(CountedIterator, PostIncrementReturnsTheOldPositionOneGenerationOn) {
  values v;
  v.reserve(2);
  v.push_back(value(10));
  v.push_back(value(20));
  iterator it(v.begin());
  auto const w = watch<iterator>();
  {
    iterator const old = it++;
    EXPECT_EQ(old.current, v.begin());
    EXPECT_EQ(old.generation, 1);
    EXPECT_EQ(it.current, v.begin() + 1);
    EXPECT_EQ(it.generation, 0);
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::copy_construct, 1},
                                        {operator_type::post_increment, 1}}));
    EXPECT_GE(w.gen(), 1);
  }
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::copy_construct, 1},
                                      {operator_type::post_increment, 1},
                                      {operator_type::destroy, 1}}));
}

TEST(CountedIterator, InequalityIgnoresGenerations) {
  values v(1, value(0));
  iterator const it(v.begin());
  iterator const copy(it);
  auto const w = watch<iterator>();
  EXPECT_FALSE(it != copy);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::equal, 1}}));
}

TEST(CountedIterator, DereferenceGivesTheElementItself) {
  values v(1, value(42));
  iterator const it(v.begin());
  auto const wi = watch<iterator>();
  auto const wv = watch<value>();
  value& element = *it;
  EXPECT_EQ(&element, &v[0]);
  EXPECT_EQ(wi.changes(), (kind_counts{{operator_type::dereference, 1}}));
  EXPECT_EQ(wv.changes(), kind_counts{});
}

// The loop a traversal performs: test, post-increment, dereference, copy.
kind_counts traversal_counts(values& v) {
  auto const w = watch<iterator>();
  {
    iterator first(v.begin());
    iterator const last(v.end());
    while (first != last) {
      value const x = *first++;
      static_cast<void>(x);
    }
  }
  return w.changes();
}

TEST(CountedIterator, TraversalCountsPerElement) {
  for (int n : {0, 1, 5}) {
    values v(static_cast<std::size_t>(n), value(0));
    kind_counts expected{{operator_type::convert_construct, 2},
                         {operator_type::equal, n + 1},
                         {operator_type::destroy, n + 2}};
    if (n > 0) {
      expected[operator_type::copy_construct] = n;
      expected[operator_type::post_increment] = n;
      expected[operator_type::dereference] = n;
    }
    EXPECT_EQ(traversal_counts(v), expected) << "n = " << n;
  }
}

TEST(Registry, EveryInstantiationHasItsOwnEntryUnderItsTag) {
  using other = counters::value_counter<long, int>;
  using counts = std::vector<counters::raw_count>;
  auto const& registry = *counters::recorder<int>::registry;
  auto const [first, last] = registry.equal_range("value_counter");
  std::vector<counters::count_span> entries;
  for (auto it = first; it != last; ++it) entries.push_back(it->second);

  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0], entries[1]);
  EXPECT_NE(std::find(entries.begin(), entries.end(), value::counters), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), other::counters), entries.end());
  EXPECT_EQ(counts(other::counters.begin(), other::counters.end()),
            counts(counters::basic_kind_count, 0));

  counts const before(value::counters.begin(), value::counters.end());
  other const touched(1L);
  EXPECT_EQ(other::counters[operator_type::convert_construct], 1u);
  EXPECT_EQ(counts(value::counters.begin(), value::counters.end()), before);
}

TEST(Registry, RegistrationAppendsAfterEqualNames) {
  using registry = counters::recorder<long long>;
  auto* const a = registry::register_counters("same");
  auto* const b = registry::register_counters("same");
  auto* const c = registry::register_counters("earlier");
  auto const& map = *registry::registry;
  std::vector<counters::raw_count*> order;
  for (auto const& entry : map)
    if (entry.first == "same" || entry.first == "earlier") order.push_back(entry.second.data());
  EXPECT_EQ(order, (std::vector<counters::raw_count*>{c, a, b}));
  EXPECT_TRUE(std::all_of(b, b + counters::basic_kind_count, [](auto n) { return n == 0; }));
}

}  // namespace
