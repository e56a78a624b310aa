// Catches a study whose works see different inputs, see each other's
// leftovers (a sorted input, spare capacity), get each other's counts or the
// preparation's, lose the shape and seed of a user's own element type or
// the name of a user's own inputs, or measure what it should refuse.

#include "refusals.hpp"

#include <counters/columns.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/study.hpp>
#include <counters/sweep_json.hpp>
#include <counters/sweep_report.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using counters::shape;
using value = counters::value_counter<int>;

// A user's own element type that is not a number: ordering compares the mark alone, so the name
// rides along untouched and lets a work check that each element was built from its own number.
struct student {
  std::string name;
  int mark;
  bool operator<(student const& other) const { return mark < other.mark; }
};
using counted_student = counters::value_counter<student>;

// Powers of two from 1 to 32, in ascending order as study::run demands, shared by several tests.
std::vector<std::uint64_t> const sizes{1, 2, 4, 8, 16, 32};

// Gives std::sort a name that can be passed both as a study's work and to run_sweep.
void sort(std::vector<value>& v) { std::sort(v.begin(), v.end()); }

// Drops the sizes from a series so that two series can be compared by their counts alone.
std::vector<std::int64_t> counts(std::vector<counters::data_point> const& series) {
  std::vector<std::int64_t> result;
  for (auto const& p : series) result.push_back(p.count);
  return result;
}

TEST(Study, EveryWorkGetsItsOwnCopyOfTheSameInput) {
  // What each work saw, in the order the works ran.
  std::vector<std::vector<int>> seen_by_first;
  std::vector<std::vector<int>> seen_by_second;
  // Two sizes, two shapes and two repetitions make eight runs for each work; two works on two
  // shapes make four sweeps.
  auto const results = counters::study<int>()
                           .sizes({4, 16})
                           .shapes({shape::random, shape::reversed})
                           .repetitions(2)
                           .seed(7)
                           .work("sorts what it got",
                                 [&](std::vector<int>& v) {
                                   // The copy is taken before sorting, so it records the input as
                                   // the work received it.
                                   seen_by_first.push_back(v);
                                   // Sorting in place leaves a sorted vector behind; the second
                                   // work must not be handed that.
                                   std::sort(v.begin(), v.end());
                                 })
                           .work("looks",
                                 [&](std::vector<int>& v) {
                                   seen_by_second.push_back(v);
                                   // Growing the input would leave spare capacity and an extra
                                   // element if the input were reused for the next run.
                                   v.push_back(-1);
                                 })
                           .run();
  // 2 shapes × 2 sizes × 2 repetitions = 8 runs.
  ASSERT_EQ(seen_by_first.size(), 8u);
  EXPECT_EQ(seen_by_first, seen_by_second) << "the second work saw the first one's leftovers";
  // The runs go shape by shape, then size by size, then repetition by repetition. Repetition r
  // uses seed 7 + r, so the first two runs of random at n = 4 use seeds 7 and 8.
  std::size_t i = 0;
  for (shape const s : {shape::random, shape::reversed})
    for (std::size_t const n : {4u, 16u})
      for (std::uint64_t r = 0; r < 2; ++r, ++i)
        EXPECT_EQ(seen_by_first[i], counters::make_input<int>(s, n, 7 + r))
            << counters::to_string(s) << ", n = " << n << ", repetition " << r;
  // Seeds 7 and 8 on a random shape must give different inputs, or the repetitions would measure
  // nothing new.
  EXPECT_NE(seen_by_first[0], seen_by_first[1])
      << "two repetitions of a random shape saw the same input";
  EXPECT_EQ(results.sweeps().size(), 4u);
}

// For each shape, the study's single work must match run_sweep with the everyday columns, the same
// shape's inputs and three repetitions, point by point and row by row.
TEST(Study, OneWorkCountsWhatTheRunnerCountsOnTheSameInputs) {
  for (shape const s : {shape::random, shape::sorted, shape::few_distinct, shape::organ_pipe}) {
    auto const results = counters::study<value>()
                             .sizes(sizes)
                             .shapes({s})
                             .repetitions(3)
                             .work("std::sort", sort)
                             .run();
    auto const expected = counters::run_sweep("std::sort", counters::columns::everyday(), sizes,
                                              counters::inputs<value>(s), sort, 3);
    auto const& got = results.at("std::sort", s);
    // Rows, columns and the number of points must agree before the indexed comparisons below can
    // be made.
    ASSERT_EQ(got.rows(), expected.rows());
    ASSERT_EQ(got.columns(), expected.columns());
    ASSERT_EQ(got.points().size(), expected.points().size());
    // "gen" is a running maximum over the whole process: whichever runs
    // second finds it raised already.
    auto const counted = [](counters::counts_view<long long> row) {
      // The row is copied so that its "gen" slot can be cleared without touching the sweep.
      std::vector<long long> kinds = row.to_vector();
      std::size_t const gen = counters::slot(counters::operator_type::generation);
      // The guard covers a row too short to hold the "gen" slot, which is then left alone.
      if (gen < kinds.size()) kinds[gen] = 0;
      return kinds;
    };
    for (std::size_t p = 0; p < got.points().size(); ++p)
      for (std::size_t r = 0; r < got.rows().size(); ++r) {
        auto const& a = got.points()[p].rows[r];
        auto const& b = expected.points()[p].rows[r];
        EXPECT_EQ(counted(a.kinds), counted(b.kinds))
            << counters::to_string(s) << ", n = " << got.points()[p].size;
        EXPECT_EQ(counted(a.kinds_min), counted(b.kinds_min));
        EXPECT_EQ(counted(a.kinds_max), counted(b.kinds_max));
        // The columns are compared whole, including their medians, with no slot cleared.
        EXPECT_EQ(a.columns, b.columns);
      }
    EXPECT_EQ(got.context().work, "std::sort");
    EXPECT_EQ(got.context().shape, counters::to_string(s));
    // No seed was given, so the context carries the default seed.
    EXPECT_EQ(got.context().seed, counters::default_seed);
    EXPECT_EQ(got.context().repetitions, 3u);
  }
}

// Catches a study's "Total" without a tag's last kinds, the move kinds of
// moving values: at every size, every kind of "Total" but "gen" is the sum
// of the tags' rows, move assignments included.
TEST(Study, TotalAddsUpEveryKindOfMovingValues) {
  using moving = counters::movable_value_counter<int>;
  // Two works share one random input shape at sizes 8 and 64, so "Total" must add up each work's
  // own tags.
  auto const results =
      counters::study<moving>()
          .sizes({8, 64})
          .shapes({shape::random})
          .work("std::sort", [](std::vector<moving>& v) { std::sort(v.begin(), v.end()); })
          .work("std::stable_sort",
                [](std::vector<moving>& v) { std::stable_sort(v.begin(), v.end()); })
          .run();
  std::size_t const gen = counters::slot(counters::operator_type::generation);
  std::size_t const move_assign = counters::slot(counters::operator_type::move_assign);
  for (auto const& work : {"std::sort", "std::stable_sort"}) {
    auto const& sweep = results.at(work, shape::random);
    // "Total" is the last row; the tags' rows are all the rows before it.
    std::size_t const total = sweep.rows().size() - 1;
    for (auto const& point : sweep.points()) {
      auto const sum = point.rows[total].kinds;
      for (std::size_t k = 0; k < sum.size(); ++k) {
        // "gen" is a running maximum, not a tally, so it is left out of the sum.
        if (k == gen) continue;
        long long tags = 0;
        for (std::size_t r = 0; r < total; ++r)
          tags += k < point.rows[r].kinds.size() ? point.rows[r].kinds[k] : 0;
        EXPECT_EQ(sum[k], tags) << work << ", n = " << point.size << ", "
                                << counters::kind_names[k];
      }
      // Moving values must record move assignments, or the sum check above would pass on zeros.
      EXPECT_GT(sum[move_assign], 0) << work << ", n = " << point.size;
    }
  }
}

TEST(Study, EachWorkKeepsItsOwnCountsAndNoneOfThePreparation) {
  // One comparison per element, two per element, nothing at all, and one
  // append: a work that grows its input must not find room left by another.
  auto const once = [](std::vector<value>& v) {
    // Each element, the first one included, is compared with the front once, which gives n
    // comparisons at size n. The result is discarded.
    for (value const& x : v) static_cast<void>(x < v.front());
  };
  auto const twice = [&once](std::vector<value>& v) {
    once(v);
    once(v);
  };
  // The vector comes full, so appending to it reallocates; see the existing comment on the copy
  // counts below.
  auto const append = [](std::vector<value>& v) { v.push_back(value(0)); };
  // "append" runs between other works and "append again" runs after "nothing", so each append
  // would see any room or elements another work had left behind.
  auto const results = counters::study<value>()
                           .sizes(sizes)
                           .shapes({shape::random, shape::sorted})
                           .work("once", once)
                           .work("append", append)
                           .work("twice", twice)
                           .work("nothing", [](std::vector<value>&) {})
                           .work("append again", append)
                           .run();
  for (shape const s : {shape::random, shape::sorted}) {
    // At each size n, "Total"/"Compare" must be n: the work's own comparisons, with none from
    // preparing the input.
    for (auto const& p : results.at("once", s).series("Total", "Compare"))
      EXPECT_EQ(p.count, std::int64_t(p.size));
    for (auto const& p : results.at("twice", s).series("Total", "Compare"))
      EXPECT_EQ(p.count, 2 * std::int64_t(p.size));
    // A work that does nothing must count zero in every kind's sum, which shows that making and
    // copying the input is never charged to a work.
    for (auto const& p : results.at("nothing", s).series("Total", counters::sum_column))
      EXPECT_EQ(p.count, 0);
    // A full vector of n grows: n copies and the appended one's.
    for (auto const& p : results.at("append", s).series("Total", "Copy"))
      EXPECT_EQ(p.count, std::int64_t(p.size) + 1);
    // Both appends must count alike at every size; had the second found spare capacity, it would
    // have saved the n copies.
    EXPECT_EQ(counts(results.at("append", s).series("Total", counters::sum_column)),
              counts(results.at("append again", s).series("Total", counters::sum_column)));
  }
}

TEST(Study, MapsNumbersToTheUsersElementsAndKeepsShapeAndSeed) {
  // A deterministic name for each number, used both to build the students and to check them.
  auto const name_of = [](std::uint64_t k) { return "student " + std::to_string(k); };
  auto const results =
      counters::study<counted_student>()
          .sizes(sizes)
          .shapes({shape::random})
          .seed(42)
          .elements([&](std::uint64_t k) {
            // Number k becomes a student with mark k, so sorting by mark follows the order of the
            // shape's numbers.
            return student{name_of(k), static_cast<int>(k)};
          })
          .work("std::sort", [](std::vector<counted_student>& v) { std::sort(v.begin(), v.end()); })
          .work("names in order",
                [&](std::vector<counted_student>& v) {
                  // A student whose name does not match its mark throws out of run, and the test
                  // has no handler for that.
                  for (counted_student const& s : v)
                    if (s.value.name != name_of(static_cast<std::uint64_t>(s.value.mark)))
                      throw std::logic_error("an element was not made from its number");
                })
          .run();
  // The comparisons depend on the order of the keys alone: the same as for
  // counted ints of the same shape and seed.
  auto const ints = counters::study<value>()
                        .sizes(sizes)
                        .shapes({shape::random})
                        .seed(42)
                        .work("std::sort", sort)
                        .run();
  // Comparisons depend only on the order of the keys, so the students' counts must equal those of
  // counted ints with the same shape and seed.
  EXPECT_EQ(counts(results.at("std::sort", shape::random).series("Total", "Compare")),
            counts(ints.at("std::sort", shape::random).series("Total", "Compare")));

  counters::run_context const& c = results.at("std::sort", shape::random).context();
  EXPECT_EQ(c.shape, "random");
  EXPECT_EQ(c.seed, 42u);
  // Each CSV context line leaves n, row, count, min and max empty, and puts the field name under
  // "column" and its value under "text". Work, shape and seed must appear on consecutive lines.
  std::ostringstream csv;
  counters::write_csv(csv, results.at("std::sort", shape::random));
  EXPECT_NE(csv.str().find(
                "\n,,context,work,,,,std::sort\n,,context,shape,,,,random\n,,context,seed,,,,42\n"),
            std::string::npos)
      << csv.str().substr(0, 400);
  std::stringstream json;
  counters::write_json(json, results.at("std::sort", shape::random));
  // Writing to JSON and reading it back must keep the work, shape and seed.
  counters::sweep_data const read = counters::read_sweep_json(json, "the study's JSON");
  EXPECT_EQ(read.context.work, "std::sort");
  EXPECT_EQ(read.context.shape, "random");
  EXPECT_EQ(read.context.seed, 42u);
}

TEST(Study, RefusesWhatWouldMeasureNothingTwiceOrTheWrongThing) {
  // A valid study (sizes plus one work named "std::sort"); each case adds a single fault to it.
  auto const base = [] { return counters::study<value>().sizes(sizes).work("std::sort", sort); };
  // Each case pairs a label and a call with the message that run must give.
  test_support::expect_refusals({
      {"no work", [] { counters::study<value>().sizes(sizes).run(); },
       "study::run: no work to measure; add one with study::work"},
      {"a work without a name", [&] { base().work("", sort).run(); },
       "study::run: the work needs a name"},
      {"two works of one name", [&] { base().work("std::sort", sort).run(); },
       "study::run: two works are named \"std::sort\""},
      {"no shape", [&] { base().shapes({}).run(); }, "study::run: no input shape to measure on"},
      {"a shape twice",
       [&] {
         // The message names the repeated shape.
         base().shapes({shape::sorted, shape::random, shape::sorted}).run();
       },
       "study::run: the shape sorted is listed twice"},
      {"no sizes", [&] { base().sizes({}).run(); }, "study::run: no sizes to measure"},
      {"sizes out of order",
       [&] {
         // The message names the first size that breaks the ascending order and the size it
         // follows.
         base().sizes({1, 4, 2}).run();
       },
       "study::run: sizes must ascend; 2 follows 4"},
      {"no repetition", [&] { base().repetitions(0).run(); },
       "study::run: the work must run once at least per size"},
      {"inputs of one's own without a name",
       [&] {
         base()
             .inputs("", [](std::uint64_t n, std::uint64_t) { return std::vector<int>(n); })
             .run();
       },
       "study::run: inputs of the study's own need a name"},
      {"inputs of one's own named as a shape",
       [&] {
         // A user's inputs named after a listed shape are refused with the same message as a shape
         // listed twice.
         base()
             .shapes({shape::random})
             .inputs("random", [](std::uint64_t n, std::uint64_t) { return std::vector<int>(n); })
             .run();
       },
       "study::run: the shape random is listed twice"},
      {"inputs of one's own of another size",
       [&] {
         // At the first size, 1, the lambda gives 1 / 2 = 0 elements, so the message reads "0
         // elements where 1 were asked for".
         base()
             .inputs("short",
                     [](std::uint64_t n, std::uint64_t) { return std::vector<int>(n / 2); })
             .run();
       },
       "study::run: the inputs \"short\" made 0 elements where 1 were asked for"},
      {"elements that are not numbers, without a mapping",
       [] {
         // Students are not numbers, and no elements mapping is given, so there is nothing to
         // build them from.
         counters::study<counted_student>()
             .sizes(sizes)
             .work("nothing", [](std::vector<counted_student>&) {})
             .run();
       },
       "study::run: the elements are not numbers; give study::elements(map), which turns each number of a shape "
       "into an element"},
  });
}

TEST(Study, FindsItsSweepsByWorkAndShape) {
  std::vector<shape> const sorted{shape::sorted};  // a list of shapes as the caller keeps it
  auto const results =
      counters::study<value>().sizes({1, 2}).shapes(sorted).work("a", sort).work("b", sort).run();
  // at returns a reference into sweeps(), not a copy.
  EXPECT_EQ(&results.at("b", shape::sorted), &results.sweeps()[1]);
  // An unknown work and a shape that was never measured both throw std::out_of_range.
  EXPECT_THROW(results.at("c", shape::sorted), std::out_of_range);
  EXPECT_THROW(results.at("a", shape::random), std::out_of_range);

  counters::study_data const data = counters::to_data(results);
  EXPECT_EQ(data.works, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(data.shapes, std::vector<std::string>{"sorted"});
  EXPECT_EQ(&data.at("b", "sorted"), &data.sweeps[1]);
  // Two sizes are enough for to_data to fit laws.
  EXPECT_FALSE(data.at("a", "sorted").laws.empty()) << "to_data fits the laws";
  EXPECT_THROW(data.at("b", "random"), std::out_of_range);
}

TEST(Study, MeasuresOnInputsOfTheUsersOwnNamedAsAShapeIs) {
  // Descending numbers, made once per size and repetition for all works.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
  // Records each (size, seed) it is asked for, then returns n − 1 down to 0; for n = 4 it returns
  // 3, 2, 1, 0.
  auto const descending = [&asked](std::uint64_t n, std::uint64_t seed) {
    asked.emplace_back(n, seed);
    std::vector<int> v;
    for (std::uint64_t k = n; k-- > 0;) v.push_back(static_cast<int>(k));
    return v;
  };
  std::vector<std::vector<int>> seen;
  auto const look = [&seen](std::vector<value>& v) {
    std::vector<int> numbers;
    for (value const& x : v) numbers.push_back(x.value);
    seen.push_back(numbers);
  };
  // The listed shapes come first and the user's own inputs after them, which gives the order of
  // results.shapes().
  auto const results = counters::study<value>()
                           .sizes({2, 4})
                           .shapes({counters::nearly_sorted(0.25)})
                           .inputs("descending", descending)
                           .repetitions(2)
                           .seed(9)
                           .work("looks", look)
                           .work("std::sort", sort)
                           .run();
  EXPECT_EQ(results.shapes(), (std::vector<std::string>{"nearly_sorted_25%", "descending"}));
  // Seeds 9 and 10 are the study's seed plus the repetition. Four calls are made for two works, so
  // each input is made once and copied for every work.
  EXPECT_EQ(asked, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                       {2, 9}, {2, 10}, {4, 9}, {4, 10}}))
      << "made once per size and repetition, whatever the number of works";
  // 2 shapes × 2 sizes × 2 repetitions = 8 runs of "looks".
  ASSERT_EQ(seen.size(), 8u);
  // The first run is the listed shape at size 2 with seed 9.
  EXPECT_EQ(seen[0], counters::make_input<int>(counters::nearly_sorted(0.25), 2, 9));
  // The last run is "descending" at size 4 in the second repetition.
  EXPECT_EQ(seen[7], (std::vector<int>{3, 2, 1, 0}));
  // Reversed inputs are descending numbers: the same counts.
  auto const reversed = counters::run_sweep("std::sort", counters::columns::everyday(), {2, 4},
                                            counters::inputs<value>(shape::reversed), sort, 2);
  EXPECT_EQ(counts(results.at("std::sort", "descending").series("Total", "Compare")),
            counts(reversed.series("Total", "Compare")));
  // With works looks and std::sort over shapes nearly_sorted and descending, the order is work
  // first and shape second, so std::sort on nearly_sorted is sweep 2.
  EXPECT_EQ(&results.at("std::sort", counters::nearly_sorted(0.25)), &results.sweeps()[2]);

  // The name goes wherever a shape's would.
  counters::sweep<> const& own = results.at("std::sort", "descending");
  EXPECT_EQ(own.context().shape, "descending");
  std::stringstream json;
  counters::write_json(json, own);
  EXPECT_EQ(counters::read_sweep_json(json, "the study's JSON").context.shape, "descending");
  EXPECT_EQ(counters::to_data(results).shapes, results.shapes());

  // Inputs of its own and no shapes: those inputs alone.
  auto const alone = counters::study<value>()
                         .sizes({2})
                         .inputs("descending", descending)
                         .work("std::sort", sort)
                         .run();
  // Without a shapes call, only the study's own inputs are measured.
  EXPECT_EQ(alone.shapes(), std::vector<std::string>{"descending"});
}

}  // namespace
