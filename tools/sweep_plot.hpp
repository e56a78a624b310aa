#ifndef COUNTERS_TOOLS_SWEEP_PLOT_HPP
#define COUNTERS_TOOLS_SWEEP_PLOT_HPP

// What counters-plot draws, and how it hands it to gnuplot. The names in a
// sweep's CSV are the user's (rows, columns, the work): gnuplot gets them
// only as string values in its own quoting, and the counts only as numbers
// this program formats, so that no text from the file is ever read as a
// command by gnuplot or a shell.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace counters::plot {

// One line of a panel: a column of a row, its operations per element at the
// sizes where it counted something (a log axis has no place for 0).
struct series {
  std::string row;
  std::string column;
  std::string law;        // the law's formula, "no law fits", or empty
  std::size_t style = 0;  // the column's place among all columns, from 1: its colour in every panel
  std::vector<std::pair<std::uint64_t, double>> per_element;
};

struct sweep_plot {
  std::string work;  // the context's work and shape, for the title
  std::string shape;
  std::vector<std::string>
      rows;                   // the panels: rows with something to draw, in the order of the file
  std::vector<series> lines;  // grouped by row, in the order of rows
};

// A file that is not a sweep's CSV as write_csv writes it; the message opens
// with the file's name and the line.
class csv_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest line (record) read, so that a file without line ends cannot
// take all memory: far more than any name or law needs.
inline constexpr std::size_t longest_record = std::size_t{1} << 20;

// Reads a sweep's CSV; name says where it came from, in messages.
// Throws csv_error for text that is not such a CSV: another header, a line
// with another number of fields or cut short inside quotes, a size or count
// that is not a whole number, a name that is not UTF-8, a record longer than
// longest_record, nothing to draw.
sweep_plot read_sweep_csv(std::istream& in, std::string const& name);

// text as a gnuplot expression whose value is text, byte for byte: quoted
// between single quotes, where gnuplot substitutes nothing (no backquoted
// command, no macro), with the characters that cannot stand there (the
// quote, control characters) joined in as double-quoted octal escapes.
// Contains no line break.
// REQUIRES: text holds no NUL byte (else std::invalid_argument).
std::string gnuplot_string(std::string_view text);

// Where gnuplot writes the two pictures.
struct plot_outputs {
  std::string png;
  std::string svg;
};

// Writes the gnuplot commands that define what plot_sweep.gp draws: the
// outputs, the title, the range, the names, the styles and the points.
void write_definitions(std::ostream& os, sweep_plot const& plot, plot_outputs const& outputs);

// The legend of a law as write_csv gives its text: the formula alone ("n
// log2 n - n + 1" of "n log2 n - n + 1, exact for n ≥ 2"), the band or the
// growth without its range and ratios ("between n log2 n and n^2"), "no law
// fits", or nothing for too few points.
std::string legend_law(std::string const& text);

}  // namespace counters::plot

#endif  // COUNTERS_TOOLS_SWEEP_PLOT_HPP
