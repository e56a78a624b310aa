#ifndef COUNTERS_DETAIL_TALLY_HPP
#define COUNTERS_DETAIL_TALLY_HPP

#include <counters/operator_type.hpp>

#include <vector>

namespace counters::detail {

// One increment through the static pointer: the whole cost of counting.
template <class U>
inline void tally(std::vector<U>* counts, operator_type kind) noexcept {
  ++(*counts)[slot(kind)];
}

// The generation of a copy of an object of generation source. Raises the
// type's running maximum "gen" to it; a tie leaves "gen" as it is.
template <class U>
inline int copy_generation(std::vector<U>* counts, int source) noexcept {
  int const generation = source + 1;
  U& highest = (*counts)[slot(operator_type::generation)];
  if (highest < generation) highest = static_cast<U>(generation);
  return generation;
}

}  // namespace counters::detail

#endif  // COUNTERS_DETAIL_TALLY_HPP
