// Times a distribute pass over plain integers at a few sizes: every element
// of the input is copied to one of two outputs by a threshold. The baseline
// is the same loop without the pass, so each line holds the pass alone, with
// its ratio to the size before. Takes about a dozen seconds: each run lasts
// its repetitions in whole clock seconds plus the part of a second it starts
// in.

#include <timer/timer.hpp>

#include <cstdint>
#include <iostream>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

template <class InputIt, class OutputIt, class Predicate>
void distribute(InputIt first, InputIt last, OutputIt chosen, OutputIt others, Predicate pred) {
  for (; first != last; ++first) {
    if (pred(*first))
      *chosen++ = *first;
    else
      *others++ = *first;
  }
}

}  // namespace

int main() {
  // Few repetitions keep the run short; more give a steadier middle count.
  constexpr std::uint32_t repetitions = 2;
  std::vector<int> below;
  std::vector<int> rest;
  timer t;

  t.start_baseline(repetitions);
  while (t.check()) {
    below.clear();
    rest.clear();
  }
  t.report(false);

  for (std::uint32_t size = 1u << 16; size <= 1u << 19; size *= 2) {
    std::vector<int> input(size);
    std::iota(input.begin(), input.end(), 0);
    int const threshold = static_cast<int>(size / 2);
    // Grown once here, so that the timed passes do not allocate.
    below.reserve(size);
    rest.reserve(size);

    t.start(repetitions, size);
    while (t.check()) {
      below.clear();
      rest.clear();
      distribute(input.begin(), input.end(), std::back_inserter(below), std::back_inserter(rest),
                 [threshold](int v) { return v < threshold; });
    }
    t.report(false);
  }

  // Using the outputs keeps the passes from being optimised away.
  std::cout << "Last pass: " << below.size() << " below the threshold, " << rest.size()
            << " at or above it" << std::endl;
}
