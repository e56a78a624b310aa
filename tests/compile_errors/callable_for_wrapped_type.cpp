// Must not compile: a comparator written for person, handed counted persons.
#include <counters/value_counter.hpp>

#include <algorithm>
#include <vector>

struct person {
  int age;
};

int main() {
  std::vector<counters::value_counter<person>> people;
  std::sort(people.begin(), people.end(),
            [](person const& a, person const& b) { return a.age < b.age; });
}
