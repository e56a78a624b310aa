#ifndef CONFORMANCE_ALLOCATION_HPP
#define CONFORMANCE_ALLOCATION_HPP

// The program replaces the global allocation functions so that an algorithm
// can be measured without its temporary buffer. Both standard libraries ask
// for that buffer through the non-throwing operator new (with an alignment
// for over-aligned types); while refusal is on, every such request returns
// null. Throwing requests are always served, and counted, so that a library
// that takes its buffer another way shows up instead of passing unseen.

#include <cstdint>

namespace conformance {

// What the allocation functions saw since the last reset.
struct allocation_counts {
  std::uint64_t nothrow_granted = 0;  // non-throwing requests served
  std::uint64_t nothrow_refused = 0;  // non-throwing requests refused
  std::uint64_t throwing = 0;         // throwing requests (always served)
};

// Refuses (true) or serves (false) the non-throwing requests from now on.
void refuse_buffers(bool refuse) noexcept;
bool refusing_buffers() noexcept;

// The counts since the last reset, and a reset.
allocation_counts allocations() noexcept;
void reset_allocations() noexcept;

// Refuses non-throwing requests for its lifetime, then restores the setting
// it found.
class buffer_refusal {
 public:
  explicit buffer_refusal(bool refuse) noexcept : previous_(refusing_buffers()) {
    refuse_buffers(refuse);
  }
  ~buffer_refusal() { refuse_buffers(previous_); }
  buffer_refusal(buffer_refusal const&) = delete;
  buffer_refusal& operator=(buffer_refusal const&) = delete;

 private:
  bool previous_;
};

}  // namespace conformance

#endif  // CONFORMANCE_ALLOCATION_HPP
