// The counting core as the README's first recipe uses it: counted values and
// iterators, a recorder, the everyday columns and the report tables.
#include <counters/counters.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main() {
  using value = counters::value_counter<int>;
  using iterator = counters::iterator_counter<std::vector<value>::iterator>;
  std::vector<value> v{value(3), value(1), value(2)};
  counters::recorder<> recorder;
  std::sort(iterator(v.begin()), iterator(v.end()));
  recorder.record();
  auto const columns = counters::columns::everyday();
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");
  recorder.report_totals(std::cout, columns, "\t");
  std::map<std::string, int> m{{"a", 1}};
  std::cout << m.size() << '\n';
}
