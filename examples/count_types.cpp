#include <counters/counters.hpp>
#include <iostream>
#include <stdexcept>

using counted = counters::value_counter<int, int>;  // reported in int rather than long long

int main() {
  counters::recorder<int> recorder;  // reports the types that count in int
  counted a(1), b(2);
  bool const less = a < b;
  recorder.record();
  std::cout << "a < b is " << less << ", counted "
            << recorder.records().front().at(
                   "value_counter")[counters::slot(counters::operator_type::less)]
            << " time\n";
  try {
    counters::recorder<short> none;  // no counted type counts in short
    none.record();
    none.report_table(std::cout, counters::columns::everyday(), "\t");
  } catch (std::logic_error const& e) {
    std::cout << e.what() << '\n';
  }
  auto* by_hand = counters::recorder<int>::register_counters("kept by hand");  // counts of your own
  counters::recorder<int> wide;
  by_hand[counters::slot(counters::operator_type::less)] += 3000000000;  // beyond int
  try {
    wide.record();
  } catch (std::overflow_error const& e) {
    std::cout << e.what() << '\n';
  }
}
