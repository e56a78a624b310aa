// Catches counts lost or made up when several threads count at once through
// types marked shared_counts: std::threads sorting their own vectors must
// count exactly as many operations as the same sorts one after another, and
// a parallel std::sort exactly as many as its elements and comparator saw.

#include "count_watch.hpp"

#include <counters/counted_function.hpp>
#include <counters/counting_options.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<execution>)
#include <execution>
#endif
#if defined(__cpp_lib_execution) && defined(__cpp_lib_parallel_algorithm)
// Set only when the library reports both the execution policies and the parallel algorithms;
// without both, the same test name below only reports a skip.
#define COUNTERS_TEST_PARALLEL_ALGORITHMS 1
#endif

namespace {

using counters::operator_type;
using counters::shared_counts;
using test_support::kind_counts;
using test_support::watch;

// Two rows with the same operations: the sorts made one after another count
// in one, the same sorts made at once in the other, so that each row's "gen"
// starts from 0.
struct alone_values {
  // Each of these six types serves only as the Row of shared_counts, with its name for reports, so
  // values, iterators and comparator calls, alone and together, are each read through a watch of
  // their own.
  static constexpr char const* name = "values, one thread";
};
struct together_values {
  static constexpr char const* name = "values, threads at once";
};
struct alone_iterators {
  static constexpr char const* name = "iterators, one thread";
};
struct together_iterators {
  static constexpr char const* name = "iterators, threads at once";
};
struct alone_calls {
  static constexpr char const* name = "comparator, one thread";
};
struct together_calls {
  static constexpr char const* name = "comparator, threads at once";
};

template <class Row>
using counted_int = counters::value_counter<int, long long, shared_counts<Row>>;
template <class ValueRow, class IteratorRow>
using iterator = counters::iterator_counter<typename std::vector<counted_int<ValueRow>>::iterator,
                                            std::ptrdiff_t, long long, shared_counts<IteratorRow>>;

// Its type, less_type, is the argument of counted_function in watch_rows and in the second test,
// so every use must be this one object: a new lambda at each use would be a different type and
// match no watch.
constexpr auto less = [](int a, int b) { return a < b; };
using less_type = std::decay_t<decltype(less)>;

template <class Row>
std::vector<counted_int<Row>> input(std::size_t size) {
  std::vector<counted_int<Row>> v;
  v.reserve(size);
  // Every call starts from the same seed, so all vectors of one size hold the same values and the
  // alone and together sorts do identical work; x >> 8 drops the low bits, whose periods are short
  // in a generator of this kind.
  unsigned x = 5;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    v.push_back(counted_int<Row>(static_cast<int>(x >> 8)));
  }
  return v;
}

// Each sort: its values through counted iterators, with a counted
// comparator written for int.
template <class ValueRow, class IteratorRow, class CallRow>
void sort_one(std::vector<counted_int<ValueRow>>& v) {
  using it = iterator<ValueRow, IteratorRow>;
  // A fresh counting wrapper for each sort, whose calls count into CallRow whichever thread makes
  // them.
  std::sort(it(v.begin()), it(v.end()), counters::count_calls<shared_counts<CallRow>>(less));
}

struct watched {
  // One watch for each kind of counter a sort touches, all three taken at one moment.
  test_support::count_watch values, iterators, calls;
};

template <class ValueRow, class IteratorRow, class CallRow>
watched watch_rows() {
  using function = counters::counted_function<less_type, long long, shared_counts<CallRow>>;
  // The watches start when this is called, after the inputs exist, so building the vectors is not
  // among their changes.
  return {watch<counted_int<ValueRow>>(), watch<iterator<ValueRow, IteratorRow>>(),
          watch<function>()};
}

// Scales every kind's count by n: a sort that makes c calls, run by 8 threads, should add 8c to
// the call row.
kind_counts times(kind_counts counts, long long n) {
  for (auto& entry : counts) entry.second *= n;
  return counts;
}

TEST(SharedCounts, ThreadsSortingAtOnceCountAsTheSameSortsOneAfterAnother) {
  constexpr std::size_t size = 20000;
  // Two threads and eight, so the totals are checked under light and heavy contention.
  for (int const threads : {2, 8}) {
    // Inputs are made before and destroyed after what is compared.
    std::vector<std::vector<counted_int<alone_values>>> one_by_one;
    std::vector<std::vector<counted_int<together_values>>> at_once;
    for (int t = 0; t < threads; ++t) {
      // Both sets come from the same seed, so each row sorts the same 20000 values threads times.
      one_by_one.push_back(input<alone_values>(size));
      at_once.push_back(input<together_values>(size));
    }

    auto const alone = watch_rows<alone_values, alone_iterators, alone_calls>();
    // Sorted one after another on this thread: the totals the threads must reproduce.
    for (auto& v : one_by_one) sort_one<alone_values, alone_iterators, alone_calls>(v);

    auto const together = watch_rows<together_values, together_iterators, together_calls>();
    {
      std::vector<std::thread> running;
      for (auto& v : at_once)
        running.emplace_back(
            [&v] { sort_one<together_values, together_iterators, together_calls>(v); });
      // All threads are joined before any check, so every count they make is in before the watches
      // are read.
      for (auto& thread : running) thread.join();
    }
    for (auto const& v : at_once)
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end(),
                                 [](auto const& a, auto const& b) { return a.value < b.value; }));

    // Equal totals for each kind: a count lost or doubled by a race between threads shows up as a
    // difference here.
    EXPECT_EQ(together.values.changes(), alone.values.changes()) << threads << " threads";
    EXPECT_EQ(together.iterators.changes(), alone.iterators.changes()) << threads << " threads";
    EXPECT_EQ(together.calls.changes(), alone.calls.changes()) << threads << " threads";
    // Rules out two rows that are equal only because nothing was counted: a sort of threads ×
    // 20000 elements makes more comparisons than that.
    EXPECT_GT(alone.calls.changes().at(operator_type::call),
              static_cast<long long>(size) * threads);
    EXPECT_EQ(together.values.gen(), alone.values.gen())
        << "the longest chain of copies is one sort's";
    EXPECT_EQ(together.iterators.gen(), alone.iterators.gen());
  }
}

struct shared_less {
  static constexpr char const* name = "shared less";
};

// Plain ints, a counted comparator, several threads.
TEST(SharedCounts, ACountedComparatorSharedByThreadsCountsEveryCall) {
  using counted = counters::counted_function<less_type, long long, shared_counts<shared_less>>;
  std::vector<int> one(50000);
  unsigned x = 9;
  // 50000 pseudo-random ints, copied unchanged into each thread's vector below so that every sort
  // makes the same calls.
  for (int& e : one) e = static_cast<int>(x = x * 1103515245u + 12345u);
  // One sort on this thread first; its counts for each kind, scaled by the thread count, are what
  // the threads together must add up to.
  auto const single = watch<counted>();
  {
    std::vector<int> v = one;
    std::sort(v.begin(), v.end(), counters::count_calls<shared_counts<shared_less>>(less));
  }
  kind_counts const each = single.changes();
  // Stops the test if the single sort counted no more calls than elements.
  ASSERT_GT(each.at(operator_type::call), 50000);
  for (int const threads : {2, 8}) {
    // threads copies of one, one for each thread to sort in place.
    std::vector<std::vector<int>> inputs(static_cast<std::size_t>(threads), one);
    auto const w = watch<counted>();
    std::vector<std::thread> running;
    for (auto& v : inputs)
      running.emplace_back([&v] {
        std::sort(v.begin(), v.end(), counters::count_calls<shared_counts<shared_less>>(less));
      });
    for (auto& thread : running) thread.join();
    EXPECT_EQ(w.changes(), times(each, threads)) << threads << " threads";
  }
}

#if defined(COUNTERS_TEST_PARALLEL_ALGORITHMS)

// What the elements and the comparator themselves saw, counted atomically:
// the oracle for a parallel algorithm, whose operations vary from run to
// run.
struct seen {
  // Bumped from tallied's own special members and from by_value, apart from the counting library,
  // so they record what the parallel sort really did; atomics, since many threads bump them at
  // once.
  static inline std::atomic<long long> copies{0}, moves{0}, copy_assignments{0},
      move_assignments{0}, destructions{0}, comparisons{0};
};

struct tallied {
  explicit tallied(int v) : value(v) {}
  tallied(tallied const& s) : value(s.value) { ++seen::copies; }
  tallied(tallied&& s) noexcept : value(s.value) { ++seen::moves; }
  tallied& operator=(tallied const& s) {
    ++seen::copy_assignments;
    value = s.value;
    return *this;
  }
  tallied& operator=(tallied&& s) noexcept {
    ++seen::move_assignments;
    value = s.value;
    return *this;
  }
  ~tallied() { ++seen::destructions; }
  int value;
};

struct parallel_row {
  static constexpr char const* name = "parallel";
};
struct parallel_calls {
  static constexpr char const* name = "parallel comparator";
};

TEST(ParallelAlgorithms, AParallelSortCountsWhatItsElementsAndComparatorSaw) {
  using element = counters::movable_value_counter<tallied, long long, shared_counts<parallel_row>>;
  // Bumps seen::comparisons itself, so the library's count of calls can be checked against it.
  auto const by_value = [](tallied const& a, tallied const& b) {
    ++seen::comparisons;
    return a.value < b.value;
  };
  using comparator = counters::counted_function<std::decay_t<decltype(by_value)>, long long,
                                                shared_counts<parallel_calls>>;
  std::vector<element> v;
  v.reserve(200000);
  unsigned x = 3;
  for (int i = 0; i < 200000; ++i)
    v.emplace_back(tallied(static_cast<int>((x = x * 1103515245u + 12345u) >> 8)));

  // Watches and snapshots are both taken after v is filled and just before the sort, so both sides
  // cover only the sort; its operations vary from run to run, so the test checks them against an
  // oracle read in the same run rather than fixed numbers.
  auto const elements = watch<element>();
  auto const calls = watch<comparator>();
  long long const copies = seen::copies, moves = seen::moves,
                  copy_assignments = seen::copy_assignments,
                  move_assignments = seen::move_assignments, destructions = seen::destructions,
                  comparisons = seen::comparisons;
  std::sort(std::execution::par, v.begin(), v.end(),
            counters::count_calls<shared_counts<parallel_calls>>(by_value));
  ASSERT_TRUE(std::is_sorted(v.begin(), v.end(), [](element const& a, element const& b) {
    return a.value.value < b.value.value;
  }));

  auto const e = elements.changes();
  // A kind the sort never used may be absent from e, so it reads as 0 instead of making at()
  // throw.
  auto const at = [&e](operator_type k) { return e.count(k) ? e.at(k) : 0; };
  EXPECT_EQ(at(operator_type::copy_construct), seen::copies - copies);
  EXPECT_EQ(at(operator_type::move_construct), seen::moves - moves);
  // The library's assign row is the copy assignment.
  EXPECT_EQ(at(operator_type::assign), seen::copy_assignments - copy_assignments);
  EXPECT_EQ(at(operator_type::move_assign), seen::move_assignments - move_assignments);
  EXPECT_EQ(at(operator_type::destroy), seen::destructions - destructions);
  EXPECT_EQ(calls.changes().at(operator_type::call), seen::comparisons - comparisons);
  // Guards against both sides being zero: sorting 200000 elements needs more comparisons than
  // that.
  EXPECT_GT(seen::comparisons - comparisons, 200000);
}

#else

TEST(ParallelAlgorithms, AParallelSortCountsWhatItsElementsAndComparatorSaw) {
  // Reported as skipped, not passed, where std::execution::par is not available.
  GTEST_SKIP() << "this standard library has no parallel algorithms (std::execution::par)";
}

#endif

}  // namespace
