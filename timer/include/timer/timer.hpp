#ifndef TIMER_TIMER_HPP
#define TIMER_TIMER_HPP

// A benchmark timer with nothing finer than the calendar clock in whole
// seconds: the caller checks once per pass of a loop, the timer counts the
// passes in each clock second, takes the middle of a fixed number of such
// counts and turns it into milliseconds per pass, net of a baseline run. One
// result is kept per problem size and printed with its ratio to the result
// for half that size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <vector>

// The process's calendar clock in whole seconds.
struct calendar_clock {
  static std::time_t now() noexcept { return std::time(nullptr); }
};

// Clock is any type with a static now() that returns the calendar time in
// whole seconds as std::time_t; tests substitute a scripted one.
template <class Clock>
class basic_timer {
  static_assert(std::is_same_v<decltype(Clock::now()), std::time_t>,
                "Clock::now() must return std::time_t");

 public:
  // Milliseconds per pass, net of the baseline, by problem size.
  using timings_type = std::map<std::uint32_t, double>;

  // An idle timer that writes to standard output.
  basic_timer() noexcept : basic_timer(std::cout) {}

  // An idle timer that writes to out, which must outlive it.
  explicit basic_timer(std::ostream& out) noexcept : out_(&out) {}

  // Begins a run that collects r per-second counts for the problem size n.
  // A run begun after start_baseline and before its report stays a baseline
  // run.
  void start(std::uint32_t r, std::uint32_t n) {
    repetitions = r;
    iterations = 0;
    problem_size = n;
    per_second.clear();
    // Room for every count now, so that check never allocates mid-run.
    per_second.reserve(r);
    // Last, so that the set-up above is not part of the first count.
    second_start = Clock::now();
  }

  // Begins a baseline run of r counts: its report sets the time that is
  // subtracted from every later measured run.
  void start_baseline(std::uint32_t r) {
    baseline = true;
    start(r, 0);
  }

  // Counts one pass; answers whether the run wants more passes. Called once
  // per pass of the timed loop, so it stays one increment, one clock read,
  // one comparison and at most one append per clock second. The pass that
  // sees a new second closes the count it belongs to, and a pass spanning
  // several seconds closes only one count.
  bool check() {
    ++iterations;
    now = Clock::now();
    if (second_start < now) {
      per_second.push_back(iterations);
      iterations = 0;
      second_start = now;
    }
    return per_second.size() < repetitions;
  }

  // Ends the run. The selected count is the element at index repetitions / 2
  // of the sorted counts (the upper middle for an even number). A baseline run
  // writes its time; a measured run stores its result under its size and
  // writes the size line, leaving the stream in fixed notation with four
  // digits. verbose adds the counts as collected, sorted, and the selection.
  // REQUIRES: a count exists at index repetitions / 2: repetitions is at
  // least 1 and, once check has returned false, there always is one (else
  // std::logic_error; nothing is written and the timer is unchanged).
  void report(bool verbose) {
    std::size_t const middle = repetitions / 2;
    if (per_second.size() <= middle)
      throw std::logic_error(
          "timer::report: no count at index repetitions / 2 (repetitions is 0, or check has "
          "not yet returned false)");
    if (verbose) write_counts();
    std::sort(per_second.begin(), per_second.end());
    if (verbose) {
      *out_ << "Sorted counts:" << std::endl;
      write_counts();
    }
    std::int32_t const selected = per_second[middle];
    if (verbose) *out_ << "Selected count: " << selected << std::endl;
    if (baseline) {
      baseline_ms = 1000.0 / selected;
      // In whatever format the stream has: general until a size line is
      // written, fixed with four digits after.
      *out_ << "Baseline time: " << baseline_ms << std::endl;
      baseline = false;
      return;
    }
    double const t = 1000.0 / selected - baseline_ms;
    timings[problem_size] = t;
    *out_ << std::fixed << std::setprecision(4) << std::setw(35) << problem_size << std::setw(12)
          << t << " ms ";
    auto const half = timings.find(problem_size / 2);
    if (half != timings.end()) *out_ << std::setw(8) << t / half->second;
    *out_ << std::endl;
  }

  // The result of every measured size so far.
  timings_type const& results() const noexcept { return timings; }

 private:
  // Each count followed by a space, a newline after every tenth and one more
  // after the last: ten counts end with an empty line.
  void write_counts() const {
    std::size_t written = 0;
    for (std::int32_t const count : per_second) {
      *out_ << count << ' ';
      if (++written % 10 == 0) *out_ << std::endl;
    }
    *out_ << std::endl;
  }

  std::uint32_t repetitions = 0;
  std::vector<std::int32_t> per_second;
  std::time_t second_start = 0;
  std::time_t now = 0;
  std::int32_t iterations = 0;
  std::uint32_t problem_size = 0;
  timings_type timings;
  bool baseline = false;
  // Zero until a baseline run is reported, so that a measured run reported
  // before any baseline subtracts nothing.
  double baseline_ms = 0.0;
  std::ostream* out_;
};

// The timer on the calendar clock, writing to standard output by default.
using timer = basic_timer<calendar_clock>;

#endif  // TIMER_TIMER_HPP
