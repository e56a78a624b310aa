// Catches a bound check that misses a violating size, reports it with the
// wrong count, bound or ratio, checks sizes before the first one asked for,
// reads the median where a bound must hold for every repetition, or fails
// in GoogleTest without naming the series, the size, the count and the bound;
// and a growth check whose verdict does not follow from the ratios it shows.

#include <counters/bounds.hpp>
#include <counters/fit.hpp>
#include <counters/gtest.hpp>
#include <counters/sweep.hpp>
#include <counters/visitors.hpp>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::data_point;
using counters::operator_type;

// n^2 / 2 at sizes 1 .. 32 (doubling): 0, 2, 8, 32, 128, 512.
std::vector<data_point> half_squares() {
  std::vector<data_point> series;
  for (std::uint64_t n = 1; n <= 32; n *= 2) series.push_back({n, std::int64_t(n * n / 2)});
  return series;
}

counters::bound n_log2_n() { return counters::bound(counters::term::n_log2_n()); }

TEST(Bounds, EverySizeAboveTheBoundIsListedWithCountBoundAndRatio) {
  // n log2 n: 0, 2, 8, 24, 64, 160: n^2 / 2 exceeds it from 8 on.
  counters::bound_check const c = counters::check("sort Compare", half_squares(), n_log2_n());
  EXPECT_FALSE(c.holds());
  EXPECT_EQ(c.sizes, 6u);
  ASSERT_EQ(c.violations.size(), 3u);
  EXPECT_EQ(c.violations[0].size, 8u);
  EXPECT_EQ(c.violations[0].count, 32);
  EXPECT_EQ(c.violations[0].bound, 24);
  EXPECT_DOUBLE_EQ(c.violations[0].ratio, 32.0 / 24);
  EXPECT_EQ(c.violations[2].size, 32u);
  EXPECT_EQ(
      counters::to_string(c),
      "sort Compare ≤ n log2 n: exceeded at 3 of 6 sizes: n = 8: 32 > 24 (1.33333x); n = 16: 128 > 64 (2x); "
      "n = 32: 512 > 160 (3.2x)");
}

TEST(Bounds, AFactorAndAFirstSizeMakeAnAsymptoticBound) {
  // n^2 / 2 <= 0.5 n^2 everywhere; <= 2 n log2 n only up to 16.
  auto const squares =
      counters::bound("n^2", [](std::uint64_t n) { return double(n) * double(n); });
  EXPECT_EQ(counters::to_string(counters::check("s", half_squares(), squares.times(0.5))),
            "s ≤ 0.5 n^2: holds at 6 sizes");
  counters::bound_check const from_4 =
      counters::check("s", half_squares(), n_log2_n().times(2).from(4));
  EXPECT_EQ(from_4.bound, "2 n log2 n from n = 4");
  EXPECT_EQ(from_4.sizes, 4u);
  ASSERT_EQ(from_4.violations.size(), 1u);
  EXPECT_EQ(from_4.violations[0].size, 32u);
  // A series that exceeds a bound only below its first size holds.
  EXPECT_TRUE(counters::check("s", {{1, 5}, {2, 1}, {4, 1}}, squares.from(2)).holds());
}

// Counts beyond 2^53 are not all doubles: each must compare exactly with
// the bound, whole or not.
TEST(Bounds, LargeCountsCompareExactlyWithTheBound) {
  std::int64_t const two_to_53 = std::int64_t{1} << 53;
  struct case_type {
    char const* what;
    std::int64_t count;
    double bound;
    bool holds;
  };
  std::vector<case_type> const cases{
      {"2^53 + 1 against 2^53", two_to_53 + 1, 9007199254740992.0, false},
      {"2^53 against 2^53", two_to_53, 9007199254740992.0, true},
      {"2^62 + 1 against 2^62", (std::int64_t{1} << 62) + 1, 4611686018427387904.0, false},
      {"the largest count against 2^63", std::numeric_limits<std::int64_t>::max(),
       9223372036854775808.0, true},
      {"3 against 2.5", 3, 2.5, false},
      {"2 against 2.5", 2, 2.5, true},
      {"-3 against -2.5", -3, -2.5, true},
      {"-2 against -2.5", -2, -2.5, false},
  };
  for (auto const& c : cases) {
    double const limit = c.bound;
    counters::bound const b("b", [limit](std::uint64_t) { return limit; });
    EXPECT_EQ(counters::check("s", {{1, c.count}}, b).holds(), c.holds) << c.what;
  }
}

TEST(Bounds, MistakesAreNamed) {
  EXPECT_THROW(counters::bound("", [](std::uint64_t) { return 1.0; }), std::invalid_argument);
  EXPECT_THROW(counters::bound("n", nullptr), std::invalid_argument);
  EXPECT_THROW(n_log2_n().times(0), std::invalid_argument);
  EXPECT_THROW(n_log2_n().times(-1), std::invalid_argument);
  try {
    counters::check("s", half_squares(), n_log2_n().from(64));
    ADD_FAILURE() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(
        e.what(),
        "check: no size of s is checked against n log2 n from n = 64 (6 sizes, none from n = 64 on)");
  }
  EXPECT_THROW(counters::check("s", {{0, 1}}, n_log2_n()), std::domain_error);  // log2 0
}

// A sweep of three records per size: "a" compares n, 3n or 2n.
counters::sweep<int> three_repetitions() {
  counters::group_recorder_visitor<counters::default_recorder_visitor> visitor;
  visitor.add_group("Compare", {operator_type::less, operator_type::equal});
  counters::sweep<int> sweep(visitor);
  for (int n = 1; n <= 8; n *= 2) {
    std::vector<std::map<std::string, std::vector<int>>> records;
    for (int times : {1, 3, 2}) {
      std::vector<int> counts(counters::basic_kind_count, 0);
      counts[counters::slot(operator_type::less)] = times * n;
      records.push_back({{"a", counts}});
    }
    sweep.add(std::uint64_t(n), records);
  }
  return sweep;
}

TEST(Bounds, ASweepIsCheckedAtItsGreatestRepetition) {
  auto const sweep = three_repetitions();
  auto const n = counters::bound(counters::term::n()).times(2.5);
  // The median 2n is within 2.5 n; the greatest, 3n, is not.
  counters::bound_check const column = counters::check(sweep, "a", "Compare", n);
  EXPECT_EQ(column.series, "a Compare");
  EXPECT_EQ(column.violations.size(), 4u);
  counters::bound_check const kind =
      counters::check(sweep, "Total", operator_type::less, n.times(1.2));
  EXPECT_EQ(kind.series, "Total op<");
  EXPECT_TRUE(kind.holds());
}

TEST(Bounds, AGoogleTestAssertionNamesTheSeriesTheSizeTheCountAndTheBound) {
  EXPECT_TRUE(counters::gtest::holds(counters::check("s", half_squares(), n_log2_n().times(4))));
  EXPECT_NONFATAL_FAILURE(
      EXPECT_TRUE(
          counters::gtest::holds(counters::check("sort Compare", half_squares(), n_log2_n()))),
      "sort Compare exceeds n log2 n first at n = 8: count 32, bound 24 (3 of 6 sizes exceed it)");
  // A bound that is no whole number, in six digits as to_string writes it,
  // not GoogleTest's seventeen (26.400000000000002).
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(counters::gtest::holds(counters::check(
                              "sort Compare", half_squares(), n_log2_n().times(1.1)))),
                          "first at n = 8: count 32, bound 26.4 (");
}

}  // namespace

namespace {

std::vector<data_point> series_of(std::uint64_t last, double (*count)(double)) {
  std::vector<data_point> series;
  for (std::uint64_t n = 1; n <= last; n *= 2)
    series.push_back({n, std::llround(count(static_cast<double>(n)))});
  return series;
}

// 8% more at every other doubling: a scatter that keeps a law out of the
// tolerance.
double scattered(double n) { return std::fmod(std::log2(n), 2) < 1 ? 1.08 : 1.0; }

// Catches a growth verdict that calls a lower term that settles growth, a
// scatter a rise, or a rise that never settles settled: from the law's
// leading term where the law is within the tolerance, else from the count
// over the bound, which must rise at every doubling to keep rising.
TEST(Growth, TheVerdictFollowsTheLawOrTheCountOverTheBoundAtTheLastDoublings) {
  struct case_type {
    char const* what;
    std::vector<data_point> series;
    counters::bound bound;
    counters::growth_verdict verdict;
    bool by_law;
  };
  using counters::growth_verdict;
  counters::bound const n(counters::term::n());
  std::vector<case_type> const cases{
      // count / n log2 n = 1 - 1.26 / log2 n: rises, and settles at 1.
      {"a lower term that settles",
       series_of(1 << 16, [](double x) { return x * std::log2(x) - 1.26 * x; }), n_log2_n(),
       growth_verdict::no_faster, true},
      {"a constant factor", series_of(1 << 16, [](double x) { return 3 * x + 7; }), n,
       growth_verdict::no_faster, true},
      {"slower: the ratio falls", series_of(1 << 16, [](double x) { return x; }), n_log2_n(),
       growth_verdict::no_faster, true},
      // count / n = log2 n + 60: over these sizes it rises a fifth as steeply
      // as log2 n, but the law leads with n log2 n.
      {"a log factor under a large lower term",
       series_of(1 << 16, [](double x) { return x * std::log2(x) + 60 * x; }), n,
       growth_verdict::faster, true},
      {"a power more", series_of(1 << 12, [](double x) { return x * x / 4; }), n_log2_n(),
       growth_verdict::faster, true},
      {"a line, scattered", series_of(1 << 16, [](double x) { return 3 * x * scattered(x); }), n,
       growth_verdict::no_faster, false},
      // count / n rises by 1 a doubling and swings by 8%: not at every one.
      {"a log factor, scattered as much",
       series_of(1 << 16, [](double x) { return x * std::log2(x) * scattered(x); }), n,
       growth_verdict::unjudged, false},
      {"a power more, scattered",
       series_of(1 << 12, [](double x) { return x * x / 4 * scattered(x); }), n_log2_n(),
       growth_verdict::faster, false},
      {"counts of 0", series_of(64, [](double) { return 0.0; }), n_log2_n(),
       growth_verdict::no_faster, false},
      {"a bound of 0 where it is read", half_squares(),
       counters::bound("0", [](std::uint64_t) { return 0.0; }), growth_verdict::unjudged, true},
  };
  for (auto const& c : cases) {
    counters::growth_check const g = counters::check_growth("s", c.series, c.bound);
    EXPECT_EQ(g.verdict, c.verdict) << c.what << ": " << g;
    EXPECT_EQ(g.holds(), c.verdict == growth_verdict::no_faster) << c.what;
    EXPECT_EQ(g.by_law, c.by_law) << c.what << ": " << g;
    for (auto const& r : g.ratios) {
      auto const at = std::find_if(c.series.begin(), c.series.end(),
                                   [&](data_point const& p) { return p.size == r.size; });
      ASSERT_NE(at, c.series.end()) << c.what;
      EXPECT_DOUBLE_EQ(r.ratio, static_cast<double>(at->count) / c.bound(r.size)) << c.what;
    }
  }
}

TEST(Growth, TheLineShowsTheVerdictTheRatiosAndTheLaw) {
  auto const quadratic = series_of(1024, [](double n) { return n * (n - 1) / 2; });
  EXPECT_EQ(
      counters::to_string(counters::check_growth("Total Compare", quadratic, n_log2_n())),
      "Total Compare grows faster than n log2 n: its law leads with n^2; count / n log2 n: 5.25, "
      "9.07, 15.9, 28.4, 51.1 at n = 64, 128, 256, 512, 1024 (law 0.5 n^2 - 0.5 n, exact for n ≥ 1)");
  auto const linear = series_of(1024, [](double n) { return 2 * n + 1; });
  EXPECT_EQ(
      counters::to_string(counters::check_growth(
          "Total Compare", linear, counters::bound(counters::term::n()).times(2).from(4))),
      "Total Compare grows no faster than 2 n from n = 4: its law leads with n; count / 2 n: 1.01, "
      "1, 1, 1, 1 at n = 64, 128, 256, 512, 1024 (law 2 n + 1, exact for n ≥ 4)");
  EXPECT_THROW(counters::check_growth("s", {{1, 1}}, n_log2_n()), std::invalid_argument);

  auto const failure =
      counters::gtest::holds(counters::check_growth("Total Compare", quadratic, n_log2_n()));
  EXPECT_FALSE(failure);
  EXPECT_EQ(std::string(failure.message()).rfind("Total Compare grows faster than n log2 n", 0),
            0u);
}

}  // namespace
