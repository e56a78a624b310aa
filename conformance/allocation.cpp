// The replaced global allocation functions. Every form is replaced, deletes
// included, so that no runtime (a sanitizer's, for one) contributes half of
// the set.

#include "allocation.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace conformance {

namespace {

// Plain flags: the program measures on one thread.
bool refusing = false;
allocation_counts seen;

void* take(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* take_aligned(std::size_t size, std::align_val_t alignment) noexcept {
  auto const a = static_cast<std::size_t>(alignment);
  std::size_t const rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
  return std::aligned_alloc(a, rounded);
}

void* take_or_throw(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* take_unless_refused(std::size_t size, std::align_val_t const* alignment) noexcept {
  if (refusing) {
    ++seen.nothrow_refused;
    return nullptr;
  }
  ++seen.nothrow_granted;
  return alignment != nullptr ? take_aligned(size, *alignment) : take(size);
}

}  // namespace

void refuse_buffers(bool refuse) noexcept { refusing = refuse; }
bool refusing_buffers() noexcept { return refusing; }
allocation_counts allocations() noexcept { return seen; }
void reset_allocations() noexcept { seen = allocation_counts(); }

}  // namespace conformance

using conformance::take;
using conformance::take_aligned;
using conformance::take_or_throw;
using conformance::take_unless_refused;

void* operator new(std::size_t size) {
  ++conformance::seen.throwing;
  return take_or_throw(take(size));
}
void* operator new[](std::size_t size) {
  ++conformance::seen.throwing;
  return take_or_throw(take(size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  ++conformance::seen.throwing;
  return take_or_throw(take_aligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  ++conformance::seen.throwing;
  return take_or_throw(take_aligned(size, alignment));
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
  return take_unless_refused(size, nullptr);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
  return take_unless_refused(size, nullptr);
}
void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
  return take_unless_refused(size, &alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
  return take_unless_refused(size, &alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, std::nothrow_t const&) noexcept { std::free(p); }
