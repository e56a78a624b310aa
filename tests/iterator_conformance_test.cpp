// Catches a counted iterator that misreports its base's traits, offers an
// operation its base's category lacks, moves differently from its base, or
// counts an operation under the wrong kind or more than once.

#include "count_watch.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <forward_list>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>
#if __cplusplus > 201703L
#include <concepts>
#endif

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;

// Every source holds 1, 2, 3, 4, 5 and hands out base iterators over them.
struct istream_source {
  std::istringstream in{"1 2 3 4 5"};
  std::istream_iterator<int> begin() { return std::istream_iterator<int>(in); }
  std::istream_iterator<int> end() { return {}; }
};
template <class Container>
struct container_source {
  Container data{1, 2, 3, 4, 5};
  auto begin() { return data.begin(); }
  auto end() { return data.end(); }
};
struct const_list_source {
  std::list<int> const data{1, 2, 3, 4, 5};
  auto begin() const { return data.begin(); }
  auto end() const { return data.end(); }
};
struct pointer_source {
  int data[5] = {1, 2, 3, 4, 5};
  int* begin() { return data; }
  int* end() { return data + 5; }
};

// The base type is what begin() yields on a non-const source, so const_list_source still gives a
// list const_iterator through its const begin().
template <class Source>
using base_of = decltype(std::declval<Source&>().begin());
template <class Source>
using counted_of = counters::iterator_counter<base_of<Source>>;

// This is true when the base's category tag derives from Category, so a random-access base also
// passes the forward and bidirectional checks. The typed tests below use it in if constexpr to
// skip bodies the base cannot support.
template <class Iterator, class Category>
constexpr bool is_a =
    std::is_base_of_v<Category, typename std::iterator_traits<Iterator>::iterator_category>;

// The traits are the base's, the difference type is the one asked for.
template <class Base, class Difference = typename std::iterator_traits<Base>::difference_type>
constexpr bool same_traits() {
  using counted = std::iterator_traits<counters::iterator_counter<Base, Difference>>;
  using base = std::iterator_traits<Base>;
  return std::is_same_v<typename counted::iterator_category, typename base::iterator_category> &&
         std::is_same_v<typename counted::value_type, typename base::value_type> &&
         std::is_same_v<typename counted::reference, typename base::reference> &&
         std::is_same_v<typename counted::pointer, typename base::pointer> &&
         std::is_same_v<typename counted::difference_type, Difference>;
}
static_assert(same_traits<std::istream_iterator<int>>());
static_assert(same_traits<std::forward_list<int>::iterator>());
static_assert(same_traits<std::list<int>::const_iterator>());
static_assert(same_traits<std::deque<int>::iterator>());
static_assert(same_traits<std::vector<int>::iterator>());
static_assert(same_traits<int const*>());
static_assert(same_traits<std::vector<int>::iterator, counters::difference_counter<int>>());

// The operations of a stronger category are absent, not merely failing.
template <class I, class = void>
struct decrements : std::false_type {};
// This specialization is picked only when --i is a well-formed expression, so the trait reports
// whether the operator is declared at all. A declared operator that fails to compile when called
// would still count as present.
template <class I>
struct decrements<I, std::void_t<decltype(--std::declval<I&>())>> : std::true_type {};
template <class I, class = void>
struct jumps : std::false_type {};
// Both += 1 and < must be well-formed, so a type offering only one of them still counts as not
// jumping.
template <class I>
struct jumps<I, std::void_t<decltype(std::declval<I&>() += 1),
                            decltype(std::declval<I&>() < std::declval<I&>())>> : std::true_type {};
using forward = counters::iterator_counter<std::forward_list<int>::iterator>;
using bidirectional = counters::iterator_counter<std::list<int>::iterator>;
using random_access = counters::iterator_counter<std::vector<int>::iterator>;
// The three wrappers form a ladder: forward has neither operation, bidirectional adds decrement
// only, and random access adds both.
static_assert(!decrements<forward>::value && !jumps<forward>::value);
static_assert(decrements<bidirectional>::value && !jumps<bidirectional>::value);
static_assert(decrements<random_access>::value && jumps<random_access>::value);
static_assert(std::is_default_constructible_v<counters::iterator_counter<int*>>);

#if __cplusplus > 201703L
// These concept checks are compiled only under a standard newer than C++17, where the standard
// iterator concepts exist.
static_assert(std::input_iterator<counters::iterator_counter<std::istream_iterator<int>>>);
static_assert(std::forward_iterator<forward>);
static_assert(std::bidirectional_iterator<bidirectional>);
static_assert(std::random_access_iterator<random_access>);
static_assert(std::random_access_iterator<counters::iterator_counter<int*>>);
#endif

// The fixture is empty; each typed test below is stamped out once per source in the sources list.
template <class Source>
class IteratorConformance : public ::testing::Test {};

using sources = ::testing::Types<istream_source, container_source<std::forward_list<int>>,
                                 container_source<std::list<int>>, const_list_source,
                                 container_source<std::deque<int>>,
                                 container_source<std::vector<int>>, pointer_source>;
// Names the typed tests by their base iterator.
struct source_names {
  // The int index is ignored. Each if constexpr drops its return for non-matching types, so
  // "pointer" is reached for pointer_source and for any source not named above.
  template <class Source>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<Source, istream_source>) return "istream";
    if constexpr (std::is_same_v<Source, container_source<std::forward_list<int>>>)
      return "forward_list";
    if constexpr (std::is_same_v<Source, container_source<std::list<int>>>) return "list";
    if constexpr (std::is_same_v<Source, const_list_source>) return "const_list";
    if constexpr (std::is_same_v<Source, container_source<std::deque<int>>>) return "deque";
    if constexpr (std::is_same_v<Source, container_source<std::vector<int>>>) return "vector";
    return "pointer";
  }
};
TYPED_TEST_SUITE(IteratorConformance, sources, source_names);

// Input: a traversal sees what the base sees, one count per operation.
TYPED_TEST(IteratorConformance, TraversesLikeItsBase) {
  using counted = counted_of<TypeParam>;
  TypeParam source;
  // The watch starts before the two wrappers are built, so their conversions from the base count;
  // building the source itself constructs no wrapper.
  auto const w = watch<counted>();
  std::vector<int> seen;
  {
    counted first(source.begin());
    counted const last(source.end());
    // Five elements give six comparisons: five unequal and the final one that stops the loop. The
    // != operator is counted under the equal kind.
    for (; first != last; ++first) seen.push_back(*first);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::convert_construct, 2},
                                      {operator_type::equal, 6},
                                      {operator_type::pre_increment, 5},
                                      {operator_type::dereference, 5},
                                      {operator_type::destroy, 2}}));
}

TYPED_TEST(IteratorConformance, SingleStepOperationsCountOnce) {
  using counted = counted_of<TypeParam>;
  TypeParam source;
  // The cases share this one iterator and run in order. The comparison and arrow cases leave it at
  // 1, then *it++ yields 1 and leaves 2, and ++it moves it to 3, as each lambda asserts.
  counted it(source.begin());
  counted const end(source.end());
  struct step_case {
    char const* name;
    // Captureless lambdas convert to this plain function pointer. Reading the public current
    // member dereferences the base directly, so those reads add no counts.
    bool (*act)(counted&, counted const&);
    kind_counts counts;
  };
  // For *it++, the expected counts hold one copy for the returned old value, one dereference of
  // it, and its destruction at the end of the full expression.
  step_case const cases[] = {
      {"it == end",
       [](counted& i, counted const& e) { return !(i == e); },
       {{operator_type::equal, 1}}},
      {"it != end",
       [](counted& i, counted const& e) { return i != e; },
       {{operator_type::equal, 1}}},
      {"it->",
       [](counted& i, counted const&) { return *i.operator->() == *i.current; },
       {{operator_type::arrow, 1}}},
      {"*it++",
       [](counted& i, counted const&) { return *i++ == 1 && *i.current == 2; },
       {{operator_type::copy_construct, 1},
        {operator_type::post_increment, 1},
        {operator_type::dereference, 1},
        {operator_type::destroy, 1}}},
      {"++it",
       [](counted& i, counted const&) { return *(++i).current == 3; },
       {{operator_type::pre_increment, 1}}},
  };
  for (auto const& c : cases) {
    // A fresh watch per case isolates each case's counts from those of the earlier cases.
    auto const w = watch<counted>();
    EXPECT_TRUE(c.act(it, end)) << c.name;
    EXPECT_EQ(w.changes(), c.counts) << c.name;
  }
}

// Forward: default construction, assignment and passes that do not disturb
// each other.
TYPED_TEST(IteratorConformance, ForwardIteratorsAreMultipass) {
  using counted = counted_of<TypeParam>;
  // The istream source has only an input category, so its instance of this test compiles to an
  // empty body and passes.
  if constexpr (is_a<base_of<TypeParam>, std::forward_iterator_tag>) {
    TypeParam source;
    counted const first(source.begin());
    auto const w = watch<counted>();
    counted other;
    EXPECT_EQ(other.generation, 0);
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::default_construct, 1}}));

    // The copy is advanced to 3 while first and other stay at 1, which shows the copies do not
    // share position. Reads through current are uncounted.
    counted copy(first);
    other = copy;
    EXPECT_EQ(other.generation, 1);
    ++copy;
    ++copy;
    EXPECT_EQ(*copy.current, 3);
    EXPECT_EQ(*first.current, 1);
    EXPECT_EQ(*other.current, 1);
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::default_construct, 1},
                                        {operator_type::copy_construct, 1},
                                        {operator_type::assign, 1},
                                        {operator_type::pre_increment, 2}}));
  }
}

TYPED_TEST(IteratorConformance, BidirectionalIteratorsStepBack) {
  using counted = counted_of<TypeParam>;
  if constexpr (is_a<base_of<TypeParam>, std::bidirectional_iterator_tag>) {
    TypeParam source;
    // Starting at end, one pre-decrement lands on the last element, 5.
    counted it(source.end());
    auto const w = watch<counted>();
    --it;
    EXPECT_EQ(*it.current, 5);
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::pre_decrement, 1}}));
    {
      counted const old = it--;
      EXPECT_EQ(*old.current, 5);
      EXPECT_EQ(old.generation, it.generation + 1);
      EXPECT_EQ(*it.current, 4);
    }
    EXPECT_EQ(w.changes(), (kind_counts{{operator_type::pre_decrement, 1},
                                        {operator_type::copy_construct, 1},
                                        {operator_type::post_decrement, 1},
                                        {operator_type::destroy, 1}}));
  }
}

// Random access: every jump lands where the base's lands and counts its
// own kind once; results of it + n and it - n are new (generation 0).
TYPED_TEST(IteratorConformance, RandomAccessIteratorsJump) {
  using counted = counted_of<TypeParam>;
  // Only the deque, vector and pointer sources reach this body.
  if constexpr (is_a<base_of<TypeParam>, std::random_access_iterator_tag>) {
    using difference = typename counted::difference_type;
    struct jump_case {
      char const* name;
      int (*act)(counted&, counted&);  // what the jump designates or yields
      int expected;
      kind_counts counts;
    };
    // A jump that yields an iterator makes a temporary that dies at the end of the full
    // expression, hence one destroy. The expected counts carry no construction kind for that
    // result.
    constexpr auto computed = [](operator_type kind) {
      return kind_counts{{kind, 1}, {operator_type::destroy, 1}};
    };
    // Worked positions over 1..5: it + 2 gives 3, end - 2 gives 4, end - it gives 5, it[3] gives
    // 4, it += 4 gives 5 and end -= 1 gives 5. The comparisons >, <= and >= are each expected to
    // count as one less.
    jump_case const cases[] = {
        {"it + 2", [](counted& i, counted&) { return *(i + 2).current; }, 3,
         computed(operator_type::plus)},
        {"2 + it", [](counted& i, counted&) { return *(difference(2) + i).current; }, 3,
         computed(operator_type::plus)},
        {"end - 2", [](counted&, counted& e) { return *(e - 2).current; }, 4,
         computed(operator_type::minus)},
        {"end - it",
         [](counted& i, counted& e) { return static_cast<int>(e - i); },
         5,
         {{operator_type::minus, 1}}},
        {"it[3]",
         [](counted& i, counted&) { return int{i[3]}; },
         4,
         {{operator_type::subscript, 1}}},
        {"it += 4",
         [](counted& i, counted&) { return *(i += 4).current; },
         5,
         {{operator_type::plus_assign, 1}}},
        {"end -= 1",
         [](counted&, counted& e) { return *(e -= 1).current; },
         5,
         {{operator_type::minus_assign, 1}}},
        {"it < end",
         [](counted& i, counted& e) { return int{i < e}; },
         1,
         {{operator_type::less, 1}}},
        {"it > end",
         [](counted& i, counted& e) { return int{i > e}; },
         0,
         {{operator_type::less, 1}}},
        {"it <= it",
         [](counted& i, counted&) { return int{i <= i}; },
         1,
         {{operator_type::less, 1}}},
        {"it >= end",
         [](counted& i, counted& e) { return int{i >= e}; },
         0,
         {{operator_type::less, 1}}},
    };
    // Each case builds its own source and iterators so that += and -= cannot shift later cases.
    // The watch starts after construction, so the conversions stay out of the expected counts.
    for (auto const& c : cases) {
      TypeParam source;
      counted it(source.begin());
      counted end(source.end());
      auto const w = watch<counted>();
      EXPECT_EQ(c.act(it, end), c.expected) << c.name;
      EXPECT_EQ(w.changes(), c.counts) << c.name;
    }

    TypeParam source;
    counted const it(source.begin());
    // The result of it + 1 is expected at generation 0 although it comes from it.
    counted const jumped = it + 1;
    EXPECT_EQ(jumped.generation, 0);
  }
}

// With a counted difference the iterator moves by the difference's plain
// value without counting on it; it - it builds one difference from a value.
TEST(CountedDifference, StepsReadItUncountedAndDistancesConstructIt) {
  using difference = counters::difference_counter<int>;
  using counted = counters::iterator_counter<std::vector<int>::iterator, difference>;
  std::vector<int> data{1, 2, 3, 4, 5};
  counted it(data.begin());
  counted const end(data.end());
  // two is built before both watches, so its construction is not counted on either.
  difference const two(2);
  auto const wi = watch<counted>();
  auto const wd = watch<difference>();
  // it moves from index 0 to index 2 (value 3). it[two] then reads index 4 (value 5), and end - it
  // is 5 - 2 = 3.
  it += two;
  EXPECT_EQ(it[two], 5);
  EXPECT_EQ((end - it).value, 3);
  EXPECT_EQ(wi.changes(), (kind_counts{{operator_type::plus_assign, 1},
                                       {operator_type::subscript, 1},
                                       {operator_type::minus, 1}}));
  EXPECT_EQ(wd.changes(),
            (kind_counts{{operator_type::convert_construct, 1}, {operator_type::destroy, 1}}));
}

}  // namespace
