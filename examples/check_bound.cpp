/*
 * Sweeps insertion sort over random inputs of 1 to 1024 elements and prints three checks of its
 * comparison count. They test n(n-1)/2 at every size, 4 n log2 n from size 16 on, and whether the
 * count grows faster than n log2 n whatever the constant.
 */
#include <counters/counters.hpp>
#include <counters/bounds.hpp>
#include <counters/runner.hpp>
#include <cstdint>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

void insertion_sort(std::vector<value>& v) {  // your algorithm
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
}

int main() {
  counters::columns columns;
  columns.add(counters::column::comparisons);
  auto const sweep =
      counters::run_sweep("insertion sort", columns, counters::powers_of_two(1, 1024),
                          counters::inputs<value>(counters::shape::random), insertion_sort, 5);
  // Each comparison is between element i and one before it, so at most n(n-1)/2 occur; for n = 4
  // that is 6.
  counters::bound const pairs("n(n-1)/2",
                              [](std::uint64_t n) { return double(n) * double(n - 1) / 2; });
  counters::bound const n_log_n(counters::term::n_log2_n());
  std::cout << counters::check(sweep, "Total", "Compare", pairs) << '\n';  // every size
  std::cout << counters::check(sweep, "Total", "Compare", n_log_n.times(4).from(16))
            << '\n';  // from 16 on
  // and whether it grows faster than n log2 n, whatever the constant
  std::cout << counters::check_growth(sweep, "Total", "Compare", n_log_n) << '\n';
}
