#ifndef CONFORMANCE_FEWEST_HPP
#define CONFORMANCE_FEWEST_HPP

// What no implementation can do with fewer of: the least count an
// algorithm's worst input forces on any implementation, where the table
// cannot write it as a formula. A count over a bound below it is the
// wording's fault, not the library's.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace conformance {

// The fewest swaps that carry values to the permutation after them
// (next_permutation) or, with next false, before them: n minus the cycles
// of the rearrangement, since a swap joins or splits one cycle. Distinct
// values only: with repeated ones the rearrangement is not one permutation.
// REQUIRES: distinct values (else std::invalid_argument).
std::uint64_t step_swaps(std::vector<int> const& values, bool next = true);

// The largest step_swaps over every permutation of 0 to n - 1 (the steps
// back are the same steps, so next and prev have one answer), by
// enumerating all n! of them. REQUIRES: n <= 10 (else std::invalid_argument).
std::uint64_t worst_step_swaps(std::size_t n);

// The fewest swaps any implementation makes on its worst input of n
// distinct values: worst_step_swaps up to n = 8; beyond, the swaps of the
// input 0, n - 1, ..., 1, which no worse input can undercut.
std::uint64_t fewest_step_swaps(std::size_t n);

}  // namespace conformance

#endif  // CONFORMANCE_FEWEST_HPP
