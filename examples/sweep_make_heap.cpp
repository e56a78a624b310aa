/*
 * Sweeps std::make_heap over sorted inputs of 1 to 4096 elements and prints the law each counted
 * column follows.
 */
#include <counters/analysis.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

int main() {
  counters::columns columns;
  columns.add(counters::column::comparisons)
      .add(counters::column::copies)
      .add(counters::column::assignments);
  auto const sweep =
      counters::sweep_runner<value>()
          .work("std::make_heap", [](std::vector<value>& v) { std::make_heap(v.begin(), v.end()); })
          .columns(columns)
          .sizes(counters::powers_of_two(1, 4096))  // sizes 1, 2, 4, ..., 4096
          .shape(counters::shape::sorted)           // inputs made before each run, not counted
          .run();
  counters::write_laws(std::cout, sweep);
}
