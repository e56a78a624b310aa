// The fitter's exact and least-squares laws of one form.

#include "fit_fitter.hpp"
#include "fit_terms.hpp"
#include "fit_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters::detail::fitting {

namespace {

// What an error at a point is relative to: the count, or 1 where the count
// is 0 (counts are integers, so an error below 1 there is below one count).
long double relative_to(std::int64_t count) {
  long double const magnitude = std::fabs(static_cast<long double>(count));
  return magnitude < 1 ? 1.0L : magnitude;
}

}  // namespace

fitter::fitter(std::vector<data_point> samples, std::vector<term> const& terms,
               std::size_t series_size)
    : samples_(std::move(samples)), series_size_(series_size) {
  for (std::size_t t = 0; t < terms.size(); ++t) {
    term const& source = terms[t];
    term_id const id = term_access::id(source);
    column c{&source,
             id == term_id::named ? 100 + static_cast<int>(t) : static_cast<int>(id),
             {},
             {},
             true};
    c.rounded.reserve(samples_.size());
    for (data_point const& point : samples_) {
      long double const rounded = rounded_value(source, point.size);
      // A caller's exact values are checked at once, whether or not an
      // exact law is looked for.
      if (id == term_id::named)
        if (std::optional<big> const exact = exact_value(source, point.size))
          check_agreement(source, point.size, *exact, rounded);
      c.defined = c.defined && std::isfinite(rounded);
      c.rounded.push_back(rounded);
    }
    columns_.push_back(std::move(c));
  }
  weights_.reserve(samples_.size());
  weighted_counts_.reserve(samples_.size());
  for (data_point const& point : samples_) {
    weights_.push_back(static_cast<real>(1 / relative_to(point.count)));
    weighted_counts_.push_back(static_cast<real>(point.count) * weights_.back());
  }
  counts_squared_.assign(samples_.size() + 1, 0);
  for (std::size_t i = samples_.size(); i-- > 0;)
    counts_squared_[i] = counts_squared_[i + 1] + weighted_counts_[i] * weighted_counts_[i];
  for (column& c : columns_) {
    c.scaled.resize(samples_.size());
    real largest = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      c.scaled[i] = static_cast<real>(c.rounded[i]) * weights_[i];
      if (std::isfinite(c.scaled[i])) largest = std::max(largest, std::fabs(c.scaled[i]));
    }
    column_scales_.push_back(largest > 0 ? largest : 1);
    real const inverse = 1 / column_scales_.back();
    for (real& value : c.scaled) value *= inverse;
  }
}

void fitter::rotate(form const& f, std::size_t first, triangle& t, suffix* fits) const {
  std::size_t const k = f.size();
  t.r.assign(k * k, 0);
  t.z.assign(k, 0);
  t.largest.assign(k, 0);
  t.row.resize(k);
  real sum = 0;
  for (std::size_t i = samples_.size(); i-- > first;) {
    for (std::size_t j = 0; j < k; ++j) {
      t.row[j] = columns_[f[j]].scaled[i];
      t.largest[j] = std::max(t.largest[j], std::fabs(t.row[j]));
    }
    real const y = rotate_row(k, weighted_counts_[i], t);
    sum += y * y;
    if (fits != nullptr) {
      fits->residuals[i] = sum;
      if (i < fits->spanned.size())
        fits->spanned[i] = !solve_triangle(f, t, &fits->coefficients[i * k]);
    }
  }
}

real fitter::rotate_row(std::size_t k, real y, triangle& t) {
  // Rotates the row into the triangle, one column at a time; what is left
  // of its count is its share of the residual.
  for (std::size_t j = 0; j < k; ++j) {
    if (t.row[j] == 0) continue;
    real& pivot = t.r[j * k + j];
    real const h = std::sqrt(pivot * pivot + t.row[j] * t.row[j]);
    real const inverse = 1 / h;
    real const c = pivot * inverse;
    real const s = t.row[j] * inverse;
    pivot = h;
    for (std::size_t l = j + 1; l < k; ++l) {
      real const above = t.r[j * k + l];
      t.r[j * k + l] = c * above + s * t.row[l];
      t.row[l] = c * t.row[l] - s * above;
    }
    real const above = t.z[j];
    t.z[j] = c * above + s * y;
    y = c * y - s * above;
  }
  return y;
}

bool fitter::sample_may_hold_exact(form const& f) const {
  // Some 64 points spread over the run every exact law holds: where no law
  // of all the columns passes through them, none of any form passes through
  // the whole run.
  std::size_t const least = least_run(1);
  std::size_t const m = samples_.size();
  if (m < least) return false;
  std::size_t const stride = std::max<std::size_t>(1, least / 64);
  std::size_t const k = f.size();
  triangle& t = work_;
  t.r.assign(k * k, 0);
  t.z.assign(k, 0);
  t.largest.assign(k, 0);
  t.row.resize(k);
  real sum = 0;
  real counts = 0;
  for (std::size_t i = m; i-- > m - least;) {
    if ((m - 1 - i) % stride != 0 && i != m - least) continue;
    for (std::size_t j = 0; j < k; ++j) t.row[j] = columns_[f[j]].scaled[i];
    real const y = rotate_row(k, weighted_counts_[i], t);
    sum += y * y;
    counts += weighted_counts_[i] * weighted_counts_[i];
  }
  return sum <= real(1e-12) * counts;
}

bool fitter::solve_triangle(form const& f, triangle const& t, real* x) const {
  std::size_t const k = f.size();
  // A column that the ones before it span but for rounding (what is left of
  // it below 10^-12 of its largest value over these points) has no share of
  // its own to solve for.
  for (std::size_t j = 0; j < k; ++j) {
    real const pivot = std::fabs(t.r[j * k + j]);
    if (!(pivot > 0 && pivot >= real(1e-12) * t.largest[j])) return false;
  }
  for (std::size_t j = k; j-- > 0;) {
    real value = t.z[j];
    for (std::size_t l = j + 1; l < k; ++l) value -= t.r[j * k + l] * x[l];
    x[j] = value / t.r[j * k + j];
  }
  // A term whose share of every (relative) point lies below rounding is
  // rounding: drop it rather than print "3e-19 n^2". (In the scale of the
  // columns: x[l] above is still scaled when x[j] is computed.)
  for (std::size_t j = 0; j < k; ++j)
    x[j] = std::fabs(x[j] * t.largest[j]) < real(1e-12) ? 0 : x[j] / column_scales_[f[j]];
  return true;
}

form fitter::every_column() const {
  form all;
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].defined) all.push_back(c);
  return all;
}

std::size_t fitter::least_run(std::size_t k) const {
  std::size_t least = std::max(2 * k, (series_size_ + 1) / 2);
  std::uint64_t const quarter = samples_.back().size / 4;
  auto const above =
      std::upper_bound(samples_.begin(), samples_.end(), quarter,
                       [](std::uint64_t n, data_point const& p) { return n < p.size; });
  if (above != samples_.begin())
    least = std::max(least, static_cast<std::size_t>(samples_.end() - above) + 1);
  return least;
}

std::size_t fitter::screened_from() const {
  std::size_t const least = least_run(1);
  return samples_.size() >= least ? samples_.size() - least : 0;
}

bool fitter::may_hold_exact(std::vector<real> const& residuals) const {
  std::size_t const least = least_run(1);
  return samples_.size() >= least && leaves_no_residual(residuals, samples_.size() - least);
}

bool fitter::leaves_no_residual(std::vector<real> const& residuals, std::size_t i) const {
  // An exact law leaves no residual, and one greater than rounding can leave
  // rules a form out before any exact arithmetic. Rounding leaves about
  // 10^-16 of the counts times the condition number of the form's columns:
  // below the bound (10^-6, squared here) for any form but one whose columns
  // are dependent to within 10^-10. (Every column together may be dependent
  // outright, as the three log terms are at powers of two; rotations then
  // leave the residual of the columns' span, as rounding allows.)
  return residuals[i] <= real(1e-12) * counts_squared_[i];
}

fitter::suffix fitter::suffix_fits(form const& f, bool with_coefficients, std::size_t first) const {
  // Laws from a later point than the middle are never asked for: every law
  // holds on half of the sizes at least.
  std::size_t const solved = with_coefficients ? samples_.size() / 2 + 1 : 0;
  // Built at their sizes rather than resized: g++ 12 at -O3 in C++20 sees a
  // null pointer that cannot be there in resize's construction.
  suffix fits{std::vector<real>(samples_.size()), std::vector<real>(solved * f.size()),
              std::vector<char>(solved)};
  rotate(f, with_coefficients ? 0 : first, work_, &fits);
  return fits;
}

void fitter::ready_exact() const {
  if (!exact_.empty() || columns_.empty()) return;
  exact_.resize(columns_.size());
  residues_.resize(columns_.size());
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    exact_[c].reserve(samples_.size());
    residues_[c].reserve(samples_.size());
    for (data_point const& point : samples_) {
      // Most values fit in 64 bits, where their residue is one division.
      std::optional<std::int64_t> const small = exact_small(*columns_[c].source, point.size);
      if (small && *small >= 0) {
        residues_[c].push_back(residue(static_cast<std::uint64_t>(*small)));
        exact_[c].emplace_back(*small);
        continue;
      }
      std::optional<big> exact = exact_value(*columns_[c].source, point.size);
      residues_[c].push_back(exact ? residue(*exact) : residue());
      exact_[c].push_back(std::move(exact));
    }
  }
  count_residues_.reserve(samples_.size());
  for (data_point const& point : samples_)
    count_residues_.push_back(point.count < 0 ? residue(big(point.count))
                                              : residue(static_cast<std::uint64_t>(point.count)));
}

std::optional<law> fitter::exact_fit(form const& f, std::vector<real> const& residuals,
                                     std::uint64_t before) const {
  std::size_t const k = f.size();
  std::size_t const m = samples_.size();
  // Every run the law may claim holds the last `least` points, and the last
  // point below the size `before`, from which on it must hold to beat a law
  // found already.
  std::size_t const least = least_run(k);
  auto const below =
      static_cast<std::size_t>(std::find_if(samples_.begin(), samples_.end(),
                                            [&](data_point const& p) { return p.size >= before; }) -
                               samples_.begin());
  if (m < least || below == 0) return std::nullopt;
  std::size_t const held = std::min(m - least, below - 1);
  if (!leaves_no_residual(residuals, held)) return std::nullopt;
  ready_exact();
  for (std::size_t i = held; i < m; ++i)
    if (!has_exact(f, i)) return std::nullopt;
  if (!may_be_exact(f, held)) return std::nullopt;

  // The law is determined by the first k independent rows from the end;
  // every point from the earliest of them on must follow it.
  echelon<exact_number> basis(k);
  std::vector<std::size_t> chosen;
  std::size_t determined = m;
  while (basis.rank() < k && determined > 0 && has_exact(f, determined - 1)) {
    --determined;
    if (basis.add(row<exact_number>(f, determined, false))) chosen.push_back(determined);
  }
  if (basis.rank() < k) return std::nullopt;
  std::vector<std::vector<exact_number>> system;
  for (std::size_t i : chosen) system.push_back(row<exact_number>(f, i, true));
  std::vector<exact_number> const x = solve(std::move(system));

  // The coefficients over one denominator: every point is then checked in
  // integers, without the rationals' reductions.
  big common = 1;
  for (exact_number const& c : x) {
    big const d = boost::multiprecision::denominator(c);
    common = common / gcd(common, d) * d;
  }
  std::vector<big> numerators;
  for (exact_number const& c : x)
    numerators.push_back(boost::multiprecision::numerator(c) *
                         (common / boost::multiprecision::denominator(c)));
  auto const follows_at = [&](std::size_t i) {
    big sum = 0;
    for (std::size_t j = 0; j < k; ++j) sum += numerators[j] * *exact_[f[j]][i];
    return sum == common * samples_[i].count;
  };
  std::size_t start = m;
  while (start > 0 && has_exact(f, start - 1) && follows_at(start - 1)) --start;
  if (start > determined || m - start < least) return std::nullopt;
  for (std::size_t i : chosen)
    if (!full_rank_without<residue>(f, start, i) && !full_rank_without<exact_number>(f, start, i))
      return std::nullopt;

  law result = empty_law(f, law_verdict::exact);
  for (exact_number const& coefficient : x) {
    big const numerator = boost::multiprecision::numerator(coefficient);
    big const denominator = boost::multiprecision::denominator(coefficient);
    // A coefficient wider than the light fraction holds is not presented
    // as exact; no law found in counts comes near.
    if (!fits_64_bits(numerator) || !fits_64_bits(denominator)) return std::nullopt;
    result.exact_coefficients.emplace_back(static_cast<std::int64_t>(numerator),
                                           static_cast<std::int64_t>(denominator));
    result.coefficients.push_back(result.exact_coefficients.back().value());
  }
  result.from = samples_[start].size;
  return result;
}

least_squares_fit fitter::least_squares(form const& f, suffix const& fits,
                                        std::size_t first) const {
  std::size_t const k = f.size();
  if (first >= fits.spanned.size() || fits.spanned[first]) return least_squares(f, first);
  auto const x = fits.coefficients.begin() + static_cast<std::ptrdiff_t>(first * k);
  std::vector<real> coefficients(x, x + static_cast<std::ptrdiff_t>(k));
  real const error = largest_error(f, coefficients, first);
  return {std::move(coefficients), error};
}

least_squares_fit fitter::least_squares(form const& f, std::size_t first) const {
  std::size_t const k = f.size();
  rotate(f, first, work_, nullptr);
  std::vector<real> x(k);
  if (!solve_triangle(f, work_, x.data())) {
    // The law of the form without the first column that those before it
    // span, which gets no share.
    for (std::size_t j = 0; j < k; ++j) {
      real const pivot = std::fabs(work_.r[j * k + j]);
      if (pivot > 0 && pivot >= real(1e-12) * work_.largest[j]) continue;
      form without = f;
      without.erase(without.begin() + static_cast<std::ptrdiff_t>(j));
      least_squares_fit fitted =
          without.empty() ? least_squares_fit{{}, 0} : least_squares(without, first);
      fitted.coefficients.insert(fitted.coefficients.begin() + static_cast<std::ptrdiff_t>(j),
                                 real(0));
      if (without.empty()) fitted.error = largest_error(f, fitted.coefficients, first);
      return fitted;
    }
  }
  real const error = largest_error(f, x, first);
  return {std::move(x), error};
}

real fitter::largest_error(form const& f, std::vector<real> const& x, std::size_t first) const {
  long double largest = 0;
  for (std::size_t i = first; i < samples_.size(); ++i) {
    long double value = 0;
    for (std::size_t j = 0; j < f.size(); ++j)
      value += static_cast<long double>(x[j]) * columns_[f[j]].rounded[i];
    auto const count = static_cast<long double>(samples_[i].count);
    largest = std::max(largest, std::fabs(value - count) / relative_to(samples_[i].count));
  }
  return static_cast<real>(largest);
}

law fitter::least_squares_law(form const& f, least_squares_fit const& fitted, double tolerance,
                              std::size_t first) const {
  law result = empty_law(
      f, fitted.error <= tolerance ? law_verdict::least_squares : law_verdict::no_law_fits, first);
  for (real coefficient : fitted.coefficients)
    result.coefficients.push_back(static_cast<double>(coefficient));
  result.largest_relative_error = static_cast<double>(fitted.error);
  return result;
}

law fitter::empty_law(form const& f, law_verdict verdict, std::size_t first) const {
  law result;
  result.verdict = verdict;
  for (std::size_t c : f) result.terms.push_back(*columns_[c].source);
  result.from = samples_[first].size;
  result.sizes = samples_.size() - first;
  return result;
}

void fitter::check_agreement(term const& t, std::uint64_t n, big const& exact,
                             long double rounded) {
  long double const value = static_cast<long double>(exact);
  long double const magnitude = std::max(1.0L, std::fabs(value));
  if (!(std::fabs(value - rounded) <= 1e-9L * magnitude))
    throw std::invalid_argument("fit: the term \"" + t.name() + "\" has the exact value " +
                                exact.str() + " at size " + std::to_string(n) +
                                " but the rounded value " + number_text(rounded, 17));
}

bool fitter::may_be_exact(form const& f, std::size_t first) const {
  std::size_t const k = f.size();
  echelon<residue> basis(k);
  std::vector<std::vector<residue>> system;
  for (std::size_t i = samples_.size(); i-- > first && basis.rank() < k;)
    if (basis.add(row<residue>(f, i, false))) system.push_back(row<residue>(f, i, true));
  if (basis.rank() < k) return true;
  std::vector<residue> const x = solve(std::move(system));
  for (std::size_t i = first; i < samples_.size(); ++i)
    if (!follows(f, x, i)) return false;
  return true;
}

}  // namespace counters::detail::fitting
