// What measuring costs the caller: one recorder cycle, and one size's reports.

#include <counters/recorder.hpp>
#include <counters/visitors.hpp>
#include <distribute.hpp>

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

namespace {

void recorder_cycle(benchmark::State& state) {
  // Registers the experiment's two counted types, as in the program.
  benchmark::DoNotOptimize(driver::value_type::counters);
  benchmark::DoNotOptimize(driver::counted_iterator::counters);
  counters::recorder<int> recorder;
  for (auto _ : state) {
    recorder.pause();
    recorder.resume();
    recorder.record();
    recorder.clear_records();
  }
  state.SetItemsProcessed(state.iterations());
}

// A stream that discards everything, so that only formatting is measured.
class null_buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(char const*, std::streamsize n) override { return n; }
};

void reports_of_one_size(benchmark::State& state) {
  benchmark::DoNotOptimize(driver::value_type::counters);
  benchmark::DoNotOptimize(driver::counted_iterator::counters);
  counters::group_recorder_visitor<counters::default_recorder_visitor> visitor;
  visitor.add_group("Compare", {counters::operator_type::less, counters::operator_type::equal});
  visitor.add_group("Assign", {counters::operator_type::copy_construct});
  counters::recorder<int> recorder;
  recorder.record();
  null_buffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    recorder.report_table(out, visitor, "\t");
    recorder.report_totals(out, visitor, "\t");
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(recorder_cycle)->Name("recorder/cycle");
BENCHMARK(reports_of_one_size)->Name("recorder/reports");
