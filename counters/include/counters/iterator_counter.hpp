#ifndef COUNTERS_ITERATOR_COUNTER_HPP
#define COUNTERS_ITERATOR_COUNTER_HPP

// The counted iterator: wraps a base iterator and adds 1 to one count of its
// type's count vector for every operation it performs.

#include <counters/detail/tally.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <iterator>
#include <vector>

namespace counters {

// Counts are registered under "iterator_counter" in recorder<U>::registry.
// Difference is the difference type the iterator reports.
//
// There are deliberately no move operations, as for value_counter.
template <class Iterator,
          class Difference = typename std::iterator_traits<Iterator>::difference_type,
          class U = int>
class iterator_counter {
  using base_traits = std::iterator_traits<Iterator>;

 public:
  using iterator_category = typename base_traits::iterator_category;
  using value_type = typename base_traits::value_type;
  using difference_type = Difference;
  using pointer = typename base_traits::pointer;
  using reference = typename base_traits::reference;

  // This instantiation's count vector, registered before main runs.
  static inline std::vector<U>* const counters = recorder<U>::register_counters("iterator_counter");

  // "x(?)"
  explicit iterator_counter(Iterator base) : current(base), generation(0) {
    detail::tally(counters, operator_type::convert_construct);
  }

  // "x(y)", and "gen" raised to the copy's generation.
  iterator_counter(iterator_counter const& source)
      : current(source.current), generation(detail::copy_generation(counters, source.generation)) {
    detail::tally(counters, operator_type::copy_construct);
  }

  // "~x"
  ~iterator_counter() { detail::tally(counters, operator_type::destroy); }

  // "*op": a reference to the element, not a copy.
  reference operator*() const {
    detail::tally(counters, operator_type::dereference);
    return *current;
  }

  // A copy of the iterator as it was ("x(y)"), then "op++" and one step.
  // The copy is made in the return statement so that no optional elision of
  // a named result can change the count.
  iterator_counter operator++(int) { return iterator_counter(*this, post_increment_step()); }

  // "op==", which also stands for inequality; generations play no part.
  friend bool operator!=(iterator_counter const& a, iterator_counter const& b) {
    detail::tally(counters, operator_type::equal);
    return a.current != b.current;
  }

  // The wrapped iterator. Reading the field directly is not counted.
  Iterator current;
  // Successive copy constructions between this object and the one first
  // constructed from a base iterator.
  int generation;

 private:
  struct post_increment_step {};

  // Copy of source that then advances source: the body of operator++(int).
  iterator_counter(iterator_counter& source, post_increment_step) : iterator_counter(source) {
    detail::tally(counters, operator_type::post_increment);
    ++source.current;
  }
};

}  // namespace counters

#endif  // COUNTERS_ITERATOR_COUNTER_HPP
