// Must not compile: a generic comparator that reads a member of the wrapped
// type, handed counted students. The error names the counted value as
// basic_value_counter, what value_counter is, and suggests none of its own
// members in place of the user's.
#include <counters/value_counter.hpp>

#include <algorithm>
#include <vector>

struct student {
  int score;
};

int main() {
  std::vector<counters::value_counter<student>> students;
  std::sort(students.begin(), students.end(),
            [](auto const& a, auto const& b) { return a.score < b.score; });
}
