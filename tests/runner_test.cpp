// Catches a runner that counts the preparation or the destruction of inputs,
// hands every repetition the same seed, loses the spread or the context of a
// run, or measures what it should refuse.

#include "refusals.hpp"

#include <counters/columns.hpp>
#include <counters/recorder.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::operator_type;
using counters::shape;
using value = counters::value_counter<int>;

// Builds the three columns the tests read back as "Compare", "Construct" and "Destroy". Each add
// returns something that takes the next add, so one statement lists them all.
counters::columns compares_and_constructions() {
  counters::columns columns;
  columns.add(counters::column::comparisons)
      .add(counters::column::constructions)
      .add(counters::column::destructions);
  return columns;
}

// n comparisons: each element against the first.
void compare_with_first(std::vector<value>& v) {
  // The first element is compared with itself too, so a vector of n values costs exactly n
  // comparisons. For example, size 5 gives 5, which the void-prepare test expects.
  int below = 0;
  for (value const& x : v) below += x < v.front() ? 1 : 0;
  // Only the comparisons matter; the cast keeps the unused count from drawing a warning.
  static_cast<void>(below);
}

// Reversed inputs are made outside the measured work. If the runner counted their preparation or
// destruction, "Construct" or "Destroy" would be nonzero.
TEST(Runner, CountsTheWorkAloneAtEverySize) {
  std::vector<std::uint64_t> const sizes{1, 2, 4, 8, 16};
  auto const sweep = counters::run_sweep(
      "compare with the first", compares_and_constructions(), sizes,
      [](std::uint64_t n) { return counters::make_input<value>(shape::reversed, n); },
      compare_with_first);
  ASSERT_EQ(sweep.points().size(), sizes.size());
  // Comparisons of value_counter land in its own row, and at each size the count must equal the
  // size itself.
  for (auto const& point : sweep.series("value_counter", "Compare"))
    EXPECT_EQ(point.count, std::int64_t(point.size));
  for (char const* column : {"Construct", "Destroy"})
    for (auto const& point : sweep.series("Total", column))
      EXPECT_EQ(point.count, 0) << column << " at " << point.size;
  // Comparisons are n and both other columns are 0. The fitted total is therefore expected to be
  // exactly linear from the smallest size on.
  EXPECT_EQ(counters::to_string(sweep.fit("Total", "Sum")), "n, exact for n ≥ 1");

  counters::run_context const& c = sweep.context();
  EXPECT_EQ(c.work, "compare with the first");
  // A bare prepare function carries no shape, so the context's shape stays empty. The seed and the
  // repetition count keep their defaults.
  EXPECT_EQ(c.shape, "");
  EXPECT_EQ(c.seed, counters::default_seed);
  EXPECT_EQ(c.repetitions, 1u);
  // value_counter<int> counts in long long, and the context reports that type by name.
  EXPECT_EQ(c.count_type, "long long");
  // The build-dependent fields vary with toolchain, so they are only checked for being filled in.
  EXPECT_FALSE(c.compiler.empty());
  EXPECT_FALSE(c.standard_library.empty());
  EXPECT_EQ(c.cpp_standard.substr(0, 3), "C++");
  EXPECT_FALSE(c.library_version.empty());
}

// Prepare takes a seed here. The runner must hand repetition r of every size default_seed + r,
// starting again at each size: three sizes times five repetitions give 0..4 three times.
TEST(Runner, EveryRepetitionGetsTheNextSeedAndEveryCellItsSpread) {
  std::vector<std::uint64_t> seeds;
  auto const prepare = [&seeds](std::uint64_t n, std::uint64_t seed) {
    seeds.push_back(seed);
    return counters::make_input<value>(shape::random, n, seed);
  };
  auto const sort = [](std::vector<value>& v) { std::sort(v.begin(), v.end()); };
  auto const sweep = counters::run_sweep("std::sort", compares_and_constructions(), {64, 128, 256},
                                         prepare, sort, 5);
  std::vector<std::uint64_t> const expected_seeds{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
  ASSERT_EQ(seeds.size(), expected_seeds.size());
  for (std::size_t i = 0; i < seeds.size(); ++i)
    EXPECT_EQ(seeds[i], counters::default_seed + expected_seeds[i]);

  auto const least = sweep.series("Total", "Compare", counters::statistic::min);
  auto const median = sweep.series("Total", "Compare");
  auto const greatest = sweep.series("Total", "Compare", counters::statistic::max);
  // Five random inputs of 64 or more elements sort with different comparison counts. The min,
  // median and max must therefore be strictly ordered, which fails if the spread is lost or all
  // repetitions share one seed.
  for (std::size_t i = 0; i < median.size(); ++i) {
    EXPECT_LT(least[i].count, median[i].count)
        << "five random inputs of " << median[i].size << " differ";
    EXPECT_LT(median[i].count, greatest[i].count);
  }
  auto const kinds_least =
      sweep.series("value_counter", operator_type::less, counters::statistic::min);
  auto const kinds_greatest =
      sweep.series("value_counter", operator_type::less, counters::statistic::max);
  // std::sort compares only with operator<, so value_counter's "less" kind and Total's "Compare"
  // column agree. This holds at the smallest size for the minimum and at the largest for the
  // maximum.
  EXPECT_EQ(kinds_least.front().count, least.front().count);
  EXPECT_EQ(kinds_greatest.back().count, greatest.back().count);
  EXPECT_EQ(sweep.context().repetitions, 5u);
  EXPECT_EQ(sweep.points().front().repetitions, 5u);
}

// inputs(shape, seed) is a shaped input: the runner reads its shape name and seed into the
// context. powers_of_two(4, 64) yields 4, 8, 16, 32 and 64, hence five points.
TEST(Runner, TakesTheShapeAndSeedOfAShapedInput) {
  auto const sweep = counters::run_sweep(
      "std::sort", compares_and_constructions(), counters::powers_of_two(4, 64),
      counters::inputs<value>(shape::few_distinct, 99),
      [](std::vector<value>& v) { std::sort(v.begin(), v.end()); }, 3);
  EXPECT_EQ(sweep.context().shape, "few_distinct");
  EXPECT_EQ(sweep.context().seed, 99u);
  EXPECT_EQ(sweep.points().size(), 5u);
}

// When prepare returns void and the work takes no arguments, the state lives in the captured
// vector. At size 5, sorted input costs 5 comparisons. The assignment into data happens in prepare
// and so adds no construction.
TEST(Runner, PreparesStateOfItsOwnWhenPrepareReturnsNothing) {
  std::vector<value> data;
  auto const sweep = counters::run_sweep(
      "compare with the first", compares_and_constructions(), {3, 5},
      [&data](std::uint64_t n) { data = counters::make_input<value>(shape::sorted, n); },
      [&data] { compare_with_first(data); });
  EXPECT_EQ(sweep.series("Total", "Compare").back().count, 5);
  EXPECT_EQ(sweep.series("Total", "Construct").back().count, 0);
}

TEST(Runner, EveryRepetitionGetsTheNextSeedWhenPrepareReturnsNothing) {
  std::vector<std::uint64_t> seeds;
  std::vector<value> data;
  // Two sizes times three repetitions should give seeds default_seed + 0, 1, 2, twice. This is the
  // same rule as for a prepare that returns its input.
  auto const sweep = counters::run_sweep(
      "std::sort", compares_and_constructions(), {64, 128},
      [&](std::uint64_t n, std::uint64_t seed) {
        seeds.push_back(seed);
        data = counters::make_input<value>(shape::random, n, seed);
      },
      [&data] { std::sort(data.begin(), data.end()); }, 3);
  std::vector<std::uint64_t> const expected_seeds{0, 1, 2, 0, 1, 2};
  ASSERT_EQ(seeds.size(), expected_seeds.size());
  for (std::size_t i = 0; i < seeds.size(); ++i)
    EXPECT_EQ(seeds[i], counters::default_seed + expected_seeds[i]);
  auto const least = sweep.series("Total", "Compare", counters::statistic::min);
  auto const greatest = sweep.series("Total", "Compare", counters::statistic::max);
  for (std::size_t i = 0; i < least.size(); ++i)
    EXPECT_LT(least[i].count, greatest[i].count)
        << "three random inputs of " << least[i].size << " differ";
}

TEST(Runner, RefusesWhatWouldMeasureNothingOrTwice) {
  auto const prepare = [](std::uint64_t n) {
    return counters::make_input<value>(shape::sorted, n);
  };
  // Each case wraps run_sweep in a nullary lambda that copies its arguments. The call happens only
  // inside expect_refusals, which checks the thrown message.
  auto const run = [&](std::string const& name, std::vector<std::uint64_t> const& sizes,
                       std::size_t repetitions) {
    return [=] {
      counters::run_sweep(name, compares_and_constructions(), sizes, prepare, compare_with_first,
                          repetitions);
    };
  };
  // For sizes out of order or repeated, the message names the first offending pair. This holds
  // whether that pair comes first or later in the list.
  std::vector<test_support::refusal> const cases{
      {"no name", run("", {1, 2}, 1), "run_sweep: the work needs a name"},
      {"no sizes", run("w", {}, 1), "run_sweep: no sizes to measure"},
      {"no repetition", run("w", {1, 2}, 0), "run_sweep: the work must run once at least per size"},
      {"sizes out of order", run("w", {1, 4, 2}, 1), "run_sweep: sizes must ascend; 2 follows 4"},
      {"a size twice", run("w", {1, 2, 2}, 1), "run_sweep: size 2 is listed twice"},
      {"the first pair out of order", run("w", {2, 1, 4}, 1),
       "run_sweep: sizes must ascend; 1 follows 2"},
      {"the first size twice", run("w", {3, 3, 4}, 1), "run_sweep: size 3 is listed twice"},
      {"a range without sizes", [] { counters::powers_of_two(0, 8); },
       "powers_of_two: the range must run from 1 or more up to no less, not from 0 to 8"},
  };
  test_support::expect_refusals(cases);

  // Counted values that count in long long, a runner that counts in short.
  try {
    // The count type is given explicitly as short, but value_counter<int> registered with long
    // long. No counted type matches, and run_sweep must refuse.
    counters::run_sweep<short>("w", compares_and_constructions(), {1}, prepare, compare_with_first);
    ADD_FAILURE() << "no exception";
  } catch (std::logic_error const& e) {
    // rfind at position 0 tests only that the message starts with this text. Whatever follows it
    // is not checked.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "run_sweep: no counted type counts in short; types registered with long long", 0),
              0u)
        << e.what();
  }
}

// Every count, spread and context field of two sweeps.
void expect_same_sweep(counters::sweep<> const& a, counters::sweep<> const& b) {
  // Compares the row and column labels, then every point's size and repetition count. It also
  // compares every row's medians, minima and maxima by kind and by column. Only the four context
  // fields that follow from the settings are compared.
  EXPECT_EQ(a.rows(), b.rows());
  EXPECT_EQ(a.columns(), b.columns());
  ASSERT_EQ(a.points().size(), b.points().size());
  for (std::size_t i = 0; i < a.points().size(); ++i) {
    auto const& p = a.points()[i];
    auto const& q = b.points()[i];
    EXPECT_EQ(p.size, q.size);
    EXPECT_EQ(p.repetitions, q.repetitions);
    ASSERT_EQ(p.rows.size(), q.rows.size());
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      auto const x = p.rows[r];
      auto const y = q.rows[r];
      EXPECT_EQ(x.kinds, y.kinds) << "size " << p.size << ", row " << r;
      EXPECT_EQ(x.columns, y.columns) << "size " << p.size << ", row " << r;
      EXPECT_EQ(x.kinds_min, y.kinds_min) << "size " << p.size << ", row " << r;
      EXPECT_EQ(x.kinds_max, y.kinds_max) << "size " << p.size << ", row " << r;
      EXPECT_EQ(x.columns_min, y.columns_min) << "size " << p.size << ", row " << r;
      EXPECT_EQ(x.columns_max, y.columns_max) << "size " << p.size << ", row " << r;
    }
  }
  EXPECT_EQ(a.context().work, b.context().work);
  EXPECT_EQ(a.context().shape, b.context().shape);
  EXPECT_EQ(a.context().seed, b.context().seed);
  EXPECT_EQ(a.context().repetitions, b.context().repetitions);
}

// A named function so the same work can be passed to run_sweep and to sweep_runner alike.
void sort_values(std::vector<value>& v) { std::sort(v.begin(), v.end()); }

// Catches the recorder's rows read otherwise than its records' maps, or
// records taken one at a time reduced otherwise than all at once: the same
// records through both forms of add and through take, with "gen" risen,
// with one repetition (its own spread) and with several (medians and
// spread).
TEST(Sweep, TakesARecorderAsItTakesItsRecords) {
  // Starts high and grows by 50 each repetition, so each chain of copies is longer than any
  // before. That makes "gen" rise in every record.
  std::size_t longest = 1000;
  for (std::size_t const repetitions : {std::size_t{1}, std::size_t{4}, std::size_t{7}}) {
    counters::sweep<> by_rows(compares_and_constructions());
    counters::sweep<> by_maps(compares_and_constructions());
    counters::sweep<> by_record(compares_and_constructions());
    counters::recorder<> recorder;
    // The same stretches, its records taken and cleared one by one.
    counters::recorder<> single;
    std::vector<value> v;
    // Sizes 1, 2, 4, 8, 16 and 32, with 1, 4 or 7 repetitions each.
    for (std::uint64_t n = 1; n <= 32; n *= 2) {
      by_record.begin_size(n);
      for (std::size_t r = 0; r < repetitions; ++r) {
        // Both recorders pause while the input is made, so preparation does not enter any record.
        // Seed 11 + r gives each repetition a different random input.
        recorder.pause();
        single.pause();
        v = counters::make_input<value>(shape::random, n, 11 + r);
        single.resume();
        recorder.resume();
        sort_values(v);
        // A chain of copies longer than any before: "gen" rises.
        longest += 50;
        // Each push_back copies the previous copy, so the chain deepens by one per element. The
        // reserve above keeps reallocation from adding copies of its own.
        std::vector<value> chain{v.front()};
        chain.reserve(longest);
        while (chain.size() < longest) chain.push_back(chain.back());
        // The same stretch closes a record in both recorders. single's record is taken into
        // by_record at once and then cleared, so by_record receives records one at a time.
        recorder.record();
        single.record();
        by_record.take(single);
        single.clear_records();
      }
      by_record.end_size();
      // recorder holds every repetition of this size. It is added once as a recorder and once as
      // its records' maps, then cleared before the next size.
      by_rows.add(n, recorder);
      by_maps.add(n, recorder.records());
      recorder.clear_records();
    }
    expect_same_sweep(by_rows, by_maps);
    expect_same_sweep(by_rows, by_record);
    for (auto const& point : by_rows.series("Total", operator_type::generation))
      EXPECT_GT(point.count, 0) << "n = " << point.size;
    auto const last = by_rows.points().back().rows.at(by_rows.rows().size() - 1);
    // At size 32, several random inputs give different counts in some kind. Only a single
    // repetition makes min and max coincide.
    EXPECT_EQ(last.kinds_min == last.kinds_max, repetitions == 1);
    // at() is bounds-checked; one past the last row or column must throw rather than read beyond.
    EXPECT_THROW(by_rows.points().back().rows.at(by_rows.rows().size()), std::out_of_range);
    EXPECT_THROW(last.columns.at(last.columns.size()), std::out_of_range);
  }
}

TEST(SweepRunner, MeasuresWhatRunSweepMeasuresWithTheSameSettings) {
  // Sizes 1 through 64, doubling.
  std::vector<std::uint64_t> const sizes = counters::powers_of_two(1, 64);
  // The first sweep of a process can show a "gen" of 1 where later ones show
  // 0 (seen with libc++, whose sort of 4 elements copies nothing): one
  // sweep first, so that the two compared start alike.
  counters::run_sweep("std::sort", compares_and_constructions(), sizes,
                      counters::inputs<value>(shape::few_distinct, 7), sort_values, 3);
  // The setters are called in an order unlike run_sweep's argument order. With the same settings,
  // the builder must still produce the same sweep.
  expect_same_sweep(
      counters::sweep_runner<value>()
          .repetitions(3)
          .shape(shape::few_distinct)
          .columns(compares_and_constructions())
          .seed(7)
          .sizes(sizes)
          .work("std::sort", sort_values)
          .run(),
      counters::run_sweep("std::sort", compares_and_constructions(), sizes,
                          counters::inputs<value>(shape::few_distinct, 7), sort_values, 3));

  // A shaped input sets the shape and the seed; the defaults are random
  // inputs, the default seed, one repetition and the everyday columns.
  expect_same_sweep(counters::sweep_runner<value>()
                        .work("std::sort", sort_values)
                        .columns(compares_and_constructions())
                        .sizes(sizes)
                        .inputs(counters::inputs<value>(shape::reversed, 11))
                        .run(),
                    counters::run_sweep("std::sort", compares_and_constructions(), sizes,
                                        counters::inputs<value>(shape::reversed, 11), sort_values));
  // Leaving everything but work and sizes unset must equal the everyday columns, random inputs
  // with the default seed, and one repetition.
  expect_same_sweep(
      counters::sweep_runner<value>().work("std::sort", sort_values).sizes(sizes).run(),
      counters::run_sweep("std::sort", counters::columns::everyday(), sizes,
                          counters::inputs<value>(shape::random), sort_values));
}

TEST(SweepRunner, TakesTheCallersInputsWithOrWithoutASeed) {
  std::vector<std::uint64_t> seeds;
  auto const with_seed = [&seeds](std::uint64_t n, std::uint64_t seed) {
    seeds.push_back(seed);
    return counters::make_input<value>(shape::reversed, n);
  };
  // seed(40) with two repetitions should reach prepare as 40 and 41 for each of sizes 2 and 4.
  auto const runner = counters::sweep_runner<value>()
                          .work("compare with the first", compare_with_first)
                          .columns(compares_and_constructions())
                          .sizes({2, 4})
                          .repetitions(2)
                          .seed(40)
                          .inputs(with_seed);
  auto const sweep = runner.run();
  EXPECT_EQ(seeds, (std::vector<std::uint64_t>{40, 41, 40, 41}));
  EXPECT_EQ(sweep.context().shape, "") << "the caller's inputs have no shape the runner knows";
  EXPECT_EQ(sweep.context().seed, 40u);
  for (char const* column : {"Construct", "Destroy"})
    EXPECT_EQ(sweep.series("Total", column).back().count, 0)
        << column << ": making inputs is not counted";
  // At size 4, reversed input compared against its first element costs 4 comparisons.
  EXPECT_EQ(sweep.series("Total", "Compare").back().count, 4);

  // prepare(n) alone; and a shape set afterwards replaces the caller's inputs.
  auto const without_seed = counters::sweep_runner<value>(runner).inputs(
      [](std::uint64_t n) { return counters::make_input<value>(shape::sorted, 2 * n); });
  EXPECT_EQ(without_seed.run().series("Total", "Compare").back().count, 8);
  auto const shaped = counters::sweep_runner<value>(runner).shape(shape::sorted).run();
  EXPECT_EQ(shaped.context().shape, "sorted");
  // Setting a shape after inputs drops the seeded prepare, so it is never called again and the
  // seed list stays at four.
  EXPECT_EQ(seeds.size(), 4u) << "the replaced inputs are not called";
}

TEST(SweepRunner, RefusesWhatWouldMeasureNothing) {
  // Each refusal case copies this runner and breaks one setting. The shared one stays valid for
  // the others.
  auto const ready = counters::sweep_runner<value>().work("w", compare_with_first).sizes({1, 2});
  std::vector<test_support::refusal> const cases{
      {"no work", [] { counters::sweep_runner<value>().sizes({1}).run(); },
       "sweep_runner::run: there is no work to measure; give work(name, function)"},
      {"no name",
       [=] {
         auto r = ready;
         r.work("", compare_with_first).run();
       },
       "sweep_runner::run: the work needs a name"},
      {"no sizes",
       [=] {
         auto r = ready;
         r.sizes({}).run();
       },
       "sweep_runner::run: no sizes to measure"},
      {"no repetition",
       [=] {
         auto r = ready;
         r.repetitions(0).run();
       },
       "sweep_runner::run: the work must run once at least per size"},
      {"sizes out of order",
       [=] {
         auto r = ready;
         r.sizes({2, 1}).run();
       },
       "sweep_runner::run: sizes must ascend; 1 follows 2"},
      {"elements that are not numbers, without inputs",
       [] {
         // Without inputs(prepare), the runner has no way to make strings of a size and must
         // refuse.
         counters::sweep_runner<std::string>()
             .work("w", [](std::vector<std::string>&) {})
             .sizes({1})
             .run();
       },
       "sweep_runner::run: the elements are not numbers; give inputs(prepare), which makes the input of a "
       "size"},
  };
  test_support::expect_refusals(cases);
}

TEST(Runner, PowersOfTwo) {
  // Lists the powers of two within the closed range from the first argument to the second. For
  // example, 3 to 20 gives 4, 8 and 16, and a range holding none gives an empty list.
  EXPECT_EQ(counters::powers_of_two(1, 16), (std::vector<std::uint64_t>{1, 2, 4, 8, 16}));
  EXPECT_EQ(counters::powers_of_two(3, 20), (std::vector<std::uint64_t>{4, 8, 16}));
  EXPECT_EQ(counters::powers_of_two(5, 7), std::vector<std::uint64_t>{});
  // From 2 to the 63rd up to the largest value, only 2 to the 63rd fits. The next doubling would
  // overflow, and the list must stop without wrapping.
  EXPECT_EQ(counters::powers_of_two(std::uint64_t{1} << 63, ~std::uint64_t{0}),
            std::vector<std::uint64_t>{std::uint64_t{1} << 63});
}

}  // namespace
