#ifndef COUNTERS_FIT_HPP
#define COUNTERS_FIT_HPP

// Cost laws: a count measured over a sweep of sizes, fitted to a sum of terms
// of n: 1, log2 n, n, n log2 n, n^2, n^3 (floor(log2 n) or ceil(log2 n) in
// place of log2 n), and terms the caller names.
//
// Counts are exact integers, so a law can be stated exactly: the coefficients
// are solved in rationals and every point is checked against them. A law is
// called exact only when it reproduces every point from some size on, and
// only when that range holds two points per term (through as many points as
// terms any curve passes, and with one to spare one of the many forms would
// match small counts by chance), half of the points (a curve that only the
// last few points of a long sweep follow is more likely chance than law),
// and pins every coefficient down even with any one point left out (a step
// of floor(log2 n) at one size only would absorb whatever was counted
// there).
//
// Otherwise the law is read from the largest sizes, as one would by hand:
// the growth from how the counts rise over the last doublings, the leading
// constant (and a lower term, where it earns its place) from the sizes
// there, and the range from the smallest size on from which the law stays
// within a tolerance of every count. Where the counts swing about the
// leading term the law says between which multiples of a lower term they
// swing; where the growth itself lies between two terms, it says which.
//
// The fitting itself is compiled into the library: this header declares.

#include <counters/library_build.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace counters {

// One point of a sweep: a size and what was counted at it.
struct data_point {
  std::uint64_t size;  // the size n
  std::int64_t count;  // what was counted at it
};

// An exact rational number in lowest terms, the denominator positive: the
// coefficients of exact laws ("17/2" reads 8.5).
class fraction {
 public:
  fraction() = default;
  // REQUIRES: denominator is not 0 (else std::invalid_argument); neither is
  // the smallest std::int64_t, whose negation has no value (else
  // std::out_of_range).
  fraction(std::int64_t numerator, std::int64_t denominator = 1);

  // The numerator, and the denominator (positive).
  std::int64_t numerator() const noexcept { return numerator_; }
  std::int64_t denominator() const noexcept { return denominator_; }
  // The nearest double.
  double value() const noexcept;

  // Equal when equal in value (both are in lowest terms).
  friend bool operator==(fraction const& a, fraction const& b) noexcept {
    return a.numerator_ == b.numerator_ && a.denominator_ == b.denominator_;
  }
  friend bool operator!=(fraction const& a, fraction const& b) noexcept { return !(a == b); }

 private:
  std::int64_t numerator_ = 0;
  std::int64_t denominator_ = 1;
};

// As a decimal where it has one ("8.5", "-0.25", "3"), else "p/q" ("7/3").
std::string to_string(fraction const& f);
std::ostream& operator<<(std::ostream& os, fraction const& f);

namespace detail {
// The built-in terms, slowest growth first; caller's terms are `named`.
enum class term_id : unsigned char {
  named,
  one,
  log2_n,
  floor_log2_n,
  ceil_log2_n,
  n,
  n_log2_n,
  n_squared,
  n_cubed
};
struct term_access;
}  // namespace detail

// One term of a law: a named function of the size n.
class term {
 public:
  // The term's value at n, rounded; not a finite number where the term is
  // undefined (log2 n at n = 0).
  using rounded_function = std::function<double(std::uint64_t)>;
  // The term's exact value at n, where it is an integer; none elsewhere.
  using exact_function = std::function<std::optional<std::int64_t>(std::uint64_t)>;

  // A caller's term: "sqrt(n)" or "n log2(n)^2", with its rounded values
  // (for least squares) and, where it has them, exact integer values (sqrt
  // at perfect squares; log2 at powers of two), without which no law that
  // holds the term is exact. A fractional term can be scaled to integers:
  // the coefficient takes the factor back.
  // REQUIRES: a name, not one of the built-in terms', and a rounded function
  // (else std::invalid_argument).
  term(std::string name, rounded_function rounded, exact_function exact = nullptr);

  // 1
  static term one();
  // "log2 n": exact at powers of two.
  static term log2_n();
  // "floor(log2 n)" and "ceil(log2 n)": exact at every size from 1.
  static term floor_log2_n();
  static term ceil_log2_n();
  // "n"
  static term n();
  // "n log2 n": exact at powers of two.
  static term n_log2_n();
  // "n^2" and "n^3"
  static term n_squared();
  static term n_cubed();

  // "1" for the constant term.
  std::string const& name() const noexcept { return name_; }
  // The value at n, rounded; not finite where the term is undefined.
  double rounded(std::uint64_t n) const;
  // The exact value at n; none where there is none or it exceeds 64 bits.
  std::optional<std::int64_t> exact(std::uint64_t n) const;

 private:
  friend struct detail::term_access;
  term(detail::term_id id, char const* name);

  detail::term_id id_ = detail::term_id::named;
  std::string name_;
  rounded_function rounded_;
  exact_function exact_;
};

// What a fit found.
enum class law_verdict {
  exact,             // every point from `from` on is reproduced exactly
  least_squares,     // within the tolerance of every count from `from` on
  lower_terms_vary,  // the leading term, the rest swinging between two multiples of a lower one
  growth_between,    // the growth lies between two terms, or beyond the fastest
  no_law_fits,       // no form comes near: the law is the closest candidate
  too_few_points,    // too few sizes to tell anything about the form
};

// "exact", "least_squares", "lower_terms_vary", "growth_between",
// "no_law_fits" or "too_few_points".
char const* to_string(law_verdict verdict);

// The count over a term at one size: one step of the series a growth is
// read from.
struct growth_ratio {
  std::uint64_t size;  // the size n
  double ratio;        // count(n) / term(n)
};

// A count as a function of the size n: the sum of each term times its
// coefficient.
struct law {
  // exact, least squares, lower terms vary, growth between, no law fits,
  // or too few points.
  law_verdict verdict = law_verdict::too_few_points;
  // The form, highest term first; empty when too few points left no form.
  // growth_between: the term the count outgrows, then the one that outgrows
  // it (none when the count outgrows every term).
  std::vector<term> terms;
  // One per term when exact, else none.
  std::vector<fraction> exact_coefficients;
  // One per term: the exact ones rounded, or the fitted ones; none when too
  // few points and when the growth lies between two terms.
  std::vector<double> coefficients;
  // The smallest size the law explains. Exact: the smallest size from
  // which on every point is reproduced. Least squares: the smallest from
  // which on every count lies within the tolerance of the law. Lower terms
  // vary, growth between: the first size of the sizes it was read from.
  // Never below fit_options::from.
  std::uint64_t from = 0;
  // The first size of the series given to the fit.
  std::uint64_t first_size = 0;
  // The sizes left out because a term of the law is undefined there (the
  // log terms at 0), ascending; the law's text names them.
  std::vector<std::uint64_t> undefined_at;
  // Largest |law(n) - count| / max(|count|, 1) over the points the law
  // covers: 0 when exact; for lower_terms_vary, that of the leading term
  // plus the middle of the swing.
  double largest_relative_error = 0;
  // The largest relative error a least-squares law may have.
  double tolerance = 0;
  // How many sizes were fitted: from `from` on, but those in undefined_at.
  std::size_t sizes = 0;
  // lower_terms_vary: the term whose multiples the rest stays between, and
  // the least and the greatest multiple over the sizes from `from` on (the
  // count is coefficients[0] times terms[0] plus between lower_least and
  // lower_greatest times lower_term[0]). Empty otherwise.
  std::vector<term> lower_term;
  double lower_least = 0;
  double lower_greatest = 0;
  // The count over the leading term (growth_between: over the slower one)
  // at successive doublings up to the largest size, over the sizes the
  // growth was read from: what the growth rests on. Empty for too few
  // points and where a count there is not positive.
  std::vector<growth_ratio> ratios;

  // Whether the law reproduces every point from `from` on.
  bool exact() const noexcept { return verdict == law_verdict::exact; }
  // Exact, or least squares within the tolerance.
  bool fits() const noexcept { return exact() || verdict == law_verdict::least_squares; }
};

// A least-squares law is presented when its largest relative error is at
// most this.
inline constexpr double default_tolerance = 0.05;

// What fit tries: the tolerance of least-squares laws and terms of the
// caller's.
struct fit_options {
  // The largest relative error a least-squares law may have.
  double tolerance = default_tolerance;
  // Terms of the caller's to try besides the built-in ones, each alone and
  // with any of them.
  std::vector<term> terms;
  // The smallest size a law must explain: smaller sizes are left out (on
  // small inputs an algorithm often takes other paths than it does on large
  // ones). Without it every size is considered.
  std::optional<std::uint64_t> from;
};

// Every exact form is tried first: each built-in term with any slower ones
// (at most one of the three log terms), and each caller's term with any
// built-in ones. The exact law of the longest range wins; among equals the
// one of fewest terms, then of built-in terms only, then smooth before
// steps (log2 n or no log term, then floor(log2 n), then ceil(log2 n)),
// then of the slowest growth.
//
// When none is exact the law is read from the largest sizes: the last four
// doublings up to the largest size, the sizes from n / 16 up to n (half of
// the doublings of a shorter sweep, two at least, or all of them; the last
// four sizes where they lie further apart).
// - Growth: how steeply the counts rise there on logarithmic axes, set
//   beside how steeply each term does (1, log2 n, n, n log2 n, n^2, n^3 and
//   the caller's terms). Within the first or last quarter of the way
//   between two neighbouring terms the growth is the nearer one; in between
//   either may lead, the slower tried first.
// - The law: the leading term times the least-squares constant over those
//   sizes (errors relative to the counts), and a lower term only where it
//   earns its place: where it halves the largest relative error there and
//   adds 1% of the count at the largest size at least; then a second one
//   by the same rule, with two sizes per term at least. The leading
//   coefficient has the sign of the counts.
// - Least squares, when that law is within the tolerance at every size
//   there and its errors do not swing from one side to the other at every
//   doubling: `from` is the smallest size from which on every count lies
//   within the tolerance of it, and the text gives the largest error from
//   there on, rounded up ("n log2 n - 1.26 n, within 0.35% for n ≥ 32").
// - Lower terms vary, when the growth is clear but no law of it is within
//   the tolerance, or its errors swing at every doubling: the leading term
//   times the constant that keeps the rest in the narrowest band of
//   multiples of the next lower term (n below n log2 n and n^2, 1 below n
//   and log2 n), and that band ("n log2 n, lower terms vary between 0.83 n
//   and 1.9 n for n ≥ 256").
// - Growth between, when neither term of an unclear growth gives a law
//   within the tolerance: the two terms and the count over the slower one
//   ("between n log2 n and n^2 (count / n log2 n: 2, 2.5, 3.2, 4.1, 5.3 at
//   n = 256 to 4096)"), or "faster than n^3".
// - No law fits when the counts there are not all of one sign, with the
//   least-squares law of the leading term over those sizes.
// One size: too_few_points. A form is fitted without the sizes where one of
// its terms is undefined (the log terms at size 0), and its law names them.
// REQUIRES: at least one point, sizes strictly ascending, a tolerance of 0 or
// more, caller's terms that are not built in, with distinct names (else
// std::invalid_argument).
law fit(std::vector<data_point> const& samples, fit_options const& options = {});

// The law of one form, its terms in the order given, over the sizes from
// `from` on (all when none is given) but those where a term is undefined:
// exact from the smallest size it can be, else the least-squares fit of
// that form; when that is outside the tolerance and no `from` is given, the
// least-squares fit from the smallest size on from which it is within
// (leaving half of the sizes at least); else no_law_fits. too_few_points
// when it is not exact and there are fewer than two sizes per term.
// REQUIRES: as above, and a form of at least one term, with distinct names
// (else std::invalid_argument).
law fit(std::vector<data_point> const& samples, std::vector<term> const& form,
        double tolerance = default_tolerance, std::optional<std::uint64_t> from = std::nullopt);

// "8.5 n + 3, exact for n ≥ 2";
// "n log2 n - 1.26 n, within 0.35% for n ≥ 32" (least squares; the largest
// error from that size on, rounded up);
// "n log2 n, lower terms vary between 0.83 n and 1.9 n for n ≥ 256";
// "between n log2 n and n^2 (count / n log2 n: 2, 2.5, 3.2, 4.1, 5.3 at
// n = 256 to 4096)"; "faster than n^3 (count / n^3: ...)";
// "no law fits (best: 9.83 n log2 n, largest relative error 0.063)";
// "too few points for n^2 + n + 1: 3 sizes for 3 terms"; "too few points: 1 size";
// sizes left out where a term is undefined are named:
// "2 n log2 n, exact for n ≥ 1 (n = 0 left out, where n log2 n is undefined)".
std::string to_string(law const& l);
std::ostream& operator<<(std::ostream& os, law const& l);

// The series a law's growth rests on: "count / n log2 n: 1.17, 1.18, 1.19,
// 1.19, 1.19 at n = 256, 512, 1024, 2048, 4096"; "" when it has none.
std::string ratios_text(law const& l);

// How a law says the count grows: its leading term ("n log2 n"), "between n
// and n log2 n", "faster than n^3", "0" for an exact 0; "" where it does not
// say (no law fits, too few points).
std::string growth_text(law const& l);

}  // namespace counters

#endif  // COUNTERS_FIT_HPP
