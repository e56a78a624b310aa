#include "fewest.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <string>

namespace conformance {

std::uint64_t step_swaps(std::vector<int> const& values, bool next) {
  std::vector<int> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    throw std::invalid_argument(
        "step_swaps: the values repeat, so no single permutation carries them");
  std::vector<int> after = values;
  if (next)
    std::next_permutation(after.begin(), after.end());
  else
    std::prev_permutation(after.begin(), after.end());
  // Where each value goes: its place after the step.
  std::size_t const n = values.size();
  std::vector<std::size_t> place(n);
  for (std::size_t i = 0; i < n; ++i)
    place[i] = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), after[i]) -
                                        sorted.begin());
  std::vector<std::size_t> target(n);  // value rank -> its place before
  for (std::size_t i = 0; i < n; ++i)
    target[static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), values[i]) -
                                    sorted.begin())] = i;
  std::vector<bool> seen(n, false);
  std::uint64_t cycles = 0;
  for (std::size_t start = 0; start < n; ++start) {
    if (seen[start]) continue;
    ++cycles;
    // Follow place before -> place after through the values.
    for (std::size_t at = start; !seen[at];) {
      seen[at] = true;
      at = target[place[at]];
    }
  }
  return n - cycles;
}

std::uint64_t worst_step_swaps(std::size_t n) {
  if (n > 10)
    throw std::invalid_argument("worst_step_swaps: " + std::to_string(n) + "! inputs are too many");
  std::vector<int> values(n);
  std::iota(values.begin(), values.end(), 0);
  std::uint64_t worst = 0;
  do worst = std::max(worst, step_swaps(values));
  while (std::next_permutation(values.begin(), values.end()));
  return worst;
}

std::uint64_t fewest_step_swaps(std::size_t n) {
  static std::array<std::uint64_t, 9> const exhaustive = [] {
    std::array<std::uint64_t, 9> found{};
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = worst_step_swaps(i);
    return found;
  }();
  if (n < exhaustive.size()) return exhaustive[n];
  std::vector<int> tail(n);
  tail[0] = 0;
  for (std::size_t i = 1; i < n; ++i) tail[i] = static_cast<int>(n - i);
  return step_swaps(tail);
}

}  // namespace conformance
