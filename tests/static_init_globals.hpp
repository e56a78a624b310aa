#ifndef TESTS_STATIC_INIT_GLOBALS_HPP
#define TESTS_STATIC_INIT_GLOBALS_HPP

// Counted objects that two translation units create at namespace scope,
// before main, in whatever order the linker gives them.

#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>

#include <vector>

namespace static_init {

using value = counters::value_counter<int, int>;
using values = std::vector<value>;
using iterator =
    counters::iterator_counter<values::iterator, counters::difference_counter<int, int>, int>;

extern values table_a;
extern values table_b;
extern iterator first_b;

}  // namespace static_init

#endif  // TESTS_STATIC_INIT_GLOBALS_HPP
