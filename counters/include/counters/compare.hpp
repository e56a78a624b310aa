#ifndef COUNTERS_COMPARE_HPP
#define COUNTERS_COMPARE_HPP

// Two runs compared: per row and column, the change of the count (the
// median) at every size both measured, and the two laws side by side. The
// runs measured the same work (a new build, another standard library), or,
// when the caller says so, two works on the same inputs (merge sort v1
// against v2). The command counters-compare reads two JSON files and prints
// this (sweep_json.hpp); compare itself takes the data, read or made in
// memory (to_data).

#include <counters/sweep_data.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace counters {

// One count at one size, before and after.
struct count_change {
  std::uint64_t size;   // the size
  std::int64_t before;  // the count (the median) in the old run
  std::int64_t after;   // and in the new one
  // (after - before) / before * 100, the difference taken exactly; infinite
  // when a count of 0 rose. For reading: rises are judged on the counts.
  double percent;
};

// The change as the table prints it: "+20.0%", "-<0.1%" for a fall that
// rounds to nothing, "+inf%" from 0.
std::string change_text(count_change const& change);

// Whether after is more than percent percent above before, judged exactly
// on the integers (a rise from 0 is above any percentage).
bool rose_above(std::int64_t before, std::int64_t after, double percent);

// One column of one row.
struct series_change {
  std::string row;                    // a tag, or "Total"
  std::string column;                 // a column of the visitor, or "Sum"
  std::vector<count_change> changes;  // at the sizes both runs measured
  std::string law_before;             // the old run's law, empty for one size
  std::string law_after;              // the new run's
  // How each law says the count grows: its leading term ("n log2 n"), or
  // the terms its growth lies between ("between n and n log2 n"); empty
  // where a law does not say (no law fits, too few points, none).
  std::string growth_before;
  std::string growth_after;
};

// Which rises count against a run: those above percent, in the columns
// named (every column when none is), at the sizes from `from` on, in every
// row.
struct threshold {
  double percent = 0;                // how much a count may rise, in percent
  std::vector<std::string> columns;  // the columns judged; every column when empty
  std::uint64_t from = 0;            // the smallest size judged
};

// Two runs compared: the changes of every series both have.
struct comparison {
  std::string before;                 // what the runs are called: the files' names
  std::string after;                  // the new run's name
  run_context context;                // the first run's work, input and build
  std::string after_work;             // the second run's work, when it is another
  std::vector<std::string> notes;     // where the contexts differ otherwise, what the new lacks
  std::vector<series_change> series;  // rows and columns both runs have, in the order of the first
  // What the old run measured and the new one lacks, compared nowhere, in
  // the old run's order.
  std::vector<std::string> rows_dropped;     // its rows the new run lacks
  std::vector<std::string> columns_dropped;  // its columns the new run lacks
  std::vector<std::uint64_t> sizes_dropped;  // its sizes the new run lacks

  // A change that rose, with its row and column.
  struct rise {
    std::string row;      // the series that rose
    std::string column;   // and its column
    count_change change;  // and by how much, at which size
  };
  // The changes that rose by more than t.percent, in t's columns and sizes,
  // each once: a rise of the "Total" row that a row's rise in the same
  // column and size accounts for, or of the "Sum" column that another
  // column's rise in the same row and size accounts for, is not listed
  // again (a sum rises by more than a percentage only if one of its parts
  // does). In the order of the series, then of the sizes.
  std::vector<rise> rises_above(threshold const& t) const;
  // The same for every column and size.
  std::vector<rise> rises_above(double percent) const;
  // What t asks to judge and the comparison cannot, each said in a line
  // ("new.json lacks the sizes 512 and 1024"): rows, columns among t's and
  // sizes from t.from on that the new run dropped, and, when no size from
  // t.from on is in both runs, that. Empty when t judges all it asks.
  std::vector<std::string> unjudged(threshold const& t) const;
};

// What compare accepts besides runs of the same work.
struct compare_options {
  // Two different works measured on the same inputs: their names are kept
  // (comparison::after_work) and printed side by side.
  bool different_works = false;
};

// Compares the runs row by row and column by column.
// REQUIRES: the same work (or two works, with options.different_works) on
// the same input shape, and rows, columns and sizes in common (else
// std::invalid_argument naming both runs).
comparison compare(sweep_data const& before, sweep_data const& after,
                   std::string before_name = "old", std::string after_name = "new",
                   compare_options const& options = {});

// Writes the comparison: a line naming the work (both works, when they
// differ), one per run, one per note, then per row and column a header, one
// line per common size (the size, both counts, the change in percent, in
// columns as wide as the widest figure needs), the two laws, and where they
// say the count grows otherwise, the two growths.
std::ostream& operator<<(std::ostream& os, comparison const& c);

}  // namespace counters

#endif  // COUNTERS_COMPARE_HPP
