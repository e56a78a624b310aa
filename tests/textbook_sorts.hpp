#ifndef COUNTERS_TESTS_TEXTBOOK_SORTS_HPP
#define COUNTERS_TESTS_TEXTBOOK_SORTS_HPP

// Textbook sorts and selections whose worst comparison counts are known,
// written for any element type with < (so that the adversaries can run
// them), each as a user would write it: what the worst-case search is
// measured against, in tests/worst_case_test.cpp and bench/worst_case_bench.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace textbook {

// Each element moved down past every larger one before it: n(n-1)/2
// comparisons at worst (reversed input).
template <class It>
void insertion_sort(It first, It last) {
  for (It i = first; i != last; ++i)
    for (It j = i; j != first && *j < *(j - 1); --j) std::iter_swap(j, j - 1);
}

// Passes of adjacent swaps over the unsorted part, stopping after a pass
// without a swap: n(n-1)/2 comparisons at worst.
template <class It>
void bubble_sort(It first, It last) {
  for (It end = last; end - first > 1; --end) {
    bool swapped = false;
    for (It j = first + 1; j != end; ++j)
      if (*j < *(j - 1)) {
        std::iter_swap(j, j - 1);
        swapped = true;
      }
    if (!swapped) return;
  }
}

// Each element's place among those before it found by a binary search:
// the sum of ceil(log2(i + 1)) for i = 1 .. n - 1 comparisons at worst.
template <class It>
void binary_insertion_sort(It first, It last) {
  for (It i = first; i != last; ++i) {
    It lo = first;
    auto length = i - first;
    while (length > 0) {  // the first element above *i
      auto const half = length / 2;
      if (*i < *(lo + half)) {
        length = half;
      } else {
        lo += half + 1;
        length -= half + 1;
      }
    }
    std::rotate(lo, i, i + 1);
  }
}

// The worst comparisons of binary_insertion_sort on n elements.
inline std::uint64_t binary_insertion_worst(std::uint64_t n) {
  std::uint64_t sum = 0;
  for (std::uint64_t i = 1; i < n; ++i) {
    std::uint64_t bits = 0;
    while ((std::uint64_t{1} << bits) < i + 1) ++bits;
    sum += bits;
  }
  return sum;
}

namespace detail {

// Merges the sorted [first, middle) and [middle, last) through buffer,
// taking the left one on ties.
template <class It, class Buffer>
void merge(It first, It middle, It last, Buffer& buffer) {
  buffer.assign(first, middle);
  auto left = buffer.begin();
  It right = middle;
  It out = first;
  while (left != buffer.end() && right != last) {
    if (*right < *left)
      *out++ = *right++;
    else
      *out++ = *left++;
  }
  std::copy(left, buffer.end(), out);
}

template <class It, class Buffer>
void merge_sort(It first, It last, Buffer& buffer) {
  if (last - first < 2) return;
  It const middle = first + (last - first) / 2;
  merge_sort(first, middle, buffer);
  merge_sort(middle, last, buffer);
  merge(first, middle, last, buffer);
}

}  // namespace detail

// Top-down merge sort, halves of floor(n/2) and ceil(n/2):
// n ceil(log2 n) - 2^ceil(log2 n) + 1 comparisons at worst.
template <class It>
void merge_sort(It first, It last) {
  std::vector<typename std::iterator_traits<It>::value_type> buffer;
  detail::merge_sort(first, last, buffer);
}

// The worst comparisons of merge_sort on n elements.
inline std::uint64_t merge_sort_worst(std::uint64_t n) {
  if (n < 2) return 0;
  std::uint64_t bits = 0;
  while ((std::uint64_t{1} << bits) < n) ++bits;
  return n * bits - (std::uint64_t{1} << bits) + 1;
}

// A stable merge sort whose merge asks twice where one question would do
// (right < left, then left < right): within n log2 n on every shape, yet
// about 1.34 n log2 n at n = 64 where the right run wins every step but
// the last.
template <class It>
void twice_asking_merge_sort(It first, It last) {
  using value = typename std::iterator_traits<It>::value_type;
  if (last - first < 2) return;
  It const middle = first + (last - first) / 2;
  twice_asking_merge_sort(first, middle);
  twice_asking_merge_sort(middle, last);
  std::vector<value> left(first, middle);
  auto l = left.begin();
  It r = middle;
  It out = first;
  while (l != left.end() && r != last) {
    if (*l < *r)
      *out++ = *l++;
    else if (*r < *l)
      *out++ = *r++;
    else
      *out++ = *l++;
  }
  std::copy(l, left.end(), out);
}

// How a quicksort or quickselect picks its pivot: by comparisons, and
// with no fallback when the partitions go badly.
enum class pivot { first, median_of_3, ninther };

namespace detail {

template <class It>
It median_of_3(It a, It b, It c) {
  if (*a < *b) {
    if (*b < *c) return b;
    return *a < *c ? c : a;
  }
  if (*a < *c) return a;
  return *b < *c ? c : b;
}

template <class It>
It choose(It first, It last, pivot rule) {
  auto const n = last - first;
  if (rule == pivot::first || n < 3) return first;
  It const mid = first + n / 2;
  if (rule == pivot::median_of_3 || n < 9) return median_of_3(first, mid, last - 1);
  auto const step = n / 8;
  return median_of_3(median_of_3(first, first + step, first + 2 * step),
                     median_of_3(mid - step, mid, mid + step),
                     median_of_3(last - 1 - 2 * step, last - 1 - step, last - 1));
}

// Partitions around the rule's pivot by two scans towards each other, each
// stopping at elements equal to the pivot (so that equal elements split
// evenly); returns where the pivot ends, everything before it not above it
// and everything after it not below it.
template <class It>
It partition(It first, It last, pivot rule) {
  std::iter_swap(first, choose(first, last, rule));
  It i = first + 1;
  It j = last - 1;
  while (true) {
    while (i <= j && *i < *first) ++i;
    while (i <= j && *first < *j) --j;
    if (i >= j) break;
    std::iter_swap(i, j);
    ++i;
    --j;
  }
  std::iter_swap(first, j);
  return j;
}

}  // namespace detail

// Quicksort with the rule's pivot, recursing into the smaller part.
template <class It>
void quicksort(It first, It last, pivot rule) {
  while (last - first > 1) {
    It const p = detail::partition(first, last, rule);
    if (p - first < last - p) {
      quicksort(first, p, rule);
      first = p + 1;
    } else {
      quicksort(p + 1, last, rule);
      last = p;
    }
  }
}

// Quickselect: puts the element of rank nth in its place.
template <class It>
void quickselect(It first, It nth, It last, pivot rule) {
  while (last - first > 1) {
    It const p = detail::partition(first, last, rule);
    if (p == nth) return;
    if (nth < p)
      last = p;
    else
      first = p + 1;
  }
}

}  // namespace textbook

#endif  // COUNTERS_TESTS_TEXTBOOK_SORTS_HPP
