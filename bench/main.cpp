// Runs every benchmark, then sets each counted workload beside its plain
// twin. Run with --benchmark_enable_random_interleaving=true and
// --benchmark_repetitions=N, as make bench does: every repetition is then a
// round in which each benchmark runs once, in random order. Times are CPU
// time, and each ratio is taken within a round, so that a busy machine slows
// both sides of it alike; the summary gives the median over the rounds.

#include "distribute_pass.hpp"
#include "sort_forms.hpp"
#include "worst_case_forms.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// What one benchmark measured in each round.
struct rounds {
  std::map<std::int64_t, double> cpu_seconds;  // per iteration, by round
  std::map<std::string, std::vector<double>> counters;
};

// Shows what the console reporter shows, but only the medians of repeated
// benchmarks, all at the end in the order the benchmarks were declared
// (interleaved rounds finish them in random order), and keeps every round's
// CPU time per iteration for the summary.
class round_reporter : public benchmark::ConsoleReporter {
 public:
  explicit round_reporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs) {
      bool const repeated = run.repetitions > 1;
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        auto& r = measured_[key(run.run_name.function_name, run.run_name.args)];
        r.cpu_seconds[run.repetition_index] =
            run.cpu_accumulated_time / static_cast<double>(run.iterations);
        for (auto const& [name, counter] : run.counters) r.counters[name].push_back(counter.value);
      }
      bool const median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !repeated || median) shown_.push_back(run);
    }
  }

  void Finalize() override {
    std::stable_sort(shown_.begin(), shown_.end(), [](Run const& a, Run const& b) {
      return std::pair(a.family_index, a.per_family_instance_index) <
             std::pair(b.family_index, b.per_family_instance_index);
    });
    if (!shown_.empty()) ConsoleReporter::ReportRuns(shown_);
    ConsoleReporter::Finalize();
  }

  rounds const* find(std::string const& function, std::string const& args) const {
    auto const it = measured_.find(key(function, args));
    return it == measured_.end() ? nullptr : &it->second;
  }

 private:
  static std::string key(std::string const& function, std::string const& args) {
    return function + "|" + args;
  }

  std::map<std::string, rounds> measured_;
  std::vector<Run> shown_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t const half = v.size() / 2;
  return v.size() % 2 == 1 ? v[half] : (v[half - 1] + v[half]) / 2;
}

// The CPU time of one round divided by another's, over the rounds both ran.
struct ratio {
  double median = 0;
  double least = 0;
  double greatest = 0;
  std::size_t rounds = 0;
};

ratio per_round(rounds const& measured, rounds const& twin) {
  std::vector<double> ratios;
  for (auto const& [round, seconds] : measured.cpu_seconds) {
    auto const other = twin.cpu_seconds.find(round);
    if (other != twin.cpu_seconds.end() && other->second > 0)
      ratios.push_back(seconds / other->second);
  }
  if (ratios.empty()) return {};
  auto const [least, greatest] = std::minmax_element(ratios.begin(), ratios.end());
  return {median(ratios), *least, *greatest, ratios.size()};
}

double median_seconds(rounds const& measured) {
  std::vector<double> v;
  for (auto const& entry : measured.cpu_seconds) v.push_back(entry.second);
  return median(v);
}

// A time with three significant digits in a fitting unit.
std::string format_time(double seconds) {
  struct scale {
    double below;
    double factor;
    char const* unit;
  };
  constexpr scale scales[] = {{1e-6, 1e9, "ns"}, {1e-3, 1e6, "us"}, {1, 1e3, "ms"}};
  double value = seconds;
  char const* unit = "s";
  for (scale const& s : scales) {
    if (seconds < s.below) {
      value = seconds * s.factor;
      unit = s.unit;
      break;
    }
  }
  char text[32];
  std::snprintf(text, sizeof text,
                value < 10    ? "%.2f %s"
                : value < 100 ? "%.1f %s"
                              : "%.0f %s",
                value, unit);
  return text;
}

std::string format_ratio(ratio const& r) {
  if (r.rounds == 0) return "-";
  char text[48];
  if (r.rounds == 1)
    std::snprintf(text, sizeof text, "%.2fx", r.median);
  else
    std::snprintf(text, sizeof text, "%.2fx [%.2f-%.2f]", r.median, r.least, r.greatest);
  return text;
}

std::string size_name(int size) {
  int bits = 0;
  while ((1 << bits) < size) ++bits;
  return (1 << bits) == size ? "2^" + std::to_string(bits) : std::to_string(size);
}

void print_pass_summary(round_reporter const& reporter) {
  char const* const forms[] = {bench::pass_counted, bench::pass_wrappers, bench::pass_locals,
                               bench::pass_twin};
  auto const passes = [](int size) {
    return static_cast<double>(bench::passes_per_iteration(size));
  };
  bool const any = std::any_of(std::begin(forms), std::end(forms), [&](char const* form) {
    return std::any_of(std::begin(bench::pass_sizes), std::end(bench::pass_sizes), [&](int size) {
      return reporter.find(form, std::to_string(size)) != nullptr;
    });
  });
  if (!any) return;

  std::printf("\nDistribute pass, CPU time per pass (median over the rounds)\n");
  std::printf("%-10s %12s %12s %12s %12s\n", "elements", "counted", "wrappers", "locals", "twin");
  for (int const size : bench::pass_sizes) {
    std::printf("%-10s", size_name(size).c_str());
    for (char const* form : forms) {
      rounds const* measured = reporter.find(form, std::to_string(size));
      std::printf(" %12s",
                  measured ? format_time(median_seconds(*measured) / passes(size)).c_str() : "-");
    }
    std::printf("\n");
  }

  std::printf("\nAgainst the plain twin: median of the per-round ratios [least-greatest]\n");
  std::printf("%-10s %20s %20s %20s\n", "elements", "counted", "wrappers", "locals");
  for (int const size : bench::pass_sizes) {
    rounds const* twin = reporter.find(bench::pass_twin, std::to_string(size));
    std::printf("%-10s", size_name(size).c_str());
    for (char const* form : {bench::pass_counted, bench::pass_wrappers, bench::pass_locals}) {
      rounds const* measured = reporter.find(form, std::to_string(size));
      std::printf(" %20s",
                  measured && twin ? format_ratio(per_round(*measured, *twin)).c_str() : "-");
    }
    std::printf("\n");
  }
}

void print_sort_summary(round_reporter const& reporter) {
  std::string const size = std::to_string(bench::sort_size);
  rounds const* plain = reporter.find(bench::sort_forms[0].name, size);
  if (plain == nullptr) return;
  auto const heap = [](rounds const& r) {
    auto const it = r.counters.find("heap_MiB");
    return it == r.counters.end() ? 0.0 : median(it->second);
  };
  std::printf(
      "\nstd::sort of 2^22 ints in random order (medians over the rounds; ratios to plain\n"
      "ints taken within each round, [least-greatest])\n");
  std::printf("%-46s %10s %22s %10s %7s\n", "", "CPU time", "against plain", "peak heap", "ratio");
  for (bench::sort_form const& form : bench::sort_forms) {
    rounds const* measured = reporter.find(form.name, size);
    if (measured == nullptr) continue;
    std::printf("%-46s %10s %22s %6.1f MiB %6.2fx\n", form.label,
                format_time(median_seconds(*measured)).c_str(),
                format_ratio(per_round(*measured, *plain)).c_str(), heap(*measured),
                heap(*plain) > 0 ? heap(*measured) / heap(*plain) : 0.0);
  }
}

void print_study_summary(round_reporter const& reporter) {
  rounds const* study = reporter.find("study/reports", "");
  rounds const* bare = reporter.find("study/bare", "");
  if (study == nullptr || bare == nullptr) return;
  std::printf(
      "\nA study of 4 algorithms x 3 shapes x sizes 1..2^16 x 3 repetitions, with every report\n");
  std::printf("%-22s %12s\n", "study and reports", format_time(median_seconds(*study)).c_str());
  std::printf("%-22s %12s\n", "the same calls, bare", format_time(median_seconds(*bare)).c_str());
  std::printf("%-22s %12s\n", "ratio", format_ratio(per_round(*study, *bare)).c_str());
}

void print_measuring_summary(round_reporter const& reporter) {
  rounds const* sweep = reporter.find("sweep/n_1_to_64", "");
  rounds const* bare = reporter.find("sweep/bare_work", "");
  if (sweep != nullptr && bare != nullptr) {
    std::printf("\nstd::sort over n = 1 .. 64 through the sweep runner (median over the rounds)\n");
    std::printf("%-22s %12s\n", "through the runner", format_time(median_seconds(*sweep)).c_str());
    std::printf("%-22s %12s\n", "bare", format_time(median_seconds(*bare)).c_str());
    std::printf("%-22s %12s\n", "ratio", format_ratio(per_round(*sweep, *bare)).c_str());
  }
  rounds const* fit = reporter.find("laws/fit", "");
  rounds const* written = reporter.find("laws/written", "");
  if (fit != nullptr && written != nullptr) {
    std::printf(
        "\nLaws of a sweep of 3 rows by 10 columns over 21 sizes (median over the rounds)\n");
    std::printf("%-22s %12s\n", "fitted", format_time(median_seconds(*fit)).c_str());
    std::printf("%-22s %12s\n", "written (laws, CSV)",
                format_time(median_seconds(*written)).c_str());
  }
  if (rounds const* dense = reporter.find("laws/fit_every_size", "")) {
    std::printf("\nLaws of a sweep of 3 rows by 10 columns over every size from 1 to 4096\n");
    std::printf("%-22s %12s\n", "fitted", format_time(median_seconds(*dense)).c_str());
  }
}

void print_worst_case_summary(round_reporter const& reporter) {
  bool shown = false;
  for (bench::worst_case_form const& form : bench::worst_case_forms) {
    rounds const* counted = reporter.find(form.counted, "");
    rounds const* bare = reporter.find(form.bare, "");
    if (counted == nullptr || bare == nullptr) continue;
    if (!shown)
      std::printf(
          "\nOne evaluation of the worst-case search at n = %d (make the input, run, read the\n"
          "count) against the bare work on plain ints (medians; ratios within each round)\n"
          "%-22s %12s %12s %22s\n",
          bench::worst_case_size, "", "evaluation", "bare", "ratio");
    shown = true;
    std::printf("%-22s %12s %12s %22s\n", form.label, format_time(median_seconds(*counted)).c_str(),
                format_time(median_seconds(*bare)).c_str(),
                format_ratio(per_round(*counted, *bare)).c_str());
  }
}

void print_timer_summary(round_reporter const& reporter) {
  rounds const* check = reporter.find("clock/timer_check", "");
  rounds const* bare = reporter.find("clock/bare_time", "");
  if (check == nullptr || bare == nullptr) return;
  std::printf("\ntimer check against a bare time(): %s\n",
              format_ratio(per_round(*check, *bare)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colour only on a terminal, so that redirected output holds plain text.
  auto const options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                             : benchmark::ConsoleReporter::OO_Tabular;
  round_reporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  print_pass_summary(reporter);
  print_sort_summary(reporter);
  print_study_summary(reporter);
  print_measuring_summary(reporter);
  print_timer_summary(reporter);
  print_worst_case_summary(reporter);
  return 0;
}
