#ifndef COUNTERS_SRC_FIT_ELIMINATION_HPP
#define COUNTERS_SRC_FIT_ELIMINATION_HPP

// Gaussian elimination over exact numbers: rationals, or residues modulo a
// prime.

#include "fit_numbers.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace counters::detail::fitting {

// Rows reduced against each other as they are added: whether a new row is
// independent of those held.
template <class Number>
class echelon {
 public:
  explicit echelon(std::size_t width) : width_(width) {}

  bool add(std::vector<Number> row) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      std::size_t const p = pivots_[r];
      if (is_zero(row[p])) continue;
      Number const factor = row[p] / rows_[r][p];
      for (std::size_t j = 0; j < width_; ++j) row[j] -= factor * rows_[r][j];
    }
    std::size_t pivot = 0;
    while (pivot < width_ && is_zero(row[pivot])) ++pivot;
    if (pivot == width_) return false;
    rows_.push_back(std::move(row));
    pivots_.push_back(pivot);
    return true;
  }

  std::size_t rank() const noexcept { return rows_.size(); }

 private:
  std::size_t width_;
  std::vector<std::vector<Number>> rows_;
  std::vector<std::size_t> pivots_;
};

// Solves k equations in k unknowns, each row its coefficients followed by its
// right-hand side, by Gauss-Jordan elimination. REQUIRES: independent rows.
template <class Number>
std::vector<Number> solve(std::vector<std::vector<Number>> a) {
  std::size_t const k = a.size();
  for (std::size_t col = 0; col < k; ++col) {
    std::size_t pivot = col;
    while (is_zero(a[pivot][col])) ++pivot;
    std::swap(a[pivot], a[col]);
    for (std::size_t row = 0; row < k; ++row) {
      if (row == col || is_zero(a[row][col])) continue;
      Number const factor = a[row][col] / a[col][col];
      for (std::size_t j = col; j <= k; ++j) a[row][j] -= factor * a[col][j];
    }
  }
  std::vector<Number> x(k);
  for (std::size_t i = 0; i < k; ++i) x[i] = a[i][k] / a[i][i];
  return x;
}

}  // namespace counters::detail::fitting

#endif  // COUNTERS_SRC_FIT_ELIMINATION_HPP
