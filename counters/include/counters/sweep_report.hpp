#ifndef COUNTERS_SWEEP_REPORT_HPP
#define COUNTERS_SWEEP_REPORT_HPP

// Reports of a sweep: a table per size, optionally with every cell divided by
// a bound of the size (so that a column settles to the constant of its law),
// the law of every column, and the counts as CSV.
//
// CSV layout: a header row "n,row,source,column,count", then per size, per
// row (rows() order), first its columns (source "group": the visitor's
// columns and "Sum", in columns() order), then its 41 kinds (source "kind",
// named by their display names, in slot order). Fields holding a comma, a
// quote or a line break are quoted, quotes doubled.

#include <counters/detail/replace_file.hpp>
#include <counters/fit.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>
#include <counters/sweep.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

// What the cells of a sweep table are divided by.
class cell_scale {
 public:
  // Counts as they are.
  cell_scale() = default;

  // Each cell divided by n.
  static cell_scale per_n() {
    return cell_scale("per n", [](std::uint64_t n) { return static_cast<double>(n); });
  }

  // Each cell divided by n log2(n), so that an n log n law settles.
  static cell_scale per_n_log2_n() {
    return cell_scale("per n log2(n)", [](std::uint64_t n) {
      if (n == 0) throw std::domain_error("cell_scale: n log2(n) is undefined at size 0");
      return static_cast<double>(n) * std::log2(static_cast<double>(n));
    });
  }

  // Each cell divided by bound(n); name tells the reader what it is.
  // REQUIRES: bound is callable (else std::invalid_argument).
  static cell_scale per(std::string const& name, std::function<double(std::uint64_t)> bound) {
    if (!bound) throw std::invalid_argument("cell_scale::per: the bound \"" + name + "\" is empty");
    return cell_scale("per " + name, std::move(bound));
  }

  // "count", "per n", "per n log2(n)" or "per " and the caller's name.
  std::string const& name() const noexcept { return name_; }
  bool divides() const noexcept { return static_cast<bool>(bound_); }
  // What the cells of size n are divided by: 1 for counts as they are.
  // REQUIRES: n ≥ 1 for per_n_log2_n (else std::domain_error).
  double divisor(std::uint64_t n) const { return bound_ ? bound_(n) : 1.0; }

 private:
  cell_scale(std::string name, std::function<double(std::uint64_t)> bound)
      : name_(std::move(name)), bound_(std::move(bound)) {}

  std::string name_ = "count";
  std::function<double(std::uint64_t)> bound_;
};

namespace detail {

template <class U>
void require_sizes(sweep<U> const& s, std::size_t least, char const* operation) {
  if (s.points().size() < least)
    throw std::logic_error(std::string(operation) + ": the sweep holds " +
                           std::to_string(s.points().size()) + " sizes, it needs " +
                           std::to_string(least) + " at least");
}

// A cell as the stream would write it; a division by 0 has no value: "-".
template <class U>
std::string scaled_cell(std::ostream const& format, U count, cell_scale const& scale, double divisor) {
  std::ostringstream cell;
  cell.copyfmt(format);
  cell.width(0);
  if (!scale.divides())
    cell << count;
  else if (divisor == 0)
    cell << '-';
  else
    cell << static_cast<double>(count) / divisor;
  return cell.str();
}

inline std::string csv_field(std::string const& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace detail

// Writes per size: a line with the size, a header line (the scale's name as
// label, the columns, "Sum") and one line per row with its columns, each
// divided by the scale's divisor at that size ("-" where the divisor is 0).
// Lines are laid out as report tables lay theirs; numbers follow the
// stream's format.
// REQUIRES: a size was added (else std::logic_error); the scale is defined
// at every size (else its exception). Nothing is written when a requirement
// fails.
template <class U>
std::ostream& write_sweep_table(std::ostream& os, sweep<U> const& s, cell_scale const& scale = {},
                                char const* separator = "\t") {
  detail::require_sizes(s, 1, "write_sweep_table");
  std::vector<std::string> lines;
  std::string const header = scale.divides() ? scale.name() : "Type";
  auto const& columns = s.columns();
  for (auto const& point : s.points()) {
    double const divisor = scale.divisor(point.size);
    std::ostringstream block;
    block.copyfmt(os);
    block << point.size << '\n';
    write_table_line(block, header, columns.begin(), columns.end() - 1, separator, columns.back());
    for (std::size_t r = 0; r < s.rows().size(); ++r) {
      std::vector<std::string> cells;
      for (U const count : point.rows[r].columns)
        cells.push_back(detail::scaled_cell(os, count, scale, divisor));
      write_table_line(block, s.rows()[r], cells.begin(), cells.end() - 1, separator, cells.back());
    }
    lines.push_back(block.str());
  }
  for (auto const& block : lines) os << block;
  return os.flush();
}

// Writes the law of every column of every row: one line each, the row as
// label (as in a report table), the column, then the law (see to_string).
// REQUIRES: two sizes at least (else std::logic_error). Nothing is written
// when a requirement fails.
template <class U>
std::ostream& write_laws(std::ostream& os, sweep<U> const& s, char const* separator = "\t") {
  detail::require_sizes(s, 2, "write_laws");
  std::vector<std::pair<std::string, std::string>> lines;  // (row, column), law
  for (auto const& row : s.rows())
    for (auto const& column : s.columns()) lines.emplace_back(row, to_string(s.fit(row, column)));
  auto line = lines.begin();
  for (auto const& row : s.rows())
    for (auto const& column : s.columns()) {
      write_table_line(os, row, &column, &column + 1, separator, line->second);
      ++line;
    }
  return os;
}

// Writes the counts as CSV (layout at the top of this header).
// REQUIRES: a size was added (else std::logic_error).
template <class U>
std::ostream& write_csv(std::ostream& os, sweep<U> const& s) {
  detail::require_sizes(s, 1, "write_csv");
  auto const& kinds = recorder<U>::counter_tags;
  os << "n,row,source,column,count\n";
  for (auto const& point : s.points())
    for (std::size_t r = 0; r < s.rows().size(); ++r) {
      std::string const lead = std::to_string(point.size) + ',' + detail::csv_field(s.rows()[r]) + ',';
      auto const& counts = point.rows[r];
      for (std::size_t c = 0; c < s.columns().size(); ++c)
        os << lead << "group," << detail::csv_field(s.columns()[c]) << ',' << counts.columns[c] << '\n';
      for (std::size_t k = 0; k < counts.kinds.size(); ++k)
        os << lead << "kind," << detail::csv_field(kinds[k]) << ',' << counts.kinds[k] << '\n';
    }
  return os;
}

// Writes the CSV to path: a regular file whole or not at all, keeping its
// mode (nothing is left under path when writing fails); a link's target; a
// FIFO, a device or standard output ("-") straight through.
// REQUIRES: a size was added, path is not empty (else std::logic_error).
// Throws std::filesystem::filesystem_error naming the obstacle (the file, or
// the directory that cannot take a temporary file) when path cannot be
// written.
template <class U>
void write_csv(std::filesystem::path const& path, sweep<U> const& s) {
  detail::require_sizes(s, 1, "write_csv");
  detail::replace_file(path, "write_csv", [&s](std::ostream& out) { write_csv(out, s); });
}

}  // namespace counters

#endif  // COUNTERS_SWEEP_REPORT_HPP
