// Catches a fit that calls a law exact when some point it claims differs from
// it, starts an exact range later or earlier than the data allow, picks a
// needlessly complex form, presents a law outside the tolerance, or accepts
// input whose law is undefined.

#include "law_value.hpp"
#include "refusals.hpp"

#include <counters/fit.hpp>
#include <counters/shapes.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::data_point;
using counters::fit_options;
using counters::fraction;
using counters::growth_ratio;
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

// The law's value at n, rounded, from its coefficients.
double rounded_value(law const& l, std::uint64_t n) {
  double value = 0;
  for (std::size_t i = 0; i < l.terms.size(); ++i)
    value += l.coefficients[i] * l.terms[i].rounded(n);
  return value;
}

double relative_error(double value, std::int64_t count) {
  return std::fabs(value - static_cast<double>(count)) /
         std::max(1.0, std::fabs(static_cast<double>(count)));
}

// What a verdict promises, over the sizes the law does not leave out as
// undefined for one of its terms. Exact from n: every point from n on is
// reproduced, the one before it is not, and the range holds two points per
// term and half of the points at least. Least squares from n: every count
// from n on is within the tolerance, the largest error is the one stated,
// and the count before n is not within it (the range is as long as it can
// be). Lower terms vary from n: every count from n on lies between the
// leading term plus the least and plus the greatest multiple of the lower
// term, and both are reached. Growth between: the count over the slower
// term rises over the sizes shown. No law fits: the error is what the
// candidate makes of the sizes from n on.
void expect_honest(law const& l, std::vector<data_point> const& given, std::string const& what) {
  std::vector<data_point> samples;
  bool const names_undefined = l.exact() || l.fits() || l.verdict == law_verdict::no_law_fits;
  for (data_point const& point : given) {
    bool const undefined =
        std::find(l.undefined_at.begin(), l.undefined_at.end(), point.size) != l.undefined_at.end();
    bool const defined = std::all_of(l.terms.begin(), l.terms.end(), [&](term const& t) {
      return std::isfinite(t.rounded(point.size));
    });
    if (names_undefined) {
      EXPECT_EQ(undefined, !defined) << what << ": n = " << point.size;
    }
    if (defined) samples.push_back(point);
  }
  if (l.verdict == law_verdict::too_few_points) return;
  std::vector<data_point> covered;
  for (data_point const& point : samples)
    if (point.size >= l.from) covered.push_back(point);
  ASSERT_FALSE(covered.empty()) << what;
  EXPECT_EQ(l.from, covered.front().size) << what;
  if (l.verdict == law_verdict::growth_between) {
    ASSERT_GE(l.ratios.size(), 2u) << what;
    EXPECT_GT(l.ratios.back().ratio, l.ratios.front().ratio) << what << ": " << l;
    for (growth_ratio const& r : l.ratios) {
      auto const at = std::find_if(covered.begin(), covered.end(),
                                   [&](data_point const& p) { return p.size == r.size; });
      ASSERT_NE(at, covered.end()) << what;
      EXPECT_NEAR(r.ratio, static_cast<double>(at->count) / l.terms.front().rounded(r.size),
                  1e-9 * std::fabs(r.ratio))
          << what;
    }
    return;
  }
  ASSERT_EQ(l.coefficients.size(), l.terms.size()) << what;
  if (l.verdict == law_verdict::lower_terms_vary) {
    ASSERT_EQ(l.lower_term.size(), 1u) << what;
    double least = std::numeric_limits<double>::infinity();
    double greatest = -least;
    for (data_point const& point : covered) {
      double const rest = (static_cast<double>(point.count) -
                           l.coefficients.front() * l.terms.front().rounded(point.size)) /
                          l.lower_term.front().rounded(point.size);
      least = std::min(least, rest);
      greatest = std::max(greatest, rest);
    }
    EXPECT_NEAR(l.lower_least, least, 1e-9 * std::max(1.0, std::fabs(least))) << what;
    EXPECT_NEAR(l.lower_greatest, greatest, 1e-9 * std::max(1.0, std::fabs(greatest))) << what;
    return;
  }
  if (!l.exact()) {
    EXPECT_EQ(l.sizes, covered.size()) << what;
    double largest = 0;
    for (data_point const& point : covered)
      largest = std::max(largest, relative_error(rounded_value(l, point.size), point.count));
    EXPECT_NEAR(l.largest_relative_error, largest, 1e-6 * std::max(1.0, largest)) << what;
    EXPECT_EQ(l.fits(), l.largest_relative_error <= l.tolerance) << what;
    if (l.fits()) {
      EXPECT_GE(covered.size(), 2 * l.terms.size()) << what;
      if (covered.size() < samples.size()) {
        data_point const& before = samples[samples.size() - covered.size() - 1];
        EXPECT_GT(relative_error(rounded_value(l, before.size), before.count), l.tolerance)
            << what << ": the range could start earlier";
      }
    }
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

// Textbook algorithms, counted here by hand-written code (the same on every
// standard library) or by their known formulas, and the laws a textbook
// gives them.
namespace textbook {

// Comparisons made through it.
struct counting_less {
  std::int64_t* count;
  bool operator()(int a, int b) const {
    ++*count;
    return a < b;
  }
};

std::int64_t insertion_sort(std::vector<int> v) {
  std::int64_t count = 0;
  counting_less const less{&count};
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
  return count;
}

void merge_sort(std::vector<int>& v, std::size_t low, std::size_t high, std::vector<int>& merged,
                counting_less const& less) {
  if (high - low < 2) return;
  std::size_t const middle = low + (high - low) / 2;
  merge_sort(v, low, middle, merged, less);
  merge_sort(v, middle, high, merged, less);
  merged.clear();
  std::size_t i = low;
  std::size_t j = middle;
  while (i < middle && j < high) merged.push_back(less(v[j], v[i]) ? v[j++] : v[i++]);
  merged.insert(merged.end(), v.begin() + static_cast<std::ptrdiff_t>(i),
                v.begin() + static_cast<std::ptrdiff_t>(middle));
  merged.insert(merged.end(), v.begin() + static_cast<std::ptrdiff_t>(j),
                v.begin() + static_cast<std::ptrdiff_t>(high));
  std::copy(merged.begin(), merged.end(), v.begin() + static_cast<std::ptrdiff_t>(low));
}

std::int64_t merge_sort(std::vector<int> v) {
  std::int64_t count = 0;
  std::vector<int> merged;
  merge_sort(v, 0, v.size(), merged, counting_less{&count});
  return count;
}

// Floyd's heap construction: each inner node sifted down, two comparisons a
// level where it has two children.
std::int64_t make_heap(std::vector<int> v) {
  std::int64_t count = 0;
  counting_less const less{&count};
  std::size_t const n = v.size();
  for (std::size_t start = n / 2; start-- > 0;)
    for (std::size_t i = start;;) {
      std::size_t largest = i;
      for (std::size_t child : {2 * i + 1, 2 * i + 2})
        if (child < n && less(v[largest], v[child])) largest = child;
      if (largest == i) break;
      std::swap(v[i], v[largest]);
      i = largest;
    }
  return count;
}

// A search for a key below every element of a sorted range: the range
// halves, rounded down, until it is empty.
std::int64_t binary_search(std::size_t n) {
  std::int64_t count = 0;
  counting_less const less{&count};
  std::size_t low = 0;
  std::size_t high = n;
  while (low < high) {
    std::size_t const middle = low + (high - low) / 2;
    if (less(-1, static_cast<int>(middle)))
      high = middle;
    else
      low = middle + 1;
  }
  return count;
}

// The least and the greatest, by pairs: 3 comparisons per pair.
std::int64_t minimum_and_maximum(std::vector<int> const& v) {
  std::int64_t count = 0;
  counting_less const less{&count};
  int least = v[0];
  int greatest = v[1];
  if (less(greatest, least)) std::swap(least, greatest);
  for (std::size_t i = 2; i + 1 < v.size(); i += 2) {
    int a = v[i];
    int b = v[i + 1];
    if (less(b, a)) std::swap(a, b);
    if (less(a, least)) least = a;
    if (less(greatest, b)) greatest = b;
  }
  return count;
}

double harmonic(std::uint64_t n) {
  double sum = 0;
  for (std::uint64_t k = n; k > 0; --k) sum += 1 / static_cast<double>(k);
  return sum;
}

std::vector<int> shaped(counters::shape s, std::uint64_t n) {
  return counters::make_input<int>(s, static_cast<std::size_t>(n), 7);
}

std::int64_t rounded(double x) { return static_cast<std::int64_t>(std::llround(x)); }

}  // namespace textbook

// Catches a law that misses the textbook's form or constant on the counts
// textbooks derive: exact counts must read as their formula; counts of
// random inputs, and their expectations, as the leading term with the known
// asymptotic constant (within 1%) and the lower term a textbook keeps.
TEST(Fit, TextbookCountsReadAsTheTextbookWritesThem) {
  using counters::shape;
  std::map<std::uint64_t, double> merges{{0, 0}, {1, 0}};
  // The expected comparisons of top-down merge sort on random input: a
  // merge of a and b elements saves a / (b + 1) + b / (a + 1) of a + b.
  std::function<double(std::uint64_t)> const expected_merges = [&](std::uint64_t n) {
    auto const found = merges.find(n);
    if (found != merges.end()) return found->second;
    auto const a = static_cast<double>(n / 2);
    auto const b = static_cast<double>(n - n / 2);
    double const c =
        expected_merges(n / 2) + expected_merges(n - n / 2) + a + b - a / (b + 1) - b / (a + 1);
    merges.emplace(n, c);
    return c;
  };
  std::vector<std::uint64_t> full_trees;  // 2^k - 1: every level full
  for (std::uint64_t k = 1; k <= 13; ++k) full_trees.push_back((std::uint64_t{1} << k) - 1);

  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    char const* text;                // the exact law, or
    std::vector<char const*> terms;  // the form of a law read from the counts
    double constant;                 // and its leading constant, to 1%
  };
  std::vector<case_type> const cases{
      {"insertion sort, reversed input",
       series(every_size(1, 200),
              [](std::int64_t n) {
                return textbook::insertion_sort(
                    textbook::shaped(shape::reversed, static_cast<std::uint64_t>(n)));
              }),
       "0.5 n^2 - 0.5 n, exact for n ≥ 1",
       {},
       0},
      // ceil(log2(k + 1)) comparisons to insert the (k + 1)th element.
      {"binary insertion sort, worst case",
       series(powers_of_two(1, 4096),
              [](std::int64_t n) {
                std::int64_t sum = 0;
                for (std::int64_t k = 1; k < n; ++k) sum += ceil_log2(k + 1);
                return sum;
              }),
       "n log2 n - n + 1, exact for n ≥ 1",
       {},
       0},
      {"top-down merge sort, worst case: n ceil(log2 n) - 2^ceil(log2 n) + 1",
       series(
           every_size(1, 4096),
           [](std::int64_t n) { return n * ceil_log2(n) - (std::int64_t{1} << ceil_log2(n)) + 1; }),
       nullptr,
       {"n log2 n", "n"},
       1},
      {"the same at the powers of two",
       series(
           powers_of_two(1, 4096),
           [](std::int64_t n) { return n * ceil_log2(n) - (std::int64_t{1} << ceil_log2(n)) + 1; }),
       "n log2 n - n + 1, exact for n ≥ 1",
       {},
       0},
      {"heap construction, increasing input, full trees",
       series(full_trees,
              [](std::int64_t n) {
                return textbook::make_heap(
                    textbook::shaped(shape::sorted, static_cast<std::uint64_t>(n)));
              }),
       "2 n - 2 floor(log2 n) - 2, exact for n ≥ 1",
       {},
       0},
      {"binary search, a key below every element",
       series(every_size(1, 1000),
              [](std::int64_t n) { return textbook::binary_search(static_cast<std::size_t>(n)); }),
       "floor(log2 n) + 1, exact for n ≥ 1",
       {},
       0},
      {"the least and the greatest, by pairs",
       series(every_size(2, 400, 2),
              [](std::int64_t n) {
                return textbook::minimum_and_maximum(
                    textbook::shaped(shape::random, static_cast<std::uint64_t>(n)));
              }),
       "1.5 n - 2, exact for n ≥ 2",
       {},
       0},
      // 2 (n + 1) H(n) - 4 n = 2 ln 2 n log2 n - (4 - 2 gamma) n + ...
      {"quicksort, expected on random input",
       series(powers_of_two(1, 1 << 16),
              [](std::int64_t n) {
                auto const m = static_cast<std::uint64_t>(n);
                return textbook::rounded(2 * static_cast<double>(m + 1) * textbook::harmonic(m) -
                                         4 * static_cast<double>(m));
              }),
       nullptr,
       {"n log2 n", "n"},
       2 * std::log(2.0)},
      // Hoare's find of the median: 2 (1 + ln 2) n.
      {"quickselect of the median, expected on random input",
       series(powers_of_two(1, 1 << 16),
              [](std::int64_t n) {
                auto const m = static_cast<double>(n);
                auto const k = static_cast<double>((n + 1) / 2);
                auto const h = [](double x) {
                  return textbook::harmonic(static_cast<std::uint64_t>(x));
                };
                return textbook::rounded(
                    2 * ((m + 1) * h(m) - (m + 3 - k) * h(m + 1 - k) - (k + 2) * h(k) + m + 3));
              }),
       nullptr,
       {"n"},
       2 * (1 + std::log(2.0))},
      {"top-down merge sort, expected on random input",
       series(powers_of_two(1, 1 << 16),
              [&](std::int64_t n) {
                return textbook::rounded(expected_merges(static_cast<std::uint64_t>(n)));
              }),
       nullptr,
       {"n log2 n", "n"},
       1},
      {"top-down merge sort, random input at every size",
       series(every_size(1, 2048),
              [](std::int64_t n) {
                return textbook::merge_sort(
                    textbook::shaped(shape::random, static_cast<std::uint64_t>(n)));
              }),
       nullptr,
       {"n log2 n", "n"},
       1},
      // About 1.88 n (Knuth, volume 3, 5.2.3).
      {"heap construction, random input",
       series(powers_of_two(1, 1 << 16),
              [](std::int64_t n) {
                return textbook::make_heap(
                    textbook::shaped(shape::random, static_cast<std::uint64_t>(n)));
              }),
       nullptr,
       {"n"},
       1.88},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    if (c.text != nullptr) {
      EXPECT_EQ(counters::to_string(l), c.text) << c.what;
      continue;
    }
    EXPECT_EQ(l.verdict, law_verdict::least_squares) << c.what << ": " << l;
    std::vector<std::string> form;
    for (term const& t : l.terms) form.push_back(t.name());
    EXPECT_EQ(form, std::vector<std::string>(c.terms.begin(), c.terms.end()))
        << c.what << ": " << l;
    ASSERT_FALSE(l.coefficients.empty()) << c.what;
    EXPECT_NEAR(l.coefficients.front(), c.constant, 0.01 * c.constant) << c.what << ": " << l;
  }
}

// Catches a term printed that the counts do not need: one that cuts the
// largest error by less than a third, or adds less than 1% of the count at
// the largest size; and a lower term left out that the constant needs.
TEST(Fit, ALowerTermOnlyWhereItEarnsItsPlace) {
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    char const* text;
  };
  // A deterministic wobble of about a thousandth.
  auto const wobble = [](std::int64_t n, double x) {
    return static_cast<std::int64_t>(
        std::llround(x * (1 + static_cast<double>((n * 7919) % 11 - 5) * 0.0002)));
  };
  std::vector<case_type> const cases{
      {"n log2 n - 1.26 n: the n term moves the constant",
       series(powers_of_two(1, 4096),
              [&](std::int64_t n) {
                auto const m = static_cast<double>(n);
                return wobble(n, m * std::log2(m) - 1.26 * m);
              }),
       "n log2 n - 1.27 n, within 2.2% for n ≥ 4"},
      {"n log2 n + 7: the constant is not seen at the largest size",
       series(powers_of_two(1, 1 << 16),
              [&](std::int64_t n) {
                auto const m = static_cast<double>(n);
                return wobble(n, m * std::log2(m) + 7);
              }),
       "n log2 n, within 4.3% for n ≥ 32"},
      {"2 n^2 + 3 n: a linear part that a quadratic one soon hides",
       series(powers_of_two(1, 1 << 16),
              [&](std::int64_t n) {
                auto const m = static_cast<double>(n);
                return wobble(n, 2 * m * m + 3 * m);
              }),
       "2 n^2, within 4.4% for n ≥ 32"},
  };
  for (auto const& c : cases) {
    law const l = counters::fit(c.samples);
    expect_honest(l, c.samples, c.what);
    EXPECT_EQ(counters::to_string(l), c.text) << c.what;
  }
}

// Catches lower terms that swing from doubling to doubling presented as a
// law of fixed terms, or as no law: the leading term and the band they keep.
TEST(Fit, LowerTermsThatSwingAreToldAsABand) {
  // n log2 n, then 0.84 n more at odd powers of two and 1.85 n at even ones,
  // as a merge sort that copies back after an odd number of passes.
  auto const swinging = series(powers_of_two(1, 4096), [](std::int64_t n) {
    double const lower = floor_log2(n) % 2 == 0 ? 1.85 : 0.84;
    auto const m = static_cast<double>(n);
    return static_cast<std::int64_t>(std::llround(m * std::log2(m) + lower * m));
  });
  law const l = counters::fit(swinging);
  expect_honest(l, swinging, "a swing with the parity of log2 n");
  EXPECT_EQ(counters::to_string(l),
            "n log2 n, lower terms vary between 0.8 n and 1.9 n for n ≥ 256");
  EXPECT_EQ(counters::ratios_text(l),
            "count / n log2 n: 1.23, 1.09, 1.18, 1.08, 1.15 at n = 256, 512, 1024, 2048, 4096");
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

// Catches a law presented outside the tolerance, and a growth left unsaid
// where no law is within it: the band the counts keep, the two terms their
// growth lies between, or beyond the fastest term.
TEST(Fit, WhereNoLawIsWithinTheToleranceTheGrowthIsStillTold) {
  // 2^n grows faster than every form.
  auto const exponential =
      series(every_size(1, 40), [](std::int64_t n) { return std::int64_t{1} << n; });
  law const beyond = counters::fit(exponential);
  expect_honest(beyond, exponential, "2^n");
  EXPECT_EQ(beyond.verdict, law_verdict::growth_between) << beyond;
  EXPECT_FALSE(beyond.fits());
  ASSERT_EQ(beyond.terms.size(), 1u) << beyond;
  EXPECT_EQ(counters::to_string(beyond).rfind("faster than n^3 (count / n^3: ", 0), 0u) << beyond;

  // n^1.5 lies between n log2 n and n^2: the count over n log2 n rises.
  auto const between = series(powers_of_two(1, 1 << 16), [](std::int64_t n) {
    return static_cast<std::int64_t>(std::llround(std::pow(static_cast<double>(n), 1.5)));
  });
  law const bracket = counters::fit(between);
  expect_honest(bracket, between, "n^1.5");
  EXPECT_EQ(counters::to_string(bracket),
            "between n log2 n and n^2 (count / n log2 n: 5.33, 6.96, 9.14, 12.1, 16 at n = 4096, "
            "8192, 16384, 32768, 65536)");

  // The same counts near 1000 n: a law at the default tolerance, none at a
  // tight one, where the counts keep to a band about 1000 n.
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
  EXPECT_EQ(strict.verdict, law_verdict::lower_terms_vary) << strict;
  EXPECT_EQ(counters::to_string(strict), "between 999 n and 1000.8 n for n ≥ 3000");
  EXPECT_EQ(strict.tolerance, 0.0001);

  // The steps of std::sort over random inputs at four sizes: a negative n^2
  // bending n log2 n to them would come close, but says nothing of how the
  // count grows.
  auto const steps = series({10, 100, 1000, 10000}, [](std::int64_t n) {
    return n == 10 ? 49 : n == 100 ? 969 : n == 1000 ? 13886 : 165252;
  });
  law const bending = counters::fit(steps);
  expect_honest(bending, steps, "sort's steps");
  ASSERT_FALSE(bending.terms.empty()) << bending;
  EXPECT_EQ(bending.terms.front().name(), "n log2 n") << bending;
  EXPECT_GE(bending.coefficients.front(), 0) << bending;

  // Counts of both signs follow no term: the closest candidate is shown.
  auto const signs =
      series(powers_of_two(1, 1024), [](std::int64_t n) { return n % 3 == 1 ? n : -n; });
  law const none = counters::fit(signs);
  expect_honest(none, signs, "both signs");
  EXPECT_EQ(none.verdict, law_verdict::no_law_fits) << none;
  EXPECT_EQ(counters::to_string(none).rfind("no law fits for n ≥ 64 (best: ", 0), 0u) << none;

  // A line through the first and last of three points, far from the middle
  // one: the line must not be presented.
  law const bent = counters::fit({{1, 1}, {2, 3}, {4, 2}});
  EXPECT_FALSE(bent.fits()) << bent;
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

// n^2 up to 15, 3 n + 1 from 16 on.
std::vector<data_point> line_after_square(std::uint64_t last) {
  return series(every_size(1, last), [](std::int64_t n) { return n < 16 ? n * n : 3 * n + 1; });
}

// Catches a fit that gives up where a law holds from some size on, claims
// it from a size where it does not hold yet, reads sizes below the
// caller's first one, or does not say from which size its law holds.
TEST(Fit, LawsFromASizeOn) {
  struct case_type {
    char const* what;
    std::vector<data_point> samples;
    std::optional<std::uint64_t> from;
    char const* text;
  };
  std::vector<case_type> const cases{
      {"no law from n = 1; n log2 n from n = 64, found", law_from(64), std::nullopt,
       "1.2 n log2 n, within 1.2% for n ≥ 64"},
      {"the same, from the caller's 64", law_from(64), 64, "1.2 n log2 n, within 1.2% for n ≥ 64"},
      {"the caller's first size below every size", law_from(64), 0,
       "1.2 n log2 n, within 1.2% for n ≥ 64"},
      // Read from the last four doublings, where the counts are n log2 n.
      {"a law over the last 5 of 17 sizes", law_from(4096), std::nullopt,
       "1.2 n log2 n, within 1.2% for n ≥ 4096"},
      {"the caller's size beyond every size", law_from(64), 100000,
       "too few points for n ≥ 100000: 0 sizes"},
      {"the caller's size leaves one", law_from(64), 65536, "too few points for n ≥ 65536: 1 size"},
      // 500 is less than 1% of the count at the largest size: no lower term.
      {"a constant that is no longer seen", line_with_constant(), std::nullopt,
       "99.8 n, within 4.9% for n ≥ 128"},
      {"an exact law from a size on, as ever", line_after_square(128), std::nullopt,
       "3 n + 1, exact for n ≥ 16"},
      {"an exact law from the caller's size", line_after_square(128), 20,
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
  EXPECT_EQ(counters::to_string(searched), "1.2 n log2 n, within 1.1% for n ≥ 64");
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
      {{{10, 101}, {20, 198}, {30, 302}, {40, 399}}, "10 n, within 1.2% for n ≥ 10"},
      // 7 n / 4 rounded down: a line, and a constant that cuts its error by
      // a third.
      {{{2, 3}, {4, 7}, {6, 10}, {8, 14}}, "1.83 n - 0.624, within 4.6% for n ≥ 2"},
  };
  for (auto const& c : cases) EXPECT_EQ(counters::to_string(counters::fit(c.samples)), c.text);
}

}  // namespace
