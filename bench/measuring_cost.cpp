// What measuring costs, for counting under callgrind (bench/measuring_cost.sh
// runs each mode at two repetition counts and divides the difference, so
// that start-up and set-up cancel out):
//
//   measuring_cost record TYPES CYCLES   CYCLES record cycles (pause, resume,
//                                        record, clear_records, as the sweep
//                                        runner takes them) with TYPES count
//                                        vectors registered (2 or more)
//   measuring_cost sweep ROUNDS          ROUNDS sweeps of std::sort over
//                                        n = 1 .. 64, one repetition each
//   measuring_cost bare ROUNDS           the same prepare and work calls made
//                                        in a loop, without recording
//   measuring_cost laws ROUNDS           the laws of a 3-row x 10-column
//                                        sweep of 21 sizes, written as laws,
//                                        CSV and the files' data

#include "measuring_work.hpp"

#include <counters/recorder.hpp>
#include <counters/sweep_report.hpp>
#include <distribute.hpp>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int record_cycles(unsigned long types, unsigned long cycles) {
  // The experiment's two counted types register at start-up; the rest are
  // count vectors kept by hand, each under its own tag.
  static_cast<void>(driver::value_type::counters);
  static_cast<void>(driver::counted_iterator::counters);
  std::deque<std::string> names;
  for (unsigned long t = 2; t < types; ++t) {
    names.push_back("extra " + std::to_string(t));
    counters::recorder<int>::register_counters(names.back().c_str());
  }
  counters::recorder<int> recorder;
  for (unsigned long c = 0; c < cycles; ++c) {
    recorder.pause();
    recorder.resume();
    recorder.record();
    recorder.clear_records();
  }
  return static_cast<int>(recorder.marks().size()) - 1;
}

int sweeps(unsigned long rounds, bool recorded) {
  std::size_t kept = 0;
  for (unsigned long r = 0; r < rounds; ++r)
    kept += recorded ? bench::small_sweep().points().size() : bench::small_bare_work();
  return kept == 0 ? 1 : 0;
}

int laws(unsigned long rounds) {
  auto const& sweep = bench::wide_sweep();
  std::size_t written = 0;
  for (unsigned long r = 0; r < rounds; ++r) {
    std::ostringstream out;
    bench::write_every_law(out, sweep);
    written += out.str().size();
  }
  return written == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string const mode = argc > 1 ? argv[1] : "";
  auto const number = [&](int i) { return argc > i ? std::strtoul(argv[i], nullptr, 10) : 0ul; };
  if (mode == "record" && argc == 4 && number(2) >= 2) return record_cycles(number(2), number(3));
  if ((mode == "sweep" || mode == "bare") && argc == 3) return sweeps(number(2), mode == "sweep");
  if (mode == "laws" && argc == 3) return laws(number(2));
  std::cerr
      << "usage: measuring_cost record TYPES CYCLES | sweep ROUNDS | bare ROUNDS | laws ROUNDS\n";
  return 2;
}
