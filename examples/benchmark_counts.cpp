/*
 * Benchmarks std::sort of counted values on random inputs of 16, 64, 256, 1024 and 4096 elements,
 * and reports both time and operation counts. Each iteration rebuilds its input outside both the
 * timer and the recorder, so only the sort is measured. Once the loop ends, the counters are
 * attached to the state.
 */
#include <counters/benchmark.hpp>
#include <counters/counters.hpp>
#include <counters/shapes.hpp>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

using value = counters::value_counter<int>;

void sort_random(benchmark::State& state) {
  auto const n = static_cast<std::size_t>(state.range(0));
  auto const columns = counters::columns()
                           .add(counters::column::comparisons)
                           .add(counters::column::copies)
                           .add(counters::column::assignments);
  std::vector<value> v;
  counters::recorder<> recorder;
  for (auto _ : state) {
    state.PauseTiming();
    recorder.pause();  // making the input is neither timed nor counted
    v = counters::make_input<value>(counters::shape::random, n);
    recorder.resume();
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
  }
  counters::add_benchmark_counters(state, recorder, columns);  // per iteration, by column
  // Lets Complexity() fit the measured time against n.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(sort_random)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  counters::benchmark_law_reporter reporter;  // the console's table, then a law per counter
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
