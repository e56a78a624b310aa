// The lines of the report tables, compiled once for every standard integer
// count type. The rows, their "Total" and their medians follow the rule in
// row_statistics.hpp, which the sweeps follow too.

#include <counters/operator_type.hpp>
#include <counters/projections.hpp>
#include <counters/report.hpp>
#include "row_statistics.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters::detail {

// Takes the first width names of kind_names; the visitor rewrites the vector in place and answers
// how many it keeps, so the list is cut to that length.
std::vector<std::string> column_names(name_view visitor, std::size_t width) {
  std::vector<std::string> names(std::begin(kind_names),
                                 std::begin(kind_names) + static_cast<std::ptrdiff_t>(width));
  names.resize(visitor.view(visitor.visitor, names));
  return names;
}

std::ostream& write_header(std::ostream& os, name_view visitor, std::size_t width,
                           char const* separator) {
  // The header's columns pass through the same name view as the counts, so header and rows line up
  // only when both views keep the same columns.
  std::vector<std::string> const names = column_names(visitor, width);
  return write_table_line(os, "Type", names.begin(), names.end(), separator, total_label);
}

// Builds one table line per tag row and/or the "Total" row, each cell being the median across
// records of that record's viewed value, so a single record's numbers show unchanged.
template <class U>
std::vector<table_line<U>> report_ops<U>::lines(records_of<U> const& records, count_view<U> visitor,
                                                bool tags, bool total, char const* operation) {
  flat_records<U> const flat(records, operation);
  record_rows<U> const rows = flat.rows();
  std::size_t const width = row_width(rows, operation);
  std::vector<std::string> const& names = *rows.names;
  // Each record owns one row per tag plus one more for its total, hence the +1.
  std::size_t const row_count = names.size() + 1;
  std::vector<U> cells(rows.count * row_count * width);
  record_cells<U> const out{cells.data(), width, row_count};
  for (std::size_t r = 0; r < rows.count; ++r)
    write_record_rows(rows.data + r * rows.row_width, rows, out.row(r, 0), width, total, operation);

  std::vector<table_line<U>> made;
  std::vector<U> row;
  std::vector<U> without_gen;
  std::vector<U> printed;  // per record: its printed columns, then its total
  std::vector<U> values(rows.count);
  std::size_t const gen = slot(operator_type::generation);
  // With tags off, i starts at the total row; with total off, it stops before it, so write_table
  // and write_totals share this loop.
  for (std::size_t i = tags ? 0 : names.size(); i < (total ? row_count : names.size()); ++i) {
    std::string const& label = i < names.size() ? names[i] : std::string(total_label);
    std::size_t shown = 0;
    try {
      for (std::size_t r = 0; r < rows.count; ++r) {
        row.assign(out.row(r, i), out.row(r, i) + width);
        // view rewrites row in place and answers how many leading cells to print; every record
        // must give the same length for one line, else the medians would mix different columns.
        std::size_t const length = visitor.view(visitor.visitor, row);
        if (r == 0) {
          shown = length;
          // Resized per line, since shown may differ between lines: each record's slice holds
          // shown printed cells followed by its total.
          printed.resize(rows.count * (shown + 1));
        } else if (length != shown) {
          throw std::invalid_argument(std::string(operation) + ": the visitor printed " +
                                      std::to_string(shown) + " columns of one record's \"" +
                                      label + "\" and " + std::to_string(length) + " of another's");
        }
        U* const own = printed.data() + r * (shown + 1);
        std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(shown), own);
        // The generation slot is zeroed only when the visitor leaves the total to this code and
        // the row actually has a generation count.
        if (visitor.own_total || out.row(r, i)[gen] == U(0)) {
          own[shown] = visitor.total(visitor.visitor, row, shown, label);
        } else {
          // "gen" is no count: the line adds up the view of the row without
          // it, as a sweep's "Sum" does.
          without_gen.assign(out.row(r, i), out.row(r, i) + width);
          without_gen[gen] = U(0);
          // The total is taken over the viewed row, so the copy without gen must go through the
          // same view first.
          visitor.view(visitor.visitor, without_gen);
          own[shown] = visitor.total(visitor.visitor, without_gen, shown, label);
        }
      }
    } catch (std::overflow_error const& e) {
      // Rethrown with the row's label so that an overflow in a visitor's total names the line it
      // hit.
      throw std::overflow_error(std::string(operation) + ": row \"" + label + "\": " + e.what());
    }
    table_line<U> line{label, std::vector<U>(shown), U(0)};
    for (std::size_t k = 0; k <= shown; ++k) {
      // Column k of record r sits at printed[r * (shown + 1) + k]; e.g. with 3 records and shown =
      // 2, column 1 reads printed[1], [4], [7], and k = shown gives the totals.
      U const median = spread_of(printed.data() + k, rows.count, shown + 1, values.data()).median;
      (k < shown ? line.columns[k] : line.total) = median;
    }
    made.push_back(std::move(line));
  }
  return made;
}

namespace {

template <class U>
std::ostream& write_lines(std::ostream& os, std::vector<table_line<U>> const& lines,
                          char const* separator) {
  // Counts narrower than int are written as numbers, not as characters.
  using printed = std::conditional_t<(sizeof(U) < sizeof(int)), int, U>;
  for (auto const& l : lines) {
    // Converted cell by cell, so that a one-byte count prints as a number rather than as a
    // character.
    std::vector<printed> const values(l.columns.begin(), l.columns.end());
    write_table_line(os, l.label, values.begin(), values.end(), separator,
                     static_cast<printed>(l.total));
  }
  return os;
}

}  // namespace

template <class U>
std::ostream& report_ops<U>::write_table(std::ostream& os, records_of<U> const& records,
                                         count_view<U> visitor, char const* separator) {
  return write_lines(os, lines(records, visitor, true, false, "report_table"), separator);
}

template <class U>
std::ostream& report_ops<U>::write_totals(std::ostream& os, records_of<U> const& records,
                                          count_view<U> visitor, char const* separator) {
  return write_lines(os, lines(records, visitor, false, true, "report_totals"), separator);
}

template <class U>
std::ostream& report_ops<U>::write_report(std::ostream& os, records_of<U> const& records,
                                          count_view<U> counts, name_view names, std::size_t width,
                                          char const* separator, char const* operation) {
  // All lines are computed before anything is written, so a refused visitor or an overflow leaves
  // os untouched.
  std::vector<table_line<U>> const table = lines(records, counts, true, true, operation);
  // The lines are made in a buffer with the stream's format (fill,
  // adjustment, base, locale), so that a refused row leaves the stream as it
  // was rather than with a header and half a table.
  std::ostringstream buffer;
  buffer.copyfmt(os);
  // copyfmt also copies os's exception mask; cleared so the buffer itself never throws mid-table.
  buffer.exceptions(std::ios_base::goodbit);
  write_header(buffer, names, width, separator);
  write_lines(buffer, table, separator);
  std::string const text = buffer.str();
  // Any width set on os was already used through copyfmt; clearing it keeps it from reaching the
  // caller's next output.
  os.width(0);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return os.flush();
}

// One explicit instantiation of report_ops per count type named by the macro.
#define COUNTERS_INSTANTIATE(U) template struct report_ops<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters::detail
