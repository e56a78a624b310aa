// Replaces the global operator new and operator delete of the benchmark
// program to keep the bytes in use and their peak. Each block carries its
// size in a header of the alignment malloc guarantees, so that every
// delete, sized or not, subtracts what its new added. The over-aligned
// forms are left to the standard library: they pair with each other, and
// nothing measured here uses them.

#include "heap_usage.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t header = alignof(std::max_align_t);

std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
  if (size > static_cast<std::size_t>(-1) - header) throw std::bad_alloc();
  auto* const block = static_cast<unsigned char*>(std::malloc(header + size));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  std::size_t const now = in_use.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t highest = peak.load(std::memory_order_relaxed);
  while (highest < now && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
  }
  return block + header;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* const block = static_cast<unsigned char*>(p) - header;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  in_use.fetch_sub(size, std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

namespace bench {

std::size_t heap_in_use() noexcept { return in_use.load(std::memory_order_relaxed); }
std::size_t heap_peak() noexcept { return peak.load(std::memory_order_relaxed); }
void reset_heap_peak() noexcept {
  peak.store(in_use.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
