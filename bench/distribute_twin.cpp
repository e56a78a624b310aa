// The distribute sweep on plain values: the same sizes, refills and passes as
// the distribute program, and the same size lines, with nothing counted.
// Whole-run instruction and memory figures are taken against it.

#include "plain_twin.hpp"

#include <cstdint>
#include <iostream>

int main() {
  std::cout << "Test 3\nSimple Version of Distribute\nTesting N\n";
  std::cout << "Timing distribute on integers." << std::endl;
  bench::plain_sequence input;
  bench::plain_sequence small;
  bench::plain_sequence large;
  for (std::uint32_t size = 1; size <= 1048576; size *= 2) {
    std::cout << size << std::endl;
    bench::plain_refill(input, size);
    small.clear();
    large.clear();
    driver::distribute(input.begin(), input.end(), small, large, bench::plain_less_than_n);
  }
  return 0;
}
