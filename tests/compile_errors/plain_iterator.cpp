// Must not compile: a plain iterator where a counted one is expected.
#include <counters/iterator_counter.hpp>

#include <vector>

using counted = counters::iterator_counter<std::vector<int>::iterator>;

int count_to_end(counted first, counted last) {
  int n = 0;
  for (; first != last; ++first) ++n;
  return n;
}

int main() {
  std::vector<int> v{1, 2, 3};
  return count_to_end(counted(v.begin()), v.end());
}
