// Runs every benchmark, then prints how much each counted or wrapped
// operation costs against its plain twin, with the target it must meet.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the time per iteration of each run: the median when the benchmark
// was repeated, else the single run.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(std::vector<Run> const& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (auto const& run : runs) {
      if (run.error_occurred) continue;
      bool const median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      std::string const key = run.run_name.function_name + "|" + run.run_name.args;
      if (median)
        medians_[key] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        singles_[key] = run.GetAdjustedRealTime();
    }
  }

  // Time per iteration of function (with args), or 0 when it did not run.
  double time(std::string const& function, std::string const& args) const {
    std::string const key = function + "|" + args;
    if (auto it = medians_.find(key); it != medians_.end()) return it->second;
    if (auto it = singles_.find(key); it != singles_.end()) return it->second;
    return 0;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
};

struct comparison {
  char const* what;
  char const* measured;
  char const* twin;
  char const* args;
  double target;
};

constexpr comparison comparisons[] = {
    {"distribute pass, 2^10 elements", "pass/counted", "pass/twin", "1024", 2.5},
    {"distribute pass, 2^16 elements", "pass/counted", "pass/twin", "65536", 0},
    {"distribute pass, 2^20 elements", "pass/counted", "pass/twin", "1048576", 1.5},
    {"timer check against time()", "clock/timer_check", "clock/bare_time", "", 1.5},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-34s %10s %10s\n", "Counted against plain", "ratio", "target");
  for (auto const& c : comparisons) {
    double const measured = reporter.time(c.measured, c.args);
    double const twin = reporter.time(c.twin, c.args);
    if (measured <= 0 || twin <= 0) continue;
    double const ratio = measured / twin;
    if (c.target > 0)
      std::printf("%-34s %9.2fx %9.2fx %s\n", c.what, ratio, c.target,
                  ratio <= c.target ? "met" : "MISSED");
    else
      std::printf("%-34s %9.2fx %10s\n", c.what, ratio, "-");
  }
  return 0;
}
