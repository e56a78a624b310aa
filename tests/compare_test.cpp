// Catches a comparison that pairs the wrong sizes, rows or columns, misstates
// a change, compares different work, a JSON reader that crashes or accepts
// what is not a sweep, and a compare command with the wrong exit code or a
// message that does not name the file.

#include "run_program.hpp"
#include "scratch_directory.hpp"

#include <counters/compare.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>
#include <counters/sweep_json.hpp>
#include <counters/visitors.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using counters::operator_type;
using records = std::vector<std::map<std::string, std::vector<int>>>;

// Columns "Compare" and "Sum"; row "sort" compares compares(n) at the sizes.
counters::sweep_data run(std::string const& work, std::vector<std::uint64_t> const& sizes,
                         std::function<int(int)> const& compares) {
  // Builds a run whose only counted operation is less: the group "Compare" adds less and equal,
  // but equal is always 0, so each size's Compare count is exactly compares(n). The other tests
  // also expect a second column, "Sum", and a "Total" row.
  counters::group_recorder_visitor<counters::default_recorder_visitor> visitor;
  visitor.add_group("Compare", {operator_type::less, operator_type::equal});
  // Collects every basic kind except less; show is then given false for all of them, so they are
  // not shown as columns of their own.
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != counters::slot(operator_type::less)) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  counters::sweep<int> sweep(visitor);
  sweep.context().work = work;
  sweep.context().shape = "random";
  for (std::uint64_t n : sizes) {
    // One zeroed count per basic kind, indexed by slot. Only less's slot is set; for example, with
    // compares = n * n and n = 4, the less slot holds 16.
    std::vector<int> counts(counters::basic_kind_count, 0);
    counts[counters::slot(operator_type::less)] = compares(static_cast<int>(n));
    // A single record at each size, holding the one row "sort". The records type allows several
    // maps, but only one is added here.
    sweep.add(n, records{{{"sort", counts}}});
  }
  // Sizes must be given in ascending order. The reader refuses sizes that do not ascend, and
  // to_data turns the sweep into the form that write_json and compare take.
  return counters::to_data(sweep);
}

// Serializes through write_json. It is used both to round-trip data through read_sweep_json and to
// write the files given to the command.
std::string json_text(counters::sweep_data const& data) {
  std::ostringstream out;
  counters::write_json(out, data);
  return out.str();
}

// Before has n^2 at sizes 2 to 16; after has 2n at sizes 4 to 64, except 0 at n = 8. The common
// sizes are 4, 8 and 16, so before gives 16, 64, 256 and after gives 8, 0, 32.
TEST(Compare, ChangesAtCommonSizesAndTheLawsSideBySide) {
  auto const before = run("sort", {2, 4, 8, 16}, [](int n) { return n * n; });
  auto const after = run("sort", {4, 8, 16, 32, 64}, [](int n) { return n == 8 ? 0 : 2 * n; });
  counters::comparison const c = counters::compare(before, after, "a.json", "b.json");
  // Only the size missing from the new run is noted; sizes 32 and 64, which only the new run has,
  // produce no note.
  EXPECT_EQ(c.notes, std::vector<std::string>{"b.json lacks the size 2"});
  EXPECT_EQ(c.sizes_dropped, std::vector<std::uint64_t>{2});
  ASSERT_EQ(c.series.size(), 4u);  // sort and Total, Compare and Sum
  auto const& s = c.series[0];
  EXPECT_EQ(s.row, "sort");
  EXPECT_EQ(s.column, "Compare");
  ASSERT_EQ(s.changes.size(), 3u);  // 4, 8, 16
  EXPECT_EQ(s.changes[0].size, 4u);
  EXPECT_EQ(s.changes[0].before, 16);
  EXPECT_EQ(s.changes[0].after, 8);
  // 16 -> 8 is -50%, and 64 -> 0 at n = 8 is -100%.
  EXPECT_DOUBLE_EQ(s.changes[0].percent, -50);
  EXPECT_DOUBLE_EQ(s.changes[1].percent, -100);
  EXPECT_EQ(s.law_before, "n^2, exact for n ≥ 2");
  // After's law is exact only from 16 on, because the 0 at n = 8 breaks 2n below that.
  EXPECT_EQ(s.law_after, "2 n, exact for n ≥ 16");
  EXPECT_EQ(s.growth_before, "n^2");
  EXPECT_EQ(s.growth_after, "n");

  std::ostringstream out;
  out << c;
  // The header is 29 + 12 + 11 = 52 characters, which takes the three lines without the last
  // newline.
  EXPECT_EQ(out.str().substr(0, 52), "work: sort, on random inputs\nold: a.json\nnew: b.json");
  // The size is right-aligned in 12 characters, each count in 16, and the change in 10.
  EXPECT_NE(out.str().find("           4              16               8    -50.0%\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  laws: old n^2, exact for n ≥ 2  |  new 2 n, exact for n ≥ 16\n"
                           "  growth: old n^2  |  new n\n"),
            std::string::npos)
      << out.str();

  // Rises: none above 0 percent here; the other way round, every change,
  // each once: in the row "sort" and its column "Compare", which the "Sum"
  // column and the "Total" row only repeat.
  EXPECT_TRUE(c.rises_above(0).empty());
  // Reversed, the common sizes give 8 -> 16 at n = 4, 0 -> 64 at n = 8 and 32 -> 256 at n = 16.
  // All three are above 99%, listed in size order.
  auto const back = counters::compare(after, before);
  auto const rises = back.rises_above(99);
  // 8 -> 16 (+100%), 0 -> 64 (from 0), 32 -> 256 (+700%).
  ASSERT_EQ(rises.size(), 3u);
  for (auto const& r : rises) {
    EXPECT_EQ(r.row, "sort");
    EXPECT_EQ(r.column, "Compare");
  }
  // A rise from a count of 0 has an infinite percentage; it is the second rise, at n = 8.
  EXPECT_TRUE(std::isinf(rises[1].change.percent));
  // "Above" is strict: +700% is not above 700, so only the infinite rise remains.
  EXPECT_EQ(back.rises_above(700).size(), 1u);

  // Two laws of one growth: no line of growth.
  std::ostringstream same;
  // n^2 + 1 against n^2 gives two different laws with the same growth, so the growth line is left
  // out.
  same << counters::compare(before, run("sort", {2, 4, 8, 16}, [](int n) { return n * n + 1; }));
  EXPECT_EQ(same.str().find("growth:"), std::string::npos) << same.str();
}

// The same data under other names of its rows.
counters::sweep_data renamed_row(counters::sweep_data data, std::string const& from,
                                 std::string const& to) {
  // Every place a row name appears is renamed: the list of rows, each point's rows and each law's
  // row. Otherwise the data would disagree with itself. The data is taken by value, so the
  // caller's copy is unchanged.
  for (auto& row : data.rows)
    if (row == from) row = to;
  for (auto& point : data.points)
    for (auto& row : point.rows)
      if (row.name == from) row.name = to;
  for (auto& law : data.laws)
    if (law.row == from) law.row = to;
  return data;
}

// The change is 10n -> 20n below 8, which is +100% at n = 2 and 4, and 10n -> 11n from 8 on, which
// is +10% at n = 8 and 16.
TEST(Compare, AThresholdJudgesTheColumnsAndSizesAskedAndListsEachRiseOnce) {
  auto const before = run("sort", {2, 4, 8, 16}, [](int n) { return 10 * n; });
  auto const after = run("sort", {2, 4, 8, 16}, [](int n) { return n < 8 ? 20 * n : 11 * n; });
  auto const c = counters::compare(before, after);
  struct threshold_case {
    char const* what;
    counters::threshold limit;
    std::vector<std::uint64_t> sizes;  // of the rises listed, all in sort's Compare
  };
  // A threshold is read as {percent, columns, from}. An empty column list judges every column, and
  // from = 0 judges every size.
  threshold_case const cases[]{
      {"every column and size", {5, {}, 0}, {2, 4, 8, 16}},
      {"from a size on: the noise of small sizes is left out", {5, {}, 8}, {8, 16}},
      {"a rise within the threshold", {50, {}, 0}, {2, 4}},
      {"the column asked", {5, {"Compare"}, 16}, {16}},
      {"the sum alone, as asked", {5, {"Sum"}, 0}, {2, 4, 8, 16}},
      {"above every rise", {100, {}, 0}, {}},
  };
  for (auto const& t : cases) {
    SCOPED_TRACE(t.what);
    auto const rises = c.rises_above(t.limit);
    std::vector<std::uint64_t> sizes;
    for (auto const& r : rises) {
      EXPECT_EQ(r.row, "sort");
      // With no column named, the rises appear under Compare only. The Sum column repeats the same
      // counts, so it is not listed twice; when Sum is asked for alone, the rises are listed under
      // it.
      EXPECT_EQ(r.column, t.limit.columns.empty() ? "Compare" : t.limit.columns[0]);
      sizes.push_back(r.change.size);
    }
    EXPECT_EQ(sizes, t.sizes);
  }
  // A total that no common row accounts for (the runs name their rows
  // differently) is a finding of its own.
  auto const alone = counters::compare(before, renamed_row(after, "sort", "sorted")).rises_above(5);
  // One rise for each of the sizes 2, 4, 8 and 16.
  ASSERT_EQ(alone.size(), 4u);
  EXPECT_EQ(alone[0].row, "Total");
  EXPECT_EQ(alone[0].column, "Compare");
}

// The same data without one of its columns.
counters::sweep_data without_column(counters::sweep_data data, std::string const& column) {
  // The index of the column in columns is also its index in each row's three count vectors. All of
  // them are erased at that index so they stay aligned.
  auto const at =
      std::find(data.columns.begin(), data.columns.end(), column) - data.columns.begin();
  data.columns.erase(data.columns.begin() + at);
  for (auto& point : data.points)
    for (auto& row : point.rows)
      for (auto* counts : {&row.columns, &row.columns_min, &row.columns_max})
        counts->erase(counts->begin() + at);
  return data;
}

// Catches a threshold that passes a new run which dropped what it was to
// judge, or judged nothing at all.
TEST(Compare, AThresholdSaysWhatItWasAskedToJudgeAndCouldNot) {
  auto const before = run("sort", {2, 4, 8, 16}, [](int n) { return 10 * n; });
  auto const same = run("sort", {2, 4, 8, 16}, [](int n) { return 10 * n; });
  auto const fewer_sizes = run("sort", {2, 4}, [](int n) { return 10 * n; });
  struct unjudged_case {
    char const* what;
    counters::sweep_data after;
    counters::threshold limit;
    std::vector<std::string> unjudged;
  };
  // Without file names, compare calls the runs "old" and "new" in its messages. A dropped column
  // or row that the threshold judges, or sizes it cannot reach, makes unjudged list it. A dropped
  // column that the threshold does not judge is not listed.
  std::vector<unjudged_case> const cases{
      {"all there", same, {5, {}, 0}, {}},
      {"sizes dropped", fewer_sizes, {5, {}, 0}, {"new lacks the sizes 8 and 16"}},
      {"sizes dropped below those judged",
       fewer_sizes,
       {5, {}, 4},
       {"new lacks the sizes 8 and 16"}},
      {"from beyond every size", same, {5, {}, 17}, {"no size from 17 on is in both runs"}},
      {"from beyond the sizes both have",
       fewer_sizes,
       {5, {}, 8},
       {"new lacks the sizes 8 and 16", "no size from 8 on is in both runs"}},
      {"a column dropped",
       without_column(same, "Sum"),
       {5, {}, 0},
       {"new lacks the column \"Sum\""}},
      {"a column dropped that is not judged", without_column(same, "Sum"), {5, {"Compare"}, 0}, {}},
      {"a row dropped (renamed)",
       renamed_row(same, "sort", "sorted"),
       {5, {}, 0},
       {"new lacks the row \"sort\""}},
  };
  // unjudged depends only on the comparison and the threshold; the comparison itself was made
  // without error.
  for (auto const& c : cases) {
    auto const comparison = counters::compare(before, c.after);
    EXPECT_EQ(comparison.unjudged(c.limit), c.unjudged) << c.what;
  }
}

// The same data with every count of every column at every size set to
// count.
counters::sweep_data with_counts(counters::sweep_data data, std::int64_t count) {
  // The medians, least values and greatest values are all set to the same count, so the reader's
  // check that a median lies between the least and greatest still holds.
  for (auto& point : data.points)
    for (auto& row : point.rows)
      for (auto* counts : {&row.columns, &row.columns_min, &row.columns_max})
        std::fill(counts->begin(), counts->end(), count);
  return data;
}

// Catches counts compared in double precision, where 2^53 + 1 is 2^53, and
// a rise too small to show at one decimal printed as no change.
TEST(Compare, CountsAreComparedExactly) {
  // 2^53 is 9007199254740992, the first point where a double cannot hold n + 1 distinct from n.
  std::int64_t const two_to_53 = std::int64_t{1} << 53;
  auto const data = run("sort", {2}, [](int n) { return n; });
  struct exact_case {
    std::int64_t before, after;
    double percent;
    bool rose;
    char const* text;
  };
  // rose_above(before, after, percent) is true only for a rise strictly above percent. change_text
  // writes "+<0.1%" or "-<0.1%" for a change that rounds to 0.0, "+0.0%" for no change, and
  // "+inf%" for a rise from 0.
  exact_case const cases[]{
      {two_to_53, two_to_53 + 1, 0, true, "+<0.1%"},
      {two_to_53 + 1, two_to_53, 0, false, "-<0.1%"},
      {two_to_53, two_to_53, 0, false, "+0.0%"},
      {10, 11, 10, false, "+10.0%"},       // by exactly the threshold
      {3, 4, 100.0 / 3, false, "+33.3%"},  // 1/3 and the double below it
      {3, 4, 33.333, true, "+33.3%"},
      {std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max(), 0,
       true, "+<0.1%"},
      {0, 1, 1e300, true, "+inf%"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(counters::rose_above(c.before, c.after, c.percent), c.rose)
        << c.before << " " << c.after;
    auto const comparison =
        counters::compare(with_counts(data, c.before), with_counts(data, c.after));
    // The first series is sort's Compare, and its first change is at n = 2, the only size.
    auto const& change = comparison.series.at(0).changes.at(0);
    EXPECT_EQ(counters::change_text(change), c.text) << c.before << " " << c.after;
    // rises_above must agree with rose_above on each case.
    EXPECT_EQ(comparison.rises_above(c.percent).size(), c.rose ? 1u : 0u)
        << c.before << " " << c.after;
  }
  // Counts of 16 digits and more stand apart in the table.
  std::ostringstream out;
  out << counters::compare(with_counts(data, two_to_53), with_counts(data, two_to_53 + 1));
  // A 16-digit count fills the 16-character field, so the widths grow by two. The size keeps 12
  // characters, and each count is preceded by two spaces.
  EXPECT_NE(out.str().find("           2  9007199254740992  9007199254740993    +<0.1%\n"),
            std::string::npos)
      << out.str();
}

TEST(Compare, TwoWorksAreComparedWhenAskedAndOtherInputsNever) {
  auto const v1 = run("merge sort v1", {2, 4}, [](int n) { return n * n; });
  auto const v2 = run("merge sort v2", {2, 4}, [](int n) { return n; });
  // By default, runs of different work names are refused.
  EXPECT_THROW(counters::compare(v1, v2), std::invalid_argument);
  counters::compare_options works;
  works.different_works = true;
  auto const c = counters::compare(v1, v2, "v1.json", "v2.json", works);
  // The context keeps the old run's work, and after_work holds the new one's work.
  EXPECT_EQ(c.context.work, "merge sort v1");
  EXPECT_EQ(c.after_work, "merge sort v2");
  std::ostringstream out;
  out << c;
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
            "work: merge sort v1 against merge sort v2, on random inputs");
  // The same work under the option: one name.
  EXPECT_EQ(counters::compare(v1, v1, "a", "b", works).after_work, "");

  // Other inputs are never the algorithms' difference alone.
  for (bool const different_works : {false, true}) {
    works.different_works = different_works;
    // Under each setting, the only unallowed difference is the shape: v1 against itself, or v2
    // when different works are allowed.
    auto sorted = different_works ? v2 : v1;
    sorted.context.shape = "sorted";
    try {
      counters::compare(v1, sorted, "v1.json", "v2.json", works);
      ADD_FAILURE() << "no exception";
    } catch (std::invalid_argument const& e) {
      // A different shape is refused even when different works are allowed, and the message names
      // both files and both shapes.
      EXPECT_STREQ(
          e.what(),
          "compare: v1.json measured on the shape \"random\", v2.json on \"sorted\": not the same inputs");
    }
  }
}

TEST(Compare, OtherWorkIsRefusedAndOtherBuildsAreNoted) {
  auto const sort = run("sort", {1, 2}, [](int n) { return n; });
  try {
    counters::compare(sort, run("merge", {1, 2}, [](int n) { return n; }), "a.json", "b.json");
    ADD_FAILURE() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(),
                 "compare: a.json measured \"sort\", b.json measured \"merge\": not the same work");
  }
  // Runs that share no size, {1, 2} against {4, 8}, are refused as well.
  EXPECT_THROW(counters::compare(sort, run("sort", {4, 8}, [](int n) { return n; })),
               std::invalid_argument);
  // A different compiler and seed do not refuse the comparison; they give two notes, the second
  // about the compiler.
  auto other = sort;
  other.context.compiler = "clang++ 99";
  other.context.seed = 7;
  auto const c = counters::compare(sort, other);
  ASSERT_EQ(c.notes.size(), 2u);
  EXPECT_EQ(c.notes[1], "compiler differs: " + sort.context.compiler + " against clang++ 99");
}

TEST(SweepJsonReading, WhatIsWrittenIsReadBack) {
  // Sizes 2 to 16 with 3n + 1, so points.at(2) is n = 8, whose Compare count is 25.
  auto const data = run("sort", {2, 4, 8, 16}, [](int n) { return 3 * n + 1; });
  std::istringstream in(json_text(data));
  counters::sweep_data const back = counters::read_sweep_json(in, "x.json");
  // Writing the data that was read back gives the same text, so no field is lost or changed on the
  // way.
  EXPECT_EQ(json_text(back), json_text(data));
  EXPECT_EQ(back.context.work, "sort");
  EXPECT_EQ(back.points.at(2).rows.at(0).columns_max.at(0), 25);
  EXPECT_EQ(back.laws.at(0).text, "3 n + 1, exact for n ≥ 2");
  // Exact coefficients are kept as strings.
  EXPECT_EQ(back.laws.at(0).exact_coefficients, (std::vector<std::string>{"3", "1"}));
}

TEST(SweepJsonReading, BrokenAndHostileFilesAreRefusedWithTheirName) {
  std::string const good = json_text(run("sort", {2, 4}, [](int n) { return n; }));
  // Each broken case starts from a file that reads correctly and changes one thing, so the refusal
  // comes from that change alone. The dump has no indentation.
  auto const edited = [&good](std::function<void(nlohmann::json&)> const& edit) {
    nlohmann::json j = nlohmann::json::parse(good);
    edit(j);
    return j.dump();
  };
  struct broken {
    char const* what;
    std::string text;
    std::string message;  // how the message goes on after "x.json: "
  };
  std::vector<broken> const cases{
      {"empty", "", "not JSON: "},
      {"truncated", good.substr(0, good.size() / 2), "not JSON: "},
      {"an array", "[1, 2, 3]", "not a sweep's JSON: no \"schema\" field"},
      {"another schema", edited([](nlohmann::json& j) { j["schema"] = 2; }),
       "schema 2 is not one this version reads (1)"},
      {"a string for the points", edited([](nlohmann::json& j) { j["points"] = "many"; }),
       "the file.points: expected an array, found string"},
      {"a string for a count",
       edited([](nlohmann::json& j) { j["points"][0]["rows"][0]["kinds"][8] = "2"; }),
       "points[0].rows[0].kinds[8]: expected a count of 0 or more within 64 signed bits, found string"},
      {"a count beyond 64 bits",
       edited([](nlohmann::json& j) { j["points"][1]["rows"][0]["columns"][0] = 1e30; }),
       "points[1].rows[0].columns[0]: expected a count of 0 or more within 64 signed bits, found the number 1e+30"},
      {"a count beyond signed 64 bits", edited([](nlohmann::json& j) {
         // 2^64 - 1 fits in 64 unsigned bits but not in 64 signed bits.
         j["points"][1]["rows"][0]["columns_max"][1] = 18446744073709551615u;
       }),
       "points[1].rows[0].columns_max[1]: expected a count of 0 or more within 64 signed bits, found the number "
       "18446744073709551615"},
      {"an enormous number", std::string(good).replace(good.find("\"n\": 4"), 6, "\"n\": 1e99999"),
       "not JSON: "},
      {"a negative size", edited([](nlohmann::json& j) { j["points"][0]["n"] = -2; }),
       "points[0].n: expected a whole number of 0 or more within 64 bits, found the number -2"},
      {"sizes out of order", edited([](nlohmann::json& j) { j["points"][1]["n"] = 2; }),
       "points[1].n: sizes must ascend; 2 follows 2"},
      {"a missing field", edited([](nlohmann::json& j) { j["context"].erase("work"); }),
       "context: the field \"work\" is missing"},
      {"a short row",
       edited([](nlohmann::json& j) { j["points"][0]["rows"][1]["columns"].erase(0); }),
       "points[0].rows[1].columns: expected 2 counts, found 1"},
      {"a law's coefficient not a number",
       edited([](nlohmann::json& j) { j["laws"][0]["coefficients"][0] = nullptr; }),
       "laws[0].coefficients[0]: expected a finite number, found null"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
       "not a sweep's JSON: nested deeper than 16 levels"},
      {"a negative count",
       edited([](nlohmann::json& j) { j["points"][0]["rows"][0]["columns"][0] = -3; }),
       "points[0].rows[0].columns[0]: expected a count of 0 or more within 64 signed bits, found the number -3"},
      {"no repetition at a size",
       edited([](nlohmann::json& j) { j["points"][1]["repetitions"] = 0; }),
       "points[1].repetitions: 0: every size has one record at least"},
      {"no repetition in the context",
       edited([](nlohmann::json& j) { j["context"]["repetitions"] = 0; }),
       "context.repetitions: 0: every size has one record at least"},
      {"a median below its least value",
       edited([](nlohmann::json& j) { j["points"][0]["rows"][0]["columns_min"][0] = 1000; }),
       "points[0].rows[0].columns[0]: the median 2 is not between the least 1000 and the greatest 2"},
      {"a column named twice", edited([](nlohmann::json& j) { j["columns"][1] = "Compare"; }),
       "the file.columns[1]: \"Compare\" is listed twice (also at [0])"},
      {"a row named twice", edited([](nlohmann::json& j) { j["rows"][1] = "sort"; }),
       "the file.rows[1]: \"sort\" is listed twice (also at [0])"},
      {"no kinds", edited([](nlohmann::json& j) { j["kinds"] = nlohmann::json::array(); }),
       "the file.kinds: empty"},
      {"a number for a point", edited([](nlohmann::json& j) { j["points"][1] = 5; }),
       "points[1]: expected an object, found number"},
      {"the points twice", std::string(good).replace(good.find("\"laws\""), 6, "\"points\""),
       "the file: the field \"points\" appears twice"},
      {"a point too large to be one",
       [] {
         // The array under "n" holds 1 + 2^22 = 4194305 values, one more than a point may hold.
         std::string text = "{\"schema\": 1, \"points\": [{\"n\": [0";
         for (int i = 0; i < (1 << 22); ++i) text += ",0";
         return text + "]}]}";
       }(),
       "points[0]: more than 4194304 values: not a sweep's point"},
  };
  // Each case is fed to read_sweep_json, which must throw sweep_file_error; any other outcome
  // fails.
  for (auto const& c : cases) {
    std::istringstream in(c.text);
    try {
      counters::read_sweep_json(in, "x.json");
      ADD_FAILURE() << c.what << ": no exception";
    } catch (counters::sweep_file_error const& e) {
      // The comparison covers only "x.json: " (8 characters) and the expected text. For "not JSON:
      // ", the parser's own detail that follows is left free.
      EXPECT_EQ(std::string(e.what()).substr(0, 8 + c.message.size()), "x.json: " + c.message)
          << c.what;
    }
  }
}

// The command as a process, on files it wrote and on broken ones.
class CompareCommand : public test_support::scratch_directory {
 protected:
  // Runs the compare program from program_from("COMPARE_PROGRAM") as a separate process in the
  // scratch directory. Its exit status, standard output and standard error are returned to be
  // checked.
  test_support::run_result compare(std::vector<std::string> const& arguments,
                                   test_support::run_options const& options = {}) const {
    return test_support::run_program(test_support::program_from("COMPARE_PROGRAM"), arguments, dir_,
                                     options);
  }

  std::string file(char const* name, std::string const& text) const {
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the path is returned.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
};

TEST_F(CompareCommand, ExitsByTheThresholdAndNamesTheFileItCannotUse) {
  // The old run has 10n and the new run 12n at sizes 2, 4 and 8, so every count rises by exactly
  // 20%.
  std::string const old_run =
      file("old.json", json_text(run("sort", {2, 4, 8}, [](int n) { return 10 * n; })));
  std::string const new_run =
      file("new.json", json_text(run("sort", {2, 4, 8}, [](int n) { return 12 * n; })));
  std::string const other =
      file("other.json", json_text(run("merge", {2, 4, 8}, [](int n) { return n; })));
  std::string const broken = file("broken.json", "{\"schema\": 1, \"context\": ");
  std::string const fewer =
      file("fewer.json", json_text(run("sort", {2, 4}, [](int n) { return 12 * n; })));
  // Counts of 2^53 and 2^53 + 1 check that the command, not just the library, compares them
  // exactly.
  auto const two_to_53 = std::int64_t{1} << 53;
  auto const at_two = run("sort", {2}, [](int n) { return n; });
  std::string const huge_old = file("huge_old.json", json_text(with_counts(at_two, two_to_53)));
  std::string const huge_new = file("huge_new.json", json_text(with_counts(at_two, two_to_53 + 1)));

  // Without --threshold, the command prints the table and exits 0 even though counts rose.
  auto const plain = compare({old_run, new_run});
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("           8              80              96    +20.0%\n"),
            std::string::npos)
      << plain.out;
  EXPECT_EQ(plain.err, "");

  struct judged {
    std::vector<std::string> arguments;
    int status;
    std::string verdict;  // what the output ends with
  };
  // By the cases below: exit 1 when any judged count rose above the threshold, even if something
  // was not judged. Exit 3 when nothing rose but something could not be judged, and 0 when nothing
  // rose and everything was judged.
  std::vector<judged> const verdicts{
      {{old_run, new_run, "--threshold", "10"},
       1,
       "\n3 counts rose by more than 10%:\n  sort Compare at n = 2: 20 -> 24 (+20.0%)\n"
       "  sort Compare at n = 4: 40 -> 48 (+20.0%)\n  sort Compare at n = 8: 80 -> 96 (+20.0%)\n"},
      {{"--threshold=10", "--column=Compare", "--from", "4", old_run, new_run},
       1,
       "\n2 counts rose by more than 10% in Compare at n ≥ 4:\n  sort Compare at n = 4: 40 -> 48 (+20.0%)\n"
       "  sort Compare at n = 8: 80 -> 96 (+20.0%)\n"},
      {{old_run, new_run, "--threshold", "20"}, 0, "\nno count rose by more than 20%\n"},
      {{old_run, new_run, "--threshold", "10", "--from=9"},
       3,
       "\nno count rose by more than 10% at n ≥ 9 of those judged\nnot judged:\n"
       "  no size from 9 on is in both runs\n"},
      {{old_run, fewer, "--threshold", "20"},
       3,
       "\nno count rose by more than 20% of those judged\nnot judged:\n  " + fewer +
           " lacks the size 8\n"},
      {{old_run, fewer, "--threshold", "20", "--from", "9"},
       3,
       "\nno count rose by more than 20% at n ≥ 9 of those judged\nnot judged:\n"
       "  no size from 9 on is in both runs\n"},
      {{old_run, fewer, "--threshold", "20", "--from", "8"},
       3,
       "not judged:\n  " + fewer + " lacks the size 8\n  no size from 8 on is in both runs\n"},
      {{old_run, fewer, "--threshold", "10"},
       1,
       "  sort Compare at n = 4: 40 -> 48 (+20.0%)\nnot judged:\n  " + fewer +
           " lacks the size 8\n"},
      {{huge_old, huge_new, "--threshold", "0"},
       1,
       "\n1 count rose by more than 0%:\n  sort Compare at n = 2: 9007199254740992 -> "
       "9007199254740993 (+<0.1%)\n"},
  };
  // The length is checked first, so the substr that takes the output's end cannot throw.
  for (auto const& v : verdicts) {
    auto const r = compare(v.arguments);
    EXPECT_EQ(r.status, v.status) << r.err;
    ASSERT_GE(r.out.size(), v.verdict.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - v.verdict.size()), v.verdict) << r.out;
  }

  // A run from standard input, and two works compared when asked.
  auto const piped = compare({old_run, "-"}, test_support::run_options::reading(new_run));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, piped.out.find("\n\n")),
            "work: sort, on random inputs\nold: " + old_run + "\nnew: standard input");
  auto const works = compare({"--different-works", old_run, other});
  EXPECT_EQ(works.status, 0) << works.err;
  EXPECT_EQ(works.out.substr(0, works.out.find('\n')),
            "work: sort against merge, on random inputs");

  // The symlink's relative target is its own name in the same directory, so opening it loops.
  std::string const loop = (dir_ / "loop.json").string();
  fs::create_symlink("loop.json", loop);
  struct unusable {
    std::vector<std::string> arguments;
    std::string message;  // the start of standard error
  };
  // Every unusable input ends with exit 2, a message on standard error that starts
  // "counters-compare: ", and nothing on standard output. Only the start of each message is
  // compared.
  std::vector<unusable> const cases{
      {{old_run, broken}, "counters-compare: " + broken + ": not JSON: "},
      {{old_run, other},
       "counters-compare: " + old_run + " measured \"sort\", " + other +
           " measured \"merge\": not the same work (--different-works compares two works on the same inputs)\n"},
      {{old_run, (dir_ / "missing.json").string()},
       "counters-compare: " + (dir_ / "missing.json").string() +
           ": cannot be opened: No such file or directory\n"},
      {{old_run, dir_.string()},
       "counters-compare: " + dir_.string() + ": cannot be read: it is a directory\n"},
      {{old_run, loop},
       "counters-compare: " + loop + ": cannot be opened: Too many levels of symbolic links\n"},
      {{old_run},
       "counters-compare: expected two files, found 1\nusage: counters-compare [options] OLD.json NEW.json"},
      {{"-", "-"}, "counters-compare: only one of the runs can be read from standard input\n"},
      {{old_run, new_run, "--threshold", "lots"},
       "counters-compare: --threshold needs a percentage of 0 or more"},
      {{old_run, new_run, "--threshold"}, "counters-compare: --threshold needs a value\n"},
      {{old_run, new_run, "--from", "4"},
       "counters-compare: --column and --from say what --threshold judges"},
      {{old_run, new_run, "--threshold", "1", "--column", "Nope"},
       "counters-compare: --column Nope: no such column in both runs\n"},
      {{old_run, new_run, "--thresh", "1"}, "counters-compare: unknown option \"--thresh\"\n"},
  };
  for (auto const& c : cases) {
    auto const r = compare(c.arguments);
    // The last argument labels a failing case.
    EXPECT_EQ(r.status, 2) << c.arguments.back();
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << c.arguments.back();
    EXPECT_EQ(r.out, "") << c.arguments.back();
  }
}

// /dev/full makes every write fail, and without_output is a second way the output cannot be
// written. Either one must give exit 2, not a partial table with exit 0.
TEST_F(CompareCommand, AnOutputThatCannotBeWrittenIsAFailure) {
  std::string const run_file =
      file("run.json", json_text(run("sort", {2, 4, 8}, [](int n) { return n; })));
  for (auto const& options : {test_support::run_options::writing_to("/dev/full"),
                              test_support::run_options::without_output()}) {
    auto const r = compare({run_file, run_file}, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "counters-compare: cannot write to standard output\n");
  }
}

// Whether the programs run under the address sanitizer, which reserves more
// address space than a limit on memory leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines __SANITIZE_ADDRESS__; Clang reports the sanitizer through __has_feature.
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

TEST_F(CompareCommand, AFileLargerThanTheMemoryAllowsIsRefusedByName) {
  // The skip happens before any file is written.
  if (address_sanitizer)
    GTEST_SKIP() << "skipped: the address sanitizer cannot run under a limit on memory";
  // A work name of 48 MiB: the reader's tree of it cannot fit in 64 MiB of
  // address space.
  std::string const big = (dir_ / "big.json").string();
  {
    std::ofstream out(big);
    // 48 << 20 characters is 50331648. Only the schema and the start of a context are given, so
    // the only thing that can fail is the memory needed to read the file.
    out << "{\"schema\": 1, \"context\": {\"work\": \"" << std::string(std::size_t{48} << 20, 'w')
        << "\"}}";
  }
  std::string const small =
      file("small.json", json_text(run("sort", {2, 4}, [](int n) { return n; })));
  test_support::run_options limited;
  // 64 << 20 bytes, 67108864, is the limit on the process's address space.
  limited.address_space = std::size_t{64} << 20;
  auto const r = compare({small, big}, limited);
  EXPECT_EQ(r.status, 2);
  // Running out of memory while reading is reported under the file's name with exit 2.
  EXPECT_EQ(r.err, "counters-compare: " + big + ": not enough memory to read it\n");
  // The limit leaves room for the command itself.
  EXPECT_EQ(compare({small, small}, limited).status, 0);
}

}  // namespace
