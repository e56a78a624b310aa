#ifndef DRIVER_EXPERIMENT_HPP
#define DRIVER_EXPERIMENT_HPP

#include <iostream>
#include <ostream>

namespace driver {

// Runs the whole experiment: the banner, then for every size from 1 to
// 1048576 (doubling) the size and the operation counts of one distribute
// pass over that many elements, as a table.
void test(std::ostream& out = std::cout);

}  // namespace driver

#endif  // DRIVER_EXPERIMENT_HPP
