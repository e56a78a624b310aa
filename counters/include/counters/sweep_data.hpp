#ifndef COUNTERS_SWEEP_DATA_HPP
#define COUNTERS_SWEEP_DATA_HPP

// A sweep as its files hold it: the context, the counts of every size as
// 64-bit integers (median, least and greatest), and the law of every column
// of every row. write_csv and write_json write one; read_sweep_json reads one
// back; compare compares two.

#include <counters/context.hpp>
#include <counters/fit.hpp>
#include <counters/sweep.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace counters {

struct sweep_data {
  struct row {
    std::string name;
    // As sweep::row_counts, in 64 bits.
    std::vector<std::int64_t> kinds;
    std::vector<std::int64_t> columns;
    std::vector<std::int64_t> kinds_min;
    std::vector<std::int64_t> kinds_max;
    std::vector<std::int64_t> columns_min;
    std::vector<std::int64_t> columns_max;
  };
  struct point {
    std::uint64_t size = 0;
    std::size_t repetitions = 0;
    std::vector<row> rows;
  };
  // A law as the files hold it: enough to read and compare it, not the
  // functions of its terms.
  struct law_entry {
    std::string row;
    std::string column;
    std::string verdict;  // "exact", "least_squares", "no_law_fits", "too_few_points"
    std::vector<std::string> terms;
    std::vector<double> coefficients;
    std::vector<std::string> exact_coefficients;  // only when exact: "8.5", "7/3"
    std::uint64_t from = 0;
    double largest_relative_error = 0;
    double tolerance = 0;
    std::string text;  // "8.5 n + 3, exact for n ≥ 2"
  };

  int schema = schema_version;
  run_context context;
  std::vector<std::string> kinds;    // the display names of the kinds, in slot order
  std::vector<std::string> columns;  // the visitor's columns, then "Sum"
  std::vector<std::string> rows;     // the tags, then "Total"
  std::vector<point> points;
  std::vector<law_entry> laws;       // per row, per column; none for one size
};

// The data of a sweep, with the law of the medians of every column of every
// row (fitted with options) when it holds two sizes at least.
// REQUIRES: a size was added (else std::logic_error); every count fits 64
// signed bits (else std::overflow_error); options as counters::fit.
template <class U>
sweep_data to_data(sweep<U> const& s, fit_options const& options = {});

}  // namespace counters

#endif  // COUNTERS_SWEEP_DATA_HPP
