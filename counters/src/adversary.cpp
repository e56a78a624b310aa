#include <counters/adversary.hpp>

#include <counters/detail/precondition.hpp>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace counters {

namespace {

std::size_t popcount(std::uint64_t x) noexcept {
#if defined(__GNUC__)
  return static_cast<std::size_t>(__builtin_popcountll(x));
#else
  std::size_t count = 0;
  for (; x != 0; x &= x - 1) ++count;
  return count;
#endif
}

std::size_t lowest_bit(std::uint64_t x) noexcept {
#if defined(__GNUC__)
  return static_cast<std::size_t>(__builtin_ctzll(x));
#else
  std::size_t at = 0;
  while ((x & 1u) == 0) {
    x >>= 1;
    ++at;
  }
  return at;
#endif
}

}  // namespace

comparison_adversary::~comparison_adversary() = default;

lazy_adversary::lazy_adversary(std::size_t n)
    : comparison_adversary(n),
      words_((n + 63) / 64),
      below_(n * words_),
      above_(n * words_),
      below_count_(n),
      above_count_(n) {}

bool lazy_adversary::known(std::size_t x, std::size_t y) const noexcept {
  if (x >= size() || y >= size()) return false;
  return ((above_[x * words_ + y / 64] >> (y % 64)) & 1u) != 0;
}

void lazy_adversary::commit(std::size_t lo, std::size_t hi) {
  // Everything at or below lo goes below everything at or above hi.
  std::vector<std::uint64_t> up(above_.begin() + static_cast<std::ptrdiff_t>(hi * words_),
                                above_.begin() + static_cast<std::ptrdiff_t>((hi + 1) * words_));
  std::vector<std::uint64_t> down(below_.begin() + static_cast<std::ptrdiff_t>(lo * words_),
                                  below_.begin() + static_cast<std::ptrdiff_t>((lo + 1) * words_));
  up[hi / 64] |= std::uint64_t{1} << (hi % 64);
  down[lo / 64] |= std::uint64_t{1} << (lo % 64);
  auto const merge = [this](std::vector<std::uint64_t>& matrix, std::size_t row,
                            std::vector<std::uint64_t> const& bits) {
    std::size_t added = 0;
    std::uint64_t* into = matrix.data() + row * words_;
    for (std::size_t w = 0; w < words_; ++w) {
      std::uint64_t const fresh = bits[w] & ~into[w];
      if (fresh == 0) continue;
      into[w] |= fresh;
      added += popcount(fresh);
    }
    return added;
  };
  auto const each = [this](std::vector<std::uint64_t> const& bits, auto f) {
    for (std::size_t w = 0; w < words_; ++w)
      for (std::uint64_t b = bits[w]; b != 0; b &= b - 1) f(w * 64 + lowest_bit(b));
  };
  each(down, [&](std::size_t u) { above_count_[u] += merge(above_, u, up); });
  each(up, [&](std::size_t v) { below_count_[v] += merge(below_, v, down); });
}

void lazy_adversary::relate(std::size_t lo, std::size_t hi) {
  if (lo >= size() || hi >= size() || lo == hi)
    throw std::invalid_argument("lazy_adversary::relate: " + std::to_string(lo) + " < " +
                                std::to_string(hi) + " is not a relation of two of its " +
                                std::to_string(size()) + " elements");
  if (known(hi, lo))
    throw std::invalid_argument("lazy_adversary::relate: " + std::to_string(hi) + " < " +
                                std::to_string(lo) + " is committed already");
  if (!known(lo, hi)) commit(lo, hi);
}

bool lazy_adversary::less(std::size_t x, std::size_t y) {
  detail::expects(x < size() && y < size(), "lazy_adversary::less", "x < size() and y < size()");
  answered();
  if (x == y) return false;
  if (known(x, y)) return true;
  if (known(y, x)) return false;
  // The rank each is known to have at least, as a fraction: the one placed
  // lower is declared the smaller, which splits the orders still open
  // about evenly.
  auto const rank = [this](std::size_t i) {
    return (static_cast<double>(below_count_[i]) + 1) /
           (static_cast<double>(below_count_[i] + above_count_[i]) + 2);
  };
  double const rx = rank(x);
  double const ry = rank(y);
  bool const x_less = rx < ry || (!(ry < rx) && x < y);
  if (x_less)
    commit(x, y);
  else
    commit(y, x);
  return x_less;
}

std::vector<std::uint64_t> lazy_adversary::values() const {
  // Fewer elements below is smaller: an element above another has that one
  // and all below it below it too, so this order extends every commitment.
  std::vector<std::size_t> order(size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return below_count_[a] < below_count_[b];
  });
  std::vector<std::uint64_t> value(size());
  for (std::size_t r = 0; r < order.size(); ++r) value[order[r]] = r;
  return value;
}

quicksort_killer::quicksort_killer(std::size_t n)
    : comparison_adversary(n), value_(n, n), gas_(n) {}

bool quicksort_killer::less(std::size_t x, std::size_t y) {
  detail::expects(x < size() && y < size(), "quicksort_killer::less", "x < size() and y < size()");
  answered();
  std::uint64_t& vx = value_[x];
  std::uint64_t& vy = value_[y];
  if (vx == gas_ && vy == gas_) {
    if (x == candidate_)
      vx = frozen_++;
    else
      vy = frozen_++;
  }
  if (vx == gas_)
    candidate_ = x;
  else if (vy == gas_)
    candidate_ = y;
  return vx < vy;
}

std::vector<std::uint64_t> quicksort_killer::values() const {
  // Gas is above every frozen value, and no two gas elements were ever
  // compared: any order among them gives the same answers.
  std::vector<std::uint64_t> value = value_;
  std::uint64_t next = frozen_;
  for (std::uint64_t& v : value)
    if (v == gas_) v = next++;
  return value;
}

}  // namespace counters
