#include <counters/analysis.hpp>
#include "quicksort.hpp"
#include <iostream>
#include <stdexcept>

using element = counters::value_counter<int, long long, counters::without_generations<>>;

int main() try {
  auto const worst = counters::worst_case_search<element>()
                         .work("quicksort", [](auto& v) { quicksort(v.begin(), v.end()); })
                         .sizes(counters::powers_of_two(8, 1024))
                         .maximise("Compare")
                         .shapes({counters::shape::sorted, counters::shape::reversed,
                                  counters::shape::random, counters::shape::organ_pipe})
                         .bound(counters::bound(counters::term::n_log2_n()))
                         .run();
  counters::write_worst_case_table(std::cout, worst);
  counters::write_worst_case_csv("quicksort_worst.csv", worst);
  counters::reproducer_code code;
  code.headers = {"quicksort.hpp"};
  code.call = "quicksort(v.begin(), v.end());";
  counters::write_reproducer("quicksort_worst.cpp", worst, code);
  if (!std::cout.flush()) throw std::runtime_error("cannot write to standard output");
} catch (std::exception const& e) {  // names what could not be written
  std::cerr << "worst_case_quicksort: " << e.what() << '\n';
  return 2;
}
