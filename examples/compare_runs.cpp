/*
 * Compares two insertion sorts by their comparison counts on reversed inputs of 4 to 256 elements.
 * One places each element by a linear scan back from it, the other by binary search. The two
 * sweeps are printed against each other, under the labels "linear search" and "binary search".
 */
#include <counters/counters.hpp>
#include <counters/compare.hpp>
#include <counters/runner.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

void insertion_sort(std::vector<value>& v) {  // finds each place by a linear search
  for (auto i = v.begin(); i != v.end(); ++i) {
    auto j = i;
    while (j != v.begin() && *i < *(j - 1)) --j;
    // Moves the element at i to position j and shifts [j, i) right by one.
    std::rotate(j, i, i + 1);
  }
}
void binary_insertion_sort(std::vector<value>& v) {  // by a binary search
  for (auto i = v.begin(); i != v.end(); ++i)
    std::rotate(std::upper_bound(v.begin(), i, *i), i, i + 1);
}

int main() {
  counters::columns columns;
  columns.add(counters::column::comparisons);
  auto const sizes = counters::powers_of_two(4, 256);
  auto const input = counters::inputs<value>(counters::shape::reversed);
  auto const linear = counters::run_sweep("insertion sort", columns, sizes, input, insertion_sort);
  auto const binary =
      counters::run_sweep("binary insertion sort", columns, sizes, input, binary_insertion_sort);
  counters::compare_options two_works;
  // Set because the two sweeps were run under different work names.
  two_works.different_works = true;
  std::cout << counters::compare(counters::to_data(linear), counters::to_data(binary),
                                 "linear search", "binary search", two_works);
}
