/*
 * Measures std::sort on counted ints in random order, both through the sweep runner and as a bare
 * loop, so benchmarks can weigh what the runner adds. The small sweep and the bare loop cover the
 * same sizes, 1 to 64. The wide and dense sweeps also count iterator operations and are built
 * once, then shared by reference.
 */
#include "measuring_work.hpp"

#include <counters/columns.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep_report.hpp>
#include <counters/value_counter.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {
namespace {

using value = counters::value_counter<int>;
using values = std::vector<value>;
using counted_iterator = counters::iterator_counter<values::iterator>;

std::vector<std::uint64_t> every_size(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> sizes;
  // Both ends are included: every_size(1, 64) yields 64 sizes.
  for (std::uint64_t n = first; n <= last; ++n) sizes.push_back(n);
  return sizes;
}

void sort_values(values& v) { std::sort(v.begin(), v.end()); }

}  // namespace

counters::sweep<long long> small_sweep() {
  // These statics are built on the first call only; each call still reruns the whole sweep.
  static auto const sizes = every_size(1, 64);
  static auto const columns = counters::columns::everyday();
  return counters::run_sweep("std::sort", columns, sizes,
                             counters::inputs<value>(counters::shape::random), sort_values);
}

std::size_t small_bare_work() {
  std::size_t sorted = 0;
  for (std::uint64_t n = 1; n <= 64; ++n) {
    values v = counters::make_input<value>(counters::shape::random, n, counters::default_seed);
    sort_values(v);
    // Summing the sizes keeps the sorts observable; with n elements per input this gives 64·65/2 =
    // 2080.
    sorted += v.size();
  }
  return sorted;
}

counters::sweep<long long> const& wide_sweep() {
  // Sorting through counted_iterator counts iterator operations too, unlike small_sweep.
  static auto const sweep = counters::run_sweep(
      "std::sort", counters::columns::everyday(), counters::powers_of_two(1, 1 << 20),
      counters::inputs<value>(counters::shape::random),
      [](values& v) { std::sort(counted_iterator(v.begin()), counted_iterator(v.end())); });
  return sweep;
}

counters::sweep<long long> const& dense_sweep() {
  static auto const sweep = counters::run_sweep(
      "std::sort", counters::columns::everyday(), every_size(1, 4096),
      counters::inputs<value>(counters::shape::random),
      [](values& v) { std::sort(counted_iterator(v.begin()), counted_iterator(v.end())); });
  return sweep;
}

void write_every_law(std::ostream& out, counters::sweep<long long> const& sweep) {
  // The laws come first, then the CSV, both into the same stream.
  counters::write_laws(out, sweep);
  counters::write_csv(out, sweep);
}

}  // namespace bench
