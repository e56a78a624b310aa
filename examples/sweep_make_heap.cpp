#include <counters/counters.hpp>
#include <counters/runner.hpp>
#include <counters/sweep_report.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

int main() {
  counters::columns columns;
  columns.add(counters::comparisons).add(counters::copies).add(counters::assignments);
  auto const sweep = counters::run_sweep(
      "std::make_heap", columns, counters::powers_of_two(1, 4096),        // sizes 1, 2, 4, ..., 4096
      counters::inputs<value>(counters::shape::sorted),                  // made before each run, not counted
      [](std::vector<value>& v) { std::make_heap(v.begin(), v.end()); });  // counted
  counters::write_laws(std::cout, sweep);
}
