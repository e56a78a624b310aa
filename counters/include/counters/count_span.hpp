#ifndef COUNTERS_COUNT_SPAN_HPP
#define COUNTERS_COUNT_SPAN_HPP

// A counted type's live counts as the registry and a recorder see them: the
// type of one stored count (raw_count) and a view of a type's whole count
// vector (count_span). The registry maps each tag to one count_span.

#include <counters/detail/precondition.hpp>
#include <counters/library_build.hpp>
#include <counters/operator_type.hpp>

#include <cstddef>
#include <cstdint>

namespace counters {

// One count as stored: only ever incremented (or raised, for "gen").
using raw_count = std::uint64_t;

// A counted type's live counts: where they are and how many kinds they hold
// (basic_kind_count, or kind_count for a type that can move).
class count_span {
 public:
  // No counts; or size counts from data on.
  constexpr count_span() noexcept = default;
  constexpr count_span(raw_count* data, std::size_t size) noexcept : data_(data), size_(size) {}

  // Where the counts are, how many there are, and the range they span.
  constexpr raw_count* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr raw_count* begin() const noexcept { return data_; }
  constexpr raw_count* end() const noexcept { return data_ + size_; }

  // The count in slot k, or of kind. REQUIRES: k < size() (checked unless
  // NDEBUG). Counting itself goes through the data pointer, unchecked.
  constexpr raw_count& operator[](std::size_t k) const noexcept {
    detail::expects(k < size_, "count_span::operator[]", "k < size()");
    return data_[k];
  }
  constexpr raw_count& operator[](operator_type kind) const noexcept {
    detail::expects(slot(kind) < size_, "count_span::operator[]", "the kind's slot < size()");
    return data_[slot(kind)];
  }

  // Whether two spans are the same counts (the same place and size).
  friend constexpr bool operator==(count_span a, count_span b) noexcept {
    return a.data_ == b.data_ && a.size_ == b.size_;
  }
  friend constexpr bool operator!=(count_span a, count_span b) noexcept { return !(a == b); }

 private:
  raw_count* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace counters

#endif  // COUNTERS_COUNT_SPAN_HPP
