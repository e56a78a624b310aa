// What a study costs beside the work it measures, in time and in memory.
//
// Time: four sorting algorithms
// on three input shapes at the powers of two from 1 to 2^16, three
// repetitions each, counted through a study and followed by every report
// (laws, the wide table and wide CSV of every column, each sweep's CSV and
// JSON, a plot of every column and the page, all written to memory), against
// the same calls made bare in a loop: the same inputs made the same way
// (each shape's numbers once per size and repetition, a fresh copy of the
// counted elements for every work), the same algorithms on the same counted
// values, and nothing else.
//
// Memory: the heap a study's run takes at its peak, over what was in use
// before, for one work (std::sort) on random inputs of 16 elements with
// 10^3 to 10^6 repetitions: the repetitions are reduced as they come in, so
// the peak must not grow with their number.

#include "heap_usage.hpp"

#include <counters/columns.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/study.hpp>
#include <counters/study_report.hpp>
#include <counters/sweep_json.hpp>
#include <counters/sweep_report.hpp>
#include <counters/value_counter.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using element = counters::value_counter<int>;
using input = std::vector<element>;

std::vector<std::pair<char const*, void (*)(input&)>> const algorithms{
    {"std::sort", [](input& v) { std::sort(v.begin(), v.end()); }},
    {"std::stable_sort", [](input& v) { std::stable_sort(v.begin(), v.end()); }},
    {"std::partial_sort", [](input& v) { std::partial_sort(v.begin(), v.end(), v.end()); }},
    {"std::nth_element",
     [](input& v) {
       std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
     }},
};
std::vector<counters::shape> const shapes{counters::shape::random, counters::shape::sorted,
                                          counters::shape::reversed};
std::size_t const repetitions = 3;

void study_with_reports(benchmark::State& state) {
  std::size_t written = 0;
  for (auto _ : state) {
    counters::study<element> study;
    study.sizes(counters::powers_of_two(1, 1u << 16)).shapes(shapes).repetitions(repetitions);
    for (auto const& [name, run] : algorithms) study.work(name, run);
    counters::study_data const data = counters::to_data(study.run());

    counters::study_options options;
    options.ratio_to("Compare", counters::reference::comparison_sort()).log_log();
    std::ostringstream out;
    for (auto const& column : data.sweeps.front().columns) {
      counters::write_wide_table(out, data, column, options);
      counters::write_wide_csv(out, data, column, options);
      counters::write_plot(out, data, column, options);
    }
    for (auto const& sweep : data.sweeps) {
      counters::write_csv(out, sweep);
      counters::write_json(out, sweep);
    }
    counters::write_page(out, data, options);
    written += out.str().size();
  }
  state.counters["output_kB"] =
      static_cast<double>(written) / 1000.0 / static_cast<double>(state.iterations());
}

void same_calls_bare(benchmark::State& state) {
  std::vector<std::uint64_t> const sizes = counters::powers_of_two(1, 1u << 16);
  for (auto _ : state) {
    input work_input;
    for (counters::shape const s : shapes)
      for (std::uint64_t const n : sizes)
        for (std::size_t r = 0; r < repetitions; ++r) {
          std::vector<int> const numbers =
              counters::make_input<int>(s, static_cast<std::size_t>(n), counters::default_seed + r);
          for (auto const& algorithm : algorithms) {
            input().swap(work_input);
            work_input.reserve(numbers.size());
            for (int const k : numbers) work_input.emplace_back(k);
            algorithm.second(work_input);
            benchmark::DoNotOptimize(work_input.data());
          }
        }
  }
}

void study_memory(benchmark::State& state) {
  auto const repetitions_now = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::size_t const before = bench::heap_in_use();
    bench::reset_heap_peak();
    auto const results = counters::study<element>()
                             .sizes({16})
                             .repetitions(repetitions_now)
                             .work("std::sort", algorithms.front().second)
                             .run();
    benchmark::DoNotOptimize(results.sweeps().data());
    state.counters["peak_kB"] = static_cast<double>(bench::heap_peak() - before) / 1000.0;
  }
}

}  // namespace

// Memory is the same in every round: one round, one run each.
BENCHMARK(study_memory)
    ->Name("study/memory")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// One run per round: each takes long enough for the CPU clock, and fifteen
// rounds keep make bench within its minutes.
BENCHMARK(study_with_reports)
    ->Name("study/reports")
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(same_calls_bare)
    ->Name("study/bare")
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);
