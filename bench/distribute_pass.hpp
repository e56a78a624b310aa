#ifndef BENCH_DISTRIBUTE_PASS_HPP
#define BENCH_DISTRIBUTE_PASS_HPP

// What the distribute pass benchmarks share with the summary that main
// prints: how many passes one timed iteration runs, and the benchmark names.

#include <cstdint>

namespace bench {

// Reading a thread's CPU clock is a system call: about 1.5 us on the virtual
// machine of the figures in docs/performance.md, more than a whole pass over 2^10 plain
// elements. So one timed iteration runs enough passes to cover 2^20
// elements, and at every size the clock's own cost stays below 0.2% of the
// counted and the plain figures alike.
constexpr std::int64_t passes_per_iteration(std::int64_t size) {
  constexpr std::int64_t elements = std::int64_t{1} << 20;
  return size >= elements ? 1 : elements / size;
}

// The four forms of the pass, in the order the summary shows them.
inline constexpr char const* pass_counted = "pass/counted";
inline constexpr char const* pass_wrappers = "pass/wrappers";
inline constexpr char const* pass_locals = "pass/locals";
inline constexpr char const* pass_twin = "pass/twin";

inline constexpr int pass_sizes[] = {1 << 10, 1 << 16, 1 << 20};

}  // namespace bench

#endif  // BENCH_DISTRIBUTE_PASS_HPP
