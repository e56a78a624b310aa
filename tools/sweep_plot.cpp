/*
 * Reads a sweep's CSV into the lines to draw, and writes the gnuplot definitions that draw them.
 * read_sweep_csv pulls records one at a time through csv_records, checks the header and every
 * record, and gathers the "group" records into one series per (row, column). It then gives each
 * series the legend form of its "law" text from legend_law, and keeps only rows with a drawable
 * point, in the order they were first seen. write_definitions turns the result into gnuplot
 * variables, arrays and a data block, and every string goes through gnuplot_string.
 */
#include "sweep_plot.hpp"

#include "row_statistics.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace counters::plot {

namespace {

// The records of a CSV as write_csv writes them (RFC 4180: fields with a
// comma, a quote or a line break between double quotes, a quote doubled).
class csv_records {
 public:
  // Both in and name are held by reference and must outlive the reader; name opens every error
  // message.
  csv_records(std::istream& in, std::string const& name) : in_(in), name_(name) {}

  // The line the last record began on, from 1.
  std::size_t line() const noexcept { return first_line_; }

  // The line named is where the failing record began, so a fault inside a quoted field that spans
  // lines reports the field's first line.
  [[noreturn]] void fail(std::string const& what) const {
    throw csv_error(name_ + ": line " + std::to_string(first_line_) + ": " + what);
  }

  // Reads the next record into fields; false at the end of the input.
  bool next(std::vector<std::string>& fields) {
    fields.clear();
    // A record starts on the line after the last newline consumed, so line_ already points at it.
    first_line_ = line_;
    std::streambuf* const buffer = in_.rdbuf();
    if (buffer == nullptr) return false;
    using traits = std::char_traits<char>;
    // The record's byte count, with quotes and line breaks inside quoted fields, checked against
    // longest_record.
    std::size_t length = 0;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool was_quoted = false;  // the field was quoted and has ended
    // This is what separates a last record with no trailing newline from the end of the input:
    // "a,b" at the end still yields {"a", "b"}, while empty input yields false.
    bool any = false;         // something of this record was read
    for (;;) {
      int const c = buffer->sbumpc();
      if (traits::eq_int_type(c, traits::eof())) {
        if (in_.bad()) fail("cannot be read");
        if (quoted) fail("the file ends inside a quoted field");
        if (!any) return false;
        fields.push_back(std::move(field));
        return true;
      }
      any = true;
      if (++length > longest_record)
        fail("a line longer than " + std::to_string(longest_record) + " bytes: not a sweep's CSV");
      char const ch = traits::to_char_type(c);
      // Counted inside quoted fields too, so line numbers follow the file's physical lines.
      if (ch == '\n') ++line_;
      if (quoted) {
        if (ch != '"') {
          field += ch;
          continue;
        }
        // A peek decides between a doubled quote and a closing one: "a""b" yields a"b.
        if (traits::eq_int_type(buffer->sgetc(), traits::to_int_type('"'))) {
          buffer->sbumpc();
          field += '"';
          continue;
        }
        // After the closing quote only a comma or a line end may follow; was_quoted makes anything
        // else fail.
        quoted = false;
        was_quoted = true;
        continue;
      }
      if (ch == ',') {
        fields.push_back(std::move(field));
        field.clear();
        was_quoted = false;
      } else if (ch == '\n') {
        fields.push_back(std::move(field));
        return true;
      } else if (ch == '\r' && traits::eq_int_type(buffer->sgetc(), traits::to_int_type('\n'))) {
        continue;  // the \n ends the record
      } else if (was_quoted) {
        fail("text after the closing quote of a field");
      } else if (ch == '"' && field.empty()) {
        quoted = true;
      } else {
        field += ch;
      }
    }
  }

 private:
  std::istream& in_;
  std::string const& name_;
  std::size_t line_ = 1;
  std::size_t first_line_ = 1;
};

// Succeeds only when all of text is the number: "12" passes, while "", "12x", "+12" and any value
// out of range fail, and so does "-1" for an unsigned Number.
template <class Number>
bool parse_whole(std::string const& text, Number& value) {
  auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The classic locale and max_digits10 digits give the same text under any global locale, and it
// reads back as the same double: 0.1 is written 0.10000000000000001.
std::string number_text(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(std::numeric_limits<double>::max_digits10);
  out << value;
  return out.str();
}

}  // namespace

// "too few points" gives no law in the legend. Otherwise the text is cut at the earliest tail
// found, and a tail that is absent leaves the end as it is: "n log n, within 5% (…)" becomes "n
// log n".
std::string legend_law(std::string const& text) {
  auto const starts = [&text](std::string_view lead) {
    return text.compare(0, lead.size(), lead) == 0;
  };
  if (starts("too few points")) return "";
  if (starts("no law fits")) return "no law fits";
  // The formula, or the band or the growth: what comes before the range
  // and the ratios.
  std::size_t end = text.size();
  for (char const* tail : {", exact for", ", within", " for n ≥", " ("})
    end = std::min(end, text.find(tail));
  return text.substr(0, end);
}

sweep_plot read_sweep_csv(std::istream& in, std::string const& name) {
  csv_records records(in, name);
  std::vector<std::string> fields;
  std::vector<std::string> const header{"n",     "row", "source", "column",
                                        "count", "min", "max",    "text"};
  // The header must match exactly, field by field and in order.
  if (!records.next(fields)) throw csv_error(name + ": empty: not a sweep's CSV");
  if (fields != header)
    records.fail("not a sweep's CSV: the header is not n,row,source,column,count,min,max,text");

  sweep_plot plot;
  std::vector<series> all;
  // Repeated records for one (row, column) add points to the same series; rows and columns keep
  // their first-seen order.
  std::map<std::pair<std::string, std::string>, std::size_t>
      index;  // (row, column) to its place in all
  std::vector<std::string> rows;
  std::vector<std::string> columns;
  std::vector<std::pair<std::pair<std::string, std::string>, std::string>> laws;

  auto const require_utf8 = [&records](std::string const& text, char const* what) {
    if (detail::invalid_utf8_at(text) != std::string::npos)
      records.fail(std::string("the ") + what + " " + detail::quoted_bytes(text) + " is not UTF-8");
  };
  while (records.next(fields)) {
    if (fields.size() != header.size())
      records.fail("expected 8 fields, found " + std::to_string(fields.size()));
    std::string const& source = fields[2];
    // Context records with other column names are skipped, as are records from other sources; a
    // later work or shape replaces an earlier one.
    if (source == "context") {
      if (fields[3] == "work") {
        require_utf8(fields[7], "work");
        plot.work = fields[7];
      } else if (fields[3] == "shape") {
        require_utf8(fields[7], "shape");
        plot.shape = fields[7];
      }
    } else if (source == "group") {
      std::uint64_t n = 0;
      if (!parse_whole(fields[0], n))
        records.fail("the size " + detail::quoted_bytes(fields[0]) + " is not a whole number");
      // The median, least and greatest: whole numbers of 0 or more, the
      // median between the others, as every writer makes them.
      std::int64_t figures[3] = {0, 0, 0};
      char const* const figure_names[] = {"count", "least", "greatest"};
      for (std::size_t f = 0; f < 3; ++f) {
        if (!parse_whole(fields[4 + f], figures[f]))
          records.fail(std::string("the ") + figure_names[f] + " " +
                       detail::quoted_bytes(fields[4 + f]) + " is not a whole number");
        if (figures[f] < 0)
          records.fail(std::string("the ") + figure_names[f] + " " + fields[4 + f] +
                       " is below 0: a count is a number of operations");
      }
      std::int64_t const count = figures[0];
      if (!detail::spread_holds(figures[1], count, figures[2]))
        records.fail("the count " + fields[4] + " is not between the least " + fields[5] +
                     " and the greatest " + fields[6]);
      require_utf8(fields[1], "row name");
      require_utf8(fields[3], "column name");
      auto const key = std::make_pair(fields[1], fields[3]);
      auto found = index.find(key);
      if (found == index.end()) {
        if (std::find(rows.begin(), rows.end(), fields[1]) == rows.end()) rows.push_back(fields[1]);
        auto column = std::find(columns.begin(), columns.end(), fields[3]);
        if (column == columns.end()) column = columns.insert(columns.end(), fields[3]);
        series line;
        line.row = fields[1];
        line.column = fields[3];
        // The style is the column's place among all columns, from 1, so one column keeps its style
        // in every row: with columns a then b, every b line gets style 2.
        line.style = static_cast<std::size_t>(column - columns.begin()) + 1;
        found = index.emplace(key, all.size()).first;
        all.push_back(std::move(line));
      }
      // A zero size or count cannot sit on log-log axes, so it adds no point, and a series can end
      // with none. A count of 300 at n 100 gives the point (100, 3).
      if (n > 0 && count > 0)
        all[found->second].per_element.emplace_back(
            n, static_cast<double>(count) / static_cast<double>(n));
    } else if (source == "law") {
      require_utf8(fields[1], "row name");
      require_utf8(fields[3], "column name");
      require_utf8(fields[7], "law");
      laws.push_back({{fields[1], fields[3]}, fields[7]});
    }
  }

  // Laws are joined only after every record is read, so a law may come before its groups. A law
  // with no matching series is dropped, and a later law for the same key replaces an earlier one.
  for (auto const& [key, text] : laws) {
    auto const found = index.find(key);
    if (found != index.end()) all[found->second].law = legend_law(text);
  }
  // Each series is moved out exactly once, under its own row. This leaves plot.lines grouped by
  // row in plot.rows' order, and write_definitions counts lines on that grouping.
  for (auto const& row : rows) {
    bool drawn = false;
    for (auto& line : all)
      if (line.row == row && !line.per_element.empty()) {
        plot.lines.push_back(std::move(line));
        drawn = true;
      }
    if (drawn) plot.rows.push_back(row);
  }
  if (plot.lines.empty()) throw csv_error(name + ": holds no count above 0 to draw");
  return plot;
}

// "it's" becomes 'it' . "\047" . 's', and empty text becomes ''. Bytes from 0x80 up stay inside
// the single quotes, so UTF-8 passes through unchanged.
std::string gnuplot_string(std::string_view text) {
  // Between single quotes gnuplot takes every byte as it is; the quote
  // itself and the control characters (line breaks among them) are joined
  // in as octal escapes between double quotes, which hold nothing else (a
  // backquote there would run a command).
  std::string expression;
  std::string run;
  bool in_run = false;
  auto const join = [&expression](std::string const& piece) {
    if (!expression.empty()) expression += " . ";
    expression += piece;
  };
  auto const close_run = [&] {
    if (in_run) join("'" + run + "'");
    run.clear();
    in_run = false;
  };
  for (char const c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte == 0)
      throw std::invalid_argument("gnuplot_string: a NUL byte cannot be handed to gnuplot");
    if (byte < 0x20 || byte == 0x7F || c == '\'') {
      close_run();
      char escape[8];
      escape[0] = '"';
      escape[1] = '\\';
      // The three octal digits hold the byte's top 2, middle 3 and low 3 bits, so a newline (10)
      // becomes \012.
      escape[2] = static_cast<char>('0' + (byte >> 6));
      escape[3] = static_cast<char>('0' + ((byte >> 3) & 7));
      escape[4] = static_cast<char>('0' + (byte & 7));
      escape[5] = '"';
      join(std::string(escape, 6));
      continue;
    }
    in_run = true;
    run += c;
  }
  close_run();
  return expression.empty() ? "''" : expression;
}

void write_definitions(std::ostream& os, sweep_plot const& plot, plot_outputs const& outputs) {
  // For a plot from read_sweep_csv at least one point exists and every value is above 0, so both
  // bounds end up finite and above 0.
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0;
  for (auto const& line : plot.lines)
    for (auto const& point : line.per_element) {
      lowest = std::min(lowest, point.second);
      highest = std::max(highest, point.second);
    }
  std::string title = plot.work;
  // Work "sort" and shape "random" give "sort, on random inputs"; a shape with no work gives "on
  // random inputs".
  if (!plot.shape.empty()) title += (title.empty() ? "on " : ", on ") + plot.shape + " inputs";

  // The text is built under the classic locale and written once, so no number takes a grouping
  // separator from the caller's stream.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "counters_png = " << gnuplot_string(outputs.png) << '\n'
      << "counters_svg = " << gnuplot_string(outputs.svg) << '\n'
      << "counters_title = " << gnuplot_string(title)
      << '\n'
      // Room below, so that a flat line does not run along the border, and
      // above for the key.
      << "counters_ymin = " << number_text(lowest / 1.5) << '\n'
      << "counters_ymax = " << number_text(highest * 20) << '\n'
      << "counters_rows = " << plot.rows.size() << '\n'
      << "array counters_row_names[" << plot.rows.size() << "]\n"
      << "array counters_first[" << plot.rows.size() << "]\n"
      << "array counters_last[" << plot.rows.size() << "]\n";
  // Gives each row a range of lines counted from 1: rows A with two lines and B with one give A 1
  // to 2 and B 3 to 3.
  std::size_t line = 0;
  for (std::size_t r = 0; r < plot.rows.size(); ++r) {
    out << "counters_row_names[" << r + 1 << "] = " << gnuplot_string(plot.rows[r]) << '\n'
        << "counters_first[" << r + 1 << "] = " << line + 1 << '\n';
    while (line < plot.lines.size() && plot.lines[line].row == plot.rows[r]) ++line;
    out << "counters_last[" << r + 1 << "] = " << line << '\n';
  }
  out << "counters_lines = " << plot.lines.size() << '\n'
      << "array counters_titles[" << plot.lines.size() << "]\n"
      << "array counters_styles[" << plot.lines.size() << "]\n";
  for (std::size_t k = 0; k < plot.lines.size(); ++k) {
    auto const& l = plot.lines[k];
    // The legend shows the column alone, or "column: law" when a law survived legend_law.
    out << "counters_titles[" << k + 1
        << "] = " << gnuplot_string(l.law.empty() ? l.column : l.column + ": " + l.law) << '\n'
        << "counters_styles[" << k + 1 << "] = " << l.style << '\n';
  }
  // The points of line k are block k - 1 (blocks part at two empty lines).
  out << "$counters_points << EOD\n";
  for (std::size_t k = 0; k < plot.lines.size(); ++k) {
    // The block's own last newline plus these two make the two empty lines between blocks.
    if (k > 0) out << "\n\n";
    for (auto const& [n, value] : plot.lines[k].per_element)
      out << n << ' ' << number_text(value) << '\n';
  }
  out << "EOD\n";
  os << out.str();
}

}  // namespace counters::plot
