// Catches a comparison that pairs the wrong sizes, rows or columns, misstates
// a change, compares different work, a JSON reader that crashes or accepts
// what is not a sweep, and a compare command with the wrong exit code or a
// message that does not name the file.

#include "scratch_directory.hpp"

#include <counters/compare.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>
#include <counters/sweep_json.hpp>
#include <counters/visitors.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

using counters::operator_type;
using records = std::vector<std::map<std::string, std::vector<int>>>;

// Columns "Compare" and "Sum"; row "sort" compares compares(n) at the sizes.
counters::sweep_data run(std::string const& work, std::vector<std::uint64_t> const& sizes,
                         std::function<int(int)> const& compares) {
  counters::group_recorder_visitor<counters::default_recorder_visitor> visitor;
  visitor.add_group("Compare", {operator_type::less, operator_type::equal});
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != counters::slot(operator_type::less)) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  counters::sweep<int> sweep(visitor);
  sweep.context().work = work;
  sweep.context().shape = "random";
  for (std::uint64_t n : sizes) {
    std::vector<int> counts(counters::basic_kind_count, 0);
    counts[counters::slot(operator_type::less)] = compares(static_cast<int>(n));
    sweep.add(n, records{{{"sort", counts}}});
  }
  return counters::to_data(sweep);
}

std::string json_text(counters::sweep_data const& data) {
  std::ostringstream out;
  counters::write_json(out, data);
  return out.str();
}

TEST(Compare, ChangesAtCommonSizesAndTheLawsSideBySide) {
  auto const before = run("sort", {2, 4, 8, 16}, [](int n) { return n * n; });
  auto const after = run("sort", {4, 8, 16, 32}, [](int n) { return n == 8 ? 0 : 2 * n; });
  counters::comparison const c = counters::compare(before, after, "a.json", "b.json");
  EXPECT_TRUE(c.notes.empty());
  ASSERT_EQ(c.series.size(), 4u);  // sort and Total, Compare and Sum
  auto const& s = c.series[0];
  EXPECT_EQ(s.row, "sort");
  EXPECT_EQ(s.column, "Compare");
  ASSERT_EQ(s.changes.size(), 3u);  // 4, 8, 16
  EXPECT_EQ(s.changes[0].size, 4u);
  EXPECT_EQ(s.changes[0].before, 16);
  EXPECT_EQ(s.changes[0].after, 8);
  EXPECT_DOUBLE_EQ(s.changes[0].percent, -50);
  EXPECT_DOUBLE_EQ(s.changes[1].percent, -100);
  EXPECT_EQ(s.law_before, "n^2, exact for n ≥ 2");
  EXPECT_EQ(s.law_after, "2 n, exact for n ≥ 16");

  std::ostringstream out;
  out << c;
  EXPECT_EQ(out.str().substr(0, 52), "work: sort, on random inputs\nold: a.json\nnew: b.json");
  EXPECT_NE(out.str().find("           4              16               8    -50.0%\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  laws: old n^2, exact for n ≥ 2  |  new 2 n, exact for n ≥ 16\n"), std::string::npos) << out.str();

  // Rises: none above 0 percent here; the other way round, every change.
  EXPECT_TRUE(c.rises_above(0).empty());
  auto const back = counters::compare(after, before);
  auto const rises = back.rises_above(99);
  // 8 -> 16 (+100%), 0 -> 64 (from 0), 32 -> 256 (+700%), in both rows and
  // both columns.
  ASSERT_EQ(rises.size(), 12u);
  EXPECT_TRUE(std::isinf(rises[1].change.percent));
  EXPECT_EQ(back.rises_above(700).size(), 4u);
}

TEST(Compare, OtherWorkIsRefusedAndOtherBuildsAreNoted) {
  auto const sort = run("sort", {1, 2}, [](int n) { return n; });
  try {
    counters::compare(sort, run("merge", {1, 2}, [](int n) { return n; }), "a.json", "b.json");
    ADD_FAILURE() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "compare: a.json measured \"sort\", b.json measured \"merge\": not the same work");
  }
  EXPECT_THROW(counters::compare(sort, run("sort", {4, 8}, [](int n) { return n; })), std::invalid_argument);
  auto other = sort;
  other.context.compiler = "clang++ 99";
  other.context.seed = 7;
  auto const c = counters::compare(sort, other);
  ASSERT_EQ(c.notes.size(), 2u);
  EXPECT_EQ(c.notes[1], "compiler differs: " + sort.context.compiler + " against clang++ 99");
}

TEST(SweepJsonReading, WhatIsWrittenIsReadBack) {
  auto const data = run("sort", {2, 4, 8, 16}, [](int n) { return 3 * n + 1; });
  std::istringstream in(json_text(data));
  counters::sweep_data const back = counters::read_sweep_json(in, "x.json");
  EXPECT_EQ(json_text(back), json_text(data));
  EXPECT_EQ(back.context.work, "sort");
  EXPECT_EQ(back.points.at(2).rows.at(0).columns_max.at(0), 25);
  EXPECT_EQ(back.laws.at(0).text, "3 n + 1, exact for n ≥ 2");
  EXPECT_EQ(back.laws.at(0).exact_coefficients, (std::vector<std::string>{"3", "1"}));
}

TEST(SweepJsonReading, BrokenAndHostileFilesAreRefusedWithTheirName) {
  std::string const good = json_text(run("sort", {2, 4}, [](int n) { return n; }));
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
      {"another schema", edited([](nlohmann::json& j) { j["schema"] = 2; }), "schema 2 is not one this version reads (1)"},
      {"a string for the points", edited([](nlohmann::json& j) { j["points"] = "many"; }),
       "the file.points: expected an array, found string"},
      {"a string for a count", edited([](nlohmann::json& j) { j["points"][0]["rows"][0]["kinds"][8] = "2"; }),
       "points[0].rows[0].kinds[8]: expected a count within 64 signed bits, found string"},
      {"a count beyond 64 bits", edited([](nlohmann::json& j) { j["points"][1]["rows"][0]["columns"][0] = 1e30; }),
       "points[1].rows[0].columns[0]: expected a count within 64 signed bits, found the number 1e+30"},
      {"a count beyond signed 64 bits",
       edited([](nlohmann::json& j) { j["points"][1]["rows"][0]["columns_max"][1] = 18446744073709551615u; }),
       "points[1].rows[0].columns_max[1]: expected a count within 64 signed bits, found the number "
       "18446744073709551615"},
      {"an enormous number", std::string(good).replace(good.find("\"n\": 4"), 6, "\"n\": 1e99999"), "not JSON: "},
      {"a negative size", edited([](nlohmann::json& j) { j["points"][0]["n"] = -2; }),
       "points[0].n: expected a whole number of 0 or more within 64 bits, found the number -2"},
      {"sizes out of order", edited([](nlohmann::json& j) { j["points"][1]["n"] = 2; }),
       "points[1].n: sizes must ascend; 2 follows 2"},
      {"a missing field", edited([](nlohmann::json& j) { j["context"].erase("work"); }),
       "context: the field \"work\" is missing"},
      {"a short row", edited([](nlohmann::json& j) { j["points"][0]["rows"][1]["columns"].erase(0); }),
       "points[0].rows[1].columns: expected 2 counts, found 1"},
      {"a law's coefficient not a number", edited([](nlohmann::json& j) { j["laws"][0]["coefficients"][0] = nullptr; }),
       "laws[0].coefficients[0]: expected a finite number, found null"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "not a sweep's JSON: nested deeper than 16 levels"},
  };
  for (auto const& c : cases) {
    std::istringstream in(c.text);
    try {
      counters::read_sweep_json(in, "x.json");
      ADD_FAILURE() << c.what << ": no exception";
    } catch (counters::sweep_file_error const& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 8 + c.message.size()), "x.json: " + c.message) << c.what;
    }
  }
}

// The command as a process, on files it wrote and on a broken one.
class CompareCommand : public test_support::scratch_directory {
 protected:
  struct result {
    int status;
    std::string out;
    std::string err;
  };

  result run_command(std::string const& arguments) const {
    char const* program = std::getenv("COMPARE_PROGRAM");
    EXPECT_NE(program, nullptr) << "set COMPARE_PROGRAM to the counters-compare executable";
    if (program == nullptr) return {-1, "", ""};
    std::string const err_file = (dir_ / "stderr").string();
    FILE* pipe = popen((std::string(program) + " " + arguments + " 2>" + err_file).c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int const status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status));
    return {WEXITSTATUS(status), out, test_support::read(err_file)};
  }

  std::string file(char const* name, std::string const& text) const {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
};

TEST_F(CompareCommand, ExitsByTheThresholdAndNamesTheFileItCannotUse) {
  std::string const old_run = file("old.json", json_text(run("sort", {2, 4, 8}, [](int n) { return 10 * n; })));
  std::string const new_run = file("new.json", json_text(run("sort", {2, 4, 8}, [](int n) { return 12 * n; })));
  std::string const other = file("other.json", json_text(run("merge", {2, 4, 8}, [](int n) { return n; })));
  std::string const broken = file("broken.json", "{\"schema\": 1, \"context\": ");

  result const plain = run_command(old_run + " " + new_run);
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("           8              80              96    +20.0%\n"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.err, "");

  result const over = run_command(old_run + " " + new_run + " --threshold 10");
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.out.find("12 counts rose by more than 10%:\n  sort Compare at n = 2: 20 -> 24 (+20.0%)\n"),
            std::string::npos)
      << over.out;

  result const within = run_command(old_run + " " + new_run + " --threshold 20");
  EXPECT_EQ(within.status, 0);
  EXPECT_NE(within.out.find("no count rose by more than 20%"), std::string::npos) << within.out;

  struct unusable {
    std::string arguments;
    std::string message;  // the start of standard error
  };
  std::vector<unusable> const cases{
      {old_run + " " + broken, "counters-compare: " + broken + ": not JSON: "},
      {old_run + " " + other,
       "counters-compare: " + old_run + " measured \"sort\", " + other + " measured \"merge\": not the same work\n"},
      {old_run + " " + (dir_ / "missing.json").string(),
       "counters-compare: " + (dir_ / "missing.json").string() + ": cannot be opened\n"},
      {old_run, "counters-compare: expected two files, found 1\nusage: counters-compare OLD.json NEW.json"},
      {old_run + " " + new_run + " --threshold lots", "counters-compare: --threshold needs a percentage of 0 or more"},
  };
  for (auto const& c : cases) {
    result const r = run_command(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
  }
}

}  // namespace
