// The timer's per-pass check against a bare read of the calendar clock.

#include <timer/timer.hpp>

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>

namespace {

void timer_check(benchmark::State& state) {
  timer t;
  // More counts than a benchmark run lasts seconds, so check never stops.
  t.start(1000, 1);
  for (auto _ : state) benchmark::DoNotOptimize(t.check());
  state.SetItemsProcessed(state.iterations());
}

void bare_clock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::time(nullptr));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(timer_check)->Name("clock/timer_check");
BENCHMARK(bare_clock)->Name("clock/bare_time");
