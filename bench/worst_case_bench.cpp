// What one evaluation of the worst-case search costs beside the bare work:
// the search's own target (counters/worst_case.hpp) making the input from
// its numbers, running the work and reading the count, against the same
// numbers copied into plain ints and the same work on them. Elements are
// counted values without generations; n = 64, on 64 random permutations
// taken in turn. The summary sets each beside its bare twin
// (bench/main.cpp). In a program of its own, so that the row "Total" holds
// the counted types a user's search would, and no others.

#include "textbook_sorts.hpp"
#include "worst_case_forms.hpp"

#include <counters/counting_options.hpp>
#include <counters/value_counter.hpp>
#include <counters/worst_case.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using element = counters::value_counter<int, long long, counters::without_generations<>>;
constexpr std::size_t inputs = 64;

std::vector<counters::search_candidate> const& candidates() {
  static std::vector<counters::search_candidate> const made = [] {
    std::vector<counters::search_candidate> c(inputs);
    for (std::size_t i = 0; i < inputs; ++i)
      counters::generate_shape(counters::shape::random, bench::worst_case_size,
                               counters::default_seed + i,
                               [&c, i](std::uint64_t k) { c[i].input.push_back(k); });
    return c;
  }();
  return made;
}

template <class Work>
void evaluation(benchmark::State& state, Work work) {
  std::function<void(std::vector<element>&, counters::parameters const&)> const run =
      [work](std::vector<element>& v, counters::parameters const&) { work(v.begin(), v.end()); };
  std::function<void(std::vector<counters::decided>&, counters::parameters const&)> const none;
  std::vector<counters::raw_count> weights(counters::kind_count);
  weights[counters::slot(counters::operator_type::less)] = 1;
  weights[counters::slot(counters::operator_type::equal)] = 1;
  counters::detail::vector_target<element> target(
      run, none,
      [](std::vector<std::uint64_t> const& numbers, std::vector<element>& v) {
        counters::detail::fill_numbers(numbers, v);  // as the search makes its inputs
      },
      counters::detail::cells_of(counters::detail::registry_holder<long long>::registry, "Total",
                                 weights, "evaluation"),
      {});
  auto const& all = candidates();
  std::size_t i = 0;
  for (auto _ : state) {
    double const count = target.score(all[i]);
    benchmark::DoNotOptimize(count);
    i = (i + 1) % inputs;
  }
}

template <class Work>
void bare(benchmark::State& state, Work work) {
  auto const& all = candidates();
  std::vector<int> v;
  std::size_t i = 0;
  for (auto _ : state) {
    v.clear();
    v.reserve(all[i].input.size());
    for (std::uint64_t const k : all[i].input) v.push_back(static_cast<int>(k));
    work(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
    i = (i + 1) % inputs;
  }
}

// The same work on the counted elements, made as the search makes them, with
// none of the search around it: what counting alone costs.
template <class Work>
void counted_only(benchmark::State& state, Work work) {
  auto const& all = candidates();
  std::vector<element> v;
  std::size_t i = 0;
  for (auto _ : state) {
    counters::detail::fill_numbers(all[i].input, v);
    work(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
    i = (i + 1) % inputs;
  }
}

auto const insertion = [](auto first, auto last) { textbook::insertion_sort(first, last); };
auto const merge = [](auto first, auto last) { textbook::merge_sort(first, last); };
auto const standard = [](auto first, auto last) { std::sort(first, last); };

}  // namespace

BENCHMARK_CAPTURE(evaluation, insertion_sort, insertion)->Name(bench::worst_case_forms[0].counted);
BENCHMARK_CAPTURE(bare, insertion_sort, insertion)->Name(bench::worst_case_forms[0].bare);
BENCHMARK_CAPTURE(evaluation, merge_sort, merge)->Name(bench::worst_case_forms[1].counted);
BENCHMARK_CAPTURE(bare, merge_sort, merge)->Name(bench::worst_case_forms[1].bare);
BENCHMARK_CAPTURE(evaluation, std_sort, standard)->Name(bench::worst_case_forms[2].counted);
BENCHMARK_CAPTURE(counted_only, std_sort, standard)->Name("worst_case/std_sort_counted_only");
BENCHMARK_CAPTURE(bare, std_sort, standard)->Name(bench::worst_case_forms[2].bare);
