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

fitter::fitter(std::vector<sample> samples, std::vector<term> const& terms, std::size_t series_size)
    : samples_(std::move(samples)), series_size_(series_size) {
  for (std::size_t t = 0; t < terms.size(); ++t) {
    term const& source = terms[t];
    term_id const id = term_access::id(source);
    column c{&source, id == term_id::named ? 100 + static_cast<int>(t) : static_cast<int>(id), {}, {}, {}, true};
    for (sample const& point : samples_) {
      long double const rounded = rounded_value(source, point.size);
      std::optional<big> exact = exact_value(source, point.size);
      if (exact && id == term_id::named) check_agreement(source, point.size, *exact, rounded);
      c.defined = c.defined && std::isfinite(rounded);
      c.rounded.push_back(rounded);
      c.residues.push_back(exact ? residue(*exact) : residue());
      c.exact.push_back(std::move(exact));
    }
    columns_.push_back(std::move(c));
  }
  for (sample const& point : samples_) count_residues_.push_back(residue(big(point.count)));
}

std::optional<law> fitter::exact_fit(form const& f) const {
  std::size_t const k = f.size();
  std::size_t const m = samples_.size();
  // Every run the law may claim holds the last `least` points.
  std::size_t const least = std::max(2 * k, (series_size_ + 1) / 2);
  if (m < least) return std::nullopt;
  for (std::size_t i = m - least; i < m; ++i)
    if (!has_exact(f, i)) return std::nullopt;
  if (!may_be_exact(f, m - least)) return std::nullopt;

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

  std::size_t start = m;
  while (start > 0 && has_exact(f, start - 1) && follows(f, x, start - 1)) --start;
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

least_squares_fit fitter::least_squares(form const& f, std::size_t first) const {
  std::size_t const k = f.size();
  std::size_t const m = samples_.size() - first;
  std::vector<std::vector<long double>> q(m, std::vector<long double>(k));
  std::vector<long double> y(m);
  for (std::size_t i = 0; i < m; ++i) {
    sample const& point = samples_[first + i];
    long double const weight = 1.0L / relative_to(point.count);
    for (std::size_t j = 0; j < k; ++j) q[i][j] = columns_[f[j]].rounded[first + i] * weight;
    y[i] = static_cast<long double>(point.count) * weight;
  }
  std::vector<long double> scale(k, 1);
  for (std::size_t j = 0; j < k; ++j) {
    long double largest = 0;
    for (auto const& row : q) largest = std::max(largest, std::fabs(row[j]));
    if (largest > 0) scale[j] = largest;
    for (auto& row : q) row[j] /= scale[j];
  }
  std::vector<std::vector<long double>> r(k, std::vector<long double>(k));
  for (std::size_t j = 0; j < k; ++j) {
    // Twice, so that what rounding leaves of earlier columns is removed too.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < j; ++i) {
        long double dot = 0;
        for (auto const& row : q) dot += row[i] * row[j];
        r[i][j] += dot;
        for (auto& row : q) row[j] -= dot * row[i];
      }
    }
    long double norm = 0;
    for (auto const& row : q) norm += row[j] * row[j];
    norm = std::sqrt(norm);
    // What is left of a column that earlier ones already span is rounding:
    // its term gets no share.
    if (norm < 1e-12L) norm = 0;
    r[j][j] = norm;
    for (auto& row : q) row[j] = norm > 0 ? row[j] / norm : 0;
  }
  std::vector<long double> z(k);
  for (std::size_t j = 0; j < k; ++j)
    for (std::size_t i = 0; i < m; ++i) z[j] += q[i][j] * y[i];
  std::vector<long double> x(k);
  for (std::size_t j = k; j-- > 0;) {
    long double value = z[j];
    for (std::size_t i = j + 1; i < k; ++i) value -= r[j][i] * x[i];
    x[j] = r[j][j] > 0 ? value / r[j][j] : 0;
  }
  // A term whose share of every (relative) point lies below rounding is
  // rounding: drop it rather than print "3e-19 n^2".
  for (std::size_t j = 0; j < k; ++j) x[j] = std::fabs(x[j]) < 1e-12L ? 0 : x[j] / scale[j];

  long double largest = 0;
  for (std::size_t i = first; i < samples_.size(); ++i) {
    long double value = 0;
    for (std::size_t j = 0; j < k; ++j) value += x[j] * columns_[f[j]].rounded[i];
    auto const count = static_cast<long double>(samples_[i].count);
    largest = std::max(largest, std::fabs(value - count) / relative_to(samples_[i].count));
  }
  return {std::move(x), largest};
}

law fitter::least_squares_law(form const& f, least_squares_fit const& fitted, double tolerance,
                              std::size_t first) const {
  law result =
      empty_law(f, fitted.error <= tolerance ? law_verdict::least_squares : law_verdict::no_law_fits, first);
  for (long double coefficient : fitted.coefficients) result.coefficients.push_back(static_cast<double>(coefficient));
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

void fitter::check_agreement(term const& t, std::uint64_t n, big const& exact, long double rounded) {
  long double const value = static_cast<long double>(exact);
  long double const magnitude = std::max(1.0L, std::fabs(value));
  if (!(std::fabs(value - rounded) <= 1e-9L * magnitude))
    throw std::invalid_argument("fit: the term \"" + t.name() + "\" has the exact value " + exact.str() +
                                " at size " + std::to_string(n) + " but the rounded value " +
                                number_text(rounded, 17));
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
