// Fails when the installed headers or targets cannot count a standard
// algorithm (sorts three counted values and checks what the recorder saw) or
// the compiled libraries do not link (fits a law, runs a sweep, writes its
// JSON and reads it back).

#include <counters/analysis.hpp>    // the counting core, sweeps, laws and their reports
#include <counters/sweep_json.hpp>  // counters::json, with the JSON library compiled in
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

  counters::recorder<> recorder;
  std::sort(iterator(v.begin()), iterator(v.end()));
  recorder.record();

  counters::group_recorder_visitor<counters::default_recorder_visitor> columns;
  columns.add_group("Compare", {counters::operator_type::less, counters::operator_type::equal});
  recorder.report_table(std::cout, columns, "\t");

  std::ostringstream quiet;
  timer const unused(quiet);  // the timer's target links and its header compiles
  long long const comparisons =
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
  counters::columns compares;
  compares.add(counters::column::comparisons);
  auto const sweep =
      counters::run_sweep("std::sort", compares, counters::powers_of_two(1, 64),
                          counters::inputs<value>(counters::shape::reversed),
                          [](std::vector<value>& w) { std::sort(w.begin(), w.end()); });
  std::stringstream json;
  counters::write_json(json, sweep);
  counters::sweep_data const back = counters::read_sweep_json(json, "sweep.json");
  if (back.points.size() != 7 || back.context.work != "std::sort") {
    std::cerr << "consumer: the installed library did not write and read the sweep\n";
    return 1;
  }
  std::cout << "consumer: " << comparisons << " comparisons; " << law << "; " << back.laws.size()
            << " laws\n";
  return 0;
}
