#ifndef COUNTERS_COUNTERS_HPP
#define COUNTERS_COUNTERS_HPP

// The whole operation-counting library.

#include <counters/iterator_counter.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#endif  // COUNTERS_COUNTERS_HPP
