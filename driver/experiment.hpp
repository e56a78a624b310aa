#ifndef DRIVER_EXPERIMENT_HPP
#define DRIVER_EXPERIMENT_HPP

#include <counters/sweep.hpp>
#include <counters/visitors.hpp>

#include <cstdint>
#include <iostream>
#include <ostream>

namespace driver {

using report_visitor = counters::group_recorder_visitor<counters::default_recorder_visitor>;

// Folds the kinds into the experiment's three columns, "Assign", "Other" and
// "Compare"; destructions, "base" and "gen" are not reported.
void configure(report_visitor& visitor);

// Runs the experiment's sweep without printing: one distribute pass per size
// from 1 to largest_size (doubling), each recorded alone, in the columns of
// configure.
counters::sweep<int> sweep_distribute(std::uint32_t largest_size = 1048576);

// Runs the whole experiment: the banner, then for every size from 1 to
// 1048576 (doubling) the size and the operation counts of one distribute
// pass over that many elements, as a table.
void test(std::ostream& out = std::cout);

}  // namespace driver

#endif  // DRIVER_EXPERIMENT_HPP
