// What a study costs beside the work it measures: four sorting algorithms
// on three input shapes at the powers of two from 1 to 2^16, three
// repetitions each, counted through a study and followed by every report
// (laws, the wide table and wide CSV of every column, each sweep's CSV and
// JSON, a plot of every column and the page, all written to memory), against
// the same calls made bare in a loop: the same inputs made the same way
// (each shape's numbers once per size and repetition, a fresh copy of the
// counted elements for every work), the same algorithms on the same counted
// values, and nothing else.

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

}  // namespace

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
