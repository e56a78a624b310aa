// The distribute pass on counted values and iterators against its plain twin.

#include "plain_twin.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

struct counted_workload {
  using sequence = driver::sequence;
  static void refill(sequence& input, std::uint32_t size) { driver::refill(input, size); }
  static void pass(sequence& input, sequence& small, sequence& large) {
    driver::distribute(driver::counted_iterator(input.begin()), driver::counted_iterator(input.end()),
                       small, large, driver::less_than_n);
  }
};

struct twin_workload {
  using sequence = bench::plain_sequence;
  static void refill(sequence& input, std::uint32_t size) { bench::plain_refill(input, size); }
  static void pass(sequence& input, sequence& small, sequence& large) {
    driver::distribute(input.begin(), input.end(), small, large, bench::plain_less_than_n);
  }
};

// Each iteration empties the output (keeping its capacity, so the pass never
// grows it) and runs the pass; on counted values the emptying counts one
// destruction per element.
template <class Workload>
void distribute_pass(benchmark::State& state) {
  auto const size = static_cast<std::uint32_t>(state.range(0));
  typename Workload::sequence input, small, large;
  Workload::refill(input, size);
  small.reserve(size);
  for (auto _ : state) {
    small.clear();
    Workload::pass(input, small, large);
    benchmark::DoNotOptimize(small.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK_TEMPLATE(distribute_pass, counted_workload)
    ->Name("pass/counted")->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK_TEMPLATE(distribute_pass, twin_workload)
    ->Name("pass/twin")->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
