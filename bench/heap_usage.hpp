#ifndef BENCH_HEAP_USAGE_HPP
#define BENCH_HEAP_USAGE_HPP

// The heap the benchmark program uses, as its replaced operator new and
// operator delete see it: bytes in use now, and the most in use since the
// last reset_heap_peak.

#include <cstddef>

namespace bench {

std::size_t heap_in_use() noexcept;
std::size_t heap_peak() noexcept;
// Starts a new peak from what is in use now.
void reset_heap_peak() noexcept;

}  // namespace bench

#endif  // BENCH_HEAP_USAGE_HPP
