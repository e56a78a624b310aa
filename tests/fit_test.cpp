// Catches a fit that calls a law exact when some point it claims differs from
// it, starts an exact range later or earlier than the data allow, picks a
// needlessly complex form, presents a law outside the tolerance, or accepts
// input whose law is undefined.

#include "law_value.hpp"
#include "refusals.hpp"

#include <counters/fit.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::data_point;
using counters::fit_options;
using counters::fraction;
using counters::law;
using counters::law_verdict;
using counters::term;
using test_support::exact_number;
using test_support::exact_value;

std::vector<std::uint64_t> powers_of_two(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> sizes;
  for (std::uint64_t n = first; n <= last; n *= 2) sizes.push_back(n);
  return sizes;
}

std::vector<std::uint64_t> every_size(std::uint64_t first, std::uint64_t last,
                                      std::uint64_t step = 1) {
  std::vector<std::uint64_t> sizes;
  for (std::uint64_t n = first; n <= last; n += step) sizes.push_back(n);
  return sizes;
}

std::vector<data_point> series(std::vector<std::uint64_t> const& sizes,
                               std::function<std::int64_t(std::int64_t)> const& count) {
  std::vector<data_point> samples;
  for (std::uint64_t n : sizes) samples.push_back({n, count(static_cast<std::int64_t>(n))});
  return samples;
}

std::int64_t floor_log2(std::int64_t n) {
  std::int64_t power = 0;
  for (; n > 1; n >>= 1) ++power;
  return power;
}

std::int64_t ceil_log2(std::int64_t n) { return n == 1 ? 0 : floor_log2(n - 1) + 1; }

// sqrt(n), exact at perfect squares.
term square_root() {
  return term(
      "sqrt(n)", [](std::uint64_t n) { return std::sqrt(static_cast<double>(n)); },
      [](std::uint64_t n) -> std::optional<std::int64_t> {
        auto root = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(n))));
        if (root * root == static_cast<std::int64_t>(n)) return root;
        return std::nullopt;
      });
}

// n log2(n)^2, exact at powers of two.
term n_log_squared() {
  return term(
      "n log2(n)^2",
      [](std::uint64_t n) {
        double const log = std::log2(static_cast<double>(n));
        return static_cast<double>(n) * log * log;
      },
      [](std::uint64_t n) -> std::optional<std::int64_t> {
        if (n == 0 || (n & (n - 1)) != 0) return std::nullopt;
        std::int64_t const log = floor_log2(static_cast<std::int64_t>(n));
        return static_cast<std::int64_t>(n) * log * log;
      });
}

// What a verdict promises, over the sizes the law does not leave out as
// undefined for one of its terms. Exact from n: every point from n on is
// reproduced, the one before it is not, and the range holds two points per
// term and half of the points at least. Least squares, over the sizes from
// its first one on: the error is what the law makes of them, within the
// tolerance, with two sizes per term at least; a law that fits from a later
// size than the first keeps half of the sizes at least.
void expect_honest(law const& l, std::vector<data_point> const& given, std::string const& what) {
  std::vector<data_point> samples;
  for (data_point const& point : given) {
    bool const undefined =
        std::find(l.undefined_at.begin(), l.undefined_at.end(), point.size) != l.undefined_at.end();
    bool const defined = std::all_of(l.terms.begin(), l.terms.end(), [&](term const& t) {
      return std::isfinite(t.rounded(point.size));
    });
    EXPECT_EQ(undefined, !defined) << what << ": n = " << point.size;
    if (!undefined) samples.push_back(point);
  }
  if (l.verdict == law_verdict::too_few_points) return;
  ASSERT_EQ(l.coefficients.size(), l.terms.size()) << what;
  if (!l.exact()) {
    std::vector<data_point> covered;
    for (data_point const& point : samples)
      if (point.size >= l.from) covered.push_back(point);
    ASSERT_FALSE(covered.empty()) << what;
    EXPECT_EQ(l.from, covered.front().size) << what;
    EXPECT_EQ(l.sizes, covered.size()) << what;
    if (l.fits() && l.from > samples.front().size) {
      EXPECT_GE(2 * covered.size(), given.size()) << what;
    }
    double largest = 0;
    for (data_point const& point : covered) {
      double value = 0;
      for (std::size_t i = 0; i < l.terms.size(); ++i)
        value += l.coefficients[i] * l.terms[i].rounded(point.size);
      largest = std::max(largest, std::fabs(value - static_cast<double>(point.count)) /
                                      std::max(1.0, std::fabs(static_cast<double>(point.count))));
    }
    EXPECT_NEAR(l.largest_relative_error, largest, 1e-6 * std::max(1.0, largest)) << what;
    EXPECT_EQ(l.fits(), l.largest_relative_error <= l.tolerance) << what;
    EXPECT_GE(covered.size(), 2 * l.terms.size()) << what;
    return;
  }
  EXPECT_EQ(l.sizes, samples.size()) << what;
  ASSERT_EQ(l.exact_coefficients.size(), l.terms.size()) << what;
  EXPECT_EQ(l.largest_relative_error, 0) << what;
  std::size_t first = 0;
  while (first < samples.size() && samples[first].size < l.from) ++first;
  ASSERT_LT(first, samples.size()) << what;
  EXPECT_EQ(samples[first].size, l.from) << what;
  for (std::size_t i = first; i < samples.size(); ++i) {
    EXPECT_EQ(exact_value(l, samples[i].size), std::optional<exact_number>(samples[i].count))
        << what << ": claimed exact at n = " << samples[i].size;
  }
  if (first > 0) {
    EXPECT_NE(exact_value(l, samples[first - 1].size),
              std::optional<exact_number>(samples[first - 1].count))
        << what << ": the exact range could start earlier";
  }
  EXPECT_GE(samples.size() - first, 2 * l.terms.size()) << what;
  EXPECT_GE(2 * (samples.size() - first), given.size()) << what;
}

struct exact_case {
  char const* what;
  std::vector<data_point> samples;
  char const* text;
};

TEST(Fit, EveryFormIsFoundExactInItsSimplestShape) {
  auto const powers = powers_of_two(1, 1024);
  std::vector<exact_case> const cases{
      {"constant", series(powers, [](std::int64_t) { return 7; }), "7, exact for n ≥ 1"},
      {"zero everywhere", series(powers, [](std::int64_t) { return 0; }), "0, exact for n ≥ 1"},
      {"log2 n + 1 at powers of two",
       series(powers, [](std::int64_t n) { return floor_log2(n) + 1; }),
       "log2 n + 1, exact for n ≥ 1"},
      {"floor(log2 n) + 1 at every size",
       series(every_size(1, 100), [](std::int64_t n) { return floor_log2(n) + 1; }),
       "floor(log2 n) + 1, exact for n ≥ 1"},
      {"ceil(log2 n) at every size", series(every_size(1, 100), ceil_log2),
       "ceil(log2 n), exact for n ≥ 1"},
      {"2 floor(log2 n) + n",
       series(every_size(5, 300, 7), [](std::int64_t n) { return 2 * floor_log2(n) + n; }),
       "n + 2 floor(log2 n), exact for n ≥ 5"},
      {"linear", series(powers, [](std::int64_t n) { return 3 * n + 5; }),
       "3 n + 5, exact for n ≥ 1"},
      {"linear at sizes that are not powers of two",
       {{3, 10}, {10, 31}, {17, 52}, {100, 301}},
       "3 n + 1, exact for n ≥ 3"},
      {"linear from size 0", {{0, 4}, {1, 6}, {2, 8}, {3, 10}}, "2 n + 4, exact for n ≥ 0"},
      {"thirds", {{3, 7}, {6, 14}, {9, 21}}, "7/3 n, exact for n ≥ 3"},
      {"n log2 n + n + 4",
       series(powers, [](std::int64_t n) { return 2 * n * floor_log2(n) + n + 4; }),
       "2 n log2 n + n + 4, exact for n ≥ 1"},
      {"n log2 n alone", series(powers, [](std::int64_t n) { return n * floor_log2(n); }),
       "n log2 n, exact for n ≥ 1"},
      {"quadratic in halves", series(powers, [](std::int64_t n) { return n * (n - 1) / 2; }),
       "0.5 n^2 - 0.5 n, exact for n ≥ 1"},
      {"n^3 / 6 as (n^3 - n) / 6",
       series(every_size(1, 40), [](std::int64_t n) { return (n * n * n - n) / 6; }),
       "1/6 n^3 - 1/6 n, exact for n ≥ 1"},
      {"n^3 up to 2^20",
       series(powers_of_two(1, 1 << 20), [](std::int64_t n) { return n * n * n; }),
       "n^3, exact for n ≥ 1"},
      {"every built-in term at once",
       series(powers_of_two(1, 4096),
              [](std::int64_t n) {
                return n * n * n + 2 * n * n + 3 * n * floor_log2(n) + 4 * n + 5 * floor_log2(n) +
                       6;
              }),
       "n^3 + 2 n^2 + 3 n log2 n + 4 n + 5 log2 n + 6, exact for n ≥ 1"},
      {"negative counts", {{1, 0}, {2, -1}, {4, -3}, {8, -7}}, "-n + 1, exact for n ≥ 1"},
      // Every size is 0 modulo the prime the solutions are screened with: the
      // screen cannot decide and must leave it to the rationals.
      {"sizes that are multiples of 2^31 - 1",
       series({2147483647, 2 * 2147483647LL, 3 * 2147483647LL, 4 * 2147483647LL},
              [](std::int64_t n) { return 3 * n + 5; }),
       "3 n + 5, exact for n ≥ 2147483647"},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_TRUE(l.exact()) << c.what << ": " << l;
    EXPECT_EQ(counters::to_string(l), c.text) << c.what;
  }
}

TEST(Fit, AnExactRangeStartsWhereTheDataAllowAndNoEarlier) {
  std::vector<exact_case> const cases{
      {"from the second point on",
       series(powers_of_two(1, 1024), [](std::int64_t n) { return n == 1 ? 3 : 7 * n / 2; }),
       "3.5 n, exact for n ≥ 2"},
      {"on the last four points of seven",
       {{1, 100}, {2, 50}, {4, 30}, {8, 19}, {16, 35}, {32, 67}, {64, 131}},
       "2 n + 3, exact for n ≥ 8"},
      {"8.5 n + 3 from 2",
       {{1, 11}, {2, 20}, {4, 37}, {8, 71}, {16, 139}},
       "8.5 n + 3, exact for n ≥ 2"},
      // ceil(log2 n) agrees from 13 on (no power of two among those sizes),
      // floor(log2 n) + 1 at every size: the longer range wins.
      {"floor(log2 n) + 1 against ceil(log2 n)",
       series({1, 4, 13, 40, 121, 364}, [](std::int64_t n) { return floor_log2(n) + 1; }),
       "floor(log2 n) + 1, exact for n ≥ 1"},
      // Where the two agree at every size, the simpler one.
      {"floor(log2 n) + 1 where it equals ceil(log2 n)",
       series({10, 100, 1000, 10000}, [](std::int64_t n) { return floor_log2(n) + 1; }),
       "ceil(log2 n), exact for n ≥ 10"},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_EQ(counters::to_string(l), c.text) << c.what;
  }
}

TEST(Fit, NoExactClaimWithoutEnoughPoints) {
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
  };
  auto const powers = powers_of_two(1, 1024);
  std::vector<case_type> const cases{
      {"two points on a line but on no single term", {{1, 5}, {2, 8}}},
      {"four points on no line and no curve", {{1, 1}, {2, 4}, {4, 17}, {8, 60}}},
      {"a line through the last four points of eleven only",
       series(powers, [](std::int64_t n) { return n < 128 ? n * n : 2 * n + 3; })},
      {"a line only through the last two points", {{1, 7}, {2, 3}, {4, 20}, {8, 19}, {16, 35}}},
      {"a line only through the last three points of five",
       {{1, 100}, {2, 50}, {4, 11}, {8, 19}, {16, 35}}},
      // A cubic passes through the last five points (their fourth difference
      // is 0), but five points are too few to pin four terms down.
      {"n^3 / 6 rounded down",
       series(every_size(10, 100, 10), [](std::int64_t n) { return n * n * n / 6; })},
      // floor(log2 n) changes at the last size only, where it would absorb
      // whatever was counted.
      {"a line with one odd count where floor(log2 n) steps",
       series(every_size(33, 64), [](std::int64_t n) { return n == 64 ? 500 : 2 * n + 1; })},
      {"n log2 n at sizes that are not powers of two",
       series({3, 5, 6, 7, 9, 12, 13, 100}, [](std::int64_t n) { return n * floor_log2(n) + n; })},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_FALSE(l.exact()) << c.what << ": " << l;
  }
}

// Counts near a law, never on it: what least squares must name, within the
// tolerance, in the fewest terms.
TEST(Fit, LeastSquaresNamesTheGrowthOfNoisyCounts) {
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    char const* leading;  // the highest term
    double coefficient;   // its coefficient, to 1%
  };
  // A deterministic wobble of up to ±50.
  auto const wobble = [](std::int64_t n) { return (n * 7919) % 101 - 50; };
  std::vector<case_type> const cases{
      {"1000 n give or take 50",
       series(every_size(1000, 100000, 3331), [&](std::int64_t n) { return 1000 * n + wobble(n); }),
       "n", 1000},
      {"n log2 n rounded at sizes that are not powers of two",
       series(every_size(3, 3000, 97),
              [](std::int64_t n) {
                return static_cast<std::int64_t>(static_cast<double>(n) *
                                                 std::log2(static_cast<double>(n)));
              }),
       "n log2 n", 1},
      {"n^2 / 2 give or take 50",
       series(every_size(100, 2000, 61), [&](std::int64_t n) { return n * n / 2 + wobble(n); }),
       "n^2", 0.5},
      // The second series misreported before cubic laws: n^3/6 rounded down,
      // never exactly a polynomial at these sizes.
      {"n^3 / 6 rounded down",
       series(every_size(10, 100, 10), [](std::int64_t n) { return n * n * n / 6; }), "n^3",
       1.0 / 6},
      {"log2 n with a wobble of one",
       series(every_size(1000, 1000000, 33333),
              [](std::int64_t n) { return 20 * floor_log2(n) + n % 2; }),
       "floor(log2 n)", 20},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_EQ(l.verdict, law_verdict::least_squares) << c.what << ": " << l;
    ASSERT_FALSE(l.terms.empty()) << c.what;
    EXPECT_EQ(l.terms.front().name(), c.leading) << c.what << ": " << l;
    EXPECT_NEAR(l.coefficients.front(), c.coefficient, 0.01 * c.coefficient) << c.what << ": " << l;
    EXPECT_GT(l.largest_relative_error, 0) << c.what;
  }
}

TEST(Fit, NoLawFitsOutsideTheToleranceAndTheBestCandidateIsShown) {
  // 2^n grows faster than every form.
  auto const exponential =
      series(every_size(1, 40), [](std::int64_t n) { return std::int64_t{1} << n; });
  law const none = counters::fit(exponential);
  expect_honest(none, exponential, "2^n");
  EXPECT_EQ(none.verdict, law_verdict::no_law_fits) << none;
  EXPECT_FALSE(none.fits());
  EXPECT_GT(none.largest_relative_error, counters::default_tolerance);
  EXPECT_EQ(counters::to_string(none).rfind("no law fits (best: ", 0), 0u) << none;

  // The same counts near 1000 n: a law at the default tolerance, none at a
  // tight one, and with a loose one the simplest form.
  auto const wobbly = series(every_size(1000, 9000, 1000), [](std::int64_t n) {
    return 1000 * n + (n % 2000 == 0 ? 3000 : -3000);
  });
  law const loose = counters::fit(wobbly);
  expect_honest(loose, wobbly, "near 1000 n");
  EXPECT_EQ(loose.verdict, law_verdict::least_squares) << loose;
  fit_options tight;
  tight.tolerance = 0.0001;
  law const strict = counters::fit(wobbly, tight);
  expect_honest(strict, wobbly, "near 1000 n, tight");
  EXPECT_EQ(strict.verdict, law_verdict::no_law_fits) << strict;
  // The candidate is the closest of the search at the caller's tolerance,
  // not one that the default tolerance would have let through.
  EXPECT_EQ(
      counters::to_string(strict),
      "no law fits (best: 0.001933 n^2 - 12.55 n log2 n + 1153 n - 3630 floor(log2 n), largest relative "
      "error 0.0013)");
  EXPECT_EQ(strict.tolerance, 0.0001);

  // The steps of std::sort over random inputs at four sizes: a negative n^2
  // bending n log2 n to them would come within 2.3%, but says nothing of how
  // the count grows.
  auto const steps = series({10, 100, 1000, 10000}, [](std::int64_t n) {
    return n == 10 ? 49 : n == 100 ? 969 : n == 1000 ? 13886 : 165252;
  });
  law const bending = counters::fit(steps);
  expect_honest(bending, steps, "sort's steps");
  EXPECT_EQ(bending.verdict, law_verdict::no_law_fits) << bending;
  EXPECT_GT(bending.coefficients.front(), 0) << bending;

  // A line through the first and last of three points, far from the middle
  // one: the line must not be presented.
  law const bent = counters::fit({{1, 1}, {2, 3}, {4, 2}});
  EXPECT_EQ(bent.verdict, law_verdict::no_law_fits) << bent;
}

// n log2 n times 1.198, 1% off alternately up and down at the powers of two
// from `from` on; 1000 below it, where no form comes near.
std::vector<data_point> law_from(std::uint64_t from) {
  std::vector<data_point> samples;
  for (std::uint64_t n = 1; n <= 65536; n *= 2) {
    double const wobble = floor_log2(static_cast<std::int64_t>(n)) % 2 == 0 ? 1.01 : 0.99;
    double const count =
        1.198 * static_cast<double>(n) * std::log2(static_cast<double>(n)) * wobble;
    samples.push_back({n, n < from ? 1000 : static_cast<std::int64_t>(std::llround(count))});
  }
  return samples;
}

// 100 n + 500, 1% off alternately up and down, from n = 4 on; 1 below.
std::vector<data_point> line_with_constant() {
  std::vector<data_point> samples;
  bool up = true;
  for (std::uint64_t n = 1; n <= 65536; n *= 2, up = !up) {
    double const count = (100.0 * static_cast<double>(n) + 500) * (up ? 0.99 : 1.01);
    samples.push_back({n, n < 4 ? 1 : static_cast<std::int64_t>(std::llround(count))});
  }
  return samples;
}

std::vector<data_point> line_after_square(std::uint64_t last) {
  return series(every_size(1, last), [](std::int64_t n) { return n < 16 ? n * n : 3 * n + 1; });
}

// Catches a fit that gives up where a law holds from some size on, claims
// one over fewer than half of the sizes, searches where the caller named the
// first size, or does not say from which size its law holds.
TEST(Fit, LawsFromASizeOn) {
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    std::optional<std::uint64_t> from;
    char const* text;
  };
  std::vector<case_type> const cases{
      {"no law from n = 1; n log2 n from n = 64, found", law_from(64), std::nullopt,
       "1.199 n log2 n, within 5% for n ≥ 64"},
      {"the same, from the caller's 64", law_from(64), 64, "1.199 n log2 n, within 5% for n ≥ 64"},
      {"the caller's first size below every size: no search", law_from(64), 0,
       "no law fits (best: 1.197 n log2 n - 182.2 log2 n + 1275, largest relative error 0.44)"},
      {"a law over the last 5 of 17 sizes only: too few to claim", law_from(4096), std::nullopt,
       "no law fits (best: 1003, largest relative error 1)"},
      {"the same law from the caller's size", law_from(4096), 4096,
       "1.2 n log2 n, within 5% for n ≥ 4096"},
      {"no law from the caller's size", law_from(64), 2,
       "no law fits for n ≥ 2 (best: "
       "1.219 n log2 n - 218.8 log2 n + 1467, largest relative error 0.43)"},
      {"the caller's size beyond every size", law_from(64), 100000,
       "too few points for n ≥ 100000: 0 sizes"},
      {"the caller's size leaves one", law_from(64), 65536, "too few points for n ≥ 65536: 1 size"},
      // Two terms fit from n = 4 on, one from n = 128 on: the fewer terms
      // tell more, over half of the sizes still.
      {"fewest terms first, then the smallest size", line_with_constant(), std::nullopt,
       "100.7 n, within 5% for n ≥ 128"},
      {"two terms from the caller's size", line_with_constant(), 4,
       "99.97 n + 497, within 5% for n ≥ 4"},
      {"an exact law from a size on, as ever", line_after_square(40), std::nullopt,
       "3 n + 1, exact for n ≥ 16"},
      {"an exact law from the caller's size", line_after_square(40), 20,
       "3 n + 1, exact for n ≥ 20"},
  };
  for (auto const& c : cases) {
    fit_options options;
    options.from = c.from;
    law const l = counters::fit(c.samples, options);
    std::vector<data_point> kept;
    for (data_point const& point : c.samples)
      if (!c.from || point.size >= *c.from) kept.push_back(point);
    if (!kept.empty()) expect_honest(l, kept, c.what);  // the sizes the caller asked to explain
    EXPECT_EQ(l.first_size, c.samples.front().size) << c.what;
    EXPECT_EQ(counters::to_string(l), c.text) << c.what;
  }

  // One form asked for: the same search, and none from the caller's size.
  auto const samples = law_from(64);
  law const searched = counters::fit(samples, {term::n_log2_n()});
  EXPECT_EQ(counters::to_string(searched), "1.199 n log2 n, within 5% for n ≥ 64");
  EXPECT_EQ(searched.from, 64u);
  EXPECT_EQ(searched.sizes, 11u);
  law const asked = counters::fit(samples, {term::n_log2_n()}, counters::default_tolerance, 32);
  EXPECT_EQ(asked.verdict, law_verdict::no_law_fits) << asked;
  EXPECT_EQ(asked.from, 32u);
}

// Catches a log law refused, or fitted silently, over a sweep that holds a
// size where a term is undefined: the size is left out of that form's fit
// and the law names it.
TEST(Fit, SizesWhereATermIsUndefinedAreLeftOutAndNamed) {
  // 60/(n - 5): undefined at 5, an integer at 1 to 11 but 5.
  term const pole(
      "60/(n - 5)", [](std::uint64_t n) { return 60.0 / (static_cast<double>(n) - 5); },
      [](std::uint64_t n) -> std::optional<std::int64_t> {
        auto const d = static_cast<std::int64_t>(n) - 5;
        if (d == 0 || 60 % d != 0) return std::nullopt;
        return 60 / d;
      });
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    std::vector<term> form;  // none: every form
    char const* text;
    std::vector<std::uint64_t> undefined_at;
  };
  std::vector<case_type> const cases{
      {"n log2 n from 0",
       series({0, 1, 2, 4, 8, 16, 32, 64, 128}, [](std::int64_t n) { return n * floor_log2(n); }),
       {},
       "n log2 n, exact for n ≥ 1 (n = 0 left out, where n log2 n is undefined)",
       {0}},
      {"a line from 0: nothing left out",
       series(every_size(0, 20), [](std::int64_t n) { return 2 * n + 1; }),
       {},
       "2 n + 1, exact for n ≥ 0",
       {}},
      {"log2 n + 2, asked for",
       {{0, 7}, {1, 2}, {2, 3}, {4, 4}, {8, 5}, {16, 6}},
       {term::log2_n(), term::one()},
       "log2 n + 2, exact for n ≥ 1 (n = 0 left out, where log2 n is undefined)",
       {0}},
      {"too few points once 0 is left out",
       {{0, 1}, {1, 2}, {2, 3}, {4, 5}},
       {term::n_log2_n(), term::n()},
       "too few points for n log2 n + n for n ≥ 1: 3 sizes for 2 terms (n = 0 left out, where n log2 n is "
       "undefined)",
       {0}},
      {"a caller's term undefined inside the sweep",
       series(every_size(1, 11), [](std::int64_t n) { return n == 5 ? 999 : 60 / (n - 5); }),
       {pole},
       "60/(n - 5), exact for n ≥ 1 (n = 5 left out, where 60/(n - 5) is undefined)",
       {5}},
  };
  for (auto const& c : cases) {
    law const l = c.form.empty() ? counters::fit(c.samples) : counters::fit(c.samples, c.form);
    expect_honest(l, c.samples, c.what);
    EXPECT_EQ(counters::to_string(l), c.text) << c.what;
    EXPECT_EQ(l.undefined_at, c.undefined_at) << c.what;
  }
}

TEST(Fit, TooFewPointsSaySo) {
  law const one = counters::fit({{4, 9}});
  EXPECT_EQ(one.verdict, law_verdict::too_few_points);
  EXPECT_EQ(counters::to_string(one), "too few points: 1 size");

  std::vector<term> const quadratic{term::n_squared(), term::n(), term::one()};
  // Three points for three terms: any curve passes through them.
  law const three = counters::fit({{1, 1}, {2, 4}, {4, 16}}, quadratic);
  EXPECT_EQ(three.verdict, law_verdict::too_few_points) << three;
  EXPECT_EQ(counters::to_string(three), "too few points for n^2 + n + 1: 3 sizes for 3 terms");
  EXPECT_TRUE(three.coefficients.empty());

  // Four points on the curve: still too few to pin three terms down, each
  // by two sizes.
  law const four = counters::fit({{1, 1}, {2, 4}, {4, 16}, {8, 64}}, quadratic);
  EXPECT_EQ(counters::to_string(four), "too few points for n^2 + n + 1: 4 sizes for 3 terms");
  auto const six = series(powers_of_two(1, 32), [](std::int64_t n) { return n * n; });
  EXPECT_EQ(counters::to_string(counters::fit(six, quadratic)), "n^2, exact for n ≥ 1");
}

TEST(Fit, OneFormOnRequest) {
  auto const powers = powers_of_two(1, 64);
  auto const linear = series(powers, [](std::int64_t n) { return 2 * n + 1; });
  // A quadratic law for linear data is exact with no n^2.
  law const quadratic = counters::fit(linear, {term::n_squared(), term::n(), term::one()});
  expect_honest(quadratic, linear, "quadratic on request");
  EXPECT_EQ(quadratic.exact_coefficients, (std::vector<fraction>{0, 2, 1}));
  EXPECT_EQ(counters::to_string(quadratic), "2 n + 1, exact for n ≥ 1");

  // The caller's order is kept.
  law const ordered = counters::fit(linear, {term::one(), term::n()});
  EXPECT_EQ(counters::to_string(ordered), "1 + 2 n, exact for n ≥ 1");

  // A form that does not follow the counts: least squares, refused outside
  // the tolerance.
  law const flat = counters::fit(linear, {term::one()});
  expect_honest(flat, linear, "constant on request");
  EXPECT_EQ(flat.verdict, law_verdict::no_law_fits) << flat;
  law const lenient = counters::fit(linear, {term::one()}, 100.0);
  EXPECT_EQ(lenient.verdict, law_verdict::least_squares) << lenient;
}

TEST(Fit, TheCallersTermsJoinTheBuiltInOnes) {
  fit_options with_root;
  with_root.terms.push_back(square_root());
  auto const squares = series({1, 4, 9, 16, 25, 36, 49, 64}, [](std::int64_t n) {
    return 3 * static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(n)))) + 2;
  });
  law const root = counters::fit(squares, with_root);
  expect_honest(root, squares, "3 sqrt(n) + 2");
  EXPECT_EQ(counters::to_string(root), "3 sqrt(n) + 2, exact for n ≥ 1");
  // Without the term: no law comes near.
  EXPECT_FALSE(counters::fit(squares).exact()) << counters::fit(squares);

  // Placed among the built-in terms by its size at the largest n.
  fit_options with_log_squared;
  with_log_squared.terms.push_back(n_log_squared());
  auto const powers = powers_of_two(1, 1 << 16);
  auto const log_squared =
      series(powers, [](std::int64_t n) { return n * floor_log2(n) * floor_log2(n) + 5 * n; });
  law const l = counters::fit(log_squared, with_log_squared);
  expect_honest(l, log_squared, "n log2(n)^2 + 5 n");
  EXPECT_EQ(counters::to_string(l), "n log2(n)^2 + 5 n, exact for n ≥ 1");
  auto const above =
      series(powers, [](std::int64_t n) { return n * n + n * floor_log2(n) * floor_log2(n); });
  EXPECT_EQ(counters::to_string(counters::fit(above, with_log_squared)),
            "n^2 + n log2(n)^2, exact for n ≥ 1");

  // A term without exact values takes part in least squares only.
  fit_options rounded_only;
  rounded_only.terms.push_back(
      term("sqrt(n)", [](std::uint64_t n) { return std::sqrt(static_cast<double>(n)); }));
  law const rounded = counters::fit(squares, rounded_only);
  expect_honest(rounded, squares, "sqrt(n) without exact values");
  EXPECT_EQ(rounded.verdict, law_verdict::least_squares) << rounded;
  EXPECT_EQ(rounded.terms.front().name(), "sqrt(n)") << rounded;
}

TEST(Fit, BadInputIsRefusedWithItsReason) {
  std::vector<test_support::refusal> const cases{
      {"no points", [] { counters::fit({}); }, "fit: no sizes to fit"},
      {"sizes out of order",
       [] {
         counters::fit({{4, 1}, {2, 1}, {8, 1}});
       },
       "fit: sizes must be strictly ascending (2 follows 4)"},
      {"a size twice",
       [] {
         counters::fit({{4, 1}, {4, 1}, {8, 1}});
       },
       "fit: sizes must be strictly ascending (4 follows 4)"},
      {"a negative tolerance",
       [] {
         counters::fit({{1, 1}, {2, 2}}, fit_options{-0.5, {}, {}});
       },
       "fit: the tolerance must be a number of 0 or more, not -0.5"},
      {"no tolerance",
       [] {
         counters::fit({{1, 1}, {2, 2}}, {term::n()}, std::numeric_limits<double>::quiet_NaN());
       },
       "fit: the tolerance must be a number of 0 or more, not nan"},
      {"an empty form",
       [] {
         counters::fit({{1, 1}, {2, 2}}, std::vector<term>{});
       },
       "fit: a form needs one term at least"},
      {"a term twice in a form",
       [] {
         counters::fit({{1, 1}, {2, 2}, {3, 3}}, {term::n(), term::n()});
       },
       "fit: two terms are named \"n\""},
      {"two caller's terms of one name",
       [] {
         counters::fit({{1, 1}, {2, 2}}, fit_options{0.05, {square_root(), square_root()}, {}});
       },
       "fit: two terms are named \"sqrt(n)\""},
      {"a built-in term as the caller's",
       [] {
         counters::fit({{1, 1}, {2, 2}}, fit_options{0.05, {term::n()}, {}});
       },
       "fit: \"n\" is a built-in term, tried already"},
      {"exact and rounded values that disagree",
       [] {
         fit_options wrong;
         wrong.terms.push_back(term(
             "half", [](std::uint64_t n) { return static_cast<double>(n) / 2; },
             [](std::uint64_t n) -> std::optional<std::int64_t> {
               return static_cast<std::int64_t>(n);
             }));
         counters::fit({{1, 1}, {2, 2}}, wrong);
       },
       "fit: the term \"half\" has the exact value 1 at size 1 but the rounded value 0.5"},
      {"a term without a name", [] { term("", [](std::uint64_t) { return 1.0; }); },
       "term: a term needs a name"},
      {"a term named as a built-in one", [] { term("n^2", [](std::uint64_t) { return 1.0; }); },
       "term: \"n^2\" is the name of a built-in term"},
      {"a term without values", [] { term("x", nullptr); },
       "term: the term \"x\" has no rounded values"},
      {"a fraction over 0", [] { fraction(1, 0); }, "fraction: the denominator is 0"},
  };
  test_support::expect_refusals(cases);
  EXPECT_THROW(fraction(std::numeric_limits<std::int64_t>::min(), 1), std::out_of_range);
  EXPECT_THROW(fraction(1, std::numeric_limits<std::int64_t>::min()), std::out_of_range);
}

TEST(Fit, ASizeZeroLeavesOutTheLogTermsOnly) {
  auto const from_zero = series(every_size(0, 20), [](std::int64_t n) { return n * n + 1; });
  EXPECT_EQ(counters::to_string(counters::fit(from_zero)), "n^2 + 1, exact for n ≥ 0");
}

TEST(Fraction, KeepsLowestTermsAndReadsAsADecimalWhereItHasOne) {
  EXPECT_EQ(fraction(6, -4), fraction(-3, 2));
  EXPECT_EQ(fraction(6, -4).numerator(), -3);
  EXPECT_EQ(fraction(6, -4).denominator(), 2);
  EXPECT_EQ(fraction(0, -5), fraction(0));
  EXPECT_NE(fraction(1, 3), fraction(1, 2));
  EXPECT_DOUBLE_EQ(fraction(17, 2).value(), 8.5);
  struct text_case {
    fraction f;
    char const* text;
  };
  std::vector<text_case> const cases{
      {{17, 2}, "8.5"}, {{-1, 4}, "-0.25"}, {{3}, "3"},          {{0}, "0"},
      {{7, 3}, "7/3"},  {{-1, 6}, "-1/6"},  {{1, 80}, "0.0125"}, {{123456789, 1000}, "123456.789"}};
  for (auto const& c : cases) EXPECT_EQ(counters::to_string(c.f), c.text);
}

TEST(Term, BuiltInValuesAreExactWhereTheyAreIntegers) {
  EXPECT_EQ(term::log2_n().exact(1024), 10);
  EXPECT_EQ(term::log2_n().exact(1000), std::nullopt);
  EXPECT_EQ(term::floor_log2_n().exact(1000), 9);
  EXPECT_EQ(term::ceil_log2_n().exact(1000), 10);
  EXPECT_EQ(term::ceil_log2_n().exact(1024), 10);
  EXPECT_EQ(term::n_log2_n().exact(8), 24);
  EXPECT_EQ(term::n_cubed().exact(1 << 20), std::int64_t{1} << 60);
  EXPECT_EQ(term::n_cubed().exact(std::uint64_t{1} << 21), std::nullopt);  // beyond 64 bits
  EXPECT_FALSE(std::isfinite(term::log2_n().rounded(0)));
  EXPECT_FALSE(std::isfinite(term::floor_log2_n().rounded(0)));
  EXPECT_DOUBLE_EQ(term::n_log2_n().rounded(3), 3 * std::log2(3.0));
}

TEST(LawText, ReadsAsAFormulaWithItsRange) {
  struct text_case {
    std::vector<data_point> samples;
    char const* text;
  };
  std::vector<text_case> const cases{
      {{{1, 11}, {2, 20}, {4, 37}, {8, 71}, {16, 139}}, "8.5 n + 3, exact for n ≥ 2"},
      {{{1, 3}, {2, 4}, {4, 6}, {8, 10}}, "n + 2, exact for n ≥ 1"},
      {{{1, 0}, {2, 1}, {4, 6}, {8, 28}}, "0.5 n^2 - 0.5 n, exact for n ≥ 1"},
      {{{1, 0}, {2, 2}, {4, 8}, {8, 24}}, "n log2 n, exact for n ≥ 1"},
      {{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 4}},
       "floor(log2 n) + 1, exact for n ≥ 1"},
      {{{10, 101}, {20, 198}, {30, 302}, {40, 399}},
       "10.01 n (least squares, largest relative error 0.011)"},
      // 7 n / 4 rounded down: among the forms of two terms, n^2 and log2 n
      // come closer (2.8%), but a line is simpler.
      {{{2, 3}, {4, 7}, {6, 10}, {8, 14}},
       "1.826 n - 0.6238 (least squares, largest relative error 0.045)"},
      {{{1, 1}, {2, 3}, {4, 2}}, "no law fits (best: 1.347, largest relative error 0.55)"},
  };
  for (auto const& c : cases) EXPECT_EQ(counters::to_string(counters::fit(c.samples)), c.text);
}

}  // namespace
