// Fails when the installed headers or targets cannot count a standard
// algorithm (sorts three counted values and checks what the recorder saw) or
// the compiled library does not link (fits a law).

#include <counters/counters.hpp>
#include <counters/fit.hpp>
#include <counters/sweep_json.hpp>  // counters::json: the JSON library is found too
#include <timer/timer.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main() {
  using value = counters::value_counter<int>;
  using iterator = counters::iterator_counter<std::vector<value>::iterator>;
  std::vector<value> v;
  v.reserve(3);
  for (int i : {3, 1, 2}) v.push_back(value(i));

  counters::recorder<int> recorder;
  std::sort(iterator(v.begin()), iterator(v.end()));
  recorder.record();

  counters::group_recorder_visitor<counters::default_recorder_visitor> columns;
  columns.add_group("Compare", {counters::operator_type::less, counters::operator_type::equal});
  recorder.report_table(std::cout, columns, "\t");

  std::ostringstream quiet;
  timer const unused(quiet);  // the timer's target links and its header compiles
  int const comparisons =
      recorder.records().front().at("value_counter")[counters::slot(counters::operator_type::less)];
  bool const sorted = v[0].value == 1 && v[1].value == 2 && v[2].value == 3;
  if (!sorted || comparisons < 2 || !unused.results().empty()) {
    std::cerr << "consumer: the installed library did not count the sort\n";
    return 1;
  }
  std::string const law = counters::to_string(counters::fit({{1, 3}, {2, 5}, {4, 9}, {8, 17}}));
  if (law != "2 n + 1, exact for n ≥ 1") {
    std::cerr << "consumer: the installed library fitted " << law << '\n';
    return 1;
  }
  std::cout << "consumer: " << comparisons << " comparisons; " << law << '\n';
  return 0;
}
