#ifndef COUNTERS_ADVERSARY_HPP
#define COUNTERS_ADVERSARY_HPP

// Comparison adversaries: comparators that decide the order of n elements
// while a work compares them, so that no input has to be guessed. The
// elements are told apart by their identities, 0 to n - 1; each answer is
// consistent with every earlier one, and when the work is done the
// adversary gives values, one per identity, on which a plain run of a
// deterministic work makes the same comparisons with the same answers: the
// input it forced.
//
//   counters::quicksort_killer killer(n);
//   std::vector<counters::decided> v;
//   for (std::size_t i = 0; i < n; ++i) v.emplace_back(i, killer);
//   my_quicksort(v.begin(), v.end());        // compares through the killer
//   std::vector<std::uint64_t> const input = killer.values();
//
// Two are here. lazy_adversary keeps what it has answered closed under
// transitivity and answers every open question the way that leaves the
// most orders open, as far as an estimate of each element's rank tells: it
// forces many comparisons out of any comparison-based work (a merge, an
// insertion, a binary search). quicksort_killer leaves elements undecided
// ("gas") until a comparison forces a value on one, and decides a pivot
// candidate as late as it can: any quicksort or quickselect that picks its
// pivots by comparison partitions as badly as it can, and goes quadratic.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace counters {

// A comparator over the identities 0 to size() - 1 that fixes their order
// lazily.
class comparison_adversary {
 public:
  virtual ~comparison_adversary();

  // Whether the element of identity x is below that of identity y,
  // consistently with every answer so far (false when x == y). Counts one
  // comparison.
  // REQUIRES: x < size() and y < size() (checked unless NDEBUG).
  virtual bool less(std::size_t x, std::size_t y) = 0;
  // Whether the two are the same element: they are unequal unless x == y
  // (the order fixed is strict). Counts one comparison.
  bool equal(std::size_t x, std::size_t y) noexcept {
    ++comparisons_;
    return x == y;
  }

  // Values in [0, size()), one per identity, in an order that gives every
  // answer so far: values()[x] < values()[y] wherever less(x, y) answered
  // true. Distinct: a permutation of 0 .. size() - 1.
  virtual std::vector<std::uint64_t> values() const = 0;

  // How many identities there are.
  std::size_t size() const noexcept { return size_; }
  // How many comparisons it has answered.
  std::uint64_t comparisons() const noexcept { return comparisons_; }

 protected:
  // An adversary over the identities 0 to n - 1, with no answer given yet.
  explicit comparison_adversary(std::size_t n) noexcept : size_(n) {}
  // A copy answers on from where the original stands.
  comparison_adversary(comparison_adversary const&) = default;
  comparison_adversary& operator=(comparison_adversary const&) = default;
  // Counts one comparison answered.
  void answered() noexcept { ++comparisons_; }

 private:
  std::size_t size_;
  std::uint64_t comparisons_ = 0;
};

// The adversary that keeps the most orders open: what it has answered,
// closed under transitivity, as two bit matrices of n^2 bits (about n^2 / 4
// bytes), updated on every new answer.
class lazy_adversary final : public comparison_adversary {
 public:
  // An adversary over n elements, nothing committed yet.
  explicit lazy_adversary(std::size_t n);

  // Commits to lo < hi before the work runs, with all that follows: a
  // precondition of the input (sorted halves, a heap) stated in advance.
  // Counts no comparison.
  // REQUIRES: lo, hi < size(), lo != hi, and hi < lo not committed already
  // (else std::invalid_argument).
  void relate(std::size_t lo, std::size_t hi);
  // Whether x < y is committed already (by an answer, a relation or what
  // follows from them).
  bool known(std::size_t x, std::size_t y) const noexcept;

  bool less(std::size_t x, std::size_t y) override;
  std::vector<std::uint64_t> values() const override;

 private:
  void commit(std::size_t lo, std::size_t hi);

  std::size_t words_;
  std::vector<std::uint64_t> below_, above_;
  std::vector<std::size_t> below_count_, above_count_;
};

// McIlroy's adversary against quicksort: every element is "gas" until a
// comparison of two gas elements freezes one of them (the pivot candidate,
// the gas element last compared against a frozen one) at the next value;
// gas is above every frozen value. Constant time per comparison.
class quicksort_killer final : public comparison_adversary {
 public:
  // An adversary over n elements, every one gas.
  explicit quicksort_killer(std::size_t n);

  bool less(std::size_t x, std::size_t y) override;
  // The frozen values; the elements still gas (never compared with another
  // gas element) take the values above them in the order of their
  // identities.
  std::vector<std::uint64_t> values() const override;

 private:
  std::vector<std::uint64_t> value_;
  std::uint64_t gas_;
  std::uint64_t frozen_ = 0;
  std::size_t candidate_ = 0;
};

// An element whose comparisons an adversary answers: what a work is handed,
// in place of its elements, while an adversary decides. It holds an
// identity and the adversary; <, >, <= and >= ask the adversary's less, ==
// and != its equal. Copies and assignments carry both along. A
// default-constructed one has identity 0 and no adversary (comparing two
// such compares their identities).
class decided {
 public:
  decided() noexcept = default;
  // The element of identity, decided by by.
  decided(std::size_t identity, comparison_adversary& by) noexcept
      : identity_(identity), by_(&by) {}

  // Its identity.
  std::size_t identity() const noexcept { return identity_; }

  // The adversary's answers.
  friend bool operator<(decided const& a, decided const& b) { return less(a, b); }
  friend bool operator>(decided const& a, decided const& b) { return less(b, a); }
  friend bool operator<=(decided const& a, decided const& b) { return !less(b, a); }
  friend bool operator>=(decided const& a, decided const& b) { return !less(a, b); }
  friend bool operator==(decided const& a, decided const& b) { return equal(a, b); }
  friend bool operator!=(decided const& a, decided const& b) { return !equal(a, b); }

 private:
  static comparison_adversary* of(decided const& a, decided const& b) noexcept {
    return a.by_ != nullptr ? a.by_ : b.by_;
  }
  static bool less(decided const& a, decided const& b) {
    comparison_adversary* const by = of(a, b);
    return by != nullptr ? by->less(a.identity_, b.identity_) : a.identity_ < b.identity_;
  }
  static bool equal(decided const& a, decided const& b) noexcept {
    comparison_adversary* const by = of(a, b);
    return by != nullptr ? by->equal(a.identity_, b.identity_) : a.identity_ == b.identity_;
  }

  std::size_t identity_ = 0;
  comparison_adversary* by_ = nullptr;
};

}  // namespace counters

#endif  // COUNTERS_ADVERSARY_HPP
