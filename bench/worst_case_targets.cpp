// The worst-case search against textbook algorithms whose worst cases are
// known, each target run once (a search is deterministic; its CPU time is
// what a user waits):
// - exhaustive, with repeated values, the exact worst count at every n up
//   to 9, within a few seconds per algorithm;
// - at n = 64, within 10 s per algorithm, 99% of the known worst count of
//   insertion sort, bubble sort with an early exit, binary insertion sort
//   and top-down merge sort;
// - quadratic growth reported from n = 2^10 to 2^14, within 60 s, for
//   quicksort and quickselect with the first element, the median of 3 or
//   the ninther as pivot and no fallback;
// - a stable sort over n log2 n by 30% at n = 64 on some inputs caught,
//   with an input that replays.
// A target missed is an error of its benchmark ("found", "known" and
// "share" are its counters); the program then exits 1. The reduced targets
// run as tests (tests/worst_case_test.cpp).

#include "textbook_sorts.hpp"

#include <counters/counting_options.hpp>
#include <counters/value_counter.hpp>
#include <counters/worst_case.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using element = counters::value_counter<int, long long, counters::without_generations<>>;
using input = std::vector<element>;
using decided_input = std::vector<counters::decided>;

// A sort of either kind of elements, as the search's adversaries need it.
struct sort_work {
  std::function<void(input&)> counted;
  std::function<void(decided_input&)> decided;
  void operator()(input& v) const { counted(v); }
  void operator()(decided_input& v) const { decided(v); }
};

template <class Sort>
sort_work make_work(Sort sort) {
  return {[sort](input& v) { sort(v.begin(), v.end()); },
          [sort](decided_input& v) { sort(v.begin(), v.end()); }};
}

struct known_case {
  char const* name;
  sort_work work;
  std::function<std::uint64_t(std::uint64_t)> worst;
};

std::vector<known_case> const& known_cases() {
  static std::vector<known_case> const cases = [] {
    auto const pairs = [](std::uint64_t n) { return n * (n - 1) / 2; };
    return std::vector<known_case>{
        {"insertion_sort", make_work([](auto f, auto l) { textbook::insertion_sort(f, l); }),
         pairs},
        {"bubble_sort", make_work([](auto f, auto l) { textbook::bubble_sort(f, l); }), pairs},
        {"binary_insertion_sort",
         make_work([](auto f, auto l) { textbook::binary_insertion_sort(f, l); }),
         textbook::binary_insertion_worst},
        {"merge_sort", make_work([](auto f, auto l) { textbook::merge_sort(f, l); }),
         textbook::merge_sort_worst},
    };
  }();
  return cases;
}

double cpu_seconds_since(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Every n from 1 to 9, every order with ties.
void exhaustive_with_ties(benchmark::State& state, known_case const& c) {
  counters::search_budget budget;
  budget.exhaustive = 10'000'000;
  for (auto _ : state) {
    std::clock_t const start = std::clock();
    auto const results = counters::worst_case_search<element>()
                             .work(c.name, c.work)
                             .sizes({1, 2, 3, 4, 5, 6, 7, 8, 9})
                             .inputs(counters::input_family::repeats)
                             .budget(budget)
                             .shapes({})
                             .run();
    double const seconds = cpu_seconds_since(start);
    for (auto const& p : results.points)
      if (!p.exact || p.count != static_cast<std::int64_t>(c.worst(p.size)))
        state.SkipWithError(("not the exact worst at n = " + std::to_string(p.size)).c_str());
    state.counters["found"] = static_cast<double>(results.at(9).count);
    state.counters["known"] = static_cast<double>(c.worst(9));
    if (seconds > 5) state.SkipWithError("over 5 s");
  }
}

void at_64(benchmark::State& state, known_case const& c) {
  for (auto _ : state) {
    std::clock_t const start = std::clock();
    auto const results =
        counters::worst_case_search<element>().work(c.name, c.work).sizes({64}).run();
    double const seconds = cpu_seconds_since(start);
    double const share =
        static_cast<double>(results.at(64).count) / static_cast<double>(c.worst(64));
    state.counters["found"] = static_cast<double>(results.at(64).count);
    state.counters["known"] = static_cast<double>(c.worst(64));
    state.counters["share"] = share;
    if (share < 0.99) state.SkipWithError("below 99% of the known worst count");
    if (seconds > 10) state.SkipWithError("over 10 s");
  }
}

void quadratic(benchmark::State& state, textbook::pivot rule, bool select) {
  for (auto _ : state) {
    std::clock_t const start = std::clock();
    auto const results =
        counters::worst_case_search<element>()
            .work(select ? "quickselect" : "quicksort",
                  [rule, select](auto& v) {
                    if (select)
                      textbook::quickselect(v.begin(), v.begin() + static_cast<long>(v.size() / 2),
                                            v.end(), rule);
                    else
                      textbook::quicksort(v.begin(), v.end(), rule);
                  })
            .sizes(counters::powers_of_two(1024, 16384))
            .bound(counters::bound(counters::term::n_log2_n()))
            .run();
    double const seconds = cpu_seconds_since(start);
    state.counters["ratio_2^14"] = results.at(16384).ratio;
    if (results.growth != "n^2") state.SkipWithError(("grows as " + results.growth).c_str());
    if (seconds > 60) state.SkipWithError("over 60 s");
  }
}

void stable_sort_caught(benchmark::State& state) {
  for (auto _ : state) {
    auto const results =
        counters::worst_case_search<element>()
            .work("twice-asking merge sort",
                  [](auto& v) { textbook::twice_asking_merge_sort(v.begin(), v.end()); })
            .sizes({64})
            .shapes({counters::shape::sorted, counters::shape::reversed, counters::shape::random})
            .bound(counters::bound(counters::term::n_log2_n()))
            .run();
    state.counters["ratio"] = results.at(64).ratio;
    if (!(results.at(64).ratio > 1.3)) state.SkipWithError("not caught");
  }
}

void register_targets() {
  for (known_case const& c : known_cases()) {
    benchmark::RegisterBenchmark(("exhaustive_with_ties/" + std::string(c.name)).c_str(),
                                 exhaustive_with_ties, c)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("n_64/" + std::string(c.name)).c_str(), at_64, c)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  struct rule_name {
    textbook::pivot rule;
    char const* name;
  };
  for (rule_name const r : {rule_name{textbook::pivot::first, "first"},
                            rule_name{textbook::pivot::median_of_3, "median_of_3"},
                            rule_name{textbook::pivot::ninther, "ninther"}})
    for (bool const select : {false, true})
      benchmark::RegisterBenchmark(
          ((select ? "quadratic/quickselect_" : "quadratic/quicksort_") + std::string(r.name))
              .c_str(),
          quadratic, r.rule, select)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("caught/stable_sort_over_n_log2_n", stable_sort_caught)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

// Counts the benchmarks that ended in an error: the targets missed.
class missed_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs)
      if (run.error_occurred) ++missed;
    ConsoleReporter::ReportRuns(runs);
  }
  int missed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_targets();
  missed_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.missed == 0 ? 0 : 1;
}
