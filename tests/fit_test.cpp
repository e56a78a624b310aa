// Catches a fit that calls a law exact when some point it claims differs from
// it, that starts an exact range later or earlier than the data allow, picks a
// needlessly complex form, or accepts input whose law is undefined.

#include "refusals.hpp"

#include <counters/fit.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::law;
using counters::law_form;
using counters::rational;
using counters::sample;

std::vector<std::uint64_t> powers_of_two(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> sizes;
  for (std::uint64_t n = first; n <= last; n *= 2) sizes.push_back(n);
  return sizes;
}

std::vector<sample> series(std::vector<std::uint64_t> const& sizes,
                           std::function<std::int64_t(std::uint64_t)> const& count) {
  std::vector<sample> samples;
  for (std::uint64_t n : sizes) samples.push_back({n, count(n)});
  return samples;
}

std::int64_t log2_of(std::uint64_t n) {
  std::int64_t power = 0;
  for (; n > 1; n >>= 1) ++power;
  return power;
}

std::int64_t signed_size(std::uint64_t n) { return static_cast<std::int64_t>(n); }

// The law's value at n in rationals; none where its third term has no exact
// value (log2 of a size that is not a power of two).
std::optional<rational> exact_value(law const& l, std::uint64_t n) {
  rational third = 0;
  if (l.form == law_form::quadratic) third = rational(n) * rational(n);
  if (l.form == law_form::n_log_n) {
    if (n == 0 || (n & (n - 1)) != 0) return std::nullopt;
    third = rational(n) * rational(log2_of(n));
  }
  auto const& x = l.exact_coefficients;
  return rational(x[0] + x[1] * rational(n) + x[2] * third);
}

// What "exact from n" promises: every point from n on is reproduced, the one
// before it is not, and the range holds a point more than the coefficients
// and half of the points at least.
void expect_honest(law const& l, std::vector<sample> const& samples, std::string const& what) {
  if (!l.exact) return;
  std::size_t first = 0;
  while (first < samples.size() && samples[first].size < l.from) ++first;
  ASSERT_LT(first, samples.size()) << what;
  EXPECT_EQ(samples[first].size, l.from) << what;
  for (std::size_t i = first; i < samples.size(); ++i) {
    EXPECT_EQ(exact_value(l, samples[i].size), std::optional<rational>(samples[i].count))
        << what << ": claimed exact at n = " << samples[i].size;
  }
  if (first > 0) {
    EXPECT_NE(exact_value(l, samples[first - 1].size), std::optional<rational>(samples[first - 1].count))
        << what << ": the exact range could start earlier";
  }
  std::size_t const coefficients = l.form == law_form::linear ? 2 : 3;
  EXPECT_GE(samples.size() - first, coefficients + 1) << what;
  EXPECT_GE(2 * (samples.size() - first), samples.size()) << what;
}

struct verdict_case {
  char const* what;
  std::vector<sample> samples;
  bool exact;
  law_form form;
  std::uint64_t from;
  std::vector<rational> coefficients;  // a, b, c; checked when exact
};

TEST(Fit, VerdictOnSyntheticSeries) {
  auto const sizes = powers_of_two(1, 1024);
  std::vector<verdict_case> const cases{
      {"exact linear", series(sizes, [](std::uint64_t n) { return 3 * signed_size(n) + 5; }),
       true, law_form::linear, 1, {5, 3, 0}},
      {"exact n log n",
       series(sizes, [](std::uint64_t n) { return 2 * signed_size(n) * log2_of(n) + signed_size(n) + 4; }),
       true, law_form::n_log_n, 1, {4, 1, 2}},
      {"exact quadratic, halves", series(sizes, [](std::uint64_t n) { return signed_size(n * (n - 1) / 2); }),
       true, law_form::quadratic, 1, {0, rational(-1) / 2, rational(1) / 2}},
      {"exact from the second point on",
       series(sizes, [](std::uint64_t n) { return n == 1 ? 3 : signed_size(7 * n / 2); }),
       true, law_form::linear, 2, {0, rational(7) / 2, 0}},
      {"exact on the last three points only",
       {{1, 100}, {2, 50}, {4, 11}, {8, 19}, {16, 35}}, true, law_form::linear, 4, {3, 2, 0}},
      {"zero everywhere", series(sizes, [](std::uint64_t) { return 0; }), true, law_form::linear, 1,
       {0, 0, 0}},
      {"linear at sizes that are not powers of two", {{3, 10}, {10, 31}, {17, 52}, {100, 301}}, true,
       law_form::linear, 3, {1, 3, 0}},
      {"linear from size 0", {{0, 4}, {1, 6}, {2, 8}}, true, law_form::linear, 0, {4, 2, 0}},
      {"thirds", {{3, 7}, {6, 14}, {9, 21}}, true, law_form::linear, 3, {0, rational(7) / 3, 0}},
      {"quadratic plus noise",
       series(sizes, [](std::uint64_t n) { return signed_size(n * n) + signed_size(n % 7) - 3; }), false,
       law_form::quadratic, 1, {}},
      {"too few points: two on a line", {{1, 5}, {2, 8}}, false, law_form::linear, 1, {}},
      {"four points on no line and no curve",
       {{1, 1}, {2, 4}, {4, 17}, {8, 60}}, false, law_form::linear, 1, {}},
      {"a line through the last four points of eleven only",
       series(sizes, [](std::uint64_t n) { return n < 128 ? signed_size(n * n) : 2 * signed_size(n) + 3; }),
       false, law_form::linear, 1, {}},
      {"a line only through the last two points", {{1, 7}, {2, 3}, {4, 20}, {8, 19}, {16, 35}}, false,
       law_form::linear, 1, {}},
      {"n log n at sizes that are not powers of two",
       series({3, 5, 6, 7, 9, 12, 13, 100},
              [](std::uint64_t n) { return signed_size(n) * log2_of(n) + signed_size(n); }),
       false, law_form::linear, 3, {}},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_EQ(l.exact, c.exact) << c.what << ": " << l;
    if (c.exact) {
      EXPECT_EQ(l.form, c.form) << c.what << ": " << l;
      EXPECT_EQ(l.from, c.from) << c.what << ": " << l;
      for (std::size_t i = 0; i < c.coefficients.size(); ++i)
        EXPECT_EQ(l.exact_coefficients[i], c.coefficients[i]) << c.what << ": coefficient " << i;
      EXPECT_EQ(l.largest_relative_error, 0) << c.what;
    } else {
      EXPECT_EQ(l.from, c.samples.front().size) << c.what;
    }
  }
}

TEST(Fit, LeastSquaresPicksTheFormThatFollowsTheData) {
  auto const sizes = powers_of_two(1, 1 << 16);
  auto const noisy_quadratic =
      series(sizes, [](std::uint64_t n) { return signed_size(n * n) + signed_size(n % 7) - 3; });
  law const quadratic = counters::fit(noisy_quadratic);
  EXPECT_EQ(quadratic.form, law_form::quadratic) << quadratic;
  EXPECT_NEAR(quadratic.coefficients[2], 1.0, 0.05) << quadratic;
  EXPECT_GT(quadratic.largest_relative_error, 0) << quadratic;
  EXPECT_LT(quadratic.largest_relative_error, 5.0) << quadratic;

  // Rounded n log2(n) at every size from 3: no form is exact, n log n is
  // closest.
  std::vector<sample> rounded;
  for (std::uint64_t n = 3; n <= 3000; n += 97)
    rounded.push_back({n, static_cast<std::int64_t>(static_cast<double>(n) * std::log2(static_cast<double>(n)))});
  law const n_log_n = counters::fit(rounded);
  EXPECT_FALSE(n_log_n.exact);
  EXPECT_EQ(n_log_n.form, law_form::n_log_n) << n_log_n;
  EXPECT_LT(n_log_n.largest_relative_error, 0.05) << n_log_n;
}

TEST(Fit, OneFormOnRequest) {
  auto const linear = series(powers_of_two(1, 64), [](std::uint64_t n) { return 2 * signed_size(n) + 1; });
  // A quadratic law for linear data is exact with c = 0.
  law const quadratic = counters::fit(linear, law_form::quadratic);
  EXPECT_TRUE(quadratic.exact);
  EXPECT_EQ(quadratic.exact_coefficients[2], rational(0));
  expect_honest(quadratic, linear, "quadratic on request");

  // Three points for three coefficients: any curve passes, never exact.
  law const interpolated = counters::fit({{1, 1}, {2, 4}, {4, 16}}, law_form::quadratic);
  EXPECT_FALSE(interpolated.exact) << interpolated;
}

TEST(Fit, BadInputIsRefusedWithItsReason) {
  std::vector<test_support::refusal> const cases{
      {"no points", [] { counters::fit({}); }, "fit: no sizes to fit"},
      {"one point", [] { counters::fit({{4, 1}}); }, "fit: a law needs two sizes at least, there is one"},
      {"sizes out of order", [] { counters::fit({{4, 1}, {2, 1}, {8, 1}}); },
       "fit: sizes must be strictly ascending (2 follows 4)"},
      {"a size twice", [] { counters::fit({{4, 1}, {4, 1}, {8, 1}}); },
       "fit: sizes must be strictly ascending (4 follows 4)"},
      {"size 0 for the log form", [] { counters::fit({{0, 1}, {1, 2}, {2, 3}, {4, 5}}, law_form::n_log_n); },
       "fit: the form n_log_n needs sizes of 1 or more: log2 of size 0 is undefined"},
      {"fewer points than coefficients", [] { counters::fit({{1, 1}, {2, 2}}, law_form::quadratic); },
       "fit: the form quadratic has 3 coefficients and needs as many sizes at least, not 2"},
  };
  test_support::expect_refusals(cases);
  EXPECT_THROW(counters::fit({{0, 1}, {1, 2}, {2, 3}, {4, 5}}, law_form::n_log_n), std::domain_error);
}

TEST(LawText, ReadsAsAFormulaWithItsRange) {
  struct text_case {
    std::vector<sample> samples;
    char const* text;
  };
  std::vector<text_case> const cases{
      {{{1, 11}, {2, 20}, {4, 37}, {8, 71}}, "8.5 n + 3, exact for n ≥ 2"},
      {{{1, 3}, {2, 4}, {4, 6}}, "n + 2, exact for n ≥ 1"},
      {{{1, 0}, {2, -1}, {4, -3}}, "-n + 1, exact for n ≥ 1"},
      {{{1, 0}, {2, 0}, {4, 0}}, "0, exact for n ≥ 1"},
      {{{3, 7}, {6, 14}, {9, 21}}, "7/3 n, exact for n ≥ 3"},
      {{{1, 0}, {2, 1}, {4, 6}, {8, 28}}, "0.5 n^2 - 0.5 n, exact for n ≥ 1"},
      {{{1, 0}, {2, 2}, {4, 8}, {8, 24}}, "n log2(n), exact for n ≥ 1"},
      {{{1, 1}, {2, 3}, {4, 2}}, "0.3708 n + 0.7416 (least squares, largest relative error 0.51)"},
  };
  for (auto const& c : cases) EXPECT_EQ(counters::to_string(counters::fit(c.samples)), c.text);
}

}  // namespace
