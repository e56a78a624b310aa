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
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The process's calendar clock in whole seconds.
struct calendar_clock {
  // The calendar time now, in whole seconds.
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

  // Passes per clock second. 64 bits: a loop of one pass per nanosecond
  // would need centuries to overflow it, where 32 bits last two seconds.
  using count_type = std::uint64_t;

  // The most counts a run collects. A larger repetition count is what a
  // negative int becomes on its way to the unsigned parameter (start(-1, n)
  // asks for 4,294,967,295), and a run that long would last 68 years.
  static constexpr std::uint32_t max_repetitions = std::numeric_limits<std::int32_t>::max();

  // An idle timer that writes to standard output.
  basic_timer() noexcept : basic_timer(std::cout) {}

  // An idle timer that writes to out, which must outlive it.
  explicit basic_timer(std::ostream& out) noexcept : out_(&out) {}

  // Begins a run that collects r per-second counts for the problem size n.
  // A run begun after start_baseline and before its report stays a baseline
  // run.
  // REQUIRES: 1 <= r <= max_repetitions (else std::invalid_argument, and the
  // timer is unchanged: a run under way carries on).
  void start(std::uint32_t r, std::uint32_t n) { begin(r, n, baseline, "start"); }

  // Begins a baseline run of r counts: its report sets the time that is
  // subtracted from every later measured run.
  // REQUIRES: 1 <= r <= max_repetitions (else std::invalid_argument, and the
  // timer is unchanged).
  void start_baseline(std::uint32_t r) { begin(r, 0, true, "start_baseline"); }

  // Counts one pass; answers whether the run wants more passes. Called once
  // per pass of the timed loop, so it stays one increment, one clock read,
  // one comparison and at most one append per clock second. The pass that
  // sees a new second closes the count it belongs to, and a pass spanning
  // several seconds closes only one count. A clock that steps back (a date
  // set by hand, a time server) begins a new second too: waiting for it to
  // pass second_start again would pile the passes of the whole step into
  // one count.
  bool check() {
    ++iterations;
    now = Clock::now();
    if (now != second_start) {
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
  // REQUIRES: a count exists at index repetitions / 2: a run was started
  // and check has returned false (else std::logic_error; nothing is written
  // and the timer is unchanged).
  void report(bool verbose) {
    std::size_t const middle = repetitions / 2;
    if (per_second.size() <= middle)
      throw std::logic_error(
          "timer::report: no count at index repetitions / 2 (no run was started, or check has "
          "not yet returned false)");
    if (verbose) write_counts();
    std::sort(per_second.begin(), per_second.end());
    if (verbose) {
      *out_ << "Sorted counts:" << std::endl;
      write_counts();
    }
    count_type const selected = per_second[middle];
    if (verbose) *out_ << "Selected count: " << selected << std::endl;
    // Passes per second into milliseconds per pass.
    double const pass_ms = 1000.0 / static_cast<double>(selected);
    if (baseline) {
      baseline_ms = pass_ms;
      // In whatever format the stream has: general until a size line is
      // written, fixed with four digits after.
      *out_ << "Baseline time: " << baseline_ms << std::endl;
      baseline = false;
      return;
    }
    // Negative when a pass of this run was faster than one of the baseline:
    // kept, since it is what was measured.
    double const t = pass_ms - baseline_ms;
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
  // Checks r before anything changes, then makes room for every count, so
  // that check never allocates mid-run; a failed allocation also leaves the
  // timer as it was.
  void begin(std::uint32_t r, std::uint32_t n, bool baseline_run, char const* operation) {
    if (r == 0)
      throw std::invalid_argument(std::string("timer::") + operation +
                                  ": repetitions is 0; a run collects at least one count");
    if (r > max_repetitions)
      throw std::invalid_argument(
          std::string("timer::") + operation + ": repetitions " + std::to_string(r) + " is above " +
          std::to_string(max_repetitions) + " (a negative number passed as unsigned?)");
    if (per_second.capacity() < r) {
      std::vector<count_type> room;
      room.reserve(r);
      per_second.swap(room);
    }
    per_second.clear();
    repetitions = r;
    iterations = 0;
    problem_size = n;
    baseline = baseline_run;
    // Last, so that the set-up above is not part of the first count.
    second_start = Clock::now();
  }

  // Each count followed by a space, a newline after every tenth and one more
  // after the last: ten counts end with an empty line.
  void write_counts() const {
    std::size_t written = 0;
    for (count_type const count : per_second) {
      *out_ << count << ' ';
      if (++written % 10 == 0) *out_ << std::endl;
    }
    *out_ << std::endl;
  }

  std::uint32_t repetitions = 0;
  std::vector<count_type> per_second;
  std::time_t second_start = 0;
  std::time_t now = 0;
  count_type iterations = 0;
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
