/*
 * Writes a sweep's counts as text: a table block per size, one line per law, and a long-form CSV
 * with the run's context, whose stream form also backs a file version through replace_file. Each
 * writer builds its whole text in a string stream that copies the target stream's format, and
 * writes it only at the end. A throw from a bound, a size check, a name check or an out-of-range
 * index therefore leaves the target stream untouched. cell_scale supplies the divisor for each
 * size, and scaled_cell turns one count into its cell.
 */
#include <counters/sweep_report.hpp>

#include "replace_file.hpp"
#include "sweep_names.hpp"
#include <counters/report.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

cell_scale::cell_scale(std::string name, std::function<double(std::uint64_t)> bound)
    : name_(std::move(name)), bound_(std::move(bound)) {}

cell_scale cell_scale::per_n() {
  return cell_scale("per n", [](std::uint64_t n) { return static_cast<double>(n); });
}

cell_scale cell_scale::per_n_log2_n() {
  return cell_scale("per n log2(n)", [](std::uint64_t n) {
    // log2(0) is minus infinity, so 0 times it would be NaN; size 0 is refused instead. At size 1
    // the bound is 0, and at size 8 it is 8 × 3 = 24.
    if (n == 0) throw std::domain_error("cell_scale: n log2(n) is undefined at size 0");
    return static_cast<double>(n) * std::log2(static_cast<double>(n));
  });
}

cell_scale cell_scale::per(std::string const& name, std::function<double(std::uint64_t)> bound) {
  // An empty std::function would fail only when first called, far from here; refusing it now names
  // the bound. The scale's name is "per " plus name, e.g. "per n^2".
  if (!bound) throw std::invalid_argument("cell_scale::per: the bound \"" + name + "\" is empty");
  return cell_scale("per " + name, std::move(bound));
}

namespace detail {

// Example message: "write_laws: the sweep holds 1 sizes, it needs 2 at least".
void require_sizes(std::size_t sizes, std::size_t least, char const* operation) {
  if (sizes < least)
    throw std::logic_error(std::string(operation) + ": the sweep holds " + std::to_string(sizes) +
                           " sizes, it needs " + std::to_string(least) + " at least");
}

namespace {

// A cell as the stream would write it; a division by 0 has no value: "-".
template <class U>
std::string scaled_cell(std::ostream const& format, U count, cell_scale const& scale,
                        double divisor) {
  std::ostringstream cell;
  // copyfmt brings the stream's precision and flags, so a cell looks as it would if written to os
  // directly.
  cell.copyfmt(format);
  // Any width set on os would otherwise pad the number inside the cell string; the table line lays
  // out the cells.
  cell.width(0);
  if (!scale.divides())
    cell << +count;  // a count in signed char is a number, not a character
  else if (divisor == 0)
    cell << '-';
  else
    cell << static_cast<double>(count) / divisor;
  return cell.str();
}

}  // namespace

std::string csv_field(std::string const& field) {
  // A field without a comma, quote, CR or LF is kept as is. Otherwise it is quoted with each inner
  // quote doubled: say "hi", x becomes "say ""hi"", x".
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

template <class U>
std::ostream& sweep_tables<U>::write(std::ostream& os, sweep<U> const& s, cell_scale const& scale,
                                     char const* separator) {
  require_sizes(s.points().size(), 1, "write_sweep_table");
  std::vector<std::string> lines;
  // The first header cell names the scale when cells are divided, else "Type".
  std::string const header = scale.divides() ? scale.name() : "Type";
  auto const& columns = s.columns();
  for (auto const& point : s.points()) {
    // Taken once per size; a throwing bound (e.g. per_n_log2_n at size 0) stops the whole write
    // before any output.
    double const divisor = scale.divisor(point.size);
    std::ostringstream block;
    block.copyfmt(os);
    block << point.size << '\n';
    write_table_line(block, header, columns.begin(), columns.end() - 1, separator, columns.back());
    for (std::size_t r = 0; r < s.rows().size(); ++r) {
      std::vector<std::string> cells;
      // The row's counts at this size, in the order of the sweep's columns.
      for (U const count : point.rows[r].columns)
        cells.push_back(scaled_cell(os, count, scale, divisor));
      write_table_line(block, s.rows()[r], cells.begin(), cells.end() - 1, separator, cells.back());
    }
    lines.push_back(block.str());
  }
  // The blocks reach os only after every one is built, so a failure leaves no partial table.
  for (auto const& block : lines) os << block;
  return os.flush();
}

// The template's body lives in this file, so each count type listed by the macro is instantiated
// here.
#define COUNTERS_INSTANTIATE(U) template struct sweep_tables<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace detail

std::ostream& write_laws(std::ostream& os, sweep_data const& data, char const* separator) {
  detail::require_sizes(data.points.size(), 2, "write_laws");
  std::ostringstream text;
  text.copyfmt(os);
  for (auto const& l : data.laws)
    write_table_line(text, l.row, &l.column, &l.column + 1, separator, l.text);
  return os << text.str();
}

std::ostream& write_csv(std::ostream& os, sweep_data const& data) {
  detail::require_sizes(data.points.size(), 1, "write_csv");
  // Every name and context text is checked as UTF-8 before anything is written.
  detail::require_names(data, "write_csv");
  using detail::csv_field;
  std::string sizes;
  // Appended piece by piece: g++ 12 at -O3 mistakes a concatenation of a
  // literal and a temporary for overlapping copies.
  for (auto const& p : data.points) {
    // The sizes are joined by single spaces, e.g. sizes 8, 16, 32 give "8 16 32".
    if (!sizes.empty()) sizes += ' ';
    sizes += std::to_string(p.size);
  }
  run_context const& c = data.context;
  std::pair<char const*, std::string> const context[] = {
      {"schema", std::to_string(data.schema)},
      {"work", c.work},
      {"shape", c.shape},
      {"seed", std::to_string(c.seed)},
      {"sizes", sizes},
      {"repetitions", std::to_string(c.repetitions)},
      {"count_type", c.count_type},
      {"compiler", c.compiler},
      {"standard_library", c.standard_library},
      {"cpp_standard", c.cpp_standard},
      {"build_type", c.build_type},
      {"library_version", c.library_version},
  };
  std::ostringstream out;
  out << "n,row,source,column,count,min,max,text\n";
  // A context line fills only the column and text fields, e.g. ",,context,seed,,,,42".
  for (auto const& [name, value] : context)
    out << ",,context," << name << ",,,," << csv_field(value) << '\n';
  for (auto const& point : data.points)
    for (auto const& row : point.rows) {
      // The shared start "n,row," of every line for this row at this size.
      std::string const lead = std::to_string(point.size) + ',' + csv_field(row.name) + ',';
      for (std::size_t i = 0; i < row.columns.size(); ++i)
        out << lead << "group," << csv_field(data.columns.at(i)) << ',' << row.columns[i] << ','
            << row.columns_min.at(i) << ',' << row.columns_max.at(i) << ",\n";
      for (std::size_t k = 0; k < row.kinds.size(); ++k)
        out << lead << "kind," << csv_field(data.kinds.at(k)) << ',' << row.kinds[k] << ','
            << row.kinds_min.at(k) << ',' << row.kinds_max.at(k) << ",\n";
    }
  for (auto const& l : data.laws)
    out << ',' << csv_field(l.row) << ",law," << csv_field(l.column) << ",,,," << csv_field(l.text)
        << '\n';
  return os << out.str();
}

void write_csv(std::string const& path, sweep_data const& data) {
  // Checked here too, so an empty sweep is refused before replace_file is called.
  detail::require_sizes(data.points.size(), 1, "write_csv");
  detail::replace_file(path, "write_csv", [&data](std::ostream& out) { write_csv(out, data); });
}

}  // namespace counters
