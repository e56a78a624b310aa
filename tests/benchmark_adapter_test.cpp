// Catches counts handed to Google Benchmark that are not averaged over the
// iterations, that include the preparation left out with pause and resume,
// that take the wrong row or name, that leak into the next benchmark, and
// laws over N that the reporter fits to the wrong counts. Iteration counts
// are fixed, so nothing here depends on the clock.

#include <counters/benchmark.hpp>
#include <counters/columns.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A row of its own, so that other tests' counts cannot reach these rows.
struct adapter_row {
  static constexpr char const* name = "adapter value";
};
using value = counters::value_counter<int, long long, adapter_row>;
using iterator = counters::iterator_counter<std::vector<value>::iterator>;

// Keeps every run's report.
class keep_runs : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(Context const&) override { return true; }
  void ReportRuns(std::vector<Run> const& runs) override {
    kept.insert(kept.end(), runs.begin(), runs.end());
  }
  std::vector<Run> kept;
};

// Runs fn as the only registered benchmark, for exactly iterations
// iterations, and returns its user counters.
std::map<std::string, double> run_counters(std::function<void(benchmark::State&)> fn,
                                           benchmark::IterationCount iterations) {
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("adapter", [fn](benchmark::State& state) {
    fn(state);
  })->Iterations(iterations);
  keep_runs reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();
  std::map<std::string, double> values;
  for (auto const& run : reporter.kept)
    for (auto const& [name, counter] : run.counters) values[name] = counter.value;
  return values;
}

counters::columns compare_and_copy() {
  counters::columns c;
  c.add(counters::column::comparisons).add(counters::column::copies);
  return c;
}

// Per iteration: 3 comparisons and 1 copy of values, 2 iterator steps.
void fixed_work(std::vector<value>& v) {
  bool const a = v[0] < v[1];
  bool const b = v[1] < v[2];
  bool const c = v[0] < v[2];
  value const copy(v[0]);
  benchmark::DoNotOptimize(a || b || c);
  iterator it(v.begin());
  ++it;
  ++it;
}

TEST(AddBenchmarkCounters, AveragesOverIterationsAndNamesCountersByColumn) {
  struct row {
    std::string row;
    std::string prefix;
    std::map<std::string, double> expected;
  };
  for (row const& r : std::vector<row>{
           {"Total", "", {{"Compare", 3.0}, {"Copy", 1.0}}},
           {"adapter value", "value ", {{"value Compare", 3.0}, {"value Copy", 1.0}}},
           {"iterator_counter", "", {{"Compare", 0.0}, {"Copy", 0.0}}},
       }) {
    SCOPED_TRACE(r.row);
    auto const columns = compare_and_copy();
    bool cleared = false;
    auto const counted = run_counters(
        [&](benchmark::State& state) {
          std::vector<value> v{value(1), value(2), value(3)};
          counters::recorder<> recorder;  // after the set-up, which is not the work
          for (auto _ : state) fixed_work(v);
          counters::add_benchmark_counters(state, recorder, columns, r.row, r.prefix);
          cleared = recorder.records().empty();
        },
        7);
    EXPECT_EQ(counted, r.expected);
    EXPECT_TRUE(cleared);
  }
}

TEST(AddBenchmarkCounters, LeavesOutWhatIsCountedWhilePausedAndSumsEveryRecord) {
  auto const columns = compare_and_copy();
  auto const counted = run_counters(
      [&](benchmark::State& state) {
        std::vector<value> v{value(1), value(2), value(3)};
        counters::recorder<> recorder;
        for (auto _ : state) {
          state.PauseTiming();
          recorder.pause();
          std::vector<value> const copies(v);  // 3 copies, left out
          benchmark::DoNotOptimize(copies.data());
          recorder.resume();
          state.ResumeTiming();
          fixed_work(v);
          recorder.record();  // a record per iteration: the same sum
        }
        counters::add_benchmark_counters(state, recorder, columns);
      },
      5);
  EXPECT_EQ(counted, (std::map<std::string, double>{{"Compare", 3.0}, {"Copy", 1.0}}));
}

TEST(AddBenchmarkCounters, RefusesARowNoRecordHolds) {
  auto const columns = compare_and_copy();
  bool refused = false;
  bool cleared = false;
  run_counters(
      [&](benchmark::State& state) {
        counters::recorder<> recorder;
        for (auto _ : state) {
        }
        try {
          counters::add_benchmark_counters(state, recorder, columns, "no such row");
        } catch (std::invalid_argument const& e) {
          refused = std::string(e.what()).find("\"no such row\"") != std::string::npos;
        }
        cleared = recorder.records().empty();
      },
      1);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(cleared);
}

TEST(BenchmarkLawReporter, FitsEachCounterOverComplexityN) {
  benchmark::ClearRegisteredBenchmarks();
  auto const columns = compare_and_copy();
  // 2n + 1 comparisons and n copies per iteration, whatever the iteration.
  benchmark::RegisterBenchmark("linear",
                               [&](benchmark::State& state) {
                                 auto const n = static_cast<std::size_t>(state.range(0));
                                 std::vector<value> v(n + 1, value(0));
                                 counters::recorder<> recorder;
                                 for (auto _ : state) {
                                   for (std::size_t i = 0; i < n; ++i) {
                                     benchmark::DoNotOptimize(v[i] < v[i + 1]);
                                     benchmark::DoNotOptimize(v[i + 1] < v[i]);
                                     value const copy(v[i]);
                                   }
                                   benchmark::DoNotOptimize(v[0] < v[n]);
                                 }
                                 counters::add_benchmark_counters(state, recorder, columns);
                                 state.SetComplexityN(state.range(0));
                               })
      ->RangeMultiplier(2)
      ->Range(1, 64)
      ->Iterations(3);
  // n log2 n comparisons and a few more, n % 3: a law read from the counts,
  // with the ratios it rests on.
  benchmark::RegisterBenchmark("n log n",
                               [&](benchmark::State& state) {
                                 auto const n = static_cast<std::size_t>(state.range(0));
                                 std::size_t log = 0;
                                 for (std::size_t m = n; m > 1; m >>= 1) ++log;
                                 value const a(0);
                                 counters::recorder<> recorder;
                                 for (auto _ : state)
                                   for (std::size_t i = 0; i < n * log + n % 3; ++i)
                                     benchmark::DoNotOptimize(a < a);
                                 counters::add_benchmark_counters(state, recorder, columns);
                                 state.SetComplexityN(state.range(0));
                               })
      ->RangeMultiplier(2)
      ->Range(8, 1024)
      ->Iterations(2);
  // A benchmark without a complexity N has no law.
  benchmark::RegisterBenchmark("no N", [&](benchmark::State& state) {
    counters::recorder<> recorder;
    for (auto _ : state) {
    }
    counters::add_benchmark_counters(state, recorder, columns);
  })->Iterations(1);
  std::ostringstream out;
  std::ostringstream errors;
  counters::benchmark_law_reporter reporter;
  reporter.SetOutputStream(&out);
  reporter.SetErrorStream(&errors);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();
  std::string const printed = out.str();
  auto const laws = printed.find("Laws of the counts per iteration over N:\n");
  ASSERT_NE(laws, std::string::npos) << printed;
  EXPECT_EQ(
      printed.substr(laws),
      "Laws of the counts per iteration over N:\n"
      "linear\tCompare\t2 n + 1, exact for n ≥ 1\n"
      "linear\tCopy\tn, exact for n ≥ 1\n"
      "n log n\tCompare\tn log2 n, within 1.5% for n ≥ 16; count / n log2 n: 1, 1, 1, 1 at n = "
      "128, 256, 512, 1024\n"
      "n log n\tCopy\t0, exact for n ≥ 8\n");
}

}  // namespace
