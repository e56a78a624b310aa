// What counting a large input costs: std::sort of 2^22 ints in random order,
// plain and in every form a user counts it with, each timed on its own
// input copy (made while the clock is paused):
// - plain ints, what the user would otherwise sort;
// - plain ints with a hand-written counting lambda, what a user writes
//   instead of the library;
// - plain ints with count_calls, the library's counted comparator, and the
//   same marked shared_counts (exact under threads, here on one thread);
// - counted values, with generations (the default) and without;
// - counted values through counted iterators, with and without
//   generations, without generations and shared_counts, and the default
//   types measured by the sweep runner as one size of a sweep (the runner's
//   bookkeeping of one size, a few microseconds, included).
// "heap_MiB" is the most heap the benchmark held at once (the sorted
// elements and, through the runner, the sweep); the shuffled order that
// every form copies its input from is left out.

#include "heap_usage.hpp"
#include "sort_forms.hpp"

#include <counters/counted_function.hpp>
#include <counters/counting_options.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/runner.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <numeric>
#include <random>
#include <vector>

namespace {

using counters::shared_counts;
using counters::without_generations;

// The values 0 to size - 1 in one random order, the same for every form.
std::vector<int> shuffled(std::size_t size) {
  std::vector<int> order(size);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(20240601));
  return order;
}

// Sorts a copy of order as Value through Iterator (the vector's own
// iterator when Iterator is void), with comp.
template <class Value, class Iterator = void, class Compare = std::less<>>
class sort_of {
 public:
  explicit sort_of(Compare comp = Compare()) : comp_(comp) {}

  void run(benchmark::State& state, std::vector<int> const& order) {
    state.PauseTiming();
    values_.clear();
    values_.reserve(order.size());
    for (int const x : order) values_.push_back(Value(x));
    state.ResumeTiming();
    if constexpr (std::is_void_v<Iterator>)
      std::sort(values_.begin(), values_.end(), comp_);
    else
      std::sort(Iterator(values_.begin()), Iterator(values_.end()), comp_);
    benchmark::DoNotOptimize(values_.data());
    benchmark::ClobberMemory();
  }

 private:
  Compare comp_;
  std::vector<Value> values_;
};

template <class Value, class Name>
using iterator_over = counters::iterator_counter<typename std::vector<Value>::iterator,
                                                 std::ptrdiff_t, long long, Name>;

using counted = counters::value_counter<int>;
using lean = counters::value_counter<int, long long, without_generations<>>;
using shared_lean = counters::value_counter<int, long long, shared_counts<without_generations<>>>;

struct plain_sort : sort_of<int> {};

// The counting lambda a user writes, [&calls](int a, int b) { ++calls;
// return a < b; }, spelled as the class it is, so that its count outlives
// each sort.
struct counting_less {
  long long* calls;
  bool operator()(int a, int b) const {
    ++*calls;
    return a < b;
  }
};
class lambda_sort {
 public:
  void run(benchmark::State& state, std::vector<int> const& order) {
    sort_.run(state, order);
    benchmark::DoNotOptimize(calls_);
  }

 private:
  long long calls_ = 0;
  sort_of<int, void, counting_less> sort_{counting_less{&calls_}};
};

auto const less_int = [](int a, int b) { return a < b; };
struct count_calls_sort
    : sort_of<int, void, counters::counted_function<std::decay_t<decltype(less_int)>>> {
  count_calls_sort() : sort_of(counters::count_calls(less_int)) {}
};
struct shared_count_calls_sort
    : sort_of<int, void,
              counters::counted_function<std::decay_t<decltype(less_int)>, long long,
                                         shared_counts<>>> {
  shared_count_calls_sort() : sort_of(counters::count_calls<shared_counts<>>(less_int)) {}
};

struct counted_sort : sort_of<counted> {};
struct lean_sort : sort_of<lean> {};
struct counted_iterator_sort
    : sort_of<counted, counters::iterator_counter<std::vector<counted>::iterator>> {};
struct lean_iterator_sort : sort_of<lean, iterator_over<lean, without_generations<>>> {};
struct shared_lean_iterator_sort
    : sort_of<shared_lean, iterator_over<shared_lean, shared_counts<without_generations<>>>> {};

// The default counted types, each sort measured by the sweep runner as one
// size of a sweep: the runner pauses counting while prepare refills the
// values, and prepare pauses the clock.
class runner_sort {
 public:
  void run(benchmark::State& state, std::vector<int> const& order) {
    using iterator = counters::iterator_counter<std::vector<counted>::iterator>;
    std::vector<std::uint64_t> const sizes{order.size()};
    auto const prepare = [&](std::uint64_t) {
      state.PauseTiming();
      values_.clear();
      values_.reserve(order.size());
      for (int const x : order) values_.push_back(counted(x));
      state.ResumeTiming();
    };
    auto const work = [this] { std::sort(iterator(values_.begin()), iterator(values_.end())); };
    auto const sweep = counters::run_sweep("std::sort", counters::default_recorder_visitor(), sizes,
                                           prepare, work);
    benchmark::DoNotOptimize(sweep.points().data());
  }

 private:
  std::vector<counted> values_;
};

// One timed sort per iteration; the input is made while the clock is paused.
template <class Workload>
void sort_at_scale(benchmark::State& state) {
  std::vector<int> const order = shuffled(static_cast<std::size_t>(state.range(0)));
  std::size_t const base = bench::heap_in_use();
  bench::reset_heap_peak();
  {
    Workload workload;
    for (auto _ : state) workload.run(state, order);
  }
  state.counters["heap_MiB"] =
      static_cast<double>(bench::heap_peak() - base) / static_cast<double>(std::size_t{1} << 20);
}

template <class Workload>
void declare(char const* name) {
  benchmark::RegisterBenchmark(name, sort_at_scale<Workload>)
      ->Arg(bench::sort_size)
      ->Unit(benchmark::kMillisecond);
}

// In the order of bench::sort_forms, which names them in the summary.
int const declared = [] {
  declare<plain_sort>("sort/plain");
  declare<lambda_sort>("sort/lambda");
  declare<count_calls_sort>("sort/count_calls");
  declare<shared_count_calls_sort>("sort/count_calls_shared");
  declare<counted_sort>("sort/value");
  declare<lean_sort>("sort/value_no_gen");
  declare<counted_iterator_sort>("sort/value_iterator");
  declare<lean_iterator_sort>("sort/value_iterator_no_gen");
  declare<shared_lean_iterator_sort>("sort/value_iterator_no_gen_shared");
  declare<runner_sort>("sort/runner");
  return 0;
}();

}  // namespace
