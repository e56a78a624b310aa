#ifndef COUNTERS_SRC_STUDY_VIEW_HPP
#define COUNTERS_SRC_STUDY_VIEW_HPP

// What every report of a study reads of one column: the series of each work
// on each shape, their laws, and the column's reference curves. Private to
// the compiled library.

#include <counters/reference.hpp>
#include <counters/study_data.hpp>
#include <counters/study_report.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace counters::detail {

struct work_series {
  std::vector<std::int64_t> medians;  // one per size
  std::vector<std::int64_t> least;
  std::vector<std::int64_t> greatest;
  std::string law;  // the law's text, empty for a study of one size
};

struct column_view {
  std::string column;
  std::string row;
  std::size_t repetitions = 0;
  // series[shape][work]
  std::vector<std::vector<work_series>> series;
  std::vector<reference> curves;
  std::optional<reference> ratio;
};

// REQUIRES: as write_wide_table (operation opens the messages).
column_view view_column(study_data const& data, std::string const& column,
                        study_options const& options, char const* operation);

// REQUIRES: the study is whole, its names UTF-8 (see sweep_names.hpp) and
// the row one of its rows (else std::invalid_argument or
// std::out_of_range).
void require_row(study_data const& data, std::string const& row, char const* operation);

// A curve's value at n as text: the integer where it is exact, else six
// significant digits.
std::string curve_text(reference const& curve, std::uint64_t n);
// count / divisor with three decimals, "-" where the divisor is 0.
std::string ratio_text(std::int64_t count, double divisor);

// Text made safe inside HTML or SVG, in content and in quoted attributes.
std::string escape_markup(std::string const& text);

// How many columns a text takes on a terminal: two for a wide character of
// East Asian scripts or an emoji, none for a combining mark, one for the
// rest (terminal_width).
std::size_t display_width(std::string const& text);

// The words of text in lines of at most width columns (a longer word
// alone on its line).
std::vector<std::string> wrapped(std::string const& text, std::size_t width);

// The pieces of a law that a line may break between: its terms and its
// clauses, each whole ("1.17 n log2 n", "- 1.225 log2 n,", "within 5% for
// n ≥ 4").
std::vector<std::string> law_pieces(std::string const& text);
// A law in lines of at most width columns, broken only between its pieces
// (a longer piece alone on its line).
std::vector<std::string> law_lines(std::string const& text, std::size_t width);

// "std::sort, std::stable_sort and std::nth_element".
std::string listed(std::vector<std::string> const& names);

// The plot of one column as SVG: a whole document (with its XML
// declaration), or an element to place inside an HTML page.
std::string plot_svg(study_data const& data, column_view const& view, bool log_log, bool document);
// The plot of one column's counts divided by its reference (see
// write_ratio_plot), as plot_svg writes it.
std::string ratio_plot_svg(study_data const& data, column_view const& view, bool document);

}  // namespace counters::detail

#endif  // COUNTERS_SRC_STUDY_VIEW_HPP
