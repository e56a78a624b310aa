// What measuring costs the caller beside the work measured: a sweep of small
// sizes through the runner against the same calls made bare; the laws of a
// sweep, fitted alone and written by every writer; and the laws of a dense
// sweep, every size from 1 to 4096. The summary sets the sweep beside the
// bare work (bench/main.cpp).

#include "measuring_work.hpp"

#include <counters/fit.hpp>

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

namespace {

void small_sweep(benchmark::State& state) {
  for (auto _ : state) {
    auto const sweep = bench::small_sweep();
    benchmark::DoNotOptimize(sweep.points().data());
  }
}

void small_bare_work(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::small_bare_work());
}

// The law of every column of every row, fitted one by one.
void fit_every_law(benchmark::State& state, counters::sweep<long long> const& sweep) {
  for (auto _ : state)
    for (auto const& row : sweep.rows())
      for (auto const& column : sweep.columns()) {
        auto const law = counters::fit(sweep.series(row, column));
        benchmark::DoNotOptimize(law.coefficients.data());
      }
}

void fit_laws(benchmark::State& state) { fit_every_law(state, bench::wide_sweep()); }
void fit_dense_laws(benchmark::State& state) { fit_every_law(state, bench::dense_sweep()); }

// A stream that discards everything, so that only the writing is measured.
class null_buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(char const*, std::streamsize n) override { return n; }
};

void write_every_law(benchmark::State& state) {
  auto const& sweep = bench::wide_sweep();
  null_buffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    state.PauseTiming();
    counters::sweep<long long> const fresh = sweep;  // a copy has fitted no law yet
    state.ResumeTiming();
    bench::write_every_law(out, fresh);
  }
}

}  // namespace

BENCHMARK(small_sweep)->Name("sweep/n_1_to_64");
BENCHMARK(small_bare_work)->Name("sweep/bare_work");
BENCHMARK(fit_laws)->Name("laws/fit")->Unit(benchmark::kMillisecond);
BENCHMARK(fit_dense_laws)->Name("laws/fit_every_size")->Unit(benchmark::kMillisecond);
BENCHMARK(write_every_law)->Name("laws/written")->Unit(benchmark::kMillisecond);
