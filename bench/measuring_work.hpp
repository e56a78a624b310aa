#ifndef BENCH_MEASURING_WORK_HPP
#define BENCH_MEASURING_WORK_HPP

// The work whose measuring the benchmarks weigh: std::sort of counted values
// in random order, through the sweep runner and bare.

#include <counters/sweep.hpp>

#include <cstddef>
#include <ostream>

namespace bench {

// A sweep of std::sort over every n from 1 to 64, one repetition each, with
// the everyday columns.
counters::sweep<long long> small_sweep();

// The same prepare and work calls in a loop, nothing recorded; returns the
// number of elements sorted.
std::size_t small_bare_work();

// A sweep of 3 rows (counted values through counted iterators, and "Total")
// by 10 columns (the everyday ones and "Sum") over 21 sizes, 1 to 2^20:
// std::sort in random order. Made once.
counters::sweep<long long> const& wide_sweep();

// The same rows and columns over every size from 1 to 4096: a dense sweep,
// whose laws are read from thousands of sizes. Made once.
counters::sweep<long long> const& dense_sweep();

// Every law of the sweep written as its laws' lines and as CSV, the way a
// program writes its files one after the other.
void write_every_law(std::ostream& out, counters::sweep<long long> const& sweep);

}  // namespace bench

#endif  // BENCH_MEASURING_WORK_HPP
