#ifndef CONFORMANCE_FORWARD_ONLY_HPP
#define CONFORMANCE_FORWARD_ONLY_HPP

// An iterator that only goes forward, over one that can do more: what the
// algorithms whose bounds depend on the iterator category ("at most N swaps
// otherwise") are called with to reach their forward-iterator code.

#include <iterator>

namespace conformance {

template <class It>
class forward_iterator_over {
 public:
  using iterator_category = std::forward_iterator_tag;
  using iterator_concept = std::forward_iterator_tag;
  using value_type = typename std::iterator_traits<It>::value_type;
  using difference_type = typename std::iterator_traits<It>::difference_type;
  using reference = typename std::iterator_traits<It>::reference;
  using pointer = typename std::iterator_traits<It>::pointer;

  forward_iterator_over() = default;
  explicit forward_iterator_over(It it) : it_(it) {}

  reference operator*() const { return *it_; }
  pointer operator->() const { return &*it_; }
  forward_iterator_over& operator++() {
    ++it_;
    return *this;
  }
  forward_iterator_over operator++(int) {
    forward_iterator_over before = *this;
    ++it_;
    return before;
  }
  friend bool operator==(forward_iterator_over const& a, forward_iterator_over const& b) {
    return a.it_ == b.it_;
  }
  friend bool operator!=(forward_iterator_over const& a, forward_iterator_over const& b) {
    return a.it_ != b.it_;
  }

 private:
  It it_{};
};

template <class It>
forward_iterator_over<It> forward_only(It it) {
  return forward_iterator_over<It>(it);
}

static_assert(std::forward_iterator<forward_iterator_over<int*>>);
static_assert(!std::bidirectional_iterator<forward_iterator_over<int*>>);

}  // namespace conformance

#endif  // CONFORMANCE_FORWARD_ONLY_HPP
