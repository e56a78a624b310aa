#ifndef COUNTERS_COMPARE_HPP
#define COUNTERS_COMPARE_HPP

// Two runs of the same work compared: per row and column, the change of the
// count (the median) at every size both measured, and the two laws side by
// side. The command counters-compare reads two JSON files and prints this
// (sweep_json.hpp); compare itself takes the data, read or made in memory
// (to_data).

#include <counters/sweep_data.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace counters {

// One count at one size, before and after.
struct count_change {
  std::uint64_t size;  // the size
  std::int64_t before;  // the count (the median) in the old run
  std::int64_t after;  // and in the new one
  // (after - before) / before * 100; infinite when a count of 0 rose.
  double percent;
};

// One column of one row.
struct series_change {
  std::string row;  // a tag, or "Total"
  std::string column;  // a column of the visitor, or "Sum"
  std::vector<count_change> changes;  // at the sizes both runs measured
  std::string law_before;             // the old run's law, empty for one size
  std::string law_after;              // the new run's
};

// Two runs compared: the changes of every series both have.
struct comparison {
  std::string before;  // what the runs are called: the files' names
  std::string after;   // the new run's name
  run_context context;                 // the work, as both runs agree on it
  std::vector<std::string> notes;      // where the contexts differ otherwise
  std::vector<series_change> series;   // rows and columns both runs have, in the order of the first

  // A change that rose, with its row and column.
  struct rise {
    std::string row;  // the series that rose
    std::string column;  // and its column
    count_change change;  // and by how much, at which size
  };
  // The changes that rose by more than percent percent, in the order of
  // series.
  std::vector<rise> rises_above(double percent) const;
};

// Compares the runs row by row and column by column.
// REQUIRES: the same work on the same input shape, and rows, columns and
// sizes in common (else std::invalid_argument naming both runs).
comparison compare(sweep_data const& before, sweep_data const& after, std::string before_name = "old",
                   std::string after_name = "new");

// Writes the comparison: a line naming the runs and the work, one per note,
// then per row and column a header, one line per common size (the size,
// both counts, the change in percent) and the two laws.
std::ostream& operator<<(std::ostream& os, comparison const& c);

}  // namespace counters

#endif  // COUNTERS_COMPARE_HPP
