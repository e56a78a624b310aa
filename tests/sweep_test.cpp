// Catches a sweep that keeps other figures than the report tables print, mixes
// up rows, columns or sizes, finds a wrong law for the distribute pass,
// scales a cell by the wrong bound, or changes on a refused call.

#include "law_value.hpp"
#include "refusals.hpp"

#include <counters/fit.hpp>
#include <counters/sweep_data.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_report.hpp>
#include <counters/visitors.hpp>
#include <experiment.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using counters::data_point;
using counters::operator_type;
using record = std::map<std::string, std::vector<int>>;
using records = std::vector<record>;
using visitor_type = counters::group_recorder_visitor<counters::default_recorder_visitor>;

// ---------------------------------------------------------------------------
// The distribute sweep: every figure and every law.

counters::sweep<int> const& distribute_sweep() {
  static counters::sweep<int> const sweep = driver::sweep_distribute();
  return sweep;
}

// Assign, Other, Compare and their sum for one row at size s: the iterator
// pays s + 2, 2s, s + 1; the value 7s/2, 0, s (3, 0, 1 at size 1, where the
// first append has nothing to relocate); "Total" both.
std::vector<std::int64_t> distribute_figures(std::string const& row, std::int64_t s) {
  std::vector<std::int64_t> const iterator{s + 2, 2 * s, s + 1};
  std::vector<std::int64_t> const value{s == 1 ? 3 : 7 * s / 2, 0, s};
  std::vector<std::int64_t> figures;
  for (std::size_t c = 0; c < 3; ++c)
    figures.push_back((row != "value_counter" ? iterator[c] : 0) +
                      (row != "iterator_counter" ? value[c] : 0));
  figures.push_back(figures[0] + figures[1] + figures[2]);
  return figures;
}

TEST(DistributeSweep, HoldsTheFiguresOfEveryRowAndColumnAtEverySize) {
  auto const& sweep = distribute_sweep();
  ASSERT_EQ(sweep.rows(), (std::vector<std::string>{"iterator_counter", "value_counter", "Total"}));
  ASSERT_EQ(sweep.columns(), (std::vector<std::string>{"Assign", "Other", "Compare", "Sum"}));
  ASSERT_EQ(sweep.points().size(), 21u);
  for (auto const& row : sweep.rows())
    for (std::size_t c = 0; c < sweep.columns().size(); ++c) {
      auto const series = sweep.series(row, sweep.columns()[c]);
      std::uint64_t expected_size = 1;
      for (data_point const& point : series) {
        EXPECT_EQ(point.size, expected_size);
        EXPECT_EQ(point.count, distribute_figures(row, static_cast<std::int64_t>(point.size))[c])
            << row << " " << sweep.columns()[c] << " at n = " << point.size;
        expected_size *= 2;
      }
    }
}

TEST(DistributeSweep, EveryColumnOfEveryRowHasAnExactLinearLaw) {
  struct expected_law {
    char const* row;
    char const* column;
    std::uint64_t from;
    char const* text;
  };
  std::vector<expected_law> const laws{
      {"iterator_counter", "Assign", 1, "n + 2, exact for n ≥ 1"},
      {"iterator_counter", "Other", 1, "2 n, exact for n ≥ 1"},
      {"iterator_counter", "Compare", 1, "n + 1, exact for n ≥ 1"},
      {"iterator_counter", "Sum", 1, "4 n + 3, exact for n ≥ 1"},
      {"value_counter", "Assign", 2, "3.5 n, exact for n ≥ 2"},
      {"value_counter", "Other", 1, "0, exact for n ≥ 1"},
      {"value_counter", "Compare", 1, "n, exact for n ≥ 1"},
      {"value_counter", "Sum", 2, "4.5 n, exact for n ≥ 2"},
      {"Total", "Assign", 2, "4.5 n + 2, exact for n ≥ 2"},
      {"Total", "Other", 1, "2 n, exact for n ≥ 1"},
      {"Total", "Compare", 1, "2 n + 1, exact for n ≥ 1"},
      {"Total", "Sum", 2, "8.5 n + 3, exact for n ≥ 2"},
  };
  auto const& sweep = distribute_sweep();
  for (auto const& e : laws) {
    counters::law const l = sweep.fit(e.row, e.column);
    std::string const where = std::string(e.row) + " " + e.column;
    EXPECT_TRUE(l.exact()) << where << ": " << l;
    EXPECT_EQ(l.from, e.from) << where;
    EXPECT_EQ(counters::to_string(l), e.text) << where;
    // The law gives the measured figure at every size of its range.
    for (data_point const& point : sweep.series(e.row, e.column)) {
      if (point.size >= l.from) {
        EXPECT_EQ(test_support::exact_value(l, point.size), test_support::exact_number(point.count))
            << where;
      }
    }
  }
  EXPECT_EQ(counters::to_string(sweep.fit("iterator_counter", operator_type::dereference)),
            "n, exact for n ≥ 1");
  // The caller's first size reaches the fit, and the files' laws.
  counters::fit_options from_4;
  from_4.from = 4;
  EXPECT_EQ(counters::to_string(sweep.fit("Total", "Sum", from_4)), "8.5 n + 3, exact for n ≥ 4");
  EXPECT_EQ(counters::to_data(sweep, from_4).laws.back().text, "8.5 n + 3, exact for n ≥ 4");
}

// ---------------------------------------------------------------------------
// The sweep on hand-made records.

constexpr std::size_t copies = counters::slot(operator_type::copy_construct);
constexpr std::size_t converts = counters::slot(operator_type::convert_construct);
constexpr std::size_t less = counters::slot(operator_type::less);
constexpr std::size_t gen = counters::slot(operator_type::generation);

std::vector<int> counts(int copy, int convert, int compare, int generation = 0) {
  std::vector<int> c(counters::basic_kind_count, 0);
  c[copies] = copy;
  c[converts] = convert;
  c[less] = compare;
  c[gen] = generation;
  return c;
}

// Columns "Copies" ("x(y)" + "x(?)") and "op<"; every other kind hidden.
visitor_type copies_and_compares() {
  visitor_type visitor;
  visitor.add_group("Copies", {operator_type::copy_construct, operator_type::convert_construct});
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != copies && k != less) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  return visitor;
}

// Sizes 1, 2, 4, 8: "a" copies 3n and compares n, "b" converts n + 1, one
// record per size.
counters::sweep<int> small_sweep() {
  counters::sweep<int> sweep(copies_and_compares());
  for (int n = 1; n <= 8; n *= 2)
    sweep.add(static_cast<std::uint64_t>(n),
              records{{{"a", counts(3 * n, 0, n)}, {"b", counts(0, n + 1, 0)}}});
  return sweep;
}

TEST(Sweep, KeepsTheMediansOfTheRecordsByKindThroughTheVisitorAndTheirSum) {
  counters::sweep<int> sweep(copies_and_compares());
  sweep.add(5, records{{{"a", counts(5, 2, 1, 4)}, {"b", counts(10, 0, 0, 7)}},
                       {{"a", counts(1, 2, 1, 4)}, {"b", counts(10, 0, 0, 7)}},
                       {{"a", counts(3, 2, 1, 4)}, {"b", counts(30, 0, 0, 7)}}});
  EXPECT_EQ(sweep.rows(), (std::vector<std::string>{"a", "b", "Total"}));
  EXPECT_EQ(sweep.columns(), (std::vector<std::string>{"Copies", "op<", "Sum"}));
  ASSERT_EQ(sweep.points().size(), 1u);
  struct cell {
    char const* row;
    std::function<std::vector<data_point>(counters::sweep<int> const&, char const*)> read;
    std::int64_t expected;
  };
  auto const column = [](char const* name) {
    return [name](counters::sweep<int> const& s, char const* row) { return s.series(row, name); };
  };
  auto const kind = [](operator_type k) {
    return [k](counters::sweep<int> const& s, char const* row) { return s.series(row, k); };
  };
  std::vector<cell> const cells{
      {"a", kind(operator_type::copy_construct), 3},  // median of 5, 1, 3
      {"a", column("Copies"), 5},                     // 3 + 2
      {"a", column("op<"), 1},
      {"a", column("Sum"), 6},
      {"b", kind(operator_type::copy_construct), 10},      // median of 10, 10, 30
      {"Total", kind(operator_type::copy_construct), 15},  // median of 15, 11, 33
      {"Total", column("Copies"), 17},
      {"Total", kind(operator_type::generation), 7},  // the highest, not the sum
      {"Total", column("Sum"), 18},
  };
  for (auto const& c : cells) {
    auto const series = c.read(sweep, c.row);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].size, 5u);
    EXPECT_EQ(series[0].count, c.expected) << c.row;
  }
}

// Catches a column of several kinds, or "Sum", added up from the kinds'
// medians (which can lie outside the least and greatest of the records'
// columns, and the JSON reader then refuses the sweep's own file), and a
// sweep whose medians are not those the report table prints: each cell is
// the median of the records' own, the upper middle for an even count.
TEST(Sweep, ACellIsTheMedianOfTheRecordsOwnAsTheReportTablePrintsIt) {
  struct column_case {
    char const* what;
    records rs;
    std::vector<std::int64_t> copies;  // "Copies" of "a": median, least, greatest
    std::vector<std::int64_t> sum;     // "Sum" of "a"
  };
  std::vector<column_case> const cases{
      {"two records copying two ways",
       {{{"a", counts(2, 0, 0)}}, {{"a", counts(0, 2, 0)}}},
       {2, 2, 2},
       {2, 2, 2}},
      {"three records, each operation in one",
       {{{"a", counts(2, 0, 0)}}, {{"a", counts(0, 2, 0)}}, {{"a", counts(0, 0, 2)}}},
       {2, 0, 2},
       {2, 2, 2}},
      {"two records differing in one cell: the upper middle",
       {{{"a", counts(1, 0, 5)}}, {{"a", counts(3, 0, 5)}}},
       {3, 1, 3},
       {8, 6, 8}},
      {"four records differing in one cell: the upper middle",
       {{{"a", counts(4, 0, 0)}},
        {{"a", counts(1, 0, 0)}},
        {{"a", counts(3, 0, 0)}},
        {{"a", counts(2, 0, 0)}}},
       {3, 1, 4},
       {3, 1, 4}},
  };
  for (auto const& c : cases) {
    counters::sweep<int> sweep(copies_and_compares());
    sweep.add(1, c.rs);
    for (auto const& [column, expected] :
         {std::pair{"Copies", c.copies}, std::pair{"Sum", c.sum}}) {
      std::vector<std::int64_t> got;
      for (auto which :
           {counters::statistic::median, counters::statistic::min, counters::statistic::max})
        got.push_back(sweep.series("a", column, which).front().count);
      EXPECT_EQ(got, expected) << c.what << ", " << column;
    }
    // The report table's line: "Copies", "op<", then the line's total.
    std::ostringstream table;
    counters::report_table(table, c.rs, copies_and_compares(), "\t");
    auto const row = sweep.points().front().rows[0];
    EXPECT_EQ(table.str(), "                   a\t" + std::to_string(row.columns[0]) + "\t" +
                               std::to_string(row.columns[1]) + "\t" +
                               std::to_string(row.columns[2]) + "\n")
        << c.what;
  }
}

// Catches "gen" added into "Sum" or into a line's total where a visitor
// shows it, in a column of its own or merged into a group: it is no count.
// The sweep's "Sum" and the report table's total agree.
TEST(Sweep, GenIsShownButNeverAddedUp) {
  visitor_type own_column;
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != copies && k != gen) hidden.push_back(static_cast<operator_type>(k));
  own_column.show(hidden.begin(), hidden.end(), false);
  visitor_type merged = own_column;
  merged.add_group("Copies", {operator_type::copy_construct, operator_type::generation});
  records const rs{{{"a", counts(5, 0, 0, 3)}}, {{"a", counts(7, 0, 0, 4)}}};
  for (auto const& [what, visitor, shown] :
       {std::tuple{"gen in a column of its own", own_column, "\t7\t4\t7\n"},
        std::tuple{"gen merged into a group", merged, "\t11\t7\n"}}) {
    counters::sweep<int> sweep(visitor);
    sweep.add(1, rs);
    EXPECT_EQ(sweep.series("a", "Sum").front().count, 7) << what;
    std::ostringstream table;
    counters::report_table(table, rs, visitor, "\t");
    EXPECT_EQ(table.str(), std::string("                   a") + shown) << what;
  }
}

// Catches a "Total" that leaves out a tag's last kinds: on moving values the
// move kinds come last (a study's Assign on "Total" printed 0 for std::sort).
// Every kind of "Total" but "gen" is the sum of the tags' rows, narrower
// rows adding nothing where they have no count.
TEST(Sweep, TotalAddsUpEveryKindOfEveryTagUpToTheMoveKinds) {
  std::vector<int> moving(counters::kind_count);
  std::vector<int> still(counters::basic_kind_count);
  for (std::size_t k = 0; k < moving.size(); ++k) moving[k] = static_cast<int>(k + 1);
  for (std::size_t k = 0; k < still.size(); ++k) still[k] = static_cast<int>(100 * (k + 1));
  visitor_type visitor = copies_and_compares();
  operator_type const move_kinds[] = {operator_type::move_construct, operator_type::move_assign};
  visitor.show(std::begin(move_kinds), std::end(move_kinds), false);
  counters::sweep<int> sweep(visitor);
  sweep.add(1, records{{{"moving", moving}, {"still", still}}});
  auto const total = sweep.points().front().rows[2].kinds;
  ASSERT_EQ(total.size(), counters::kind_count);
  for (std::size_t k = 0; k < counters::kind_count; ++k) {
    int const expected = k == gen                         ? std::max(moving[k], still[k])
                         : k < counters::basic_kind_count ? moving[k] + still[k]
                                                          : moving[k];
    EXPECT_EQ(total[k], expected) << counters::kind_names[k];
  }
}

TEST(Sweep, RefusedAddLeavesItAsItWas) {
  struct refusal {
    char const* what;
    std::uint64_t size;
    records rs;
    char const* message;
  };
  std::vector<refusal> const cases{
      {"size not above the last", 8, records{{{"a", counts(1, 0, 0)}, {"b", counts(1, 0, 0)}}},
       "sweep::add: size 8 must be greater than the last size added, 8"},
      {"no records", 16, records{}, "sweep::add: there are no records to report"},
      {"other tags", 16, records{{{"a", counts(1, 0, 0)}}},
       "sweep::add: the records of size 16 hold other tags than those of the first size"},
      {"a tag named Total", 16,
       records{{{"a", counts(1, 0, 0)}, {"b", counts(1, 0, 0)}, {"Total", counts(1, 0, 0)}}},
       "sweep::add: no tag may be named \"Total\", the label of the row that combines them"},
      {"a short count vector", 16, records{{{"a", std::vector<int>(3)}, {"b", counts(1, 0, 0)}}},
       "sweep::add: the count vector of \"a\" holds fewer counts than there are kinds"},
      {"records left from the last size", 16,
       records{{{"a", counts(1, 0, 0)}, {"b", counts(1, 0, 0)}},
               {{"a", counts(1, 0, 0)}, {"b", counts(1, 0, 0)}}},
       "sweep::add: size 16 comes with 2 records where size 1 came with 1; clear the recorder's records after "
       "adding each size (recorder.clear_records())"},
  };
  for (auto const& c : cases) {
    counters::sweep<int> sweep = small_sweep();
    try {
      sweep.add(c.size, c.rs);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (std::logic_error const& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    EXPECT_EQ(sweep.points().size(), 4u) << c.what;
    EXPECT_EQ(sweep.rows().size(), 3u) << c.what;
  }
  // Within one size: a record that lacks a tag of the first, or holds one
  // the first lacks (it would count in "Total" and in no row of its own).
  test_support::expect_refusals({
      {"a later record lacks a tag",
       [] {
         counters::sweep<int>(copies_and_compares())
             .add(1, records{{{"a", counts(1, 0, 0)}, {"b", counts(1, 0, 0)}},
                             {{"a", counts(1, 0, 0)}}});
       },
       "sweep::add: a record lacks the tag \"b\" of the first record"},
      {"a later record holds another tag",
       [] {
         counters::sweep<int>(copies_and_compares())
             .add(1, records{{{"a", counts(1, 0, 0)}},
                             {{"a", counts(1, 0, 0)}, {"c", counts(1, 0, 0)}}});
       },
       "sweep::add: a record holds the tag \"c\", which the first record lacks"},
  });
  // The first pair of sizes is checked as every later one.
  counters::sweep<int> one(copies_and_compares());
  one.add(4, records{{{"a", counts(1, 0, 0)}}});
  EXPECT_THROW(one.add(2, records{{{"a", counts(1, 0, 0)}}}), std::invalid_argument);
  EXPECT_EQ(one.points().size(), 1u);
}

// Catches medians, least and greatest taken otherwise than from every
// record: the median is the value at index count / 2 of the sorted values
// of a cell, as the report tables take it, whatever the order, the ties and
// the number of records, and whether a size comes at once or record by
// record.
TEST(Sweep, MediansAndSpreadOfManyRecordsAreThoseOfEveryRecord) {
  std::vector<int> many;
  std::uint64_t state = 7;
  for (int i = 0; i < 301; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    many.push_back(static_cast<int>(state >> 60));  // 16 values, many ties
  }
  std::vector<std::vector<int>> const cases{
      {7}, {7, 7, 7, 7}, {5, 1, 5, 3}, {1, 2}, {2, 1}, {3, 3, 1, 1, 2}, {0, 9, 0, 9, 0, 9}, many,
  };
  for (auto const& copied : cases) {
    records rs;
    for (int const c : copied) rs.push_back({{"a", counts(c, 1, 0)}});
    counters::sweep<int> sweep(copies_and_compares());
    sweep.add(1, rs);
    std::vector<int> sorted = copied;
    std::sort(sorted.begin(), sorted.end());
    auto const row = sweep.points().front().rows[0];
    std::string const what = "copies " + std::to_string(copied.size()) + " records, first " +
                             std::to_string(copied.front());
    EXPECT_EQ(row.kinds[copies], sorted[sorted.size() / 2]) << what;
    EXPECT_EQ(row.kinds_min[copies], sorted.front()) << what;
    EXPECT_EQ(row.kinds_max[copies], sorted.back()) << what;
    // "Copies" is x(y) + x(?): its median is that of the kinds, its spread
    // that of the records' own columns.
    EXPECT_EQ(row.columns[0], sorted[sorted.size() / 2] + 1) << what;
    EXPECT_EQ(row.columns_min[0], sorted.front() + 1) << what;
    EXPECT_EQ(row.columns_max[0], sorted.back() + 1) << what;
    EXPECT_EQ(row.kinds_min[converts], 1) << what;
    EXPECT_EQ(row.kinds_max[converts], 1) << what;
  }
}

// Catches a size taken record by record that can be begun twice, taken or
// ended without being begun, or that leaves a half-made size behind when a
// record or its end is refused.
TEST(Sweep, ASizeTakenRecordByRecordIsBegunTakenAndEndedInOrder) {
  counters::recorder<int> recorder;  // the distribute experiment's types count in int
  counters::sweep<int> sweep(copies_and_compares());
  auto const refused = [&](char const* what, auto const& call, char const* message) {
    try {
      call();
      ADD_FAILURE() << what << ": no exception";
    } catch (std::logic_error const& e) {
      EXPECT_STREQ(e.what(), message) << what;
    }
  };
  refused(
      "take before begin", [&] { sweep.take(recorder); },
      "sweep::take: no size was begun; begin one with begin_size");
  refused(
      "end before begin", [&] { sweep.end_size(); },
      "sweep::end_size: no size was begun; begin one with begin_size");
  sweep.begin_size(4);
  refused(
      "begin twice", [&] { sweep.begin_size(8); },
      "sweep::begin_size: size 4 was begun and not ended; end it with end_size first");
  refused(
      "add while begun",
      [&] {
        sweep.add(8, records{{{"a", counts(1, 0, 0)}}});
      },
      "sweep::add: size 4 was begun and not ended; end it with end_size first");
  refused(
      "end without records", [&] { sweep.end_size(); },
      "sweep::end_size: there are no records to report");
  EXPECT_TRUE(sweep.empty());
  // The refusal abandoned size 4: it may begin again.
  sweep.begin_size(4);
  recorder.record();
  sweep.take(recorder);
  sweep.take(recorder);  // the same record again: two records
  sweep.end_size();
  ASSERT_EQ(sweep.points().size(), 1u);
  EXPECT_EQ(sweep.points().front().repetitions, 2u);
  refused(
      "a size not above the last", [&] { sweep.begin_size(4); },
      "sweep::begin_size: size 4 must be greater than the last size added, 4");
  sweep.begin_size(8);
  sweep.take(recorder);
  refused(
      "another number of records than the first size", [&] { sweep.end_size(); },
      "sweep::end_size: size 8 comes with 1 records where size 4 came with 2; clear the recorder's "
      "records after adding each size (recorder.clear_records())");
  EXPECT_EQ(sweep.points().size(), 1u);
  sweep.begin_size(8);
  sweep.take(recorder);
  sweep.take(recorder);
  sweep.end_size();
  EXPECT_EQ(sweep.points().size(), 2u);
}

// One record of one tag "a" that copies `copy` times and compares `compare`
// times, in count type U.
template <class U>
std::vector<std::map<std::string, std::vector<U>>> one_record(U copy, U compare) {
  std::vector<U> c(counters::basic_kind_count, U(0));
  c[copies] = copy;
  c[less] = compare;
  return {{{"a", c}}};
}

// Catches a "Sum" added up without the check against the count type, a
// count or sum equal to the type's largest refused, and a 64-bit unsigned
// count that series, laws and files would read as negative taken in.
TEST(Sweep, CountsAndSumsAtTheEdgesOfTheCountType) {
  counters::sweep<short> narrow(copies_and_compares());
  narrow.add(1, one_record<short>(32767, 0));
  narrow.add(2, one_record<short>(16384, 16383));
  EXPECT_EQ(narrow.series("Total", "Copies").front().count, 32767);
  EXPECT_EQ(narrow.series("a", "Sum").back().count, 32767);
  try {
    narrow.add(4, one_record<short>(20000, 20000));
    ADD_FAILURE() << "no exception";
  } catch (std::overflow_error const& e) {
    EXPECT_STREQ(e.what(),
                 "sweep::add: the \"Sum\" of \"a\" at size 4 does not fit the count type short");
  }
  EXPECT_EQ(narrow.points().size(), 2u);
  // "Total" adds up the tags, each of which fits; "gen" is the highest.
  std::vector<short> half(counters::basic_kind_count, 0);
  half[copies] = 20000;
  half[gen] = 32767;
  counters::sweep<short> two_tags(copies_and_compares());
  try {
    two_tags.add(1, {{{"a", half}, {"b", half}}});
    ADD_FAILURE() << "no exception";
  } catch (std::overflow_error const& e) {
    EXPECT_EQ(e.what(), std::string("sweep::add: row \"Total\": the sum of \"") +
                            counters::kind_name(operator_type::copy_construct) +
                            "\" over the tags does not fit the count type short");
  }
  EXPECT_TRUE(two_tags.empty());
  half[copies] = 10000;
  two_tags.add(1, {{{"a", half}, {"b", half}}});
  EXPECT_EQ(two_tags.series("Total", operator_type::generation).back().count, 32767);
  EXPECT_EQ(two_tags.series("Total", "Copies").back().count, 20000);

  using wide = unsigned long long;
  wide const two_to_63 = wide{1} << 63;
  counters::sweep<wide> top(copies_and_compares());
  top.add(1, one_record<wide>(two_to_63 - 1, 0));
  EXPECT_EQ(top.series("a", "Copies").front().count, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(counters::to_data(top).points.size(), 1u);
  struct refusal {
    char const* what;
    std::vector<std::map<std::string, std::vector<wide>>> records;
    char const* message;
  };
  std::vector<refusal> const cases{
      {"a count of 2^63", one_record<wide>(two_to_63, 0),
       "sweep::add: the \"Copies\" of \"a\" at size 2 is 9223372036854775808, beyond the largest count a "
       "series holds (9223372036854775807)"},
      {"a sum of 2^63", one_record<wide>(two_to_63 / 2, two_to_63 / 2),
       "sweep::add: the \"Sum\" of \"a\" at size 2 is 9223372036854775808, beyond the largest count a series "
       "holds (9223372036854775807)"},
  };
  for (auto const& c : cases) {
    try {
      top.add(2, c.records);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (std::overflow_error const& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    EXPECT_EQ(top.points().size(), 1u) << c.what;
  }
  // A kind the visitor hides is held to the same rule.
  std::vector<wide> hidden(counters::basic_kind_count, 0);
  hidden[counters::slot(operator_type::equal)] = two_to_63;
  EXPECT_THROW(top.add(2, {{{"a", hidden}}}), std::overflow_error);
}

// Catches laws kept past the size they no longer describe, a copy that
// shares another sweep's laws, or a writer that fits them again.
TEST(SweepLaws, FittedOnceForEveryReaderAndAgainAfterEachAdd) {
  counters::sweep<int> sweep = small_sweep();
  std::vector<counters::law> const& kept = sweep.laws();
  ASSERT_EQ(kept.size(), sweep.rows().size() * sweep.columns().size());
  EXPECT_EQ(&sweep.laws(), &kept) << "fitted again";
  EXPECT_EQ(counters::to_string(kept[0]), "3 n, exact for n ≥ 1");  // "a" "Copies"
  EXPECT_EQ(counters::to_string(sweep.fit("a", "Copies")), "3 n, exact for n ≥ 1");
  counters::sweep_data const data = counters::to_data(sweep);
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(data.laws[i].text, counters::to_string(kept[i]));

  // One more size that no longer follows 3 n: the law changes with it, in
  // the sweep and not in a copy taken before.
  counters::sweep<int> const before = sweep;
  sweep.add(16, records{{{"a", counts(50, 0, 16)}, {"b", counts(0, 17, 0)}}});
  EXPECT_EQ(counters::to_string(sweep.fit("a", "Copies")), "3.03 n, within 3.1% for n ≥ 1")
      << "kept past the add";
  EXPECT_EQ(counters::to_data(sweep).laws[0].text, counters::to_string(sweep.laws()[0]));
  EXPECT_EQ(counters::to_string(before.laws()[0]), "3 n, exact for n ≥ 1");

  // Read from several threads at once, the laws are fitted once and alike.
  counters::sweep<int> const shared = small_sweep();
  std::vector<std::thread> readers;
  std::vector<std::vector<counters::law> const*> seen(4);
  for (std::size_t t = 0; t < seen.size(); ++t)
    readers.emplace_back([&, t] { seen[t] = &shared.laws(); });
  for (auto& reader : readers) reader.join();
  for (auto const* laws : seen) EXPECT_EQ(laws, seen.front());
  EXPECT_TRUE(counters::sweep<int>(copies_and_compares()).laws().empty());
}

TEST(Sweep, ColumnsMustBeNamedApart) {
  visitor_type sum_group = copies_and_compares();
  sum_group.add_group("Sum", {operator_type::less});
  visitor_type twice = copies_and_compares();
  twice.add_group("Copies", {operator_type::less});
  for (visitor_type const& visitor : {sum_group, twice})
    EXPECT_THROW(counters::sweep<int>{visitor}, std::invalid_argument);
}

TEST(Sweep, ReadingWhatIsNotThereNamesIt) {
  counters::sweep<int> const empty(copies_and_compares());
  counters::sweep<int> const sweep = small_sweep();
  std::vector<test_support::refusal> const cases{
      {"an empty sweep", [&] { empty.series("a", "Copies"); },
       "sweep::series: the sweep holds no sizes yet"},
      {"an empty sweep's law", [&] { empty.fit("a", "Copies"); },
       "sweep::series: the sweep holds no sizes yet"},
      {"no such row", [&] { sweep.series("c", "Copies"); }, "sweep::series: there is no row \"c\""},
      {"no such row for a kind", [&] { sweep.series("c", operator_type::less); },
       "sweep::series: there is no row \"c\""},
      {"no such column", [&] { sweep.fit("a", "Moves"); },
       "sweep::series: there is no column \"Moves\""},
      {"a hidden kind is no column", [&] { sweep.series("a", "x(?)"); },
       "sweep::series: there is no column \"x(?)\""},
      {"laws of one size",
       [&] {
         counters::sweep<int> one(copies_and_compares());
         one.add(1, records{{{"a", counts(1, 0, 0)}}});
         std::ostringstream out;
         counters::write_laws(out, one);
       },
       "write_laws: the sweep holds 1 sizes, it needs 2 at least"},
      {"a table of nothing",
       [&] {
         std::ostringstream out;
         counters::write_sweep_table(out, empty);
       },
       "write_sweep_table: the sweep holds 0 sizes, it needs 1 at least"},
  };
  test_support::expect_refusals(cases);
}

TEST(SweepTable, PrintsCountsOrCellsDividedByABoundOfTheSize) {
  counters::sweep<int> const sweep = small_sweep();
  auto block = [](char const* label, std::vector<std::string> const& a,
                  std::vector<std::string> const& b, std::vector<std::string> const& total) {
    std::string const pad(20 - std::string(label).size(), ' ');
    auto line = [](std::string const& row, std::vector<std::string> const& cells) {
      return std::string(20 - row.size(), ' ') + row + "\t" + cells[0] + "\t" + cells[1] + "\t" +
             cells[2] + "\n";
    };
    return pad + label + "\tCopies\top<\tSum\n" + line("a", a) + line("b", b) +
           line("Total", total);
  };
  struct scale_case {
    counters::cell_scale scale;
    std::string expected_first_two_sizes;
  };
  std::vector<scale_case> const cases{
      {counters::cell_scale(),
       "1\n" + block("Type", {"3", "1", "4"}, {"2", "0", "2"}, {"5", "1", "6"}) + "2\n" +
           block("Type", {"6", "2", "8"}, {"3", "0", "3"}, {"9", "2", "11"})},
      {counters::cell_scale::per_n(),
       "1\n" + block("per n", {"3", "1", "4"}, {"2", "0", "2"}, {"5", "1", "6"}) + "2\n" +
           block("per n", {"3", "1", "4"}, {"1.5", "0", "1.5"}, {"4.5", "1", "5.5"})},
      {counters::cell_scale::per_n_log2_n(),
       "1\n" + block("per n log2(n)", {"-", "-", "-"}, {"-", "-", "-"}, {"-", "-", "-"}) + "2\n" +
           block("per n log2(n)", {"3", "1", "4"}, {"1.5", "0", "1.5"}, {"4.5", "1", "5.5"})},
      {counters::cell_scale::per("n+1", [](std::uint64_t n) { return static_cast<double>(n + 1); }),
       "1\n" + block("per n+1", {"1.5", "0.5", "2"}, {"1", "0", "1"}, {"2.5", "0.5", "3"}) + "2\n" +
           block("per n+1", {"2", "0.666667", "2.66667"}, {"1", "0", "1"},
                 {"3", "0.666667", "3.66667"})},
  };
  for (auto const& c : cases) {
    std::ostringstream out;
    counters::write_sweep_table(out, sweep, c.scale);
    std::string const text = out.str();
    EXPECT_EQ(text.substr(0, c.expected_first_two_sizes.size()), c.expected_first_two_sizes)
        << c.scale.name();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 * 5) << c.scale.name();
  }
}

TEST(SweepTable, ABoundUndefinedAtSomeSizeWritesNothing) {
  counters::sweep<int> sweep(copies_and_compares());
  sweep.add(0, records{{{"a", counts(1, 0, 0)}}});
  sweep.add(1, records{{{"a", counts(2, 0, 0)}}});
  std::ostringstream out;
  EXPECT_THROW(counters::write_sweep_table(out, sweep, counters::cell_scale::per_n_log2_n()),
               std::domain_error);
  EXPECT_EQ(out.str(), "");
  EXPECT_THROW(counters::cell_scale::per("nothing", nullptr), std::invalid_argument);
}

TEST(SweepLaws, OneLinePerRowAndColumn) {
  std::ostringstream out;
  counters::write_laws(out, small_sweep());
  EXPECT_EQ(out.str(),
            "                   a\tCopies\t3 n, exact for n ≥ 1\n"
            "                   a\top<\tn, exact for n ≥ 1\n"
            "                   a\tSum\t4 n, exact for n ≥ 1\n"
            "                   b\tCopies\tn + 1, exact for n ≥ 1\n"
            "                   b\top<\t0, exact for n ≥ 1\n"
            "                   b\tSum\tn + 1, exact for n ≥ 1\n"
            "               Total\tCopies\t4 n + 1, exact for n ≥ 1\n"
            "               Total\top<\tn, exact for n ≥ 1\n"
            "               Total\tSum\t5 n + 1, exact for n ≥ 1\n");
}

}  // namespace
