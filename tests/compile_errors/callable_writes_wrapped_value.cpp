// A callable written for int& would change counted values without counting
// the change: count_calls refuses it, saying what to write instead.
#include <counters/counted_function.hpp>
#include <counters/value_counter.hpp>

#include <algorithm>
#include <vector>

int main() {
  std::vector<counters::value_counter<int>> v(3, counters::value_counter<int>(1));
  std::for_each(v.begin(), v.end(), counters::count_calls([](int& x) { x = 42; }));
}
