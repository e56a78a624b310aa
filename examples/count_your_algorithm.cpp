#include <counters/counters.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;
using iterator = counters::iterator_counter<std::vector<value>::iterator>;

int main() {
  std::vector<value> v{value(5), value(3), value(8), value(1), value(9), value(2), value(7)};
  counters::filter_recorder_visitor<counters::default_recorder_visitor> columns;
  counters::operator_type const not_a_count[] = {counters::operator_type::generation};
  columns.show(not_a_count, not_a_count + 1, false);  // "gen" is a running maximum
  counters::recorder<> recorder;                     // counting starts here
  std::sort(iterator(v.begin()), iterator(v.end()));  // your algorithm
  recorder.record();                                  // what it did
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");
}
