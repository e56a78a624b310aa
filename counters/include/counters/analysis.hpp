#ifndef COUNTERS_ANALYSIS_HPP
#define COUNTERS_ANALYSIS_HPP

// The analysis library on top of the counting one: sweeps over sizes and
// their runners, input shapes, cost laws, bounds, reference curves, studies
// of several works, worst-case searches, run comparisons, and their tables,
// CSV and plots. One include for what a sweep needs;
// <counters/counters.hpp> alone is the counting core. (JSON, GoogleTest and Google Benchmark have
// headers and targets of their own: sweep_json.hpp, gtest.hpp, benchmark.hpp.)

#include <counters/adversary.hpp>
#include <counters/bounds.hpp>
#include <counters/compare.hpp>
#include <counters/context.hpp>
#include <counters/counters.hpp>
#include <counters/fit.hpp>
#include <counters/reference.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/study.hpp>
#include <counters/study_data.hpp>
#include <counters/study_report.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>
#include <counters/sweep_report.hpp>
#include <counters/worst_case.hpp>
#include <counters/worst_case_report.hpp>

#endif  // COUNTERS_ANALYSIS_HPP
