// Catches verdicts that misread counts against bounds: a violation missed or
// reported at the wrong size, rounding of irrational bounds taken for a
// violation, counts over a bound of 0 judged or given a ratio where the
// bound means nothing, the largest ratio taken from the last
// input instead of the largest, "approximately" judged without its
// tolerance, growth misjudged (a quadratic series passed as linear, a noisy
// linear one condemned as n log n, an average judged on adversarial
// inputs), the wording blamed where an implementation could do better, and
// the library blamed where no implementation is shown to.

#include "verdict.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using conformance::bound_kind;
using conformance::judge;
using conformance::order;
using conformance::point;

point at(std::uint64_t n, double count, double bound, char const* shape = "random",
         double fewest = 0) {
  point p;
  p.n = n;
  p.shape = shape;
  p.elements = "counted";
  p.count = count;
  p.bound = bound;
  p.fewest = fewest;
  return p;
}

TEST(Judge, CountsAtOrBelowTheirBoundsAreWithinWithTheLargestRatio) {
  auto const j = judge(bound_kind::at_most, {at(1, 0, 0), at(2, 1, 2), at(8, 7, 8), at(4, 3, 4)});
  EXPECT_EQ(j.status, conformance::within);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 0.875);
  EXPECT_EQ(j.worst.n, 8u);
  EXPECT_FALSE(j.first_exceeding);
}

TEST(Judge, ReportsTheSmallestSizeOverItsBoundAndItsLargestRatio) {
  auto const j = judge(bound_kind::at_most, {at(9, 20, 10), at(5, 6, 5, "sorted"),
                                             at(5, 8, 5, "reversed"), at(3, 2, 3), at(17, 1, 10)});
  EXPECT_EQ(j.status, conformance::exceeds);
  ASSERT_TRUE(j.first_exceeding);
  EXPECT_EQ(j.first_exceeding->n, 5u);
  EXPECT_EQ(j.first_exceeding->shape, "reversed");
  EXPECT_EQ(j.first_exceeding->count, 8);
  EXPECT_EQ(j.first_exceeding->bound, 5);
  EXPECT_EQ(j.exceeding, 3u);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 2.0);
}

// A bound of 0 has no ratio: it is in no magnitude. A count over it exceeds
// where the wording states 0 (the library's) or where no implementation can
// make 0 (the wording's); an approximation of 0 is not judged.
TEST(Judge, ABoundOfZeroHasNoRatioAndExceedsOnlyWhereItMeansZero) {
  struct {
    char const* what;
    bound_kind kind;
    double fewest;
    char const* status;
    std::size_t library, wording;
  } const cases[] = {
      {"at most 0, which an implementation can make", bound_kind::at_most, 0, conformance::exceeds,
       1, 0},
      {"exactly 0, where every implementation needs 2", bound_kind::exactly, 2,
       conformance::exceeds, 0, 1},
      {"approximately 0", bound_kind::approximately, 0, conformance::within, 0, 0},
      {"approximately 0, where every implementation needs 2", bound_kind::approximately, 2,
       conformance::exceeds, 0, 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto const j = judge(c.kind, {at(1, 3, 0, "sorted", c.fewest), at(8, 4, 8)});
    EXPECT_EQ(j.status, c.status);
    EXPECT_EQ(j.library_exceeding, c.library);
    EXPECT_EQ(j.wording_exceeding, c.wording);
    std::vector<std::pair<std::uint64_t, double>> const ratios{{8, 0.5}};
    EXPECT_EQ(j.ratios, ratios);
    EXPECT_DOUBLE_EQ(j.worst_ratio, 0.5);
    EXPECT_TRUE(std::isfinite(j.worst_ratio));
  }
}

// The magnitude a finding leads with: the largest size's largest ratio,
// beside the largest over all sizes.
TEST(Judge, TheLargestSizeHasItsOwnLargestRatio) {
  auto const j = judge(bound_kind::at_most, {at(16, 30, 10, "reversed"), at(64, 70, 64, "sorted"),
                                             at(64, 80, 64, "random"), at(32, 10, 30)});
  ASSERT_TRUE(j.largest);
  EXPECT_EQ(j.largest->n, 64u);
  EXPECT_EQ(j.largest->shape, "random");
  EXPECT_DOUBLE_EQ(j.worst_ratio, 3.0);
}

// A bound like N log2 N computed in doubles may land a hair below the whole
// count it equals: that is no violation. Without the allowance for rounding
// the first case fails.
TEST(Judge, ABoundEqualToTheCountUpToRoundingHolds) {
  double const rounded_down = 9 * (1 - 1e-15);
  ASSERT_LT(rounded_down, 9.0);
  EXPECT_FALSE(conformance::above(9, rounded_down));
  EXPECT_EQ(judge(bound_kind::at_most, {at(8, 9, rounded_down)}).status, conformance::within);
  EXPECT_EQ(judge(bound_kind::exactly, {at(8, 9, rounded_down)}).status, conformance::within);
  // One in a million over is over.
  EXPECT_TRUE(conformance::above(9, 9 - 1e-5));
  EXPECT_EQ(judge(bound_kind::at_most, {at(8, 9, 9 - 1e-5)}).status, conformance::exceeds);
}

TEST(Judge, FewerThanAnExactCountIsNotedNotCondemned) {
  auto const j = judge(bound_kind::exactly, {at(4, 3, 3), at(3, 1, 2), at(2, 0, 1)});
  EXPECT_EQ(j.status, conformance::within);
  ASSERT_TRUE(j.first_fewer);
  EXPECT_EQ(j.first_fewer->n, 2u);
  EXPECT_FALSE(judge(bound_kind::at_most, {at(3, 1, 2)}).first_fewer);
}

// "Approximately f" allows approximate_tolerance times f, and not more.
TEST(Judge, ApproximatelyAllowsItsStatedToleranceOnly) {
  double const allowed = conformance::approximate_tolerance * 8;
  EXPECT_EQ(judge(bound_kind::approximately, {at(8, allowed, 8)}).status, conformance::within);
  EXPECT_EQ(judge(bound_kind::approximately, {at(8, allowed + 1, 8)}).status, conformance::exceeds);
  EXPECT_EQ(judge(bound_kind::at_most, {at(8, allowed, 8)}).status, conformance::exceeds);
}

// The per-size and overall largest ratios are the largest, wherever the
// input that makes them stands: here it comes first.
TEST(Judge, TheLargestRatioIsTheLargestWhicheverInputComesFirst) {
  auto const j =
      judge(bound_kind::at_most, {at(0, 0, 0), at(4, 3, 4, "reversed"), at(4, 1, 4, "sorted"),
                                  at(8, 2, 8, "random"), at(8, 1, 8, "sorted")});
  std::vector<std::pair<std::uint64_t, double>> const expected{{4, 0.75}, {8, 0.25}};
  EXPECT_EQ(j.ratios, expected);
  EXPECT_DOUBLE_EQ(j.worst_ratio, 0.75);
  EXPECT_EQ(j.worst.shape, "reversed");
}

TEST(Judge, AmongEqualRatiosTheLargestSizeIsTheWorst) {
  auto const j =
      judge(bound_kind::exactly, {at(1, 1, 1, "sorted"), at(64, 64, 64, "random"), at(2, 2, 2)});
  EXPECT_EQ(j.worst.n, 64u);
  EXPECT_EQ(j.worst.shape, "random");
}

// Whose fault: a count over a bound that every implementation must exceed
// (its fewest is over the bound) is the wording's; one where an
// implementation could stay within is the library's.
TEST(Judge, ACountOverWhatNoImplementationCanMeetIsTheWordings) {
  auto const wording =
      judge(bound_kind::at_most, {at(3, 6, 3, "random", 6), at(5, 9, 6, "random", 9)});
  EXPECT_EQ(wording.status, conformance::exceeds);
  EXPECT_EQ(wording.exceeding, 2u);
  EXPECT_EQ(wording.library_exceeding, 0u);
  EXPECT_FALSE(wording.first_library);

  auto const library =
      judge(bound_kind::at_most, {at(3, 6, 3, "random", 6), at(16, 69, 64, "random", 45)});
  EXPECT_EQ(library.library_exceeding, 1u);
  ASSERT_TRUE(library.first_library);
  EXPECT_EQ(library.first_library->n, 16u);
  EXPECT_EQ(library.first_exceeding->n, 3u);

  // A fewest exactly at the bound leaves room to meet it: the library's.
  EXPECT_EQ(judge(bound_kind::at_most, {at(4, 5, 4, "random", 4)}).library_exceeding, 1u);
  // Approximately: the wording is at fault only beyond its tolerance.
  EXPECT_EQ(judge(bound_kind::approximately, {at(4, 9, 4, "random", 6)}).library_exceeding, 1u);
  EXPECT_EQ(judge(bound_kind::approximately, {at(4, 9, 4, "random", 9)}).library_exceeding, 0u);
  // ... and the factor read into it is the caller's.
  EXPECT_EQ(judge(bound_kind::approximately, {at(4, 9, 4)}, {}, 3).status, conformance::within);
}

// The library is at fault only where a known implementation stays within
// the bound: where the one known needs more, and no implementation is shown
// to, whose fault it is is not shown.
TEST(Judge, TheLibrarysFaultNeedsAnImplementationThatStaysWithin) {
  point within_reach = at(7, 20, 19.65, "random", 13);
  within_reach.achievable = 14;
  point out_of_reach = at(7, 20, 19.65, "random", 13);
  out_of_reach.achievable = 21;
  auto const library = judge(bound_kind::at_most, {within_reach});
  EXPECT_EQ(library.library_exceeding, 1u);
  ASSERT_TRUE(library.worst_library);
  auto const unshown = judge(bound_kind::at_most, {out_of_reach});
  EXPECT_EQ(unshown.status, conformance::exceeds);
  EXPECT_EQ(unshown.library_exceeding, 0u);
  EXPECT_EQ(unshown.wording_exceeding, 0u);
  EXPECT_EQ(unshown.undecided_exceeding, 1u);
  ASSERT_TRUE(unshown.first_undecided);
}

TEST(Judge, RefusesNoPoints) {
  EXPECT_THROW(judge(bound_kind::at_most, {}), std::invalid_argument);
}

// Growth: series over the sizes a sweep measures, from 64 on.
std::vector<point> series(char const* shape, std::function<double(double)> const& count,
                          std::function<double(double)> const& bound) {
  std::vector<point> points;
  for (std::uint64_t p = 2; p <= 16384; p *= 2)
    for (std::uint64_t n : {p - 1, p, p + 1}) {
      double const x = static_cast<double>(n);
      points.push_back(at(n, std::round(count(x)), bound(x), shape));
    }
  return points;
}

double linear(double n) { return n; }
double n_log_n(double n) { return n * std::log2(n); }

std::vector<point> joined(std::vector<point> a, std::vector<point> const& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct growth_case {
  char const* what;
  bound_kind kind;
  order stated;
  std::vector<point> points;
  char const* status;
  char const* shape;  // of the fastest series
};

TEST(Judge, AnOrderIsJudgedByHowTheFastestSeriesGrows) {
  order const n{1, 0}, n_log{1, 1};
  growth_case const cases[] = {
      {"linear against O(N)", bound_kind::order, n,
       series(
           "random", [](double x) { return 3 * x + 7; }, linear),
       conformance::within, "random"},
      {"quadratic against O(N)", bound_kind::order, n,
       joined(series(
                  "random", [](double x) { return 2 * x; }, linear),
              series(
                  "quicksort_killer", [](double x) { return x * x / 4; }, linear)),
       conformance::exceeds, "quicksort_killer"},
      {"n log n against O(N)", bound_kind::order, n,
       series(
           "sorted", [](double x) { return x * std::log2(x); }, linear),
       conformance::exceeds, "sorted"},
      {"n log n against O(N log N)", bound_kind::order, n_log,
       series(
           "random", [](double x) { return 1.3 * x * std::log2(x) - 2 * x; }, n_log_n),
       conformance::within, "random"},
      // A random input's counts scatter by 15% around c n: still linear.
      {"scattered linear against O(N)", bound_kind::order, n,
       series(
           "random+2", [](double x) { return (std::fmod(std::log2(x), 2) < 1 ? 2.3 : 2.9) * x; },
           linear),
       conformance::within, "random+2"},
      // On average: the random inputs are judged; the killer's quadratic
      // worst case is a note.
      {"on average, quadratic beyond random inputs", bound_kind::on_average, n,
       joined(series(
                  "random", [](double x) { return 3 * x; }, linear),
              series(
                  "quicksort_killer", [](double x) { return x * x / 4; }, linear)),
       conformance::within, "random, mean of 1 input"},
      // An average is the mean of the random inputs: two inputs 30% apart,
      // the higher one changing at every doubling, are linear together.
      {"on average, two inputs that scatter either way", bound_kind::on_average, n,
       joined(series(
                  "random",
                  [](double x) { return 3 * x * (std::fmod(std::log2(x), 2) < 1 ? 1.15 : 0.85); },
                  linear),
              series(
                  "random+1",
                  [](double x) { return 3 * x * (std::fmod(std::log2(x), 2) < 1 ? 0.85 : 1.15); },
                  linear)),
       conformance::within, "random, mean of 2 inputs"},
      {"on average, quadratic on random inputs", bound_kind::on_average, n,
       series(
           "random+1", [](double x) { return x * x / 4; }, linear),
       conformance::exceeds, "random, mean of 1 input"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto const j = judge(c.kind, c.points, c.stated);
    EXPECT_EQ(j.status, c.status);
    ASSERT_TRUE(j.fastest);
    EXPECT_EQ(j.fastest->shape, c.shape) << growth_text(*j.fastest, "N");
    EXPECT_TRUE(j.fastest->judged) << growth_text(*j.fastest, "N");
    EXPECT_EQ(j.fastest->faster, j.status == conformance::exceeds);
    // The verdict rests on the ratios it shows: rising to the last one when
    // faster, the last no more than a doubling's share of log2 n above the
    // one before otherwise.
    ASSERT_GE(j.fastest->ratios.size(), 4u);
    double const first = j.fastest->ratios.front().second;
    double const last = j.fastest->ratios.back().second;
    if (j.fastest->faster) {
      EXPECT_GT(last, 1.2 * first) << growth_text(*j.fastest, "N");
    } else {
      EXPECT_LT(last, 1.2 * first) << growth_text(*j.fastest, "N");
    }
  }
  auto const average = judge(bound_kind::on_average, cases[5].points, n);  // quadratic beyond
  ASSERT_TRUE(average.beyond_average);
  EXPECT_EQ(average.beyond_average->shape, "quicksort_killer");
  EXPECT_TRUE(average.beyond_average->faster);
  EXPECT_FALSE(judge(bound_kind::order, cases[1].points, n).beyond_average);

  // Two octaves from 64 on are too few to read a growth from.
  std::vector<point> few;
  for (std::uint64_t size : std::vector<std::uint64_t>{64, 65, 127, 128})
    few.push_back(at(size, 3.0 * static_cast<double>(size), static_cast<double>(size), "random"));
  EXPECT_FALSE(judge(bound_kind::order, few, n).fastest);
}

// Catches a growth fit that takes each octave's least count, not its
// greatest: here the neighbours of every power of two (the sizes 2^k - 1 and
// 2^k + 1) count n^2 / 4 and the power itself 2 n. The worst case grows as
// n^2, over O(N).
TEST(Judge, EachOctaveIsJudgedByItsGreatestCount) {
  order const n{1, 0};
  std::vector<point> points;
  for (std::uint64_t p = 2; p <= 16384; p *= 2)
    for (std::uint64_t size : {p - 1, p, p + 1}) {
      double const x = static_cast<double>(size);
      points.push_back(at(size, size == p ? 2 * x : std::round(x * x / 4), x));
    }
  auto const j = judge(bound_kind::order, points, n);
  EXPECT_EQ(j.status, conformance::exceeds);
  ASSERT_TRUE(j.fastest);
  EXPECT_TRUE(j.fastest->faster) << growth_text(*j.fastest, "N");
}

// Catches an order passed as "within" when its counts span too few sizes to
// tell how they grow (a run up to 128, the reduced runs of CI): neither
// within nor over, for an order and an average alike, though the counts
// here grow as n^2 against O(N).
TEST(Judge, AnOrderOverTooFewSizesIsNotJudged) {
  order const n{1, 0};
  auto const up_to = [](std::uint64_t largest) {
    std::vector<point> points;
    for (std::uint64_t p = 2; p <= largest; p *= 2)
      for (std::uint64_t size : {p - 1, p, p + 1}) {
        double const x = static_cast<double>(size);
        points.push_back(at(size, x * x / 4, x));
      }
    return points;
  };
  for (std::uint64_t const largest : {16u, 64u, 128u})
    for (bound_kind const kind : {bound_kind::order, bound_kind::on_average}) {
      auto const j = judge(kind, up_to(largest), n);
      EXPECT_EQ(j.status, conformance::not_judged) << "up to " << largest;
      EXPECT_FALSE(j.fastest) << "up to " << largest;
    }
  EXPECT_NE(judge(bound_kind::order, up_to(256), n).status, conformance::not_judged)
      << "three octaves from 64 on are judged";
  // A count bound is judged count by count, at any size.
  EXPECT_EQ(judge(bound_kind::at_most, up_to(4)).status, conformance::exceeds);
}

TEST(Judge, GrowthTextSaysHowAgainstTheBound) {
  conformance::growth g;
  g.shape = "quicksort_killer";
  g.elements = "plain";
  g.law = "0.25 n^2, exact for n ≥ 64";
  g.judged = true;
  g.faster = true;
  g.ratios = {{1024, 23}, {2048, 42}, {4096, 78}};
  EXPECT_EQ(
      conformance::growth_text(g, "N log2 N"),
      "grows faster than O(N log2 N) (quicksort_killer, plain elements): count / N log2 N keeps "
      "rising: 23, 42, 78 at n = 1024, 2048, 4096 (law 0.25 n^2, exact for n ≥ 64)");
  g.leading = "n^2";
  EXPECT_EQ(conformance::growth_text(g, "N log2 N"),
            "grows faster than O(N log2 N) (quicksort_killer, plain elements): its law leads with "
            "n^2; count / N log2 N: 23, 42, 78 at n = 1024, 2048, 4096 (law 0.25 n^2, exact for n "
            "≥ 64)");
  g.leading.clear();
  g.faster = false;
  EXPECT_EQ(conformance::growth_text(g, "N log2 N").substr(0, 38),
            "grows no faster than O(N log2 N) (quic");
  g.judged = false;
  g.buffer = false;
  EXPECT_EQ(
      conformance::growth_text(g, "N log2 N").substr(0, 99),
      "growth against O(N log2 N) not judged (quicksort_killer, plain elements, buffer refused): count / N");
}

TEST(RandomInputs, AreRandomAndItsFurtherSeedsOnly) {
  EXPECT_TRUE(conformance::random_input("random"));
  EXPECT_TRUE(conformance::random_input("random+3"));
  EXPECT_FALSE(conformance::random_input("randomly"));
  EXPECT_FALSE(conformance::random_input("few_distinct"));
  EXPECT_FALSE(conformance::random_input("local search from random"));
}

}  // namespace
