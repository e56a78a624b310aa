#ifndef EXAMPLES_QUICKSORT_HPP
#define EXAMPLES_QUICKSORT_HPP

// A user's quicksort: the median of the first, middle and last elements as
// the pivot, two scans towards each other, no fallback. Written for any
// element type with <, as the worst-case search's adversaries need.

#include <algorithm>

template <class It>
void quicksort(It first, It last) {
  while (last - first > 2) {
    It mid = first + (last - first) / 2, back = last - 1;
    if (*mid < *first) std::iter_swap(mid, first);  // the three in order
    if (*back < *mid) {
      std::iter_swap(back, mid);
      if (*mid < *first) std::iter_swap(mid, first);
    }
    auto const pivot = *mid;
    It i = first, j = back;
    while (true) {
      do {
        ++i;
      } while (*i < pivot);
      do {
        --j;
      } while (pivot < *j);
      if (i >= j) break;
      std::iter_swap(i, j);
    }
    quicksort(first, j + 1);
    first = j + 1;
  }
  if (last - first == 2 && *(first + 1) < *first) std::iter_swap(first, first + 1);
}

#endif  // EXAMPLES_QUICKSORT_HPP
