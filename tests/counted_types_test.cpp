// Catches counted operations that count the wrong kind, count twice, or
// break the generation rule, registrations that lose or merge entries, and
// row names that fail to give a row of its own or to turn counting off.

#include "count_watch.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using value = counters::value_counter<int, int>;
using values = std::vector<value>;
using iterator =
    counters::iterator_counter<values::iterator, counters::difference_counter<int, int>, int>;

// A value built from an int starts at generation 0. It is counted as one convert_construct and
// raises nothing. Each kind_counts literal in these tests names only the kinds expected to change,
// so any extra counted operation fails the comparison.
TEST(CountedValue, ConstructionFromAValueIsGenerationZero) {
  auto const w = watch<value>();
  value const v(7);
  EXPECT_EQ(v.value, 7);
  EXPECT_EQ(v.generation, 0);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, 1}}));
  EXPECT_EQ(w.gen_rise(), 0);
}

// The watch starts after original is built, so only the copies are counted. A copy's generation is
// its source's plus one (7 at generation 0 gives 1, and its copy gives 2). gen() is only checked
// with GE, because earlier tests may already have pushed it higher.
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

// Once g4 has reached generation 4, copying original again gives generation 1. The test expects
// gen_rise to stay 0, so gen rises only when a generation above the highest seen so far appears.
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

// Assignment takes the source's generation (2) instead of adding one, so target ends at 5 with
// generation 2. Nothing rises, and only one assign is counted.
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

// Assigning v to itself through a reference is still counted as one assign. The value and
// generation 1 stay as they were.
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

// a and b are built before the watch, so their conversions are not counted. The cases cover true,
// false and equal operands, and each must count exactly one less.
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

// The destructor of doomed runs while the exception unwinds the try block. It must still be
// counted next to its construction.
TEST(CountedValue, DestructionCountsDuringUnwinding) {
  auto const w = watch<value>();
  try {
    value const doomed(1);
    throw std::runtime_error("unwind");
  } catch (std::runtime_error const&) {
  }
  EXPECT_EQ(w.changes(),
            (kind_counts{{operator_type::convert_construct, 1}, {operator_type::destroy, 1}}));
}

// The watch starts after it is built, so the kinds seen come from it++ alone. That call copies the
// old position and counts the copy. The copy gets generation 1 and points at begin(), while it
// moves to begin()+1 and keeps generation 0.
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
  // Leaving the scope destroys old, which adds exactly one destroy to the same counts.
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::copy_construct, 1},
                                      {operator_type::post_increment, 1},
                                      {operator_type::destroy, 1}}));
}

// != is counted as one equal, not as a separate kind. it and copy differ in generation (0 and 1)
// but compare equal, because only the position is compared.
TEST(CountedIterator, InequalityIgnoresGenerations) {
  values v(1, value(0));
  iterator const it(v.begin());
  iterator const copy(it);
  auto const w = watch<iterator>();
  EXPECT_FALSE(it != copy);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::equal, 1}}));
}

// *it yields a reference to the stored element, so its address matches v[0]. No value_counter
// operation is counted, only the iterator's dereference.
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
  // The watch covers first and last from construction to destruction. Closing the inner scope
  // destroys both before the counts are read.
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

// For n elements the loop tests n+1 times, the last test failing at end. Each post-increment
// copies the old position, and that copy is destroyed after the dereference. So n = 5 gives equal
// 6, copy_construct 5, post_increment 5, dereference 5, convert_construct 2 and destroy 7. For n =
// 0 only the two constructions, one test and two destructions remain.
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

// A row type whose name member replaces the counter's default tag.
struct walker {
  static constexpr char const* name = "walker";
};

TEST(CountedIterator, ANameGivesItARowOfItsOwn) {
  using named = counters::iterator_counter<values::iterator, counters::difference_counter<int, int>,
                                           int, walker>;
  values v(3, value(0));
  auto const named_counts = watch<named>();
  auto const default_counts = watch<iterator>();
  {
    named it(v.begin());
    ++it;
  }
  // The named iterator counts into its own row, and the default iterator's watch sees nothing.
  EXPECT_EQ(named_counts.changes(), (kind_counts{{operator_type::convert_construct, 1},
                                                 {operator_type::pre_increment, 1},
                                                 {operator_type::destroy, 1}}));
  EXPECT_TRUE(default_counts.changes().empty());
  // The registry is looked up by name with equal_range, so it can hold several entries per name.
  // The first "walker" entry must be the very span named counts into.
  auto const [first, last] = counters::recorder<int>::registry->equal_range("walker");
  ASSERT_NE(first, last);
  EXPECT_EQ(first->second, named::counters);
}

// A row name that turns counting off, as the benchmarks of the wrappers'
// own cost use it.
struct silent {
  static constexpr char const* name = "silent";
  static constexpr bool counted = false;
};

// The silent wrappers still keep generations and still work with std::sort. previous gets
// generation 1, and x is one generation past v[0]. Yet neither watch sees a counted kind, and gen
// stays 0.
TEST(UncountedRow, WrappersBehaveAsCountedOnesAndCountNothing) {
  using quiet = counters::value_counter<int, long long, silent>;
  using quiet_values = std::vector<quiet>;
  using quiet_iterator =
      counters::iterator_counter<quiet_values::iterator, std::ptrdiff_t, long long, silent>;
  quiet_values v;
  for (int x : {3, 1, 2}) v.push_back(quiet(x));
  auto const values_seen = watch<quiet>();
  auto const iterators_seen = watch<quiet_iterator>();

  quiet_iterator first(v.begin());
  quiet_iterator const previous = first++;
  EXPECT_EQ(previous.generation, 1);
  quiet const x = *previous;
  EXPECT_EQ(x.value, 3);
  // x is copied from the element, so it is one generation past v[0] even though nothing is
  // counted.
  EXPECT_EQ(x.generation, v[0].generation + 1);
  EXPECT_FALSE(x < *first);
  std::sort(quiet_iterator(v.begin()), quiet_iterator(v.end()));
  EXPECT_EQ(v[0].value, 1);
  EXPECT_EQ(v[2].value, 3);

  EXPECT_TRUE(values_seen.changes().empty());
  EXPECT_EQ(values_seen.gen(), 0);
  EXPECT_TRUE(iterators_seen.changes().empty());
  EXPECT_EQ(iterators_seen.gen(), 0);
}

// value_counter<int, int> and value_counter<long, int> share the tag "value_counter" but must have
// two distinct spans. The new type starts with basic_kind_count zeros. Constructing it counts only
// in its own span and leaves value's counts as they were.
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

// Registering a name twice yields two separate arrays. The registry iterates in name order, so
// "earlier" comes before both "same" entries, whatever the call order. Equal names keep
// registration order (a before b), and a new array starts with basic_kind_count zeros.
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
