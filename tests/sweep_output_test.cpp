// Catches CSV or JSON that loses, misplaces or rounds a figure or a law, and a
// file writer that leaves half a file behind or fails without naming what stood in the way.

#include "scratch_directory.hpp"

#include "replace_file.hpp"
#include <counters/columns.hpp>
#include <counters/operator_type.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>
#include <counters/sweep_json.hpp>
#include <counters/sweep_report.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using counters::operator_type;
using records = std::vector<std::map<std::string, std::vector<int>>>;
using visitor_type = counters::group_recorder_visitor<counters::default_recorder_visitor>;

// The slot of copy construction, used to index the kind vectors handed to the sweep.
constexpr std::size_t copies = counters::slot(operator_type::copy_construct);

// One column, "x(y)"; tags "a,b" (a comma to quote) and "c".
counters::sweep<int> copies_sweep(int sizes) {
  visitor_type visitor;
  // Every basic kind except copies is hidden, which leaves "x(y)" as the only column apart from
  // "Sum".
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != copies) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  counters::sweep<int> sweep(visitor);
  // Size n is recorded at 2n, so three sizes give 2, 4 and 6.
  for (int n = 1; n <= sizes; ++n) {
    std::vector<int> a(counters::basic_kind_count, 0);
    std::vector<int> c(counters::basic_kind_count, 0);
    // Copies on "a,b" are 3 at n = 1 and otherwise 7n/2 rounded down, giving 7, 10 and 14 at n =
    // 2, 3 and 4.
    a[copies] = n == 1 ? 3 : 7 * n / 2;
    // Destructions on "c" are 2n, a hidden kind, so they show among the kinds but never in a
    // column.
    c[counters::slot(operator_type::destroy)] = 2 * n;
    // One record holds two tags; "Total" adds them up.
    sweep.add(static_cast<std::uint64_t>(2 * n), records{{{"a,b", a}, {"c", c}}});
  }
  return sweep;
}

std::vector<std::string> csv_lines(counters::sweep<int> const& sweep) {
  std::ostringstream out;
  counters::write_csv(out, sweep);
  std::istringstream lines(out.str());
  std::vector<std::string> got;
  // getline strips the newlines, so each entry is one CSV line without its ending.
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  return got;
}

nlohmann::json json_of(counters::sweep<int> const& sweep) {
  std::ostringstream out;
  counters::write_json(out, sweep);
  return nlohmann::json::parse(out.str());
}

TEST(SweepCsv, ContextThenOneLinePerSizeRowAndColumnOrKindThenTheLaws) {
  auto sweep = copies_sweep(1);
  sweep.context().work = "copies, counted";
  std::vector<std::string> const got = csv_lines(sweep);
  // The header, 12 context fields, then per row: 2 columns ("x(y)", "Sum"),
  // then 41 kinds; no laws for one size.
  std::size_t const first = 1 + 12;
  // 1 header + 12 context lines, then 3 rows ("a,b", "c", "Total") × (2 columns + 41 kinds) = 13 +
  // 129 = 142 lines.
  ASSERT_EQ(got.size(), first + 3 * (2 + 41));
  EXPECT_EQ(got[0], "n,row,source,column,count,min,max,text");
  EXPECT_EQ(got[1], ",,context,schema,,,,1");
  // A value containing a comma is quoted.
  EXPECT_EQ(got[2], ",,context,work,,,,\"copies, counted\"");
  EXPECT_EQ(got[5], ",,context,sizes,,,,2");
  EXPECT_EQ(got[6], ",,context,repetitions,,,,1");
  EXPECT_EQ(got[7], ",,context,count_type,,,,int");
  EXPECT_EQ(got[first], "2,\"a,b\",group,x(y),3,3,3,");
  EXPECT_EQ(got[first + 1], "2,\"a,b\",group,Sum,3,3,3,");
  // The kinds follow the two column lines of their row, in kind order.
  EXPECT_EQ(got[first + 2], "2,\"a,b\",kind,x(),0,0,0,");
  EXPECT_EQ(got[first + 3], "2,\"a,b\",kind,x(y),3,3,3,");
  // Row "c" starts 43 lines after "a,b". Skipping its 2 column lines and 4 kinds reaches "~x",
  // which holds c's 2n = 2.
  EXPECT_EQ(got[first + 43 + 2 + 4], "2,c,kind,~x,2,2,2,");
  // "Total" starts at 2 × 43. Its "x(y)" is the 3 from "a,b" plus the 0 from "c".
  EXPECT_EQ(got[first + 86], "2,Total,group,x(y),3,3,3,");
  EXPECT_EQ(got[first + 86 + 2 + 4], "2,Total,kind,~x,2,2,2,");
  EXPECT_EQ(got.back(), "2,Total,kind,op^=,0,0,0,");

  // Two more sizes: the law of each row and column at the end, 3 rows by 2.
  std::vector<std::string> const three = csv_lines(copies_sweep(3));
  EXPECT_EQ(three[5], ",,context,sizes,,,,2 4 6");
  // 13 + 3 sizes × 3 rows × 43 + 6 laws = 406 lines.
  ASSERT_EQ(three.size(), first + 3 * 3 * (2 + 41) + 6);
  // The laws go row by row with columns inside each row: "a,b" x(y), "a,b" Sum, "c" x(y), and so
  // on. The law's text is cut off here.
  EXPECT_EQ(three[three.size() - 6].substr(0, 19), ",\"a,b\",law,x(y),,,,");
  // Row "c" has no copies, so its law is exactly 0; the comma in the text forces quotes.
  EXPECT_EQ(three[three.size() - 4], ",c,law,x(y),,,,\"0, exact for n ≥ 2\"");
}

TEST(SweepJson, HoldsTheContextEveryFigureWithItsSpreadAndTheExactLaws) {
  nlohmann::json const j = json_of(copies_sweep(4));
  EXPECT_EQ(j["schema"], 1);
  EXPECT_EQ(j["context"]["sizes"], (nlohmann::json{2, 4, 6, 8}));
  EXPECT_EQ(j["context"]["count_type"], "int");
  EXPECT_EQ(j["context"]["repetitions"], 1);
  // Only the presence of these fields is checked; their values depend on the build.
  for (char const* field : {"work", "shape", "seed", "compiler", "standard_library", "cpp_standard",
                            "build_type", "library_version"})
    EXPECT_TRUE(j["context"].contains(field)) << field;
  EXPECT_EQ(j["rows"], (nlohmann::json{"a,b", "c", "Total"}));
  EXPECT_EQ(j["columns"], (nlohmann::json{"x(y)", "Sum"}));
  ASSERT_EQ(j["kinds"].size(), counters::kind_count);
  EXPECT_EQ(j["kinds"][4], "~x");
  ASSERT_EQ(j["points"].size(), 4u);
  // The third point is n = 3 recorded at size 6.
  auto const& third = j["points"][2];
  EXPECT_EQ(third["n"], 6);
  EXPECT_EQ(third["rows"][0]["row"], "a,b");
  EXPECT_EQ(third["rows"][0]["kinds"][copies], 10);  // 7 * 3 / 2, rounded down
  // Only "x(y)" is shown, so "Sum" equals it.
  EXPECT_EQ(third["rows"][0]["columns"], (nlohmann::json{10, 10}));
  EXPECT_EQ(third["rows"][0]["columns_min"], (nlohmann::json{10, 10}));
  EXPECT_EQ(third["rows"][0]["columns_max"], (nlohmann::json{10, 10}));
  // Total's "~x" at n = 3 is c's 2 × 3.
  EXPECT_EQ(third["rows"][2]["kinds"][4], 6);

  // One law for each of 3 rows × 2 columns.
  ASSERT_EQ(j["laws"].size(), 3u * 2u);
  auto const& law = j["laws"][4];  // "Total", "x(y)"
  EXPECT_EQ(law["row"], "Total");
  EXPECT_EQ(law["column"], "x(y)");
  EXPECT_EQ(law["exact"], false);  // 3, 7, 10, 14 at n = 2, 4, 6, 8: 7n/4 rounded down
  // "from" is the smallest size.
  EXPECT_EQ(law["from"], 2);
  EXPECT_FALSE(law.contains("exact_coefficients"));
  EXPECT_EQ(law["verdict"], "least_squares");
  EXPECT_EQ(law["terms"], (nlohmann::json{"n", "1"}));
  EXPECT_EQ(law["coefficients"].size(), 2u);
  // The fit lies within 4.6%, under the 0.05 tolerance.
  EXPECT_EQ(law["tolerance"], 0.05);
  EXPECT_EQ(law["text"], "1.83 n - 0.624, within 4.6% for n ≥ 2");

  nlohmann::json const even = json_of(copies_sweep(1));
  EXPECT_EQ(even["laws"], nlohmann::json::array());  // one size has no law

  // An exact law of thirds: 1/3 n^2 + 8.5 n + 3 at n = 6, 12, ..., 36.
  visitor_type visitor;
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != copies) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  counters::sweep<int> thirds(visitor);
  // Sizes are multiples of 6, so n²/3 and 17n/2 are whole numbers and the integer arithmetic is
  // exact: n = 6 gives 12 + 51 + 3 = 66.
  for (int n = 6; n <= 36; n += 6) {
    std::vector<int> a(counters::basic_kind_count, 0);
    a[copies] = n * n / 3 + 17 * n / 2 + 3;
    thirds.add(static_cast<std::uint64_t>(n), records{{{"a", a}}});
  }
  // The first law is row "a", column "x(y)".
  nlohmann::json const exact_json = json_of(thirds)["laws"][0];
  EXPECT_EQ(exact_json["verdict"], "exact");
  EXPECT_EQ(exact_json["exact"], true);
  EXPECT_EQ(exact_json["terms"], (nlohmann::json{"n^2", "n", "1"}));
  EXPECT_EQ(exact_json["coefficients"], (nlohmann::json{1.0 / 3, 8.5, 3.0}));
  // The exact coefficients are kept as text, so 1/3 stays a fraction.
  EXPECT_EQ(exact_json["exact_coefficients"], (nlohmann::json{"1/3", "8.5", "3"}));
  EXPECT_EQ(exact_json["tolerance"], 0.05);
  EXPECT_EQ(exact_json["text"], "1/3 n^2 + 8.5 n + 3, exact for n ≥ 6");
}

// Catches a file its own reader refuses: std::sort of moving values on
// random inputs, three repetitions, where some seeds gave a "Sum" made of
// the kinds' medians that lay outside its least and greatest.
TEST(SweepJson, TheReaderTakesWhatTheWriterWroteOfRepeatedRandomSorts) {
  using value = counters::movable_value_counter<int>;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // Sizes are powers of two from 1 to 64, with three repetitions for each seed from 1 to 40.
    auto const sweep = counters::run_sweep(
        "std::sort", counters::columns::everyday(), counters::powers_of_two(1, 64),
        counters::inputs<value>(counters::shape::random, seed),
        [](std::vector<value>& v) { std::sort(v.begin(), v.end()); }, 3);
    std::stringstream file;
    counters::write_json(file, sweep);
    // Each file is read straight back from the same stream.
    EXPECT_NO_THROW(counters::read_sweep_json(file, "sort.json")) << "seed " << seed;
  }
}

TEST(SweepJson, EmptySweepIsRefused) {
  // A sweep with no points at all.
  counters::sweep<int> const empty{visitor_type()};
  std::ostringstream out;
  EXPECT_THROW(counters::write_json(out, empty), std::logic_error);
  EXPECT_THROW(counters::write_csv(out, empty), std::logic_error);
  // Both writers refuse before writing a single byte.
  EXPECT_EQ(out.str(), "");
}

TEST(SweepFilesText, ANameThatIsNotUtf8IsRefusedAlikeByBothWritersNamingTheField) {
  struct bad_name {
    char const* field;  // as the message names it
    std::function<void(counters::sweep_data&)> spoil;
  };
  // A name broken in its middle, used by the first five cases.
  std::string const bad = "so\xffrt";
  std::vector<bad_name> const cases{
      {"the work", [&](counters::sweep_data& d) { d.context.work = bad; }},
      {"the column name", [&](counters::sweep_data& d) { d.columns[0] = bad; }},
      {"the row name", [&](counters::sweep_data& d) { d.points[1].rows[0].name = bad; }},
      {"the kind name", [&](counters::sweep_data& d) { d.kinds[3] = bad; }},
      {"the law's text", [&](counters::sweep_data& d) { d.laws[0].text = bad; }},
      // Well-formed lead bytes that cannot start what follows them.
      {"the row name", [](counters::sweep_data& d) { d.rows[1] = "\xe2\x82"; }},      // cut short
      {"the row name", [](counters::sweep_data& d) { d.rows[1] = "\xc0\xaf"; }},      // overlong
      {"the row name", [](counters::sweep_data& d) { d.rows[1] = "\xed\xa0\x80"; }},  // a surrogate
      {"the row name",
       [](counters::sweep_data& d) { d.rows[1] = "\xf4\x90\x80\x80"; }},  // beyond U+10FFFF
  };
  for (auto const& c : cases) {
    // Three sizes ensure that points[1] and laws[0] exist for the cases to spoil.
    auto data = counters::to_data(copies_sweep(3));
    c.spoil(data);
    for (char const* writer : {"write_csv", "write_json"}) {
      std::ostringstream out;
      try {
        if (std::string(writer) == "write_csv")
          counters::write_csv(out, data);
        else
          counters::write_json(out, data);
        ADD_FAILURE() << writer << ", " << c.field << ": no exception";
      } catch (std::invalid_argument const& e) {
        // The message starts with the writer, the field and the opening quote of the name.
        std::string const lead = std::string(writer) + ": " + c.field + " \"";
        EXPECT_EQ(std::string(e.what()).substr(0, lead.size()), lead) << e.what();
        EXPECT_NE(std::string(e.what()).find("\" is not UTF-8 (byte "), std::string::npos)
            << e.what();
      }
      // Nothing is written before the refusal.
      EXPECT_EQ(out.str(), "") << writer;
    }
  }
  // Every well-formed name, from one to four bytes a character, is written.
  auto data = counters::to_data(copies_sweep(3));
  // Characters of one, two, three and four bytes, plus DEL.
  data.context.work = "é, 日本, 𝄞, \x7f";
  std::ostringstream csv;
  std::ostringstream json;
  counters::write_csv(csv, data);
  counters::write_json(json, data);
  // The JSON parses back to the very same string.
  EXPECT_EQ(nlohmann::json::parse(json.str())["context"]["work"], data.context.work);
}

using SweepFiles = test_support::scratch_directory;
using test_support::read;

ino_t inode_of(fs::path const& path) {
  struct stat s {};
  // If stat fails, the test records a failure and the returned inode comes from a zeroed struct.
  EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
  return s.st_ino;
}

TEST_F(SweepFiles, WrittenFilesHoldWhatTheStreamsGet) {
  auto const sweep = copies_sweep(3);
  counters::write_csv(dir_ / "sweep.csv", sweep);
  counters::write_json(dir_ / "sweep.json", sweep);
  std::ostringstream csv;
  std::ostringstream json;
  counters::write_csv(csv, sweep);
  counters::write_json(json, sweep);
  EXPECT_EQ(read(dir_ / "sweep.csv"), csv.str());
  EXPECT_EQ(read(dir_ / "sweep.json"), json.str());
  EXPECT_EQ(nlohmann::json::parse(json.str()), json_of(sweep));
  // No file other than the two written is left in the directory.
  EXPECT_EQ(entries(), (std::vector<std::string>{"sweep.csv", "sweep.json"}));
}

TEST_F(SweepFiles, TheProcesssStandardOutputIsWrittenThroughNotReplaced) {
  // Standard output sent to a file: each writer, through each name of the
  // descriptor, appends to what the program printed, and the file is the
  // same file afterwards.
  auto const sweep = copies_sweep(3);
  std::ostringstream csv;
  std::ostringstream json;
  counters::write_csv(csv, sweep);
  counters::write_json(json, sweep);
  struct writer {
    char const* what;
    std::function<void(fs::path const&)> write;
    std::string text;
  };
  // The expected text comes from the stream writers, written before standard output is redirected.
  std::vector<writer> const writers{
      {"write_csv", [&](fs::path const& p) { counters::write_csv(p, sweep); }, csv.str()},
      {"write_json", [&](fs::path const& p) { counters::write_json(p, sweep); }, json.str()},
  };
  fs::path const out = dir_ / "stdout.txt";
  for (auto const& w : writers)
    for (char const* name : {"/dev/fd/1", "/proc/self/fd/1", "/dev/stdout"}) {
      ino_t inode = 0;
      {
        // The redirection lives only for this inner block, so the file is read after it has ended.
        test_support::descriptor_in_file const redirected(STDOUT_FILENO, out);
        // The inode is taken before writing so that a writer that replaced the file, instead of
        // writing through it, is caught.
        inode = inode_of(out);
        std::cout << "printed first\n";
        w.write(name);
        std::cout << "printed after\n";
      }
      EXPECT_EQ(read(out), "printed first\n" + w.text + "printed after\n")
          << w.what << " to " << name;
      EXPECT_EQ(inode_of(out), inode) << w.what << " to " << name << ": the file was replaced";
      // No temporary file may be left beside the output.
      EXPECT_EQ(entries(), std::vector<std::string>{"stdout.txt"}) << w.what << " to " << name;
      // Removed so that the next writer and name start from a new file.
      fs::remove(out);
    }
}

TEST_F(SweepFiles, AnUnwritablePathIsNamedAndNothingIsLeftBehind) {
  auto const sweep = copies_sweep(3);
  fs::create_directory(dir_ / "a_directory");
  struct unwritable {
    char const* what;
    fs::path path;
    fs::path obstacle;  // what the error names
  };
  // With a missing parent, the error names the missing directory, not the file; with a directory
  // in the way, it names that directory.
  std::vector<unwritable> const cases{
      {"missing directory", dir_ / "missing" / "sweep.csv", dir_ / "missing"},
      {"a directory in the way", dir_ / "a_directory", dir_ / "a_directory"},
  };
  std::vector<std::function<void(fs::path const&)>> const writers{
      [&](fs::path const& p) { counters::write_csv(p, sweep); },
      [&](fs::path const& p) { counters::write_json(p, sweep); },
  };
  for (auto const& c : cases)
    for (auto const& write : writers) {
      try {
        write(c.path);
        ADD_FAILURE() << c.what << ": no exception";
      } catch (fs::filesystem_error const& e) {
        // path1 of the error is what stood in the way.
        EXPECT_EQ(e.path1(), c.obstacle) << c.what;
        EXPECT_NE(std::string(e.what()).find(c.obstacle.string()), std::string::npos) << e.what();
      }
      // Neither the scratch directory nor the directory in the way gains an entry.
      EXPECT_EQ(entries(), std::vector<std::string>{"a_directory"}) << c.what;
      EXPECT_TRUE(fs::is_empty(dir_ / "a_directory")) << c.what;
    }
}

TEST_F(SweepFiles, AWriteThatFailsHalfWayLeavesTheOldFile) {
  fs::path const path = dir_ / "laws.txt";
  std::ofstream(path) << "old\n";
  // The writer throws halfway through, so the old content must survive untouched.
  EXPECT_THROW(counters::detail::replace_file(path, "test",
                                              [](std::ostream& out) {
                                                out << "half";
                                                throw std::runtime_error("stopped");
                                              }),
               std::runtime_error);
  EXPECT_EQ(read(path), "old\n");
  // No temporary file is left beside the old one.
  EXPECT_EQ(entries(), std::vector<std::string>{"laws.txt"});

  // A writer that completes replaces the content.
  counters::detail::replace_file(path, "test", [](std::ostream& out) { out << "new\n"; });
  EXPECT_EQ(read(path), "new\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"laws.txt"});
}

}  // namespace
