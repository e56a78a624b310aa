// What counting a large input costs: std::sort of 2^22 elements in random
// order, counted as a user counts a sort (counted values through counted
// iterators, measured by the sweep runner as one size of a sweep) and plain
// (ints, what the user would otherwise sort). Each iteration times the sort
// and, for the counted form, the runner's bookkeeping of one size (a few
// microseconds), not the making of its input. "heap_MiB" is the most heap the
// benchmark held at once, the sorted elements and the sweep included; the
// shuffled order that both copy their input from is left out.

#include "heap_usage.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/runner.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

using sort_value = counters::value_counter<int>;
using sort_sequence = std::vector<sort_value>;
using sort_iterator = counters::iterator_counter<sort_sequence::iterator>;

// The values 0 to size - 1 in one random order, the same for both forms.
std::vector<int> shuffled(std::size_t size) {
  std::vector<int> order(size);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(20240601));
  return order;
}

// Values and iterators counted, each sort measured by the sweep runner as
// one size of a sweep: the runner pauses counting while prepare refills the
// values, and prepare pauses the clock.
class counted_sort {
 public:
  void run(benchmark::State& state, std::vector<int> const& order) {
    std::vector<std::uint64_t> const sizes{order.size()};
    auto const prepare = [&](std::uint64_t) {
      state.PauseTiming();
      values_.clear();
      values_.reserve(order.size());
      for (int const x : order) values_.push_back(sort_value(x));
      state.ResumeTiming();
    };
    auto const work = [this] { std::sort(sort_iterator(values_.begin()), sort_iterator(values_.end())); };
    auto const sweep = counters::run_sweep("std::sort", counters::default_recorder_visitor(), sizes, prepare, work);
    benchmark::DoNotOptimize(sweep.points().data());
  }

 private:
  sort_sequence values_;
};

class plain_sort {
 public:
  void run(benchmark::State& state, std::vector<int> const& order) {
    state.PauseTiming();
    values_.assign(order.begin(), order.end());
    state.ResumeTiming();
    std::sort(values_.begin(), values_.end());
    benchmark::DoNotOptimize(values_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<int> values_;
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

}  // namespace

BENCHMARK_TEMPLATE(sort_at_scale, counted_sort)->Name("sort/counted")->Arg(1 << 22)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(sort_at_scale, plain_sort)->Name("sort/plain")->Arg(1 << 22)->Unit(benchmark::kMillisecond);
