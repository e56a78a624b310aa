// Catches a plot command that runs anything a name in the CSV says (a shell
// or gnuplot command spliced from data), draws a name as other than itself
// (split at a space, cut at a quote), misreads the CSV write_csv writes, or
// reports success when its pictures or its output were not written.

#include "run_program.hpp"
#include "scratch_directory.hpp"
#include "sweep_plot.hpp"

#include <counters/sweep_data.hpp>
#include <counters/sweep_report.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::read;
using test_support::run_program;

// What a name may hold and must come back as: spaces, quotes, what a shell
// or gnuplot would run or substitute, line breaks, other control bytes, non-ASCII.
std::vector<std::string> const hostile_names{
    "My compares",
    "x';touch${IFS}PWNED;'",
    "a`touch PWNED`b",
    "\"`touch PWNED`\"",
    "$(touch PWNED) @macro #not a comment; exit",
    "comma, \"double\" and 'single' quotes, '' twice",
    "line\nbreak",
    "tab\tcarriage\rreturn\x01\x7f",
    "ends with a backslash\\",
    "{^_@&~} enhanced-text markup",
    "é, 日本, 𝄞",
    "'",
    "",
};

// A sweep's data with one count per row and column at each size: count(n,
// row, column), and the laws given as text.
counters::sweep_data sweep_data_of(
    std::string const& work, std::vector<std::string> const& rows,
    std::vector<std::string> const& columns, std::vector<std::uint64_t> const& sizes,
    std::function<std::int64_t(std::uint64_t, std::size_t, std::size_t)> const& count,
    std::string const& law_text) {
  // Builds data such as a sweep makes, so the reader can be checked against the real writer's
  // output.
  counters::sweep_data data;
  data.context.work = work;
  data.context.shape = "random";
  data.rows = rows;
  data.columns = columns;
  for (std::uint64_t n : sizes) {
    counters::sweep_data::point point;
    point.size = n;
    // One repetition per size, so each count is also its own least and greatest.
    point.repetitions = 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      counters::sweep_data::row row;
      row.name = rows[r];
      for (std::size_t c = 0; c < columns.size(); ++c) row.columns.push_back(count(n, r, c));
      // The least and greatest equal the count; the reader refuses a count that lies outside them.
      row.columns_min = row.columns_max = row.columns;
      point.rows.push_back(row);
    }
    data.points.push_back(point);
  }
  // One law entry per row and column pair, all marked exact with the same text.
  for (auto const& row : rows)
    for (auto const& column : columns) {
      counters::sweep_data::law_entry law;
      law.row = row;
      law.column = column;
      law.verdict = "exact";
      law.text = law_text;
      data.laws.push_back(law);
    }
  return data;
}

// Writes through write_csv into memory, so the reader sees exactly what the writer produces.
std::string csv_of(counters::sweep_data const& data) {
  std::ostringstream out;
  counters::write_csv(out, data);
  return out.str();
}

// x.csv is the file name the reader puts at the start of every error message, as the refusal test
// checks.
counters::plot::sweep_plot plot_of(std::string const& csv) {
  std::istringstream in(csv);
  return counters::plot::read_sweep_csv(in, "x.csv");
}

TEST(SweepCsvReading, NamesLawsAndCountsPerElementComeBackAsWritten) {
  // Rows take names 0 to 3 and columns names 4 to 12, nine columns. The work name is name 6, which
  // holds a line break.
  std::vector<std::string> rows(hostile_names.begin(), hostile_names.begin() + 4);
  std::vector<std::string> columns(hostile_names.begin() + 4, hostile_names.end());
  auto const data = sweep_data_of(
      hostile_names[6], rows, columns, {1, 2, 4},
      [](std::uint64_t n, std::size_t r, std::size_t c) {
        // count = n × (r + 1) × c, so column 0 is 0 everywhere. For row 1, column 3 at n = 4 that
        // is 4 × 2 × 3 = 24, or 6.0 per element.
        return static_cast<std::int64_t>(n * (r + 1)) * static_cast<std::int64_t>(c);
      },
      "2 n, exact for n ≥ 1");
  auto const plot = plot_of(csv_of(data));
  EXPECT_EQ(plot.work, hostile_names[6]);
  EXPECT_EQ(plot.shape, "random");
  EXPECT_EQ(plot.rows, rows);
  // Column 0 counts nothing and is left out of every panel; the others keep
  // their place as their style.
  ASSERT_EQ(plot.lines.size(), rows.size() * (columns.size() - 1));
  // Lines run row by row over columns 1 to 8, so row 1 begins at index 8, and index 8 + 2 is
  // column 3.
  auto const& line = plot.lines[columns.size() - 1 + 2];  // row 1, column 3
  EXPECT_EQ(line.row, rows[1]);
  EXPECT_EQ(line.column, columns[3]);
  EXPECT_EQ(line.style, 4u);
  // The legend keeps only the formula, without ", exact for n ≥ 1".
  EXPECT_EQ(line.law, "2 n");
  ASSERT_EQ(line.per_element.size(), 3u);
  EXPECT_EQ(line.per_element[2].first, 4u);
  EXPECT_DOUBLE_EQ(line.per_element[2].second, 6.0);
}

// Each law text must give its formula for the legend: qualifiers after a comma or in parentheses
// go, while a range or a "lower terms vary" clause is kept. Text with no formula, such as too few
// points, gives an empty legend.
TEST(SweepCsvReading, TheLegendShowsTheFormulaOfALaw) {
  struct law_case {
    char const* text;
    char const* legend;
  };
  law_case const cases[]{
      {"n log2 n - n + 1, exact for n ≥ 4", "n log2 n - n + 1"},
      {"1.198 n log2 n (least squares, within 5%)", "1.198 n log2 n"},
      {"n log2 n - 1.26 n, within 4.8% for n ≥ 16", "n log2 n - 1.26 n"},
      {"n log2 n, lower terms vary between 0.8 n and 1.9 n for n ≥ 256",
       "n log2 n, lower terms vary between 0.8 n and 1.9 n"},
      {"between 1.5 n and 6.2 n for n ≥ 256", "between 1.5 n and 6.2 n"},
      {"between n log2 n and n^2 (count / n log2 n: 5.33, 6.96 at n = 4096, 8192)",
       "between n log2 n and n^2"},
      {"no law fits (best candidate 3 n, off by 40%)", "no law fits"},
      {"too few points", ""},
      {"0.5 n^2", "0.5 n^2"},
  };
  for (auto const& c : cases) EXPECT_EQ(counters::plot::legend_law(c.text), c.legend) << c.text;
}

// Each broken input must throw csv_error with a message starting "x.csv: " plus the expected text.
// Only that prefix is compared, so the message may go on.
TEST(SweepCsvReading, WhatIsNotASweepsCsvIsRefusedWithTheFileAndLine) {
  // The eight fields every sweep line must have.
  std::string const header = "n,row,source,column,count,min,max,text\n";
  struct broken {
    char const* what;
    std::string text;
    std::string message;  // what follows "x.csv: "
  };
  std::vector<broken> const cases{
      {"empty", "", "empty: not a sweep's CSV"},
      {"another header", "a,b\n1,2\n", "line 1: not a sweep's CSV"},
      {"a short line", header + "1,sort,group,Compare,3\n", "line 2: expected 8 fields, found 5"},
      {"a size that is no number", header + "x,sort,group,Compare,3,3,3,\n",
       "line 2: the size \"x\" is not a whole number"},
      {"a negative size", header + "-1,sort,group,Compare,3,3,3,\n",
       "line 2: the size \"-1\" is not a whole number"},
      {"a count that is no number", header + "1,sort,group,Compare,3.5,3,3,\n",
       "line 2: the count \"3.5\" is not a whole number"},
      {"cut inside quotes", header + "1,\"sort\nmore,group,Compare,3,3,3,\n",
       "line 2: the file ends inside a quoted field"},
      {"text after a closing quote", header + "1,\"sort\"x,group,Compare,3,3,3,\n",
       "line 2: text after the closing quote of a field"},
      {"a name that is not UTF-8", header + "1,so\xffrt,group,Compare,3,3,3,\n",
       "line 2: the row name \"so\\xFFrt\" is not UTF-8"},
      {"nothing above 0", header + "1,sort,group,Compare,0,0,0,\n",
       "holds no count above 0 to draw"},
      // Figures no writer makes, which were dropped from the plot unsaid.
      {"a negative count", header + "1,sort,group,Compare,-3,-3,-3,\n",
       "line 2: the count -3 is below 0: a count is a number of operations"},
      {"a negative least", header + "1,sort,group,Compare,3,-1,3,\n",
       "line 2: the least -1 is below 0"},
      {"a median below its least", header + "1,sort,group,Compare,3,5,9,\n",
       "line 2: the count 3 is not between the least 5 and the greatest 9"},
      {"a median above its greatest", header + "1,sort,group,Compare,10,5,9,\n",
       "line 2: the count 10 is not between the least 5 and the greatest 9"},
      {"a greatest that is no number", header + "1,sort,group,Compare,3,3,,\n",
       "line 2: the greatest \"\" is not a whole number"},
      {"a line without end", header + std::string(counters::plot::longest_record + 1, 'x'),
       "line 2: a line longer than 1048576 bytes"},
  };
  for (auto const& c : cases) {
    try {
      plot_of(c.text);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (counters::plot::csv_error const& e) {
      // 7 is the length of "x.csv: ".
      EXPECT_EQ(std::string(e.what()).substr(0, 7 + c.message.size()), "x.csv: " + c.message)
          << c.what;
    }
  }
  // A quoted line break is part of the name, and the lines after it are
  // counted on.
  auto const plot =
      plot_of(header + "1,\"two\nlines\",group,Compare,3,3,3,\n2,x,group,Compare,8,8,8,\n");
  ASSERT_EQ(plot.rows.size(), 2u);
  EXPECT_EQ(plot.rows[0], "two\nlines");
  EXPECT_THROW(plot_of(header + "1,\"a\nb\",group,Compare,3,3,3,\nbad\n"),
               counters::plot::csv_error);
  // Reads the same input again to check the message. Had it not thrown, EXPECT_THROW above has
  // already failed.
  try {
    plot_of(header + "1,\"a\nb\",group,Compare,3,3,3,\nbad\n");
  } catch (counters::plot::csv_error const& e) {
    EXPECT_EQ(std::string(e.what()), "x.csv: line 4: expected 8 fields, found 1");
  }
}

class Gnuplot : public test_support::scratch_directory {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so dir_ exists before anything else.
    scratch_directory::SetUp();
    gnuplot_ = test_support::find_program("gnuplot");
    if (gnuplot_.empty()) GTEST_SKIP() << "gnuplot is not installed (Debian: gnuplot-nox): not run";
  }
  std::string gnuplot_;
};

// A gnuplot script prints each name, quoted by gnuplot_string, into a file. Reading it back must
// give every name unchanged, and no command in a name may have run.
TEST_F(Gnuplot, EveryNameIsReadBackAsItselfAndNothingRuns) {
  fs::path const printed = dir_ / "printed";
  std::ofstream script(dir_ / "names.gp", std::ios::binary);
  // The output path is quoted the same way, so an odd directory name cannot break the script
  // either.
  script << "set print " << counters::plot::gnuplot_string(printed.string()) << '\n';
  std::string expected;
  for (auto const& name : hostile_names) {
    std::string const expression = counters::plot::gnuplot_string(name);
    // No raw line break may appear, so each print stays on one script line.
    EXPECT_EQ(expression.find('\n'), std::string::npos) << expression;
    script << "print " << expression << '\n';
    expected += name + '\n';
  }
  script.close();
  // Runs inside dir_, so a touch PWNED that did run would leave its file where the check looks.
  auto const result = run_program(gnuplot_, {(dir_ / "names.gp").string()}, dir_,
                                  test_support::run_options::in(dir_));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read(printed), expected);
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
  // A string with a NUL byte is refused rather than quoted.
  EXPECT_THROW(counters::plot::gnuplot_string(std::string("a\0b", 3)), std::invalid_argument);
}

// The command as a user runs it, in a directory of its own.
class PlotCommand : public Gnuplot {
 protected:
  test_support::run_result plot(std::vector<std::string> const& arguments,
                                test_support::run_options options = {}) {
    // Each run works in the fixture's directory, whatever options were passed in.
    options.directory = dir_;
    return run_program(test_support::program_from("PLOT_PROGRAM"), arguments, dir_, options);
  }
};

TEST_F(PlotCommand, NamesFromTheFileAreDrawnAsThemselvesAndNeverRun) {
  std::vector<std::string> const columns{"x';touch${IFS}PWNED;'", "My compares", "a`touch PWNED`b",
                                         "é \"q\" <b>&"};
  auto const data = sweep_data_of(
      "sort, \"mine\"", {"sort", "Total"}, columns, {1, 2, 4, 8},
      [](std::uint64_t n, std::size_t, std::size_t c) {
        // count = n × (c + 1), so the law is n for every line.
        return static_cast<std::int64_t>(n * (c + 1));
      },
      "n, exact for n ≥ 1");
  std::ofstream(dir_ / "sweep.csv", std::ios::binary) << csv_of(data);

  auto const result = plot({"sweep.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The picture names come from the CSV's name.
  EXPECT_EQ(result.out, "Wrote sweep.png and sweep.svg\n");
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
  EXPECT_GT(fs::file_size(dir_ / "sweep.png"), 0u);
  std::string const svg = read(dir_ / "sweep.svg");
  // Each column one line in each of the two panels, titled by its whole
  // name (escaped for SVG by gnuplot) and its law.
  auto const occurrences = [&svg](std::string const& text) {
    std::size_t found = 0;
    for (auto at = svg.find(text); at != std::string::npos; at = svg.find(text, at + 1)) ++found;
    return found;
  };
  // Two panels × 4 columns = 8 plot groups in the SVG.
  EXPECT_EQ(occurrences("<g id=\"gnuplot_plot_"), 2 * columns.size());
  EXPECT_EQ(occurrences("<title>x';touch${IFS}PWNED;': n</title>"), 2u);
  EXPECT_EQ(occurrences("<title>My compares: n</title>"), 2u);
  EXPECT_EQ(occurrences("<title>a`touch PWNED`b: n</title>"), 2u);
  // gnuplot's SVG escapes < and & but leaves > and " as they are; each title is name, colon, law.
  EXPECT_EQ(occurrences("<title>é \"q\" &lt;b>&amp;: n</title>"), 2u);
  // The title is the work name followed by the shape.
  EXPECT_EQ(occurrences("sort, \"mine\", on random inputs"), 1u);
  std::vector<std::string> entries = this->entries();
  // Only the input and the two pictures remain: no temporary file and no PWNED.
  EXPECT_EQ(entries, (std::vector<std::string>{"sweep.csv", "sweep.png", "sweep.svg"}));
}

TEST_F(PlotCommand, AFailureIsReportedWithStatus2AndTheReason) {
  auto const data = sweep_data_of(
      "sort", {"sort"}, {"Compare"}, {1, 2},
      [](std::uint64_t n, std::size_t, std::size_t) { return static_cast<std::int64_t>(n); },
      "n, exact for n ≥ 1");
  std::ofstream(dir_ / "sweep.csv", std::ios::binary) << csv_of(data);
  std::ofstream(dir_ / "broken.csv", std::ios::binary) << "n,row\n";
  // A directory with a .csv name must be refused as a directory.
  fs::create_directory(dir_ / "folder.csv");

  struct failing {
    char const* what;
    std::vector<std::string> arguments;
    test_support::run_options options;
    std::string message;  // the start of standard error
  };
  // /dev/full makes every write fail, while without_output gives the program no standard output at
  // all; both must end in status 2.
  std::vector<failing> const cases{
      {"no file", {}, {}, "usage: counters-plot SWEEP.csv [OUT]"},
      {"a missing file",
       {"missing.csv"},
       {},
       "counters-plot: missing.csv: cannot be opened: No such file or directory"},
      {"a directory", {"folder.csv"}, {}, "counters-plot: folder.csv: is a directory"},
      {"not a sweep's CSV",
       {"broken.csv"},
       {},
       "counters-plot: broken.csv: line 1: not a sweep's CSV"},
      {"a missing directory for the pictures",
       {"sweep.csv", "no/such/out"},
       {},
       "counters-plot: cannot create a temporary file in the directory"},
      {"standard output full",
       {"sweep.csv", "full"},
       test_support::run_options::writing_to("/dev/full"),
       "counters-plot: cannot write to standard output"},
      {"standard output closed",
       {"sweep.csv", "closed"},
       test_support::run_options::without_output(),
       "counters-plot: cannot write to standard output"},
  };
  for (auto const& c : cases) {
    auto const result = plot(c.arguments, c.options);
    EXPECT_EQ(result.status, 2) << c.what;
    // Only the start of standard error is compared, so the message may carry more after it.
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << c.what << ": " << result.err;
  }
}

}  // namespace
