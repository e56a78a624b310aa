#include <counters/counters.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

using value = counters::value_counter<int>;
using iterator = counters::iterator_counter<std::vector<value>::iterator>;

int main() {
  std::vector<value> v{value(5), value(3), value(8), value(1), value(9), value(2), value(7)};
  auto const columns = counters::columns::everyday();  // or add the columns you want
  counters::recorder<> recorder;                       // counting starts here
  std::sort(iterator(v.begin()), iterator(v.end()));   // your algorithm
  recorder.record();                                   // what it did
  recorder.report(std::cout, columns);                 // header, a line per type, "Total"
}
