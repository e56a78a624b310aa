#ifndef COUNTERS_SRC_FIT_FITTER_HPP
#define COUNTERS_SRC_FIT_FITTER_HPP

// The fitter: the terms' values over the points of a sweep, and the law of a
// form over them, exact (solved in rationals, screened modulo a prime) or by
// least squares.

#include "fit_elimination.hpp"
#include "fit_numbers.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace counters::detail::fitting {

// One term over the points of a sweep.
struct column {
  term const* source;
  // Growth order: the built-in terms by their id, the caller's after them.
  int rank;
  std::vector<long double> rounded;
  // Weighted by the counts (each relative to itself) and scaled to at most
  // 1 in magnitude: what least squares reads.
  std::vector<real> scaled;
  bool defined;  // rounded is finite at every point
};

// A form: indices of columns, highest term first.
using form = std::vector<std::size_t>;

struct least_squares_fit {
  std::vector<real> coefficients;
  real error;
};

// The laws of forms of the given terms over a series of points. An exact
// law must hold on half of series_size points at least: the size of the
// whole series, of which these points may be a part (those on which a form's
// terms are defined).
class fitter {
 public:
  fitter(std::vector<data_point> samples, std::vector<term> const& terms, std::size_t series_size);

  std::vector<data_point> const& samples() const noexcept { return samples_; }
  std::vector<column> const& columns() const noexcept { return columns_; }

  // The least-squares laws of a form over the points from each start on,
  // for every start, from one pass: by Givens rotations, adding the points
  // one by one from the last, solved after each. What the search over forms
  // reads first, and cheap next to solving each start on its own:
  // - residuals[s]: the least sum of squared relative errors of any law of
  //   the form from point s on; the largest relative error of the
  //   least-squares law over m points is at least sqrt(residuals / m), and an
  //   exact law leaves none;
  // - coefficients[s * k ...]: that law, for the starts up to the middle
  //   only, unless spanned[s] (some column is spanned by the ones before it
  //   there).
  struct suffix {
    std::vector<real> residuals;
    std::vector<real> coefficients;
    std::vector<char> spanned;
  };
  // Without coefficients the pass solves nothing: the residuals are all an
  // exact law is screened with; from `first` on only, those from there on.
  // REQUIRES: every term of the form defined at every point.
  suffix suffix_fits(form const& f, bool with_coefficients = true, std::size_t first = 0) const;

  // Every column defined at every point: the form of them all fits no worse
  // than any form on these points, so its residuals bound theirs from below.
  form every_column() const;

  // Whether the residuals of a form (or every column's, which bound every
  // form's) leave room for an exact law: one holds the last least_run(1)
  // points at least, and leaves no residual there.
  bool may_hold_exact(std::vector<real> const& residuals) const;
  // The first point whose residual may_hold_exact reads.
  std::size_t screened_from() const;
  // may_hold_exact over some points of the run only, for every column: a
  // screen that costs a few dozen rotations, whatever the sweep's size.
  bool sample_may_hold_exact(form const& f) const;

  // How many of the last points every exact law of k terms holds: two per
  // term, half of the series, and every point from the last one at n / 4
  // or below on, n the largest size (the last two doublings: half of the
  // sizes of a dense sweep lie within one doubling, where ceil(log2 n) is a
  // constant and n ceil(log2 n) passes for a line).
  std::size_t least_run(std::size_t k) const;

  // The exact law of the form over the longest run of points that ends with
  // the last one, when that run holds two points per term at least and half
  // of the points, and every coefficient is pinned down by the run even
  // with any one point left out. Through as many points as terms any curve
  // passes; with one spare, one of the many forms would match small counts
  // by chance; and a step term such as floor(log2 n) that changes at one
  // point of the run only would absorb whatever was counted there.
  // residuals are the form's suffix_fits' residuals: a form that leaves
  // more than rounding over the points every run holds is not solved at
  // all. Only a law that holds from below the size `before` on is looked for
  // (a law found already holds from there).
  std::optional<law> exact_fit(
      form const& f, std::vector<real> const& residuals,
      std::uint64_t before = std::numeric_limits<std::uint64_t>::max()) const;

  // Least squares over the points from first on, of the errors relative to
  // the counts (a sweep spans decades; plain least squares would fit the
  // largest sizes and leave the small ones far off), by a QR factorisation
  // (Givens rotations of columns scaled to at most 1): the normal equations
  // would square a condition number that n^3 over a few decades already
  // makes large. REQUIRES: every term of the form defined at every point.
  least_squares_fit least_squares(form const& f, std::size_t first = 0) const;
  // The same, read from the form's suffix_fits where they hold it.
  least_squares_fit least_squares(form const& f, suffix const& fits, std::size_t first) const;

  // The law of a least-squares fit of the form over the points from first
  // on: within the tolerance, or the closest candidate when no law fits.
  law least_squares_law(form const& f, least_squares_fit const& fitted, double tolerance,
                        std::size_t first = 0) const;

  // A law of the form over the points from first on, with the verdict and
  // no coefficients yet.
  law empty_law(form const& f, law_verdict verdict, std::size_t first = 0) const;

 private:
  // The QR factorisation of the weighted, scaled points of a form from one
  // on: the triangle R (row by row), Q^T of the counts, and the largest
  // scaled value of each column over those points; row is room to work.
  struct triangle {
    std::vector<real> r;
    std::vector<real> z;
    std::vector<real> largest;
    std::vector<real> row;
  };

  // Factorises the points of the form from first on into t, adding them one
  // by one from the last; fits (where given) gets the law from each point on.
  void rotate(form const& f, std::size_t first, triangle& t, suffix* fits) const;
  // Rotates t.row (k columns) with its weighted count y into the triangle;
  // returns what is left of y, the row's share of the residual.
  static real rotate_row(std::size_t k, real y, triangle& t);

  // The least-squares law of the triangle into x (k coefficients); false
  // when a column is spanned by the ones before it.
  bool solve_triangle(form const& f, triangle const& t, real* x) const;

  // Whether residuals[i] is no more than rounding leaves of an exact law.
  bool leaves_no_residual(std::vector<real> const& residuals, std::size_t i) const;

  // The largest relative error of the law x of the form from point first on.
  real largest_error(form const& f, std::vector<real> const& x, std::size_t first) const;

  // A caller's exact and rounded values must agree, or the laws would be
  // checked against one function and fitted to another.
  static void check_agreement(term const& t, std::uint64_t n, big const& exact,
                              long double rounded);

  bool has_exact(form const& f, std::size_t i) const {
    return std::all_of(f.begin(), f.end(), [&](std::size_t c) { return exact_[c][i].has_value(); });
  }

  // Computes the exact values and their residues, the first time an exact
  // law is looked for: most series are ruled out by their rounded values
  // alone, and the exact ones of thousands of sizes cost more than all the
  // rest of a fit.
  void ready_exact() const;

  // The exact values of the form's terms at point i, and its count when
  // with_count. REQUIRES: has_exact(f, i).
  template <class Number>
  std::vector<Number> row(form const& f, std::size_t i, bool with_count) const {
    std::vector<Number> values;
    for (std::size_t c : f) {
      if constexpr (std::is_same_v<Number, residue>)
        values.push_back(residues_[c][i]);
      else
        values.emplace_back(*exact_[c][i]);
    }
    if (with_count) {
      if constexpr (std::is_same_v<Number, residue>)
        values.push_back(count_residues_[i]);
      else
        values.emplace_back(samples_[i].count);
    }
    return values;
  }

  // Whether the law x of the form reproduces the count at point i.
  template <class Number>
  bool follows(form const& f, std::vector<Number> const& x, std::size_t i) const {
    std::vector<Number> const values = row<Number>(f, i, true);
    Number sum{};
    for (std::size_t j = 0; j < x.size(); ++j) sum += x[j] * values[j];
    return sum == values.back();
  }

  // Whether the points from start on, all but skipped, determine a law of
  // the form. Modulo the prime a rank can only come out lower.
  template <class Number>
  bool full_rank_without(form const& f, std::size_t start, std::size_t skipped) const {
    echelon<Number> rows(f.size());
    for (std::size_t i = start; i < samples_.size() && rows.rank() < f.size(); ++i)
      if (i != skipped) rows.add(row<Number>(f, i, false));
    return rows.rank() == f.size();
  }

  // False only when the form certainly has no exact law over the points from
  // first on (which every run it may claim holds): solved modulo the prime
  // from independent rows among them and checked at all of them. Rows that
  // are not independent modulo the prime prove nothing.
  bool may_be_exact(form const& f, std::size_t first) const;

  std::vector<data_point> samples_;
  std::size_t series_size_;
  std::vector<column> columns_;
  // Per column and point, the exact value and its residue (meaningful
  // where there is an exact value); per point the count's residue. Made by
  // ready_exact.
  mutable std::vector<std::vector<std::optional<big>>> exact_;
  mutable std::vector<std::vector<residue>> residues_;
  mutable std::vector<residue> count_residues_;
  // Per point: 1 / the count's magnitude (1 for 0), the count times it, and
  // the sums of its square from each point on.
  std::vector<real> weights_;
  std::vector<real> weighted_counts_;
  std::vector<real> counts_squared_;
  // Per column: the largest weighted value of its term, which Givens
  // rotations divide by so that every column is of the same scale.
  std::vector<real> column_scales_;
  // Room for rotate, reused: a fitter serves one fit on one thread.
  mutable triangle work_;
};

}  // namespace counters::detail::fitting

#endif  // COUNTERS_SRC_FIT_FITTER_HPP
