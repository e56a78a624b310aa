#include <counters/fit.hpp>

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

namespace detail {

struct term_access {
  static term_id id(term const& t) noexcept { return t.id_; }
  static term make(term_id id, char const* name) { return term(id, name); }
};

}  // namespace detail

namespace {

using detail::term_id;
// Exact values and coefficients: unbounded, so that every law can be checked
// whatever the sizes (n^3 at n = 2^40 and the eliminations over it are far
// wider than 64 bits).
using big = boost::multiprecision::cpp_int;
using exact_number = boost::multiprecision::cpp_rational;

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

// REQUIRES: n > 0.
unsigned floor_log2(std::uint64_t n) {
  unsigned power = 0;
  for (; n > 1; n >>= 1) ++power;
  return power;
}

// log2(n) when n is a power of two; no other size has an exact log2.
std::optional<unsigned> exact_log2(std::uint64_t n) {
  if (n == 0 || (n & (n - 1)) != 0) return std::nullopt;
  return floor_log2(n);
}

// REQUIRES: n > 0.
unsigned ceil_log2(std::uint64_t n) { return n == 1 ? 0 : floor_log2(n - 1) + 1; }

char const* builtin_name(term_id id) {
  switch (id) {
    case term_id::one: return "1";
    case term_id::log2_n: return "log2 n";
    case term_id::floor_log2_n: return "floor(log2 n)";
    case term_id::ceil_log2_n: return "ceil(log2 n)";
    case term_id::n: return "n";
    case term_id::n_log2_n: return "n log2 n";
    case term_id::n_squared: return "n^2";
    case term_id::n_cubed: return "n^3";
    case term_id::named: break;
  }
  return "";
}

constexpr term_id builtin_ids[] = {term_id::one,        term_id::log2_n, term_id::floor_log2_n,
                                   term_id::ceil_log2_n, term_id::n,      term_id::n_log2_n,
                                   term_id::n_squared,  term_id::n_cubed};

long double builtin_rounded(term_id id, std::uint64_t n) {
  auto const size = static_cast<long double>(n);
  switch (id) {
    case term_id::one: return 1;
    case term_id::log2_n: return n == 0 ? undefined : std::log2(size);
    case term_id::floor_log2_n: return n == 0 ? undefined : floor_log2(n);
    case term_id::ceil_log2_n: return n == 0 ? undefined : ceil_log2(n);
    case term_id::n: return size;
    case term_id::n_log2_n: return n == 0 ? undefined : size * std::log2(size);
    case term_id::n_squared: return size * size;
    case term_id::n_cubed: return size * size * size;
    case term_id::named: break;
  }
  return undefined;
}

std::optional<big> builtin_exact(term_id id, std::uint64_t n) {
  switch (id) {
    case term_id::one: return big(1);
    case term_id::log2_n:
      if (auto const power = exact_log2(n)) return big(*power);
      return std::nullopt;
    case term_id::floor_log2_n:
      if (n == 0) return std::nullopt;
      return big(floor_log2(n));
    case term_id::ceil_log2_n:
      if (n == 0) return std::nullopt;
      return big(ceil_log2(n));
    case term_id::n: return big(n);
    case term_id::n_log2_n:
      if (auto const power = exact_log2(n)) return big(n) * *power;
      return std::nullopt;
    case term_id::n_squared: return big(n) * n;
    case term_id::n_cubed: return big(n) * n * n;
    case term_id::named: break;
  }
  return std::nullopt;
}

// Within 64 bits and not the smallest value, which has no negation there.
bool fits_64_bits(big const& value) {
  return value > std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

long double rounded_value(term const& t, std::uint64_t n) {
  term_id const id = detail::term_access::id(t);
  return id == term_id::named ? static_cast<long double>(t.rounded(n)) : builtin_rounded(id, n);
}

std::optional<big> exact_value(term const& t, std::uint64_t n) {
  term_id const id = detail::term_access::id(t);
  if (id != term_id::named) return builtin_exact(id, n);
  if (auto const value = t.exact(n)) return big(*value);
  return std::nullopt;
}

std::string number_text(long double value, int precision) {
  std::ostringstream out;
  out.precision(precision);
  out << static_cast<double>(value);
  return out.str();
}

// What an error at a point is relative to: the count, or 1 where the count
// is 0 (counts are integers, so an error below 1 there is below one count).
long double relative_to(std::int64_t count) {
  long double const magnitude = std::fabs(static_cast<long double>(count));
  return magnitude < 1 ? 1.0L : magnitude;
}

// Exact laws are screened modulo this prime before they are solved in
// rationals: a rational solution survives the reduction, so a mismatch there
// rules a form out at the cost of a few integer operations. 2^31 - 1: the
// product of two residues fits in 64 bits.
constexpr std::uint64_t prime = 2147483647;

// A number modulo the prime, with what elimination needs.
class residue {
 public:
  residue() = default;
  explicit residue(std::uint64_t value) : value_(value % prime) {}
  explicit residue(big const& value) {
    big r = value % prime;
    if (r < 0) r += prime;
    value_ = static_cast<std::uint64_t>(r);
  }

  friend residue operator+(residue a, residue b) { return residue(a.value_ + b.value_); }
  friend residue operator-(residue a, residue b) { return residue(a.value_ + prime - b.value_); }
  friend residue operator*(residue a, residue b) { return residue(a.value_ * b.value_); }
  // REQUIRES: b is not 0.
  friend residue operator/(residue a, residue b) { return a * b.power(prime - 2); }
  residue& operator+=(residue b) { return *this = *this + b; }
  residue& operator-=(residue b) { return *this = *this - b; }
  friend bool operator==(residue a, residue b) { return a.value_ == b.value_; }
  bool is_zero() const { return value_ == 0; }

 private:
  residue power(std::uint64_t exponent) const {
    residue result(1);
    for (residue base = *this; exponent > 0; exponent >>= 1, base = base * base)
      if (exponent & 1) result = result * base;
    return result;
  }

  std::uint64_t value_ = 0;
};

bool is_zero(residue const& r) { return r.is_zero(); }
bool is_zero(exact_number const& r) { return r == 0; }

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

// One term over the points of a sweep.
struct column {
  term const* source;
  // Growth order: the built-in terms by their id, the caller's after them.
  int rank;
  std::vector<long double> rounded;
  std::vector<std::optional<big>> exact;
  std::vector<residue> residues;  // meaningful where exact
  bool defined;                   // rounded is finite at every point
};

// A form: indices of columns, highest term first.
using form = std::vector<std::size_t>;

struct least_squares_fit {
  std::vector<long double> coefficients;
  long double error;
};

class fitter {
 public:
  fitter(std::vector<sample> const& samples, std::vector<term> const& terms) : samples_(samples) {
    for (std::size_t t = 0; t < terms.size(); ++t) {
      term const& source = terms[t];
      term_id const id = detail::term_access::id(source);
      column c{&source, id == term_id::named ? 100 + static_cast<int>(t) : static_cast<int>(id), {}, {}, {}, true};
      for (sample const& point : samples) {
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
    for (sample const& point : samples) count_residues_.push_back(residue(big(point.count)));
  }

  std::vector<column> const& columns() const noexcept { return columns_; }

  // The exact law of the form over the longest run of points that ends with
  // the last one, when that run holds two points per term at least and half
  // of the points, and every coefficient is pinned down by the run even
  // with any one point left out. Through as many points as terms any curve
  // passes; with one spare, one of the many forms would match small counts
  // by chance; and a step term such as floor(log2 n) that changes at one
  // point of the run only would absorb whatever was counted there.
  std::optional<law> exact_fit(form const& f) const {
    std::size_t const k = f.size();
    std::size_t const m = samples_.size();
    // Every run the law may claim holds the last `least` points.
    std::size_t const least = std::max(2 * k, (m + 1) / 2);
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

  // Least squares over every point, of the errors relative to the counts (a
  // sweep spans decades; plain least squares would fit the largest sizes and
  // leave the small ones far off), by a QR factorisation (modified
  // Gram-Schmidt on columns scaled to at most 1): the normal equations would
  // square a condition number that n^3 over a few decades already makes
  // large. REQUIRES: every term of the form defined at every point.
  least_squares_fit least_squares(form const& f) const {
    std::size_t const k = f.size();
    std::size_t const m = samples_.size();
    std::vector<std::vector<long double>> q(m, std::vector<long double>(k));
    std::vector<long double> y(m);
    for (std::size_t i = 0; i < m; ++i) {
      long double const weight = 1.0L / relative_to(samples_[i].count);
      for (std::size_t j = 0; j < k; ++j) q[i][j] = columns_[f[j]].rounded[i] * weight;
      y[i] = static_cast<long double>(samples_[i].count) * weight;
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
    for (std::size_t i = 0; i < m; ++i) {
      long double value = 0;
      for (std::size_t j = 0; j < k; ++j) value += x[j] * columns_[f[j]].rounded[i];
      auto const count = static_cast<long double>(samples_[i].count);
      largest = std::max(largest, std::fabs(value - count) / relative_to(samples_[i].count));
    }
    return {std::move(x), largest};
  }

  law least_squares_law(form const& f, least_squares_fit const& fitted, double tolerance) const {
    law result = empty_law(f, fitted.error <= tolerance ? law_verdict::least_squares : law_verdict::no_law_fits);
    for (long double coefficient : fitted.coefficients) result.coefficients.push_back(static_cast<double>(coefficient));
    result.largest_relative_error = static_cast<double>(fitted.error);
    return result;
  }

  law empty_law(form const& f, law_verdict verdict) const {
    law result;
    result.verdict = verdict;
    for (std::size_t c : f) result.terms.push_back(*columns_[c].source);
    result.from = samples_.front().size;
    result.sizes = samples_.size();
    return result;
  }

 private:
  // A caller's exact and rounded values must agree, or the laws would be
  // checked against one function and fitted to another.
  static void check_agreement(term const& t, std::uint64_t n, big const& exact, long double rounded) {
    long double const value = static_cast<long double>(exact);
    long double const magnitude = std::max(1.0L, std::fabs(value));
    if (!(std::fabs(value - rounded) <= 1e-9L * magnitude))
      throw std::invalid_argument("fit: the term \"" + t.name() + "\" has the exact value " + exact.str() +
                                  " at size " + std::to_string(n) + " but the rounded value " +
                                  number_text(rounded, 17));
  }

  bool has_exact(form const& f, std::size_t i) const {
    return std::all_of(f.begin(), f.end(), [&](std::size_t c) { return columns_[c].exact[i].has_value(); });
  }

  // The exact values of the form's terms at point i, and its count when
  // with_count. REQUIRES: has_exact(f, i).
  template <class Number>
  std::vector<Number> row(form const& f, std::size_t i, bool with_count) const {
    std::vector<Number> values;
    for (std::size_t c : f) {
      if constexpr (std::is_same_v<Number, residue>)
        values.push_back(columns_[c].residues[i]);
      else
        values.emplace_back(*columns_[c].exact[i]);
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
  bool may_be_exact(form const& f, std::size_t first) const {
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

  std::vector<sample> const& samples_;
  std::vector<column> columns_;
  std::vector<residue> count_residues_;
};

void require_samples(std::vector<sample> const& samples, double tolerance) {
  if (samples.empty()) throw std::invalid_argument("fit: no sizes to fit");
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].size <= samples[i - 1].size)
      throw std::invalid_argument("fit: sizes must be strictly ascending (" + std::to_string(samples[i].size) +
                                  " follows " + std::to_string(samples[i - 1].size) + ")");
  if (!(tolerance >= 0))
    throw std::invalid_argument("fit: the tolerance must be a number of 0 or more, not " +
                                number_text(tolerance, 6));
}

void require_distinct_names(std::vector<term> const& terms) {
  for (auto t = terms.begin(); t != terms.end(); ++t)
    for (auto u = std::next(t); u != terms.end(); ++u)
      if (t->name() == u->name()) throw std::invalid_argument("fit: two terms are named \"" + t->name() + "\"");
}

std::string form_name(std::vector<term> const& terms) {
  std::string name;
  for (term const& t : terms) name += (name.empty() ? "" : " + ") + t.name();
  return name;
}

// Every form of the built-in terms (at most one of the three log terms) and
// of each caller's term with any of them, the simplest first: fewest terms,
// then the built-in terms alone, then log2 n or no log term before
// floor(log2 n) before ceil(log2 n) (steps explain a count only where smooth
// terms cannot: 7, 14, 21 at n = 3, 6, 9 is 7/3 n, though also
// 7 floor(log2 n)), then slowest growth, compared from the highest term down.
std::vector<form> automatic_forms(std::vector<column> const& columns, std::size_t builtin_count) {
  struct keyed {
    std::size_t caller;  // 0 for none, else 1 + the caller's term
    std::size_t step;    // 0 for log2 n or no log term, 1 for floor, 2 for ceil
    std::vector<int> ranks;
    form f;
  };
  std::vector<keyed> forms;
  // The built-in columns in the order of builtin_ids, grouped in slots.
  std::vector<std::vector<std::size_t>> const slots{{0}, {1, 2, 3}, {4}, {5}, {6}, {7}};
  std::size_t const last = columns.front().rounded.size() - 1;
  for (std::size_t caller = 0; caller <= columns.size() - builtin_count; ++caller) {
    for (unsigned mask = 0; mask < (1u << slots.size()); ++mask) {
      if (caller == 0 && mask == 0) continue;
      // Each choice of one variant per chosen slot.
      std::vector<form> partial{{}};
      for (std::size_t s = 0; s < slots.size(); ++s) {
        if ((mask & (1u << s)) == 0) continue;
        std::vector<form> extended;
        for (form const& p : partial)
          for (std::size_t c : slots[s]) {
            extended.push_back(p);
            extended.back().push_back(c);
          }
        partial = std::move(extended);
      }
      for (form f : partial) {
        std::reverse(f.begin(), f.end());  // highest first
        std::vector<int> ranks;
        for (std::size_t c : f) ranks.push_back(columns[c].rank);
        if (caller > 0) {
          // The caller's term goes before the first built-in term it
          // outgrows, judged at the largest size.
          std::size_t const own = builtin_count + caller - 1;
          auto const place = std::find_if(f.begin(), f.end(), [&](std::size_t c) {
            return columns[c].rounded[last] < columns[own].rounded[last];
          });
          f.insert(place, own);
        }
        bool const defined =
            std::all_of(f.begin(), f.end(), [&](std::size_t c) { return columns[c].defined; });
        std::size_t step = 0;
        for (std::size_t c : f) {
          term_id const id = detail::term_access::id(*columns[c].source);
          if (id == term_id::floor_log2_n) step = 1;
          if (id == term_id::ceil_log2_n) step = 2;
        }
        if (defined) forms.push_back({caller, step, std::move(ranks), std::move(f)});
      }
    }
  }
  std::stable_sort(forms.begin(), forms.end(), [](keyed const& a, keyed const& b) {
    if (a.f.size() != b.f.size()) return a.f.size() < b.f.size();
    if (a.caller != b.caller) return a.caller < b.caller;
    if (a.step != b.step) return a.step < b.step;
    return a.ranks < b.ranks;
  });
  std::vector<form> result;
  for (keyed& k : forms) result.push_back(std::move(k.f));
  return result;
}

// Least squares with as many terms as sizes passes through every point, and
// with nearly as many, one of the many forms comes close by chance: a
// least-squares law needs two sizes per term. (An exact law needs one size
// more than terms only: it must hit every point, not come near.)
bool least_squares_testable(std::size_t terms, std::size_t sizes) { return sizes >= 2 * terms; }

law too_few_points_law(std::vector<sample> const& samples, std::vector<term> terms, double tolerance) {
  law result;
  result.terms = std::move(terms);
  result.from = samples.front().size;
  result.sizes = samples.size();
  result.tolerance = tolerance;
  return result;
}

// A rational as a decimal when it has one, else as p/q.
std::string decimal(big const& numerator, big const& denominator) {
  big rest = denominator;
  unsigned twos = 0;
  unsigned fives = 0;
  for (; rest % 2 == 0; rest /= 2) ++twos;
  for (; rest % 5 == 0; rest /= 5) ++fives;
  if (rest != 1) return numerator.str() + "/" + denominator.str();
  unsigned const places = std::max(twos, fives);
  big const scaled = numerator * boost::multiprecision::pow(big(10), places) / denominator;
  std::string digits = big(boost::multiprecision::abs(scaled)).str();
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return (scaled < 0 ? "-" : "") + digits;
}

bool is_zero(fraction const& f) { return f.numerator() == 0; }
bool is_zero(double d) { return d == 0; }
bool is_negative(fraction const& f) { return f.numerator() < 0; }
bool is_negative(double d) { return d < 0; }
fraction negated(fraction const& f) { return fraction(-f.numerator(), f.denominator()); }
double negated(double d) { return -d; }
std::string magnitude_text(fraction const& f) { return to_string(f); }
std::string magnitude_text(double d) { return number_text(d, 4); }

// Joins the terms with their coefficients, leaving out zeros and writing a
// coefficient of 1 as nothing: "8.5 n + 3", "n - 1", "floor(log2 n) + 1".
template <class Coefficient>
std::string polynomial(std::vector<term> const& terms, std::vector<Coefficient> const& coefficients) {
  std::string text;
  for (std::size_t i = 0; i < terms.size() && i < coefficients.size(); ++i) {
    Coefficient const& coefficient = coefficients[i];
    if (is_zero(coefficient)) continue;
    bool const negative = is_negative(coefficient);
    std::string const magnitude = magnitude_text(negative ? negated(coefficient) : coefficient);
    if (text.empty())
      text += negative ? "-" : "";
    else
      text += negative ? " - " : " + ";
    std::string const& name = terms[i].name();
    if (name == "1")
      text += magnitude;
    else if (magnitude == "1")
      text += name;
    else
      text += magnitude + " " + name;
  }
  return text.empty() ? "0" : text;
}

}  // namespace

fraction::fraction(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) throw std::invalid_argument("fraction: the denominator is 0");
  constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
  if (numerator == smallest || denominator == smallest)
    throw std::out_of_range("fraction: " + std::to_string(smallest) + " has no negation in 64 bits");
  std::int64_t const divisor = std::gcd(numerator, denominator);
  numerator_ = (denominator < 0 ? -numerator : numerator) / divisor;
  denominator_ = (denominator < 0 ? -denominator : denominator) / divisor;
}

double fraction::value() const noexcept {
  return static_cast<double>(static_cast<long double>(numerator_) / static_cast<long double>(denominator_));
}

std::string to_string(fraction const& f) { return decimal(big(f.numerator()), big(f.denominator())); }

std::ostream& operator<<(std::ostream& os, fraction const& f) { return os << to_string(f); }

term::term(std::string name, rounded_function rounded, exact_function exact)
    : name_(std::move(name)), rounded_(std::move(rounded)), exact_(std::move(exact)) {
  if (name_.empty()) throw std::invalid_argument("term: a term needs a name");
  for (term_id id : builtin_ids)
    if (name_ == builtin_name(id))
      throw std::invalid_argument("term: \"" + name_ + "\" is the name of a built-in term");
  if (!rounded_) throw std::invalid_argument("term: the term \"" + name_ + "\" has no rounded values");
}

term::term(detail::term_id id, char const* name) : id_(id), name_(name) {}

term term::one() { return term(term_id::one, builtin_name(term_id::one)); }
term term::log2_n() { return term(term_id::log2_n, builtin_name(term_id::log2_n)); }
term term::floor_log2_n() { return term(term_id::floor_log2_n, builtin_name(term_id::floor_log2_n)); }
term term::ceil_log2_n() { return term(term_id::ceil_log2_n, builtin_name(term_id::ceil_log2_n)); }
term term::n() { return term(term_id::n, builtin_name(term_id::n)); }
term term::n_log2_n() { return term(term_id::n_log2_n, builtin_name(term_id::n_log2_n)); }
term term::n_squared() { return term(term_id::n_squared, builtin_name(term_id::n_squared)); }
term term::n_cubed() { return term(term_id::n_cubed, builtin_name(term_id::n_cubed)); }

double term::rounded(std::uint64_t n) const {
  return id_ == term_id::named ? rounded_(n) : static_cast<double>(builtin_rounded(id_, n));
}

std::optional<std::int64_t> term::exact(std::uint64_t n) const {
  if (id_ == term_id::named) return exact_ ? exact_(n) : std::nullopt;
  auto const value = builtin_exact(id_, n);
  if (!value || !fits_64_bits(*value)) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

char const* to_string(law_verdict verdict) {
  switch (verdict) {
    case law_verdict::exact: return "exact";
    case law_verdict::least_squares: return "least_squares";
    case law_verdict::no_law_fits: return "no_law_fits";
    case law_verdict::too_few_points: return "too_few_points";
  }
  return "unknown";
}

law fit(std::vector<sample> const& samples, fit_options const& options) {
  require_samples(samples, options.tolerance);
  for (term const& t : options.terms)
    if (detail::term_access::id(t) != term_id::named)
      throw std::invalid_argument("fit: \"" + t.name() + "\" is a built-in term, tried already");
  require_distinct_names(options.terms);
  if (samples.size() < 2) return too_few_points_law(samples, {}, options.tolerance);

  std::vector<term> terms;
  for (term_id id : builtin_ids) terms.push_back(detail::term_access::make(id, builtin_name(id)));
  terms.insert(terms.end(), options.terms.begin(), options.terms.end());
  fitter const f(samples, terms);
  std::vector<form> const forms = automatic_forms(f.columns(), std::size(builtin_ids));

  // The exact law of the longest range, the simplest among equals: a law
  // exact over more points is the better-supported one (floor(log2 n) + 1
  // from n = 1 rather than ceil(log2 n) from the first size that is not a
  // power of two), and extra terms cannot buy range by chance, since over
  // the shorter range both laws agree and no combination of the terms that
  // vanishes there is left.
  std::optional<law> exact;
  for (form const& tried : forms) {
    auto found = f.exact_fit(tried);
    if (found && (!exact || found->from < exact->from)) exact = std::move(found);
    if (exact && exact->from == samples.front().size) break;
  }
  if (exact) {
    exact->tolerance = options.tolerance;
    return std::move(*exact);
  }

  // The simplest form within the tolerance; failing that, the closest
  // candidate: the closest form of fewest terms unless more terms halve its
  // error. Of the forms of one number of terms the closest is not taken
  // first: with few sizes to spare, an odd one ("0.09 n^2 + 2.7 log2 n" for
  // 3, 7, 10, 14 at n = 2, 4, 6, 8) always comes closest.
  struct candidate {
    form terms;
    least_squares_fit fitted;
  };
  // By number of terms: the closest of the forms that keep the sign of the
  // counts, and of all forms, for when none does.
  std::vector<std::optional<candidate>> closest;
  std::vector<std::optional<candidate>> closest_of_all;
  auto const keep = [](std::vector<std::optional<candidate>>& slots, form const& tried,
                        least_squares_fit const& fitted) {
    if (slots.size() < tried.size()) slots.resize(tried.size());
    auto& slot = slots[tried.size() - 1];
    if (!slot || fitted.error < slot->fitted.error) slot = candidate{tried, fitted};
  };
  auto const last = static_cast<long double>(samples.back().count);
  for (form const& tried : forms) {
    if (!least_squares_testable(tried.size(), samples.size())) continue;
    least_squares_fit const fitted = f.least_squares(tried);
    keep(closest_of_all, tried, fitted);
    // A highest term of the other sign than the last count takes the law
    // across zero beyond the sweep: it bends the curve to the sizes measured
    // ("-0.0003 n^2 + 1.5 n log2 n") rather than telling how the count grows.
    if (fitted.coefficients.front() * last < 0) continue;
    if (fitted.error <= options.tolerance) {
      law result = f.least_squares_law(tried, fitted, options.tolerance);
      result.tolerance = options.tolerance;
      return result;
    }
    keep(closest, tried, fitted);
  }
  // The constant alone is defined everywhere and has fewer terms than the
  // two sizes at least: there is always a candidate among all forms.
  auto const& slots = closest.empty() ? closest_of_all : closest;
  std::size_t chosen = slots.size();
  for (std::size_t k = 0; k < slots.size(); ++k)
    if (slots[k] && (chosen == slots.size() || slots[k]->fitted.error < slots[chosen]->fitted.error / 2)) chosen = k;
  candidate const& best = slots.at(chosen).value();
  law result = f.least_squares_law(best.terms, best.fitted, options.tolerance);
  result.tolerance = options.tolerance;
  return result;
}

law fit(std::vector<sample> const& samples, std::vector<term> const& form_terms, double tolerance) {
  require_samples(samples, tolerance);
  if (form_terms.empty()) throw std::invalid_argument("fit: a form needs one term at least");
  require_distinct_names(form_terms);
  for (term const& t : form_terms)
    for (sample const& point : samples)
      if (!std::isfinite(rounded_value(t, point.size)))
        throw std::domain_error("fit: the term \"" + t.name() + "\" is undefined at size " +
                                std::to_string(point.size));

  fitter const f(samples, form_terms);
  form all(form_terms.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  law result = [&] {
    if (auto exact = f.exact_fit(all)) return std::move(*exact);
    if (!least_squares_testable(all.size(), samples.size())) return f.empty_law(all, law_verdict::too_few_points);
    return f.least_squares_law(all, f.least_squares(all), tolerance);
  }();
  result.tolerance = tolerance;
  return result;
}

std::string to_string(law const& l) {
  switch (l.verdict) {
    case law_verdict::exact:
      return polynomial(l.terms, l.exact_coefficients) + ", exact for n ≥ " + std::to_string(l.from);
    case law_verdict::least_squares:
      return polynomial(l.terms, l.coefficients) + " (least squares, largest relative error " +
             number_text(l.largest_relative_error, 2) + ")";
    case law_verdict::no_law_fits:
      return "no law fits (best: " + polynomial(l.terms, l.coefficients) + ", largest relative error " +
             number_text(l.largest_relative_error, 2) + ")";
    case law_verdict::too_few_points: break;
  }
  std::string text = "too few points";
  if (!l.terms.empty()) text += " for " + form_name(l.terms);
  text += ": " + std::to_string(l.sizes) + (l.sizes == 1 ? " size" : " sizes");
  if (!l.terms.empty())
    text += " for " + std::to_string(l.terms.size()) + (l.terms.size() == 1 ? " term" : " terms");
  return text;
}

std::ostream& operator<<(std::ostream& os, law const& l) { return os << to_string(l); }

}  // namespace counters
