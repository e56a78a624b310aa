// JSON output of a sweep.
#include <counters/counters.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_json.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main() {
  using value = counters::value_counter<int>;
  counters::columns columns;
  columns.add(counters::column::comparisons);
  counters::sweep<> sweep(columns);
  counters::recorder<> recorder;
  std::vector<value> v;
  for (std::uint32_t n = 1; n <= 64; n *= 2) {
    recorder.pause();
    v.assign(n, value(0));
    recorder.resume();
    std::sort(v.begin(), v.end());
    recorder.record();
    sweep.add(n, recorder.records());
    recorder.clear_records();
  }
  counters::write_json(std::cout, sweep);
  std::map<std::string, int> m{{"a", 1}};
  std::cout << m.size() << '\n';
}
