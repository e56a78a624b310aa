// Catches counted values and iterators that make a standard algorithm do or
// report other work than it does on a plain type of the same kind: results
// that differ from plain ints, counts that differ from a plain self-tallying
// type, and counts beyond the standard's exact complexity bounds.

#include "count_watch.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <iterator>
#include <list>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using counters::operator_type;
using test_support::watch;
using value = counters::value_counter<int, int>;

// The operations both element types are compared on.
struct tally {
  long comparisons = 0;  // < and ==
  long copies = 0;
  long assignments = 0;
  long destructions = 0;

  bool operator==(tally const& other) const {
    return comparisons == other.comparisons && copies == other.copies &&
           assignments == other.assignments && destructions == other.destructions;
  }
  tally operator-(tally const& before) const {
    return tally{comparisons - before.comparisons, copies - before.copies,
                 assignments - before.assignments, destructions - before.destructions};
  }
  friend std::ostream& operator<<(std::ostream& os, tally const& t) {
    return os << t.comparisons << " comparisons, " << t.copies << " copies, " << t.assignments
              << " assignments, " << t.destructions << " destructions";
  }
};

// The measure a counted value is held to: a plain element that tallies its
// own operations and is, like the counted value, not trivially copyable and
// without move operations, its copies noexcept as an int's are. A standard library may pick its
// algorithm by those properties (libc++ sorts trivially copyable elements with other insertion-sort
// thresholds), so plain ints are no measure of the counts.
struct tallied {
  static inline tally done;

  tallied() : value(0) {}
  explicit tallied(int v) : value(v) {}
  tallied(tallied const& source) noexcept : value(source.value) { ++done.copies; }
  tallied& operator=(tallied const& source) noexcept {
    ++done.assignments;
    value = source.value;
    return *this;
  }
  ~tallied() { ++done.destructions; }
  friend bool operator<(tallied const& a, tallied const& b) {
    ++done.comparisons;
    return a.value < b.value;
  }
  friend bool operator==(tallied const& a, tallied const& b) {
    ++done.comparisons;
    return a.value == b.value;
  }

  int value;
};

// What a standard library may choose an algorithm by.
template <class A, class B>
constexpr bool alike =
    std::is_trivially_copyable_v<A> ==
    std::is_trivially_copyable_v<B>&& std::is_trivially_copy_constructible_v<A> ==
    std::is_trivially_copy_constructible_v<B>&& std::is_trivially_copy_assignable_v<A> ==
    std::is_trivially_copy_assignable_v<B>&& std::is_nothrow_move_constructible_v<A> ==
    std::is_nothrow_move_constructible_v<B>&& std::is_nothrow_move_assignable_v<A> ==
    std::is_nothrow_move_assignable_v<B>;
static_assert(alike<tallied, value> && !std::is_trivially_copyable_v<tallied>);

int plain(int x) { return x; }
int plain(value const& x) { return x.value; }
int plain(tallied const& x) { return x.value; }

template <class Iterator>
Iterator unwrap(Iterator it) {
  return it;
}
template <class Iterator, class Difference, class U>
Iterator unwrap(counters::iterator_counter<Iterator, Difference, U> const& it) {
  return it.current;
}

enum class algorithm {
  sort,
  stable_sort,
  nth_element,
  partition,
  make_heap,
  sort_heap,
  merge,
  lower_bound,
  reverse,
  rotate,
  unique
};

char const* name(algorithm a) {
  constexpr char const* names[] = {"sort",      "stable_sort", "nth_element", "partition",
                                   "make_heap", "sort_heap",   "merge",       "lower_bound",
                                   "reverse",   "rotate",      "unique"};
  return names[static_cast<int>(a)];
}

// Bring the input into the shape the algorithm expects.
void prepare(algorithm a, std::vector<int>& input) {
  auto const middle = input.begin() + static_cast<std::ptrdiff_t>(input.size() / 2);
  if (a == algorithm::sort_heap) std::make_heap(input.begin(), input.end());
  if (a == algorithm::lower_bound) std::sort(input.begin(), input.end());
  if (a == algorithm::merge) {
    std::sort(input.begin(), middle);
    std::sort(middle, input.end());
  }
}

// What the algorithm leaves: the elements, the output of merge, and the
// position it returns (or -1).
struct outcome {
  std::vector<int> elements;
  std::vector<int> output;
  std::ptrdiff_t position;

  bool operator==(outcome const& other) const {
    return elements == other.elements && output == other.output && position == other.position;
  }
};

template <class Container>
std::vector<int> plain_values(Container const& c) {
  std::vector<int> values;
  for (auto const& x : c) values.push_back(plain(x));
  return values;
}

// Runs one algorithm on data (and out, for merge), through iterators that
// wrap makes from the container's own; probe is the value searched for or
// partitioned around.
template <class Container, class Wrap>
std::ptrdiff_t run(algorithm a, Container& data, Container& out,
                   typename Container::value_type const& probe, Wrap wrap) {
  auto const n = std::distance(data.begin(), data.end());
  auto const first = wrap(data.begin());
  auto const last = wrap(data.end());
  auto const at = [&](std::ptrdiff_t k) { return wrap(std::next(data.begin(), k)); };
  auto const position = [&](auto const& it) { return std::distance(data.begin(), unwrap(it)); };
  using element = typename Container::value_type;
  if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                  typename std::iterator_traits<
                                      typename Container::iterator>::iterator_category>) {
    switch (a) {
      case algorithm::sort:
        std::sort(first, last);
        return -1;
      case algorithm::stable_sort:
        std::stable_sort(first, last);
        return -1;
      case algorithm::nth_element:
        std::nth_element(first, at(n / 2), last);
        return -1;
      case algorithm::make_heap:
        std::make_heap(first, last);
        return -1;
      case algorithm::sort_heap:
        std::sort_heap(first, last);
        return -1;
      default:
        break;
    }
  }
  std::ptrdiff_t result = -1;
  switch (a) {
    case algorithm::partition:
      result = position(std::partition(first, last, [&](element const& x) { return x < probe; }));
      break;
    case algorithm::merge:
      std::merge(first, at(n / 2), at(n / 2), last, wrap(out.begin()));
      break;
    case algorithm::lower_bound:
      result = position(std::lower_bound(first, last, probe));
      break;
    case algorithm::reverse:
      if constexpr (std::is_base_of_v<std::bidirectional_iterator_tag,
                                      typename std::iterator_traits<
                                          typename Container::iterator>::iterator_category>)
        std::reverse(first, last);
      break;
    case algorithm::rotate:
      result = position(std::rotate(first, at(n / 3), last));
      break;
    case algorithm::unique:
      result = position(std::unique(first, last));
      break;
    default:
      break;
  }
  return result;
}

template <class Container>
Container build(std::vector<int> const& values) {
  Container c(values.size());
  auto it = c.begin();
  for (int v : values) *it++ = typename Container::value_type(v);
  return c;
}

// What one algorithm did to one input, measured on each element type.
struct measured {
  outcome on_ints, on_values, on_tallied;
  tally by_values;        // "op<" and "op==", "x(y)", "op=", "~x" of the counted values
  long value_others = 0;  // every other kind the counted values counted
  tally by_tallied;
};

template <template <class...> class Container>
measured measure(algorithm a, std::vector<int> input) {
  prepare(a, input);
  std::vector<int> sorted = input;
  std::sort(sorted.begin(), sorted.end());
  int const probe = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  auto const same = [](auto it) { return it; };
  measured m;

  {
    auto data = build<Container<int>>(input);
    auto out = build<Container<int>>(std::vector<int>(input.size(), 0));
    m.on_ints.position = run(a, data, out, probe, same);
    m.on_ints.elements = plain_values(data);
    m.on_ints.output = plain_values(out);
  }
  {
    using values = Container<value>;
    auto data = build<values>(input);
    auto out = build<values>(std::vector<int>(input.size(), 0));
    value const probe_value(probe);
    auto const wrap = [](auto it) { return counters::iterator_counter<decltype(it)>(it); };
    auto const w = watch<value>();
    m.on_values.position = run(a, data, out, probe_value, wrap);
    auto changes = w.changes();
    m.by_values.comparisons = changes[operator_type::less] + changes[operator_type::equal];
    m.by_values.copies = changes[operator_type::copy_construct];
    m.by_values.assignments = changes[operator_type::assign];
    m.by_values.destructions = changes[operator_type::destroy];
    for (auto const kind :
         {operator_type::less, operator_type::equal, operator_type::copy_construct,
          operator_type::assign, operator_type::destroy})
      changes.erase(kind);
    for (auto const& entry : changes) m.value_others += entry.second;
    m.on_values.elements = plain_values(data);
    m.on_values.output = plain_values(out);
  }
  {
    auto data = build<Container<tallied>>(input);
    auto out = build<Container<tallied>>(std::vector<int>(input.size(), 0));
    tallied const probe_value(probe);
    tally const before = tallied::done;
    m.on_tallied.position = run(a, data, out, probe_value, same);
    m.by_tallied = tallied::done - before;
    m.on_tallied.elements = plain_values(data);
    m.on_tallied.output = plain_values(out);
  }
  return m;
}

// The inputs every algorithm runs on: sorted, reversed, random and with many
// duplicates, from a generator with a fixed start so that every run sees the
// same figures.
struct input_case {
  char const* name;
  std::vector<int> (*make)(int n);
};
std::vector<int> sorted_input(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
  return v;
}
std::vector<int> reversed_input(int n) {
  auto v = sorted_input(n);
  std::reverse(v.begin(), v.end());
  return v;
}
std::vector<int> drawn(int n, std::uint32_t range) {
  std::mt19937 generator(20240607u);
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(generator() % range));
  return v;
}
std::vector<int> random_input(int n) { return drawn(n, static_cast<std::uint32_t>(n) + 1u); }
std::vector<int> duplicates_input(int n) { return drawn(n, 3u); }

constexpr input_case inputs[] = {{"sorted", sorted_input},
                                 {"reversed", reversed_input},
                                 {"random", random_input},
                                 {"duplicates", duplicates_input}};
constexpr int sizes[] = {0, 1, 2, 3, 7, 16, 17, 100, 1000};

constexpr algorithm every_algorithm[] = {
    algorithm::sort,      algorithm::stable_sort, algorithm::nth_element, algorithm::partition,
    algorithm::make_heap, algorithm::sort_heap,   algorithm::merge,       algorithm::lower_bound,
    algorithm::reverse,   algorithm::rotate,      algorithm::unique};

template <template <class...> class Container>
void expect_agreement(algorithm a) {
  for (auto const& input : inputs)
    for (int n : sizes) {
      SCOPED_TRACE(std::string(name(a)) + " on " + input.name + " input of " + std::to_string(n));
      measured const m = measure<Container>(a, input.make(n));
      EXPECT_EQ(m.on_values, m.on_ints);
      EXPECT_EQ(m.on_tallied, m.on_ints);
      EXPECT_EQ(m.by_values, m.by_tallied);
      EXPECT_EQ(m.value_others, 0);
    }
}

class StandardAlgorithm : public ::testing::TestWithParam<algorithm> {};

TEST_P(StandardAlgorithm, CountsWhatPlainTypesDoOnVectors) {
  expect_agreement<std::vector>(GetParam());
}

std::string test_name(::testing::TestParamInfo<algorithm> const& param) {
  return name(param.param);
}
INSTANTIATE_TEST_SUITE_P(Counted, StandardAlgorithm, ::testing::ValuesIn(every_algorithm),
                         test_name);

// The algorithms that take weaker iterators run the same checks on lists
// (bidirectional) and singly linked lists (forward).
TEST(StandardAlgorithmOnLists, CountsWhatPlainTypesDo) {
  for (algorithm a : {algorithm::partition, algorithm::merge, algorithm::lower_bound,
                      algorithm::reverse, algorithm::rotate, algorithm::unique})
    expect_agreement<std::list>(a);
  for (algorithm a : {algorithm::partition, algorithm::merge, algorithm::lower_bound,
                      algorithm::rotate, algorithm::unique})
    expect_agreement<std::forward_list>(a);
}

// The standard's exact bounds, in comparisons (or predicate applications)
// and in copies: each swap of a counted value is one copy and two
// assignments, since there are no moves.
struct complexity_case {
  algorithm which;
  char const* guarantee;
  bool (*holds)(long n, long comparisons, long copies, long assignments);
};

// n log2(n), and log2(n), as reals; both 0 below 2.
double n_log2_n(long n) {
  return n > 1 ? static_cast<double>(n) * std::log2(static_cast<double>(n)) : 0;
}
double log2_of(long n) { return n > 1 ? std::log2(static_cast<double>(n)) : 0; }

// stable_sort is left out: its "at most N log2(N) comparisons" is not met by
// the GNU library for small inputs (66 comparisons for 16 elements drawn
// from three values), with plain ints as well as counted values.
constexpr complexity_case guarantees[] = {
    {algorithm::make_heap, "at most 3N comparisons",
     [](long n, long c, long, long) { return c <= 3 * n; }},
    {algorithm::sort_heap, "at most 2N log2(N) comparisons",
     [](long n, long c, long, long) { return static_cast<double>(c) <= 2 * n_log2_n(n); }},
    {algorithm::merge, "at most N + M - 1 comparisons, N + M assignments",
     [](long n, long c, long, long a) { return c <= std::max(n - 1, 0L) && a == n; }},
    {algorithm::lower_bound, "at most log2(N) + 1 comparisons",
     [](long n, long c, long, long) {
       return n == 0 ? c == 0 : static_cast<double>(c) <= log2_of(n) + 1;
     }},
    {algorithm::partition, "exactly N predicate applications, at most N / 2 swaps",
     [](long n, long c, long copies, long) { return c == n && copies <= n / 2; }},
    {algorithm::reverse, "exactly N / 2 swaps",
     [](long n, long c, long copies, long a) {
       return c == 0 && copies == n / 2 && a == 2 * (n / 2);
     }},
    {algorithm::rotate, "at most N swaps",
     [](long n, long, long copies, long a) { return copies <= n && a <= 2 * n; }},
    {algorithm::unique, "exactly max(N - 1, 0) applications of the predicate",
     [](long n, long c, long, long) { return c == std::max(n - 1, 0L); }},
};

TEST(StandardAlgorithm, CountsRespectTheStandardsExactBounds) {
  for (auto const& g : guarantees)
    for (auto const& input : inputs)
      for (int n : sizes) {
        measured const m = measure<std::vector>(g.which, input.make(n));
        EXPECT_TRUE(
            g.holds(long{n}, m.by_values.comparisons, m.by_values.copies, m.by_values.assignments))
            << name(g.which) << " on " << input.name << " input of " << n << ": " << g.guarantee
            << "; counted " << m.by_values;
      }
}

// With difference_counter as the difference type, the algorithms that never
// compute with distances compile and count the values exactly as with the
// plain difference type.
TEST(StandardAlgorithm, CountedDifferencesLeaveTheValueCountsAlone) {
  using values = std::vector<value>;
  using plain_steps = counters::iterator_counter<values::iterator>;
  using counted_steps =
      counters::iterator_counter<values::iterator, counters::difference_counter<int>>;
  auto const counts_of = [](auto make, algorithm a) {
    values data = build<values>(random_input(100));
    auto const w = watch<value>();
    auto const first = make(data.begin());
    auto const last = make(data.end());
    if (a == algorithm::partition)
      std::partition(first, last, [](value const& x) { return x < value(50); });
    if (a == algorithm::reverse) std::reverse(first, last);
    if (a == algorithm::unique) std::unique(first, last);
    return std::make_pair(w.changes(), plain_values(data));
  };
  auto const plain_make = [](values::iterator it) { return plain_steps(it); };
  auto const counted_make = [](values::iterator it) { return counted_steps(it); };
  for (algorithm a : {algorithm::partition, algorithm::reverse, algorithm::unique})
    EXPECT_EQ(counts_of(counted_make, a), counts_of(plain_make, a)) << name(a);
}

}  // namespace
