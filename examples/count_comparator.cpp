/*
 * Sorts 1000 counted person records by age and prints the comparisons, calls, copies and
 * assignments of the sort. The comparator is written for plain person and wrapped so that its
 * calls count as comparisons.
 */
#include <counters/counters.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

struct person {
  std::string name;
  int age;
};
using counted_person = counters::value_counter<person>;

int main() {
  std::vector<counted_person> people;
  // Ages i * 7919 % 100 fall in 0 to 99, so many people share an age.
  for (int i = 0; i < 1000; ++i) people.emplace_back(person{std::to_string(i), i * 7919 % 100});
  auto const by_age = [](person const& a, person const& b) {
    return a.age < b.age;
  };  // written for person
  counters::columns columns;
  columns.add(counters::column::comparisons)
      .add(counters::column::calls)
      .add(counters::column::copies)
      .add(counters::column::assignments);
  counters::recorder<> recorder;
  std::sort(people.begin(), people.end(),
            counters::count_calls<counters::role::comparison>(by_age));
  recorder.record();
  recorder.report_header(std::cout, columns, "\t");
  recorder.report_table(std::cout, columns, "\t");
}
