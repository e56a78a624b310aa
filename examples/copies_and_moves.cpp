/*
 * Sorts 1000 values of a copy-only counted type and 1000 of a movable one, both recorded in one
 * record after the two runs. The counts are printed twice. First each kind of copy and move gets
 * its own column; then all copies and all moves are each summed into a single column.
 */
#include <counters/counters.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

struct copied {
  static constexpr char const* name = "copy only";
};
struct moved {
  static constexpr char const* name = "movable";
};
using copy_only = counters::value_counter<int, long long, copied>;
using movable = counters::movable_value_counter<int, long long, moved>;

template <class T>
void grow_and_sort(int n) {
  std::vector<T> v;
  // Scatters 0 to n - 1 out of order: with n = 1000, i = 1 gives 919 and i = 2 gives 838.
  for (int i = 0; i < n; ++i) v.push_back(T(i * 7919 % n));  // grows 1, 2, 4, ...
  std::sort(v.begin(), v.end());
}

int main() {
  counters::columns columns;
  using kind = counters::operator_type;
  columns.add(kind::copy_construct)
      .add(kind::move_construct)
      .add(kind::assign)
      .add(kind::move_assign);
  counters::recorder<> recorder;
  grow_and_sort<copy_only>(1000);
  grow_and_sort<movable>(1000);
  recorder.record();
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");
  counters::columns copies_or_moves;  // constructed or assigned, together
  copies_or_moves.add(counters::column::all_copies).add(counters::column::all_moves);
  recorder.report_header(std::cout, copies_or_moves, "\t");
  recorder.report_table(std::cout, copies_or_moves, "\t");
}
