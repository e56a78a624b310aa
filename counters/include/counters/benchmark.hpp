#ifndef COUNTERS_BENCHMARK_HPP
#define COUNTERS_BENCHMARK_HPP

// Counts beside the time in Google Benchmark (target counters::benchmark,
// there only where Google Benchmark is found): a recorder's counts become the
// benchmark's user counters, one per column, averaged over the iterations.
//
//   counters::recorder<> recorder;      // in the benchmark, after its set-up
//   for (auto _ : state) { ...the work... }
//   counters::add_benchmark_counters(state, recorder, columns);
//   state.SetComplexityN(n);
//
// Google Benchmark fits its complexity to the times only;
// benchmark_law_reporter also fits each counter to a law over the N given to
// SetComplexityN, exactly where the counts per iteration are whole numbers.

#include <counters/fit.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace counters {

// Sets one user counter of `state` per column of `columns`: what `row` (a
// tag, or "Total" for every tag together) counted over all of the
// recorder's records, including what was counted since its last record,
// averaged over the benchmark's iterations. Each counter is named `prefix`
// followed by the column's name. The records are cleared, so that the
// recorder can measure the next benchmark.
//
// Construct the recorder inside the benchmark function, after its set-up:
// Google Benchmark calls the function several times (with growing
// iteration counts), and each call must count its own iterations only.
// Record once after the loop or after each iteration: the sum is the same.
// Leave preparation out with `recorder.pause()` and `recorder.resume()`
// inside `state.PauseTiming()` and `state.ResumeTiming()`. "gen", a running
// maximum rather than a count, is left out of every column.
//
// REQUIRES: a counted type of count type U had registered when the recorder
// was constructed (else std::logic_error saying which types did); `row` is
// "Total" or a tag of the records (else std::invalid_argument).
template <class U, class Visitor>
void add_benchmark_counters(::benchmark::State& state, recorder<U>& rec, Visitor const& columns,
                            std::string const& row = "Total", std::string const& prefix = "") {
  rec.require_tags("add_benchmark_counters");
  rec.record();
  std::size_t const width = rec.width();
  std::vector<std::uint64_t> sums(width, 0);
  bool found = row == "Total";
  for (auto const& record : rec.records()) {
    for (auto const& entry : record) {
      if (row != "Total" && entry.first != row) continue;
      found = true;
      for (std::size_t k = 0; k < entry.second.size() && k < width; ++k)
        if (k != slot(operator_type::generation))
          sums[k] += static_cast<std::uint64_t>(entry.second[k]);
    }
  }
  if (!found) {
    rec.clear_records();
    throw std::invalid_argument("add_benchmark_counters: no row \"" + row + "\" was recorded");
  }
  std::vector<std::string> const names = counters::recorder<U>::column_names(columns, width);
  auto const end = columns.transmute(sums.begin(), sums.end());
  std::size_t const shown = static_cast<std::size_t>(end - sums.begin());
  for (std::size_t c = 0; c < shown && c < names.size(); ++c)
    state.counters[prefix + names[c]] =
        ::benchmark::Counter(static_cast<double>(sums[c]), ::benchmark::Counter::kAvgIterations);
  rec.clear_records();
}

// Header-only, as the rest of this adapter (the compiled library does not
// link Google Benchmark), so its vtable is emitted where it is used.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wweak-vtables"
#endif
// Google Benchmark's console output, followed by the law of every counter
// averaged over iterations (those of add_benchmark_counters) over the N
// that each benchmark gave to SetComplexityN, one line per benchmark and
// counter: "sort_random<TAB>Compare<TAB>1.5 n - log2 n - 1, exact for n ≥ 2";
// a law read from the counts is followed by the ratios its growth rests on
// ("...<TAB>1.17 n log2 n, within 2.7% for n ≥ 64; count / n log2 n: 1.16,
// 1.17, 1.19 at n = 256, 1024, 4096"). The laws are fit's, as a sweep's.
// Benchmarks without a complexity N are left out. Counts per iteration
// are rounded to whole operations before they are fitted, so a law is
// exact only where every iteration counted the same; where repetitions
// measured one N several times, their median is fitted.
//
//   benchmark::Initialize(&argc, argv);
//   counters::benchmark_law_reporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
class benchmark_law_reporter : public ::benchmark::ConsoleReporter {
 public:
  // Tabular, without colours unless asked for (`OO_ColorTabular`): the
  // console reporter's own choice by terminal is not offered to others.
  explicit benchmark_law_reporter(OutputOptions options = OO_Tabular)
      : ::benchmark::ConsoleReporter(options) {}

  // Reports the runs as the console reporter does and keeps their counts.
  void ReportRuns(std::vector<Run> const& runs) override {
    ::benchmark::ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.complexity_n <= 0) continue;
      for (auto const& [name, counter] : run.counters)
        if (counter.flags == ::benchmark::Counter::kAvgIterations)
          counts_[run.run_name.function_name][name][static_cast<std::uint64_t>(run.complexity_n)]
              .push_back(counter.value);
    }
  }

  // Writes the laws after every run has been reported.
  void Finalize() override {
    ::benchmark::ConsoleReporter::Finalize();
    if (counts_.empty()) return;
    std::ostream& os = GetOutputStream();
    os << "Laws of the counts per iteration over N:\n";
    for (auto const& [name, by_counter] : counts_) {
      for (auto const& [counter, by_size] : by_counter) {
        std::vector<data_point> samples;
        for (auto const& [size, values] : by_size) samples.push_back({size, median_count(values)});
        law const l = fit(samples);
        os << name << '\t' << counter << '\t' << to_string(l);
        // What a law read from the counts rests on (an exact one holds at
        // every size; a growth between two terms shows it already).
        if (!l.exact() && l.verdict != law_verdict::growth_between && !l.ratios.empty())
          os << "; " << ratios_text(l);
        os << '\n';
      }
    }
    counts_.clear();
  }

 private:
  // The median of one N's values (the upper one of an even count), rounded
  // to whole operations.
  static std::int64_t median_count(std::vector<double> values) {
    auto const middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return static_cast<std::int64_t>(std::llround(*middle));
  }

  // Benchmark, counter, N: the counts per iteration of each run.
  std::map<std::string, std::map<std::string, std::map<std::uint64_t, std::vector<double>>>>
      counts_;
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // namespace counters

#endif  // COUNTERS_BENCHMARK_HPP
