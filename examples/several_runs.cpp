#include <counters/counters.hpp>
#include <counters/shapes.hpp>
#include <cstdint>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

int main() {
  counters::columns columns;
  columns.add(counters::column::comparisons)
      .add(counters::column::copies)
      .add(counters::column::assignments);
  std::vector<value> v;
  counters::recorder<> recorder;
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    recorder.pause();  // making the input is left out
    v = counters::make_input<value>(counters::shape::random, 100, seed);
    recorder.resume();
    std::stable_sort(v.begin(), v.end());  // what is measured
    recorder.record();                     // one record per run
  }
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");  // each cell: the median of the 5 records
}
