#ifndef COUNTERS_DETAIL_PRECONDITION_HPP
#define COUNTERS_DETAIL_PRECONDITION_HPP

// Preconditions that are too cheap a mistake to pay a check for in an
// optimised build, but that a debug build should catch where they are broken
// rather than as a stray read or write later: checked unless NDEBUG is
// defined, as assert is, and then reported on standard error before the
// program aborts. The counting hot path has none of them: each counted
// operation stays one increment in every build.

#include <cstdio>
#include <cstdlib>

namespace counters::detail {

// Whether preconditions are checked in this translation unit.
#ifdef NDEBUG
inline constexpr bool checks_preconditions = false;
#else
inline constexpr bool checks_preconditions = true;
#endif

// Reports the broken precondition and aborts.
[[noreturn]] inline void precondition_failed(char const* where, char const* condition) noexcept {
  std::fprintf(stderr, "counters: %s: precondition failed: %s\n", where, condition);
  std::abort();
}

// Aborts, naming where and what, when holds is false and preconditions are
// checked; does nothing otherwise. Usable in constant expressions, where a
// broken precondition does not compile.
constexpr void expects(bool holds, char const* where, char const* condition) noexcept {
  if constexpr (checks_preconditions) {
    if (!holds) precondition_failed(where, condition);
  } else {
    static_cast<void>(holds);
    static_cast<void>(where);
    static_cast<void>(condition);
  }
}

}  // namespace counters::detail

#endif  // COUNTERS_DETAIL_PRECONDITION_HPP
