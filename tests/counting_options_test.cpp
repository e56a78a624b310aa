// Catches a counted type without generations that is larger than what it
// wraps, still raises "gen" or counts anything else than a type that keeps
// them; options that lose the row name, or fail to combine with each other
// and with a name of the caller's.

#include "count_watch.hpp"

#include <counters/counted_function.hpp>
#include <counters/counting_options.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

using counters::operator_type;
using counters::without_generations;
using test_support::kind_counts;
using test_support::watch;

// Exactly as large as what they wrap.
template <class T>
using lean_value = counters::value_counter<T, long long, without_generations<>>;
template <class T>
using lean_movable = counters::movable_value_counter<T, long long, without_generations<>>;
template <class It>
using lean_iterator =
    counters::iterator_counter<It, typename std::iterator_traits<It>::difference_type, long long,
                               without_generations<>>;

// Without generations there is no stored generation field. Each wrapper must be exactly the size
// of what it wraps: built-in types, a class type, vector and list iterators, and a function
// pointer alike.
static_assert(sizeof(lean_value<int>) == sizeof(int));
static_assert(sizeof(lean_value<char>) == sizeof(char));
static_assert(sizeof(lean_value<double>) == sizeof(double));
static_assert(sizeof(lean_value<std::string>) == sizeof(std::string));
static_assert(sizeof(lean_movable<int>) == sizeof(int));
static_assert(sizeof(lean_movable<std::string>) == sizeof(std::string));
static_assert(sizeof(lean_iterator<int*>) == sizeof(int*));
static_assert(sizeof(lean_iterator<std::vector<lean_value<int>>::iterator>) ==
              sizeof(std::vector<lean_value<int>>::iterator));
static_assert(sizeof(lean_iterator<std::list<int>::iterator>) == sizeof(std::list<int>::iterator));
static_assert(sizeof(counters::counted_function<int (*)(int), long long, without_generations<>>) ==
              sizeof(int (*)(int)));
// The types that keep generations keep their int.
static_assert(sizeof(counters::value_counter<int>) == 2 * sizeof(int));

// copy and copy_of_copy count two copy_construct, and target counts one convert_construct and one
// assign. target still ends with 7, so the copies carry the value through.
TEST(WithoutGenerations, ACopyCountsItsCopyAndNothingElse) {
  using value = lean_value<int>;
  value const original(7);
  auto const w = watch<value>();
  value const copy(original);
  value const copy_of_copy(copy);
  value target(1);
  target = copy_of_copy;
  EXPECT_EQ(target.value, 7);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::copy_construct, 2},
                                      {operator_type::convert_construct, 1},
                                      {operator_type::assign, 1}}));
  EXPECT_EQ(w.gen(), 0) << "no generations: gen is never raised";
}

// Post-increment still makes and counts its copy of the old position. old points at 1 and it at 2,
// and gen stays 0.
TEST(WithoutGenerations, AnIteratorsPostIncrementCopiesWithoutGen) {
  std::vector<int> v{1, 2};
  using iterator = lean_iterator<std::vector<int>::iterator>;
  iterator it(v.begin());
  auto const w = watch<iterator>();
  iterator const old = it++;
  EXPECT_EQ(*old.current, 1);
  EXPECT_EQ(*it.current, 2);
  EXPECT_EQ(w.changes(),
            (kind_counts{{operator_type::copy_construct, 1}, {operator_type::post_increment, 1}}));
  EXPECT_EQ(w.gen(), 0);
}

// Rows of distinct names, so that the two forms count apart.
struct tracked_row {
  static constexpr char const* name = "tracked";
};
struct lean_row {
  static constexpr char const* name = "lean";
};
struct tracked_iterator_row {
  static constexpr char const* name = "tracked iterator";
};
struct lean_iterator_row {
  static constexpr char const* name = "lean iterator";
};

// A counted iterator over a vector of Value, with a plain std::ptrdiff_t difference type and the
// given row.
template <class Value, class Row>
using iterator_over = counters::iterator_counter<typename std::vector<Value>::iterator,
                                                 std::ptrdiff_t, long long, Row>;

// The same algorithm on the same input, through counted iterators.
template <class Value, class Iterator>
void run(std::string const& algorithm, std::vector<Value>& v) {
  // first + 40 places nth_element's pivot inside the 300-element input. An unknown algorithm name
  // fails the test, not the program.
  Iterator const first(v.begin()), last(v.end());
  if (algorithm == "sort")
    std::sort(first, last);
  else if (algorithm == "stable_sort")
    std::stable_sort(first, last);
  else if (algorithm == "nth_element")
    std::nth_element(first, first + 40, last);
  else if (algorithm == "make_heap")
    std::make_heap(first, last);
  else if (algorithm == "unique")
    static_cast<void>(std::unique(first, last));
  else if (algorithm == "reverse")
    std::reverse(first, last);
  else
    FAIL() << "no such algorithm " << algorithm;
}

template <class Value>
std::vector<Value> input() {
  // A fixed seed gives the same 300 values on every call, so the tracked and lean runs sort
  // identical input. Taking the result modulo 50 keeps values in 0 to 49, so duplicates occur and
  // unique has work to do.
  std::vector<Value> v;
  unsigned x = 11;
  for (int i = 0; i < 300; ++i) {
    x = x * 1103515245u + 12345u;
    v.push_back(Value(static_cast<int>((x >> 16) % 50)));
  }
  return v;
}

// Dropping generations changes what is stored, never what is counted: every
// kind but "gen" is the same, for values and iterators alike.
TEST(WithoutGenerations, AlgorithmsCountAsWithGenerationsButGen) {
  using tracked = counters::value_counter<int, long long, tracked_row>;
  using lean = counters::value_counter<int, long long, without_generations<lean_row>>;
  using tracked_it = iterator_over<tracked, tracked_iterator_row>;
  using lean_it = iterator_over<lean, without_generations<lean_iterator_row>>;
  // Each algorithm gets fresh input and fresh watches, so its counts are compared alone.
  for (std::string const algorithm :
       {"sort", "stable_sort", "nth_element", "make_heap", "unique", "reverse"}) {
    auto t = input<tracked>();
    auto l = input<lean>();
    auto const tv = watch<tracked>(), lv = watch<lean>();
    auto const ti = watch<tracked_it>(), li = watch<lean_it>();
    run<tracked, tracked_it>(algorithm, t);
    run<lean, lean_it>(algorithm, l);
    // The lean and tracked counts must match kind for kind. The check that tracked counts are not
    // empty keeps two empty results from passing as equal.
    EXPECT_EQ(lv.changes(), tv.changes()) << algorithm;
    EXPECT_EQ(li.changes(), ti.changes()) << algorithm;
    EXPECT_FALSE(tv.changes().empty()) << algorithm;
    EXPECT_EQ(lv.gen(), 0) << algorithm;
    EXPECT_EQ(li.gen(), 0) << algorithm;
    // The lean run must also leave the same order as the tracked one, element by element.
    for (std::size_t i = 0; i < t.size(); ++i)
      ASSERT_EQ(l[i].value, t[i].value) << algorithm << " at " << i;
  }
}

struct key {
  static constexpr char const* name = "key";
};
// A row whose name also turns counting off through counted = false.
struct uncounted {
  static constexpr char const* name = "uncounted";
  static constexpr bool counted = false;
};

// Where each type's counts went, by the registry.
template <class Counted>
std::string row_of() {
  // The registry is searched linearly for the span equal to the type's counters, and the name of
  // the first match is returned. A type whose span is not found reports "(not registered)".
  for (auto const& [name, span] : *counters::recorder<>::registry)
    if (span == Counted::counters) return name;
  return "(not registered)";
}

TEST(Options, KeepTheRowNameGivenOrTheTypesOwnAndCombine) {
  using counters::shared_counts;
  struct row_case {
    std::string expected;
    std::string found;
  };
  using plain_it = std::vector<int>::iterator;
  // A type registers once one of its operations is compiled: use each.
  {
    lean_value<int> const a(1);
    lean_movable<int> const b(1);
    std::vector<int> v(1);
    lean_iterator<plain_it> const c(v.begin());
    counters::value_counter<int, long long, without_generations<key>> const d(1);
    counters::value_counter<int, long long, shared_counts<without_generations<key>>> const e(1);
    counters::value_counter<int, long long, shared_counts<without_generations<>>> const f(1);
  }
  // The unary plus turns the captureless lambda into a plain int (*)(int). That makes count_calls
  // produce the counted_function<int (*)(int), ...> type that row_of looks up.
  auto const identity = +[](int x) { return x; };
  static_cast<void>(counters::count_calls<shared_counts<>>(identity));
  static_cast<void>(counters::count_calls<shared_counts<counters::role::comparison>>(identity));
  // Option wrappers with no row keep the type's own tag. A row given inside them, such as key or
  // role::comparison, keeps its name, even when without_generations is nested in shared_counts.
  std::vector<row_case> const found{
      {"value_counter", row_of<lean_value<int>>()},
      {"movable_value_counter", row_of<lean_movable<int>>()},
      {"iterator_counter", row_of<lean_iterator<plain_it>>()},
      {"counted_function",
       row_of<counters::counted_function<int (*)(int), long long, shared_counts<>>>()},
      {"key", row_of<counters::value_counter<int, long long, without_generations<key>>>()},
      {"key",
       row_of<counters::value_counter<int, long long, shared_counts<without_generations<key>>>>()},
      {"value_counter",
       row_of<counters::value_counter<int, long long, shared_counts<without_generations<>>>>()},
      {"comparison",
       row_of<counters::counted_function<int (*)(int), long long,
                                         shared_counts<counters::role::comparison>>>()},
  };
  for (auto const& c : found) EXPECT_EQ(c.found, c.expected);

  // Options keep the name's own: counted = false still compiles counting out.
  using quiet = counters::value_counter<int, long long, without_generations<uncounted>>;
  // uncounted's counted = false must still hold through without_generations. The construction and
  // copy below count nothing, and the type stays the size of an int.
  auto const w = watch<quiet>();
  quiet const q(1);
  quiet const copy(q);
  EXPECT_TRUE(w.changes().empty());
  static_assert(sizeof(quiet) == sizeof(int));
}

}  // namespace
