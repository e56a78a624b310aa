// Catches miscounted clock seconds, a wrong selected count, baseline or ratio, a garbled line, or
// a repetition count no run can collect taken silently.

#include "refusals.hpp"

#include <timer/timer.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Hands out the readings a test scripted, one per call, so that no test waits
// on the real clock. A read past the end of the script is a failure: it means
// the timer reads the clock more often than once per start and per check.
struct scripted_clock {
  // Static, since basic_timer<scripted_clock> calls now() without an object; state carries over
  // between tests, so each test scripts its readings before the timer starts.
  static inline std::vector<std::time_t> readings;
  static inline std::size_t next = 0;

  static void script(std::vector<std::time_t> r) {
    readings = std::move(r);
    next = 0;
  }
  static bool used_up() { return next == readings.size(); }
  static std::time_t now() {
    if (used_up()) {
      ADD_FAILURE() << "the clock was read more often than scripted";
      // Keeps returning the last reading, so the timer sees no new second and the test can still
      // finish after the failure; an empty script gives 0.
      return readings.empty() ? 0 : readings.back();
    }
    return readings[next++];
  }
};

using test_timer = basic_timer<scripted_clock>;
using results_type = test_timer::timings_type;

// Far from zero, so that a start that forgot to read the clock would see a
// new second at the first check.
constexpr std::time_t first_second = 1000;

// Readings for a run whose per-second counts are counts: the one start takes,
// then, for each count, its passes within one second and the pass that sees
// the next second begin.
std::vector<std::time_t> readings_for(std::vector<std::int32_t> const& counts) {
  // Example: counts {3, 1} give {1000, 1000, 1000, 1001, 1002}: the start's reading, two passes
  // still in 1000, the pass that sees 1001 and closes the count of 3, then the one that sees 1002
  // and closes the count of 1.
  std::vector<std::time_t> readings{first_second};
  std::time_t second = first_second;
  for (std::int32_t const count : counts) {
    readings.insert(readings.end(), static_cast<std::size_t>(count - 1), second);
    readings.push_back(++second);
  }
  return readings;
}

// Checks once per reading left in the script; returns the answers.
std::vector<bool> check_to_end_of_script(test_timer& bench) {
  // Collects every answer, so a test can check that only the last check, after the final count,
  // returned false.
  std::vector<bool> answers;
  while (!scripted_clock::used_up()) answers.push_back(bench.check());
  return answers;
}

// Records where the stream was flushed, as the length written by then.
struct flush_recording_buffer : std::stringbuf {
  std::vector<std::size_t> flushes;
  // Called on each flush; recording the length written so far lets a test compare the flush
  // positions with the newline positions.
  int sync() override {
    flushes.push_back(str().size());
    return 0;
  }
};

// Where a flush belongs: just after every newline.
std::vector<std::size_t> newline_ends(std::string const& text) {
  std::vector<std::size_t> ends;
  // Example: "ab\nc\n" gives {3, 5}.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') ends.push_back(i + 1);
  return ends;
}

// One timer writing to a stream the test reads back.
struct session {
  // Members are built in declaration order: the buffer before the stream over it, the stream
  // before the timer that writes to it.
  flush_recording_buffer buffer;
  std::ostream out{&buffer};
  test_timer bench{out};

  // A complete run of counts.size() repetitions with the given counts.
  void measure(std::uint32_t size, std::vector<std::int32_t> const& counts, bool verbose = false) {
    // Scripted before start, since start takes the first reading.
    scripted_clock::script(readings_for(counts));
    bench.start(static_cast<std::uint32_t>(counts.size()), size);
    check_to_end_of_script(bench);
    bench.report(verbose);
  }
  void measure_baseline(std::vector<std::int32_t> const& counts, bool verbose = false) {
    scripted_clock::script(readings_for(counts));
    bench.start_baseline(static_cast<std::uint32_t>(counts.size()));
    check_to_end_of_script(bench);
    bench.report(verbose);
  }

  // The lines written since the last call; each ends with a newline.
  std::vector<std::string> take_lines() {
    std::vector<std::string> lines;
    std::istringstream written(buffer.str());
    for (std::string line; std::getline(written, line);) lines.push_back(line);
    // Emptying the buffer and its flush record makes each call see only later output; getline has
    // already dropped the newlines.
    buffer.str("");
    buffer.flushes.clear();
    return lines;
  }
};

// A size line: the size in a field of 35, the time in a field of 12, " ms ",
// then the ratio, if any, in a field of 8.
std::string size_line(std::string const& size, std::string const& ms,
                      std::string const& ratio = "") {
  auto const right = [](std::size_t width, std::string const& text) {
    return std::string(width - text.size(), ' ') + text;
  };
  // Example: size "0", time "1.0000" and ratio "1.0000" give 34 spaces and 0, 6 spaces and 1.0000,
  // " ms ", then 2 spaces and 1.0000.
  return right(35, size) + right(12, ms) + " ms " + (ratio.empty() ? "" : right(8, ratio));
}

TEST(SizeLine, LayoutAsWritten) {
  session s;
  // One count of 1000 passes gives 1000 / 1000 = 1.0000 ms; size 0 halves to itself, hence the
  // ratio 1.0000.
  s.measure(0, {1000});
  EXPECT_EQ(s.take_lines(), std::vector<std::string>{
                                "                                  0      1.0000 ms   1.0000"});
  // Pins size_line to a literal line, so the tests below that build their lines with it rest on a
  // checked layout.
  EXPECT_EQ(size_line("0", "1.0000", "1.0000"),
            "                                  0      1.0000 ms   1.0000");
}

struct verbose_case {
  char const* name;
  std::vector<std::int32_t> counts;  // as collected; also sets repetitions
  std::vector<std::string> lines;
};

TEST(VerboseReport, ListsSortsAndSelectsTheCountAtHalfTheRepetitions) {
  // The selected count is the sorted one at index repetitions / 2: four counts sort to 10 20 30
  // 40, index 2 gives 30, and 1000 / 30 = 33.3333 ms; ten counts take index 5, the 6, giving
  // 166.6667 ms.
  verbose_case const cases[] = {
      {"one repetition: the only count",
       {4},
       {"4 ", "Sorted counts:", "4 ", "Selected count: 4", size_line("9", "250.0000")}},
      {"four: the upper of the two middle counts",
       {40, 10, 30, 20},
       {"40 10 30 20 ", "Sorted counts:", "10 20 30 40 ", "Selected count: 30",
        size_line("9", "33.3333")}},
      {"five: the middle count",
       {50, 10, 40, 20, 30},
       {"50 10 40 20 30 ", "Sorted counts:", "10 20 30 40 50 ", "Selected count: 30",
        size_line("9", "33.3333")}},
      {"ten: each list ends with an empty line",
       {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
       {"10 9 8 7 6 5 4 3 2 1 ", "", "Sorted counts:", "1 2 3 4 5 6 7 8 9 10 ", "",
        "Selected count: 6", size_line("9", "166.6667")}},
      {"eleven: the eleventh on a line of its own",
       {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
       {"11 10 9 8 7 6 5 4 3 2 ", "1 ", "Sorted counts:", "1 2 3 4 5 6 7 8 9 10 ", "11 ",
        "Selected count: 6", size_line("9", "166.6667")}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    session s;
    s.measure(9, c.counts, true);
    // Every flush falls just after a newline and every newline is followed by a flush.
    EXPECT_EQ(s.buffer.flushes, newline_ends(s.buffer.str())) << "every newline is flushed";
    EXPECT_EQ(s.take_lines(), c.lines);
  }
}

struct pass_case {
  char const* name;
  std::uint32_t repetitions;
  std::vector<std::time_t> check_readings;  // start reads first_second
  std::vector<bool> answers;
  std::string counts;  // the first verbose line
};

TEST(Check, OneCountPerChangeOfSecondThatAPassSees) {
  // Last case: start reads 1000; 1001 closes a count of 1; 1001 again is a pass; stepping back to
  // 1000 closes a count of 2; 1005 closes a count of 1, the third of three, so the last answer is
  // false.
  pass_case const cases[] = {
      {"the first count covers the part of a second after start",
       2,
       {1000, 1000, 1001, 1002},
       {true, true, true, false},
       "3 1 "},
      {"several seconds within one pass give a single count",
       2,
       {1000, 1005, 1006},
       {true, true, false},
       "2 1 "},
      {"a clock stepping back begins a new second",
       2,
       {1000, 999, 999, 1000},
       {true, true, true, false},
       "2 2 "},
      {"so does a step back after a step forward",
       3,
       {1001, 1001, 1000, 1005},
       {true, true, true, false},
       "1 2 1 "},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    session s;
    // The start's reading first, then the case's readings for the checks.
    std::vector<std::time_t> readings{first_second};
    readings.insert(readings.end(), c.check_readings.begin(), c.check_readings.end());
    scripted_clock::script(readings);
    s.bench.start(c.repetitions, 1);
    EXPECT_EQ(check_to_end_of_script(s.bench), c.answers);
    s.bench.report(true);
    EXPECT_EQ(s.take_lines().at(0), c.counts);
  }
}

// A loop of a few passes per nanosecond, or a clock that stands still, must
// not run the count of one second past its type into a negative or wrapped
// "Selected count".
static_assert(std::numeric_limits<test_timer::count_type>::digits >= 64 &&
                  !std::numeric_limits<test_timer::count_type>::is_signed,
              "passes are counted in 64 unsigned bits");

struct sweep_case {
  char const* name;
  std::vector<std::pair<std::uint32_t, std::int32_t>> runs;  // size, its only count
  std::vector<std::string> lines;
  results_type results;
};

TEST(Results, EachSizeComparesWithHalfItsSize) {
  // The ratio is this size's time over that of size / 2 when that size has a result: 4 against 2
  // gives 5 / 2 = 2.5; 7 halves to 3, giving 4 / 1; 5 halves to 2, which was never measured, so it
  // gets no ratio.
  sweep_case const cases[] = {
      {"doubling sizes: no ratio for size 1, then the ratio to the size before",
       {{1, 1000}, {2, 500}, {4, 200}},
       {size_line("1", "1.0000"), size_line("2", "2.0000", "2.0000"),
        size_line("4", "5.0000", "2.5000")},
       {{1, 1.0}, {2, 2.0}, {4, 5.0}}},
      {"odd sizes halve rounding down",
       {{3, 1000}, {7, 250}, {5, 500}},
       {size_line("3", "1.0000"), size_line("7", "4.0000", "4.0000"), size_line("5", "2.0000")},
       {{3, 1.0}, {5, 2.0}, {7, 4.0}}},
      {"size 0 compares with itself",
       {{0, 800}},
       {size_line("0", "1.2500", "1.0000")},
       {{0, 1.25}}},
      {"measuring a size again replaces its result",
       {{1, 1000}, {2, 500}, {1, 500}, {2, 500}},
       {size_line("1", "1.0000"), size_line("2", "2.0000", "2.0000"), size_line("1", "2.0000"),
        size_line("2", "2.0000", "1.0000")},
       {{1, 2.0}, {2, 2.0}}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    session s;
    for (auto const& [size, count] : c.runs) s.measure(size, {count});
    EXPECT_EQ(s.take_lines(), c.lines);
    EXPECT_EQ(s.bench.results(), c.results);
  }
}

TEST(Baseline, RunWritesOnlyItsTimeAndLeavesTheResultsAlone) {
  session s;
  s.measure(4, {100});
  s.take_lines();
  // 1000 / 400 = 2.5 ms as the baseline, while the size 4 result stays at 1000 / 100 = 10.0.
  s.measure_baseline({400}, true);
  EXPECT_EQ(s.take_lines(),
            (std::vector<std::string>{"400 ", "Sorted counts:", "400 ", "Selected count: 400",
                                      "Baseline time: 2.5000"}));
  EXPECT_EQ(s.bench.results(), (results_type{{4, 10.0}}));
}

TEST(Baseline, TheLatestIsSubtractedFromLaterRuns) {
  // Each time is 1000 / count less the latest baseline: 10 - 2.5 = 7.5 and 12.5 - 2.5 = 10.0,
  // ratio 10 / 7.5 = 1.3333; after the second baseline, 20 - 5 = 15.0, ratio 15 / 10 = 1.5.
  session s;
  s.measure_baseline({400});
  s.measure(4, {100});
  s.measure(8, {80});
  s.measure_baseline({200});
  s.measure(16, {50});
  // The first baseline prints as "2.5", since no size line has yet switched the stream to four
  // fixed digits.
  EXPECT_EQ(s.take_lines(),
            (std::vector<std::string>{"Baseline time: 2.5", size_line("4", "7.5000"),
                                      size_line("8", "10.0000", "1.3333"), "Baseline time: 5.0000",
                                      size_line("16", "15.0000", "1.5000")}));
  EXPECT_EQ(s.bench.results(), (results_type{{4, 7.5}, {8, 10.0}, {16, 15.0}}));
}

TEST(Baseline, NoneReportedYetSubtractsNothing) {
  session s;
  // No baseline yet, so the time is the whole 1000 / 4 = 250 ms.
  s.measure(5, {4});
  EXPECT_EQ(s.take_lines(), std::vector<std::string>{size_line("5", "250.0000")});
  EXPECT_EQ(s.bench.results(), (results_type{{5, 250.0}}));
}

TEST(Baseline, AStartBeforeItsReportKeepsTheRunABaseline) {
  session s;
  // Reads for start_baseline, for start, then one check that sees a new second and closes a count
  // of 1.
  scripted_clock::script({first_second, first_second, first_second + 1});
  s.bench.start_baseline(1);
  s.bench.start(1, 16);
  check_to_end_of_script(s.bench);
  s.bench.report(false);
  // A single count of 1 gives 1000 ms, written in general notation because the run stays a
  // baseline and no size line came first.
  EXPECT_EQ(s.take_lines(), std::vector<std::string>{"Baseline time: 1000"});
  EXPECT_TRUE(s.bench.results().empty());
}

TEST(Stream, GeneralNotationUntilASizeLineThenFixedWithFourDigits) {
  session s;
  // 1000 / 3 prints as 333.333 in general notation; the size line is 1000 / 2 = 500 less that
  // baseline, 166.6667; after it, the same baseline prints with four fixed digits.
  s.measure_baseline({3});
  s.measure(1, {2});
  s.measure_baseline({3});
  EXPECT_EQ(s.take_lines(),
            (std::vector<std::string>{"Baseline time: 333.333", size_line("1", "166.6667"),
                                      "Baseline time: 333.3333"}));
  // The fixed four-digit format stays on the stream after report returns.
  s.out << 0.5;
  EXPECT_EQ(s.buffer.str(), "0.5000");
}

TEST(Stream, StandardOutputByDefault) {
  std::ostringstream captured;
  // Puts back cout's buffer, flags and precision when the test ends, since the timer changes the
  // stream's format and later tests share cout.
  struct restore_cout {
    std::streambuf* buffer = std::cout.rdbuf();
    std::ios_base::fmtflags flags = std::cout.flags();
    std::streamsize precision = std::cout.precision();
    ~restore_cout() {
      std::cout.rdbuf(buffer);
      std::cout.flags(flags);
      std::cout.precision(precision);
    }
  } const restore;
  std::cout.rdbuf(captured.rdbuf());
  // No stream given, so the timer writes to cout, now redirected into captured.
  test_timer bench;
  scripted_clock::script(readings_for({1000}));
  bench.start(1, 2);
  check_to_end_of_script(bench);
  bench.report(false);
  // The whole output is one size line with its newline.
  EXPECT_EQ(captured.str(), size_line("2", "1.0000") + "\n");
}

struct incomplete_case {
  char const* name;
  bool baseline;
  std::uint32_t repetitions;
  std::vector<std::time_t> check_readings;  // start reads first_second
};

TEST(Report, WithoutACountAtHalfTheRepetitionsThrowsAndChangesNothing) {
  // Five repetitions need the sorted count at index 2, a third count; checks at 1001 and 1002
  // close only two counts of 1.
  incomplete_case const cases[] = {
      {"no count yet", false, 1, {1000, 1000}},
      {"two counts of five", false, 5, {1001, 1002}},
      {"a baseline run with no count yet", true, 3, {1000}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    session s;
    s.measure(1, {1000});
    s.take_lines();
    std::vector<std::time_t> readings{first_second};
    readings.insert(readings.end(), c.check_readings.begin(), c.check_readings.end());
    scripted_clock::script(readings);
    if (c.baseline)
      s.bench.start_baseline(c.repetitions);
    else
      s.bench.start(c.repetitions, 2);
    check_to_end_of_script(s.bench);
    // Snapshot of the stream's format, to check that a throwing report leaves it unchanged.
    auto const flags = s.out.flags();
    try {
      s.bench.report(true);
      ADD_FAILURE() << "report did not throw";
    } catch (std::logic_error const& e) {
      EXPECT_NE(std::string(e.what()).find("no count"), std::string::npos) << e.what();
    }
    // Nothing written, and the size 1 result from before the failed run kept.
    EXPECT_EQ(s.buffer.str(), "");
    EXPECT_EQ(s.out.flags(), flags);
    EXPECT_EQ(s.bench.results(), (results_type{{1, 1.0}}));
  }
}

TEST(Report, BeforeAnyRunThrows) {
  session s;
  EXPECT_THROW(s.bench.report(true), std::logic_error);
  EXPECT_EQ(s.buffer.str(), "");
  EXPECT_TRUE(s.bench.results().empty());
}

TEST(Report, AfterARefusedReportTheRunCarriesOn) {
  session s;
  // Start reads 1000 and the one check at 1001 closes a count of 1, of the three the baseline
  // needs.
  scripted_clock::script({first_second, first_second + 1});
  s.bench.start_baseline(3);
  check_to_end_of_script(s.bench);
  EXPECT_THROW(s.bench.report(true), std::logic_error);
  // The checks continue with no new start: 1001 is a pass, 1002 closes a count of 2, 1003 closes a
  // count of 1.
  scripted_clock::script({first_second + 1, first_second + 2, first_second + 3});
  EXPECT_EQ(check_to_end_of_script(s.bench), (std::vector<bool>{true, true, false}));
  s.bench.report(true);
  // The counts 1 2 1 sort to 1 1 2 and index 1 selects 1, so the baseline is 1000 ms.
  EXPECT_EQ(s.take_lines(), (std::vector<std::string>{"1 2 1 ", "Sorted counts:", "1 1 2 ",
                                                      "Selected count: 1", "Baseline time: 1000"}));
  EXPECT_TRUE(s.bench.results().empty());
}

TEST(Start, RefusesRepetitionsNoRunCanCollectAndTheRunUnderWayCarriesOn) {
  session s;
  s.measure(1, {500});
  s.take_lines();
  scripted_clock::script({first_second, first_second + 1});
  s.bench.start(3, 2);
  check_to_end_of_script(s.bench);

  // A -1 passed as unsigned arrives as 4294967295; just_above is the first value past
  // max_repetitions.
  std::uint32_t const minus_one = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t const just_above = test_timer::max_repetitions + 1u;
  test_support::expect_refusals({
      {"start with 0", [&] { s.bench.start(0, 4); },
       "timer::start: repetitions is 0; a run collects at least one count"},
      {"start with -1", [&] { s.bench.start(minus_one, 4); },
       "timer::start: repetitions 4294967295 is above 2147483647 (a negative number passed as "
       "unsigned?)"},
      {"start just above the limit", [&] { s.bench.start(just_above, 4); },
       "timer::start: repetitions 2147483648 is above 2147483647 (a negative number passed as "
       "unsigned?)"},
      {"start_baseline with 0", [&] { s.bench.start_baseline(0); },
       "timer::start_baseline: repetitions is 0; a run collects at least one count"},
      {"start_baseline with -1", [&] { s.bench.start_baseline(minus_one); },
       "timer::start_baseline: repetitions 4294967295 is above 2147483647 (a negative number "
       "passed as unsigned?)"},
  });
  // The previous script is used up, so any read by a refused start would also be reported by
  // scripted_clock::now as a read past the script.
  EXPECT_TRUE(scripted_clock::used_up()) << "a refused start read the clock";
  EXPECT_EQ(s.buffer.str(), "");

  // Still a measured run of size 2 that wants three counts and holds one.
  scripted_clock::script({first_second + 1, first_second + 2, first_second + 3});
  EXPECT_EQ(check_to_end_of_script(s.bench), (std::vector<bool>{true, true, false}));
  s.bench.report(true);
  EXPECT_EQ(s.take_lines(),
            (std::vector<std::string>{"1 2 1 ", "Sorted counts:", "1 1 2 ", "Selected count: 1",
                                      size_line("2", "1000.0000", "500.0000")}));
  EXPECT_EQ(s.bench.results(), (results_type{{1, 2.0}, {2, 1000.0}}));
}

}  // namespace
