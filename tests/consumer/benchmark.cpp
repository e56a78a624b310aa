// Fails when the installed component benchmark cannot hand counts to Google
// Benchmark: one benchmark of one iteration, whose counter must be 1.

#include <counters/benchmark.hpp>
#include <counters/columns.hpp>
#include <counters/value_counter.hpp>

#include <benchmark/benchmark.h>

#include <iostream>
#include <vector>

namespace {

// A reporter that prints nothing and keeps every run it is handed, so that main can read the
// counters attached to the run after RunSpecifiedBenchmarks returns.
class keep_runs : public benchmark::BenchmarkReporter {
 public:
  // Returning true lets the runs go ahead; the context itself is dropped.
  bool ReportContext(Context const&) override { return true; }
  void ReportRuns(std::vector<Run> const& runs) override {
    kept.insert(kept.end(), runs.begin(), runs.end());
  }
  std::vector<Run> kept;
};

}  // namespace

int main() {
  using value = counters::value_counter<int>;
  counters::columns columns;
  columns.add(counters::column::comparisons);
  benchmark::RegisterBenchmark("compare once", [&](benchmark::State& state) {
    value const a(1);
    value const b(2);
    counters::recorder<> recorder;
    // With Iterations(1) this body runs once, so exactly one comparison a < b is made;
    // DoNotOptimize keeps the compiler from dropping it.
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
    counters::add_benchmark_counters(state, recorder, columns);
  })->Iterations(1);
  keep_runs reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Passes only for exactly one kept run whose counter "Compare" equals 1.0; the map's at() throws
  // if the counter is absent, which also ends the program with a failure.
  if (reporter.kept.size() != 1 || reporter.kept.front().counters.at("Compare").value != 1.0) {
    std::cerr << "consumer_benchmark: the counter Compare is not 1\n";
    return 1;
  }
  std::cout << "consumer_benchmark: Compare 1 per iteration\n";
  return 0;
}
