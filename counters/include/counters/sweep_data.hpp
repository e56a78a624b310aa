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

// A sweep as its files hold it (see the top of this header).
struct sweep_data {
  // One row at one size: its name and counts.
  struct row {
    std::string name;  // a tag, or "Total"
    // As sweep::row_counts, in 64 bits.
    std::vector<std::int64_t> kinds;
    std::vector<std::int64_t> columns;
    std::vector<std::int64_t> kinds_min;
    std::vector<std::int64_t> kinds_max;
    std::vector<std::int64_t> columns_min;
    std::vector<std::int64_t> columns_max;
  };
  // One size: how many records it had and its rows.
  struct point {
    std::uint64_t size = 0;       // the size n
    std::size_t repetitions = 0;  // how many records it had
    std::vector<row> rows;        // in the order of rows
  };
  // A law as the files hold it: enough to read and compare it, not the
  // functions of its terms.
  struct law_entry {
    // The law is the sum of its terms ("n", "1") times their coefficients.
    // The row and the column of the law.
    std::string row;
    std::string column;
    // "exact", "least_squares", "lower_terms_vary", "growth_between",
    // "no_law_fits", "too_few_points"
    std::string verdict;
    std::vector<std::string> terms;
    std::vector<double> coefficients;
    // The largest relative error over the sizes, and the one a least-squares
    // law may have.
    std::vector<std::string> exact_coefficients;  // only when exact: "8.5", "7/3"
    std::uint64_t from = 0;                       // the first size the law covers
    double largest_relative_error = 0;
    double tolerance = 0;
    std::string text;  // "8.5 n + 3, exact for n ≥ 2"
  };

  int schema = schema_version;       // the layout's version
  run_context context;               // what was measured, built how
  std::vector<std::string> kinds;    // the display names of the kinds, in slot order
  std::vector<std::string> columns;  // the visitor's columns, then "Sum"
  std::vector<std::string> rows;     // the tags, then "Total"
  std::vector<point> points;         // one per size, ascending
  std::vector<law_entry> laws;       // per row, per column; none for one size
};

// The data of a sweep, with the law of the medians of every column of every
// row (fitted with options) when it holds two sizes at least: with the
// default options, the laws the sweep keeps (sweep::laws), fitted once for
// every writer.
// REQUIRES: a size was added (else std::logic_error); every count fits 64
// signed bits (else std::overflow_error); options as counters::fit.
template <class U>
sweep_data to_data(sweep<U> const& s, fit_options const& options = {});

// Compiled into the library for every count type.
#define COUNTERS_DETAIL_DECLARE_TO_DATA(U) \
  extern template sweep_data to_data(sweep<U> const&, fit_options const&);
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_TO_DATA)
#undef COUNTERS_DETAIL_DECLARE_TO_DATA

}  // namespace counters

#endif  // COUNTERS_SWEEP_DATA_HPP
