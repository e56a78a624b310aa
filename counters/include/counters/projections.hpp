#ifndef COUNTERS_PROJECTIONS_HPP
#define COUNTERS_PROJECTIONS_HPP

// The classic interface's small function objects, which pick one part of a
// map entry or a container: the counts of a record entry (myselect2nd), a
// snapshot entry of a registry entry (iter_ref_2nd), one element of a map or
// sequence (subscript). <counters/report.hpp> and <counters/recorder.hpp>
// still bring them, for callers that took them from there.

#include <counters/count_span.hpp>

#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// Projects a pair (a map entry) to a reference to its second member.
template <class Pair>
struct myselect2nd {
  // p.second, not copied.
  typename Pair::second_type const& operator()(Pair const& p) const { return p.second; }
};

// Turns a registry entry (tag name, live counts) into a snapshot entry (tag
// name, copy of the counts).
template <class Entry>
struct iter_ref_2nd {
  // The tag name and a copy of the counts.
  using result_type = std::pair<typename Entry::first_type, std::vector<raw_count>>;

  // The snapshot entry of entry.
  result_type operator()(Entry const& entry) const {
    return result_type(entry.first,
                       std::vector<raw_count>(entry.second.begin(), entry.second.end()));
  }
};

namespace detail {

template <class Container, class = void>
struct subscript_traits {  // sequences: by index
  using key_type = typename Container::size_type;
  using result_type = typename Container::value_type;
};

template <class Container>
struct subscript_traits<Container, std::void_t<typename Container::mapped_type>> {  // maps: by key
  using key_type = typename Container::key_type;
  using result_type = typename Container::mapped_type;
};

}  // namespace detail

// Picks one element out of a container and returns a copy of it: the value
// mapped to a key for a map, the element at an index for a sequence.
// A map is searched, never inserted into. An absent key or an index out of
// range throws std::out_of_range.
template <class Container>
class subscript {
 public:
  // The key of a map or the index of a sequence, and the element type.
  using key_type = typename detail::subscript_traits<Container>::key_type;
  using result_type = typename detail::subscript_traits<Container>::result_type;

  // Picks the element at key.
  explicit subscript(key_type key) : key_(std::move(key)) {}

  // A copy of the element of c at the key.
  result_type operator()(Container const& c) const { return c.at(key_); }

 private:
  key_type key_;
};

}  // namespace counters

#endif  // COUNTERS_PROJECTIONS_HPP
