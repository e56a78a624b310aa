#ifndef COUNTERS_DETAIL_COUNTS_HPP
#define COUNTERS_DETAIL_COUNTS_HPP

// How counts are kept. Every counted-type instantiation owns a static array
// of unsigned 64-bit counts:
// - constant-initialised (zero before any code runs), so an object made
//   during static initialisation, in any translation unit and any order,
//   counts into valid storage;
// - unsigned, so that an increment past the top wraps instead of being
//   undefined, and 64 bits wide, so that the difference between two
//   readings is exact for any stretch a program can run (2^64 operations
//   take centuries). A record converts each difference to the caller's
//   count type and refuses one that does not fit.

#include <counters/count_span.hpp>
#include <counters/detail/count_types.hpp>
#include <counters/operator_type.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#if !defined(__GNUC__) && !defined(__clang__)
#include <atomic>
#endif

namespace counters {

namespace detail {

// One increment into a type's static counts: the whole cost of counting.
inline void tally(raw_count* counts, operator_type kind) noexcept { ++counts[slot(kind)]; }

// The generation of a copy of an object of generation source, raising the
// type's running maximum "gen" to it (a tie leaves "gen" as it is). The
// step is taken in unsigned arithmetic: a chain of 2^31 copies (which no
// program makes on purpose) wraps instead of being undefined, and costs
// nothing on the path every copy takes.
inline int copy_generation(raw_count* counts, int source) noexcept {
  auto const next = static_cast<unsigned>(source) + 1u;
  raw_count& highest = counts[slot(operator_type::generation)];
  if (highest < next) highest = next;
  return static_cast<int>(next);
}

// The same for a type whose counts are shared between threads: an atomic
// increment, relaxed, since a count orders nothing; whoever reads the counts
// synchronises with the counting threads first (joins them).
inline void shared_tally(raw_count* counts, operator_type kind) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __atomic_fetch_add(&counts[slot(kind)], raw_count{1}, __ATOMIC_RELAXED);
#else
  std::atomic_ref<raw_count>(counts[slot(kind)]).fetch_add(1, std::memory_order_relaxed);
#endif
}

// copy_generation for counts shared between threads: "gen" is raised by an
// atomic compare and exchange, so that no thread lowers another's maximum.
inline int shared_copy_generation(raw_count* counts, int source) noexcept {
  auto const next = static_cast<unsigned>(source) + 1u;
  raw_count* const highest = &counts[slot(operator_type::generation)];
#if defined(__GNUC__) || defined(__clang__)
  raw_count seen = __atomic_load_n(highest, __ATOMIC_RELAXED);
  while (seen < next && !__atomic_compare_exchange_n(highest, &seen, raw_count{next}, true,
                                                     __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
#else
  std::atomic_ref<raw_count> gen(*highest);
  raw_count seen = gen.load(std::memory_order_relaxed);
  while (seen < next && !gen.compare_exchange_weak(seen, next, std::memory_order_relaxed)) {
  }
#endif
  return static_cast<int>(next);
}

// The exact value of a count as a U. REQUIRES: it fits (else
// std::overflow_error; what() says which count it is, and runs only then).
template <class U, class What>
U narrow_count(raw_count value, What what) {
  using limits = std::numeric_limits<U>;
  if (value > static_cast<std::make_unsigned_t<U>>(limits::max()))
    throw std::overflow_error(what() + " is " + std::to_string(value) + ", beyond the count type " +
                              std::string(count_type_name<U>()) + " (largest " +
                              std::to_string(limits::max()) + ")");
  return static_cast<U>(value);
}

// a += b for counts, refusing a sum that does not fit T (what() says which
// sum it is; it runs only then). Other element types, such as a user's own
// count type, add with their own +=.
template <class T, class What>
void add_count(T& a, T const& b, What what) {
  if constexpr (std::is_integral_v<T>) {
    using limits = std::numeric_limits<T>;
    bool const overflows = b > T(0) ? a > limits::max() - b : a < limits::min() - b;
    if (overflows)
      throw std::overflow_error(what() + " does not fit the count type " +
                                std::string(count_type_name<T>()));
    a = static_cast<T>(a + b);
  } else {
    a += b;
  }
}

}  // namespace detail
}  // namespace counters

#endif  // COUNTERS_DETAIL_COUNTS_HPP
