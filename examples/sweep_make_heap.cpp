#include <counters/counters.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_report.hpp>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;

int main() {
  counters::columns columns;
  columns.add(counters::comparisons).add(counters::copies).add(counters::assignments);
  counters::sweep<> sweep(columns);  // columns: these, then "Sum"
  counters::recorder<> recorder;
  std::vector<value> input;
  for (std::uint32_t n = 1; n <= 1u << 12; n *= 2) {
    recorder.pause();  // preparing the input is left out
    input.clear();
    for (std::uint32_t i = 0; i < n; ++i) input.push_back(value(static_cast<int>(i)));
    recorder.resume();
    std::make_heap(input.begin(), input.end());  // recorded
    recorder.record();
    sweep.add(n, recorder.records());
    recorder.clear_records();
  }
  counters::write_laws(std::cout, sweep);
}
