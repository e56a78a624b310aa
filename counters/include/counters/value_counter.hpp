#ifndef COUNTERS_VALUE_COUNTER_HPP
#define COUNTERS_VALUE_COUNTER_HPP

// The counted value: wraps a T, behaves like it, and adds 1 to one count of
// its type's count vector for every operation it performs.

#include <counters/detail/tally.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>

#include <vector>

namespace counters {

namespace detail {

struct value_counter_tag {
  static constexpr char const* name = "value_counter";
};
struct difference_counter_tag {
  static constexpr char const* name = "difference_counter";
};

// One implementation for the counted value and the counted difference; Tag
// names the registry entry their counts go to.
//
// There are deliberately no move operations: a sequence must relocate its
// elements by counted copies, so an rvalue binds to the copy constructor.
template <class T, class U, class Tag>
class counted_value {
 public:
  using value_type = T;

  // This instantiation's count vector, registered before main runs.
  static inline std::vector<U>* const counters = recorder<U>::register_counters(Tag::name);

  // "x(?)". Explicit, so that no construction is counted unseen.
  explicit counted_value(T const& t) : value(t), generation(0) {
    tally(counters, operator_type::convert_construct);
  }

  // "x(y)"; the copy is one generation further from the original and may
  // raise "gen".
  counted_value(counted_value const& source)
      : value(source.value), generation(copy_generation(counters, source.generation)) {
    tally(counters, operator_type::copy_construct);
  }

  // "op=", counted before the value changes. The generation is taken over
  // unchanged: it came from a copy that already raised "gen".
  counted_value& operator=(counted_value const& source) {
    tally(counters, operator_type::assign);
    value = source.value;
    generation = source.generation;
    return *this;
  }

  // "~x", also during exception unwinding.
  ~counted_value() { tally(counters, operator_type::destroy); }

  // "op<", whatever the result.
  friend bool operator<(counted_value const& a, counted_value const& b) {
    tally(counters, operator_type::less);
    return a.value < b.value;
  }

  // The wrapped value. Reading the field directly is not counted.
  T value;
  // Successive copy constructions between this object and the one first
  // constructed from a T.
  int generation;
};

}  // namespace detail

// A counted T whose counts are registered under "value_counter" in
// recorder<U>::registry. U is the type of the counts.
template <class T, class U = int>
using value_counter = detail::counted_value<T, U, detail::value_counter_tag>;

// A counted difference type for iterator_counter; its counts are registered
// under "difference_counter", and only once one of its operations is used.
template <class T, class U = int>
using difference_counter = detail::counted_value<T, U, detail::difference_counter_tag>;

}  // namespace counters

#endif  // COUNTERS_VALUE_COUNTER_HPP
