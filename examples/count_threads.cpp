/*
 * Sorts four vectors of 100000 counted values on four threads at once. It then prints the
 * comparisons, copies and assignments of all four sorts together.
 */
#include <counters/counters.hpp>
#include <algorithm>
#include <iostream>
#include <thread>
#include <vector>

using value =
    counters::value_counter<int, long long, counters::shared_counts<>>;  // exact under threads

int main() {
  std::vector<std::vector<value>> inputs(4);
  // Every input gets the same values in the same order.
  for (auto& input : inputs)
    for (int i = 0; i < 100000; ++i) input.push_back(value(i * 7919 % 100000));
  auto const columns = counters::columns()
                           .add(counters::column::comparisons)
                           .add(counters::column::copies)
                           .add(counters::column::assignments);
  // Made before any thread starts, so the sorts fall within its record.
  counters::recorder<> recorder;
  std::vector<std::thread> threads;
  for (auto& input : inputs)
    threads.emplace_back([&input] { std::sort(input.begin(), input.end()); });
  for (auto& thread : threads) thread.join();  // then read the counts
  recorder.record();
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");
}
