#ifndef COUNTERS_COUNTERS_HPP
#define COUNTERS_COUNTERS_HPP

// The counting library: kinds, counted values, iterators and function
// objects, the recorder, report visitors and report tables.

#include <counters/columns.hpp>
#include <counters/counted_function.hpp>
#include <counters/counting_options.hpp>
#include <counters/iterator_counter.hpp>
#include <counters/operator_type.hpp>
#include <counters/projections.hpp>
#include <counters/recorder.hpp>
#include <counters/registry.hpp>
#include <counters/report.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#endif  // COUNTERS_COUNTERS_HPP
