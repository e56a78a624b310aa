#ifndef DRIVER_DISTRIBUTE_HPP
#define DRIVER_DISTRIBUTE_HPP

// The distribute workload: the generic pass and the types and predicate the
// experiment runs it with.

#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <cstdint>
#include <iterator>
#include <vector>

namespace driver {

using value_type = counters::value_counter<int, int>;
using sequence = std::vector<value_type>;
using counted_iterator =
    counters::iterator_counter<sequence::iterator, counters::difference_counter<int, int>, int>;

// Copies every element of [first, last) to satisfying when pred holds for it,
// else to others. The element is copied once into a local, which both the
// predicate and the append read. Declared inline so that the compiler may
// place the loop inside its caller's, where the iterators stay in registers.
template <class InputIterator, class Sequence, class Predicate>
inline void distribute(InputIterator first, InputIterator last, Sequence& satisfying,
                       Sequence& others, Predicate pred) {
  while (first != last) {
    typename std::iterator_traits<InputIterator>::value_type x = *first++;
    if (pred(x))
      satisfying.push_back(x);
    else
      others.push_back(x);
  }
}

// The threshold of less_than_n; also the largest input size.
inline constexpr int threshold = 1048576;

// Whether x is below the threshold, compared as counted values. Inline, so
// that the pass can be measured without a call in its loop.
inline bool less_than_n(value_type const& x) { return x < value_type(threshold); }

// Empties input and fills it with the values 0 to size - 1, in storage of
// exactly size elements.
void refill(sequence& input, std::uint32_t size);

}  // namespace driver

#endif  // DRIVER_DISTRIBUTE_HPP
