// The page of a study: one HTML file with its style, script and pictures
// inside, so that it opens from disk with no network. Names reach it only
// as escaped text and attribute values; the script reads the tables, never
// a name written into its own text.

#include <counters/study_report.hpp>

#include "study_page_css.hpp"
#include "study_page_js.hpp"
#include "study_view.hpp"

#include "replace_file.hpp"
#include <counters/shapes.hpp>
#include <counters/sweep.hpp>
#include <counters/worst_case_report.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

namespace {

using detail::escape_markup;

bool all_zero(detail::column_view const& view) {
  for (auto const& shape : view.series)
    for (auto const& series : shape)
      for (std::int64_t const count : series.medians)
        if (count != 0) return false;
  return true;
}

std::string number_cell(std::int64_t median, std::int64_t least, std::int64_t greatest,
                        std::size_t repetitions, bool least_of_row = false) {
  std::string cell = "<td class=\"number";
  if (least_of_row) cell += " least";
  cell += "\" data-sort=\"" + std::to_string(median) + "\"";
  if (least != greatest)
    cell += " title=\"from " + std::to_string(least) + " to " + std::to_string(greatest) +
            " over " + std::to_string(repetitions) + " repetitions\"";
  return cell + ">" + std::to_string(median) + "</td>";
}

// A law as HTML: escaped, and kept whole between its terms and clauses,
// where a line may break.
std::string law_markup(std::string const& law) {
  std::string text;
  for (std::string const& piece : detail::law_pieces(law)) {
    if (!text.empty()) text += ' ';
    for (char const c : escape_markup(piece))
      text += c == ' ' ? std::string("&#160;") : std::string(1, c);
  }
  return text;
}

// The wide table of one column on one shape: sizes down, works across, then
// the curves and the ratios; under it each work's law on a line of its own.
void write_wide(std::ostream& out, study_data const& data, detail::column_view const& view,
                std::size_t s) {
  out << "<div class=\"wide\"><div class=\"scroll\"><table class=\"wide sortable\" data-shape=\""
      << escape_markup(data.shapes[s]) << "\">\n<caption>" << escape_markup(view.column) << ", "
      << escape_markup(data.shapes[s])
      << " inputs</caption>\n<thead><tr><th data-type=\"number\">n</th>";
  for (auto const& work : data.works)
    out << "<th data-type=\"number\">" << escape_markup(work) << "</th>";
  for (reference const& curve : view.curves)
    out << "<th data-type=\"number\" class=\"curve\">" << escape_markup(curve.name()) << "</th>";
  if (view.ratio)
    for (auto const& work : data.works)
      out << "<th data-type=\"number\" class=\"ratio\">" << escape_markup(work) << "<br>/ "
          << escape_markup(view.ratio->name()) << "</th>";
  out << "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < data.sizes.size(); ++i) {
    std::uint64_t const n = data.sizes[i];
    out << "<tr><td class=\"number\" data-sort=\"" << n << "\">" << n << "</td>";
    for (auto const& series : view.series[s])
      out << number_cell(series.medians[i], series.least[i], series.greatest[i], view.repetitions);
    for (reference const& curve : view.curves) {
      std::string const value = detail::curve_text(curve, n);
      out << "<td class=\"number\" data-sort=\"" << curve(n) << "\">" << value << "</td>";
    }
    if (view.ratio)
      for (auto const& series : view.series[s]) {
        std::string const ratio = detail::ratio_text(series.medians[i], (*view.ratio)(n));
        out << "<td class=\"number\" data-sort=\"" << (ratio == "-" ? "" : ratio) << "\">" << ratio
            << "</td>";
      }
    out << "</tr>\n";
  }
  out << "</tbody>\n</table></div>\n<ul class=\"laws\">\n";
  for (std::size_t w = 0; w < data.works.size(); ++w) {
    std::string const& law = view.series[s][w].law;
    out << "<li><span class=\"work\">" << escape_markup(data.works[w]) << "</span> "
        << (law.empty() ? "-" : law_markup(law)) << "</li>\n";
  }
  out << "</ul></div>\n";
}

// The answer first: each column's medians at the largest size, a table per
// shape with the works down and the columns across, the least of each
// column marked; never in "Sum", which adds unlike operations.
void write_findings(std::ostream& out, study_data const& data,
                    std::vector<detail::column_view> const& views,
                    std::vector<std::string> const& empty) {
  std::size_t const last = data.sizes.size() - 1;
  out << "<section id=\"findings\">\n<h2>At n = " << data.sizes[last] << "</h2>\n";
  if (!empty.empty())
    out << "<p class=\"note\">Every work counted 0 at every size and on every shape in "
        << escape_markup(detail::listed(empty)) << ".</p>\n";
  if (views.empty()) {
    out << "</section>\n";
    return;
  }
  out << "<p class=\"note\">The median of every column at the largest size; in each column the least is "
         "marked, but for "
      << sum_column << ", which adds operations of unlike kinds.</p>\n<div class=\"tables\">\n";
  for (std::size_t s = 0; s < data.shapes.size(); ++s) {
    out << "<div class=\"scroll\"><table class=\"findings sortable\" data-shape=\""
        << escape_markup(data.shapes[s]) << "\">\n<caption>" << escape_markup(data.shapes[s])
        << " inputs</caption>\n<thead><tr><th class=\"text\">work</th>";
    for (auto const& view : views)
      out << "<th data-type=\"number\"" << (view.column == sum_column ? " class=\"sum\"" : "")
          << ">" << escape_markup(view.column) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (std::size_t w = 0; w < data.works.size(); ++w) {
      out << "<tr><td class=\"text\">" << escape_markup(data.works[w]) << "</td>";
      for (auto const& view : views) {
        auto const& all = view.series[s];
        auto const [least, greatest] = std::minmax_element(
            all.begin(), all.end(),
            [last](auto const& a, auto const& b) { return a.medians[last] < b.medians[last]; });
        bool const marked = view.column != sum_column &&
                            least->medians[last] != greatest->medians[last] &&
                            all[w].medians[last] == least->medians[last];
        out << number_cell(all[w].medians[last], all[w].least[last], all[w].greatest[last],
                           view.repetitions, marked);
      }
      out << "</tr>\n";
    }
    out << "</tbody>\n</table></div>\n";
  }
  out << "</div>\n</section>\n";
}

// A line per work whose worst case was searched.
void write_worst_found(std::ostream& out, study_options const& options) {
  if (options.worst_found().empty()) return;
  out << "<section id=\"worst-found\">\n<h2>Worst found</h2>\n<ul class=\"worst\">\n";
  for (worst_case_results const& r : options.worst_found())
    out << "<li>" << escape_markup(worst_found_line(r)) << "</li>\n";
  out << "</ul>\n</section>\n";
}

// The input shape of a name that input_shape::name gives, if it is one.
std::optional<input_shape> shape_of(std::string const& name) {
  for (shape_info const& info : shapes())
    if (name == info.name) return info.shape;
  std::string const opening = "nearly_sorted_";
  if (name.size() > opening.size() + 1 && name.compare(0, opening.size(), opening) == 0 &&
      name.back() == '%') {
    std::string const percent = name.substr(opening.size(), name.size() - opening.size() - 1);
    char* end = nullptr;
    double const value = std::strtod(percent.c_str(), &end);
    if (end == percent.c_str() + percent.size() && value >= 0 && value <= 100)
      return nearly_sorted(value / 100);
  }
  return std::nullopt;
}

// A small picture of each shape's numbers at 32 elements; the study's own
// inputs by name.
void write_inputs(std::ostream& out, study_data const& data) {
  constexpr std::size_t n = 32;
  std::uint64_t const seed = data.sweeps.front().context.seed;
  out << "<section id=\"inputs\">\n<h2>Inputs</h2>\n<p class=\"note\">Every work runs on its own copy of the same "
         "input: for each shape, size and repetition the input is made once, and repetition r of a random shape "
         "uses the seed "
      << seed << " + r. The shapes at " << n << " elements:</p>\n<div class=\"shapes\">\n";
  for (auto const& name : data.shapes) {
    out << "<figure>";
    if (std::optional<input_shape> const shape = shape_of(name)) {
      std::vector<std::uint64_t> values;
      shape->generate(n, seed, [&values](std::uint64_t v) { values.push_back(v); });
      out << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"shape\" width=\"" << 5 * n + 2
          << "\" height=\"82\" role=\"img\" aria-label=\"" << escape_markup(name) << "\">";
      out << "<rect x=\"0.5\" y=\"0.5\" width=\"" << 5 * n + 1
          << "\" height=\"81\" fill=\"#ffffff\" stroke=\"#d9d9e0\"/>";
      for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint64_t const height = 4 + 76 * values[i] / (n - 1);
        out << "<rect x=\"" << 1 + 5 * i << "\" y=\"" << 81 - height << "\" width=\"4\" height=\""
            << height << "\" fill=\"#1f77b4\"/>";
      }
      out << "</svg><figcaption>" << escape_markup(name)
          << (shape->random() ? " (changes with the seed)" : "") << "</figcaption>";
    } else {
      out << "<figcaption>" << escape_markup(name)
          << ": the study's own inputs, made by its generator</figcaption>";
    }
    out << "</figure>\n";
  }
  out << "</div>\n</section>\n";
}

void write_context(std::ostream& out, study_data const& data) {
  run_context const& c = data.sweeps.front().context;
  std::string sizes;
  // Appended piece by piece: g++ 12 at -O3 mistakes a concatenation of a
  // literal and a temporary for overlapping copies.
  for (std::uint64_t const n : data.sizes) {
    if (!sizes.empty()) sizes += ' ';
    sizes += std::to_string(n);
  }
  std::pair<char const*, std::string> const fields[] = {
      {"works", detail::listed(data.works)},
      {"shapes", detail::listed(data.shapes)},
      {"sizes", sizes},
      {"repetitions", std::to_string(c.repetitions)},
      {"seed", std::to_string(c.seed)},
      {"count type", c.count_type},
      {"compiler", c.compiler},
      {"standard library", c.standard_library},
      {"C++ standard", c.cpp_standard},
      {"build", c.build_type},
      {"library version", c.library_version},
  };
  out << "<section id=\"context\">\n<h2>How it was measured</h2>\n<table class=\"context\">\n<tbody>\n";
  for (auto const& [name, value] : fields)
    out << "<tr><th class=\"text\">" << name << "</th><td class=\"text\">" << escape_markup(value)
        << "</td></tr>\n";
  out << "</tbody>\n</table>\n</section>\n";
}

void write_laws_table(std::ostream& out, study_data const& data,
                      std::vector<detail::column_view> const& views) {
  out << "<section id=\"laws\">\n<h2>Laws</h2>\n<p class=\"note\">The law of every work's medians on every shape, "
         "row "
      << escape_markup(views.front().row)
      << ".</p>\n<div class=\"scroll\"><table class=\"laws sortable\">\n<thead><tr><th class=\"text\">column</th>"
         "<th class=\"text\">work</th><th class=\"text\">shape</th><th class=\"text\">law</th></tr></thead>\n"
         "<tbody>\n";
  for (auto const& view : views)
    for (std::size_t w = 0; w < data.works.size(); ++w)
      for (std::size_t s = 0; s < data.shapes.size(); ++s)
        out << "<tr><td class=\"text\">" << escape_markup(view.column) << "</td><td class=\"text\">"
            << escape_markup(data.works[w]) << "</td><td class=\"text\">"
            << escape_markup(data.shapes[s]) << "</td><td class=\"text\">"
            << law_markup(view.series[s][w].law) << "</td></tr>\n";
  out << "</tbody>\n</table></div>\n</section>\n";
}

// The column the page opens with: the options' focus, else the first
// column with a ratio reference, else the first with a curve; none where
// that column counted nothing.
// REQUIRES: a focus set is one of the columns (else std::out_of_range).
std::optional<std::size_t> focus_of(std::vector<detail::column_view> const& views,
                                    std::vector<std::string> const& columns,
                                    study_options const& options) {
  auto const at = [&](std::string const& column) -> std::optional<std::size_t> {
    for (std::size_t c = 0; c < views.size(); ++c)
      if (views[c].column == column) return c;
    return std::nullopt;
  };
  if (!options.focus().empty()) {
    if (std::find(columns.begin(), columns.end(), options.focus()) == columns.end())
      throw std::out_of_range("write_page: there is no column \"" + options.focus() +
                              "\" to open with; the columns are " + detail::listed(columns));
    return at(options.focus());
  }
  for (auto const& view : views)
    if (view.ratio) return at(view.column);
  for (auto const& view : views)
    if (!view.curves.empty()) return at(view.column);
  return std::nullopt;
}

// A column's plot and its tables; the column the page opens with first
// shows its counts divided by its reference, on a linear axis.
void write_column(std::ostream& out, study_data const& data, detail::column_view const& view,
                  std::size_t c, bool focus, study_options const& options) {
  out << "<section class=\"column" << (focus ? " focus" : "") << "\" id=\"column-" << c
      << "\">\n<h2>" << escape_markup(view.column) << "</h2>\n";
  if (focus) {
    std::string const by = view.ratio             ? escape_markup(view.ratio->name())
                           : !view.curves.empty() ? escape_markup(view.curves.front().name())
                                                  : escape_markup(data.works.front()) + "'s count";
    out << "<p class=\"note\">Each work's " << escape_markup(view.column) << " divided by " << by
        << " at every size: below 1 is less. The counts themselves are plotted below.</p>\n"
        << detail::ratio_plot_svg(data, view, false);
  }
  out << detail::plot_svg(data, view, options.log_log(), false) << "<div class=\"tables\">\n";
  for (std::size_t s = 0; s < data.shapes.size(); ++s) write_wide(out, data, view, s);
  out << "</div>\n</section>\n";
}

std::string page(study_data const& data, study_options const& options) {
  detail::require_row(data, options.row(), "write_page");
  for (worst_case_results const& r : options.worst_found())
    if (std::find(data.works.begin(), data.works.end(), r.work) == data.works.end())
      throw std::out_of_range("write_page: the study has no work \"" + r.work +
                              "\" to give the worst case found for; its works are " +
                              detail::listed(data.works));
  // Columns where every work counted nothing are named once, not drawn.
  std::vector<std::string> const& columns = data.sweeps.front().columns;
  std::vector<detail::column_view> views;
  std::vector<std::string> empty;
  for (auto const& column : columns) {
    detail::column_view view = detail::view_column(data, column, options, "write_page");
    if (all_zero(view))
      empty.push_back(column);
    else
      views.push_back(std::move(view));
  }
  std::optional<std::size_t> const focus = focus_of(views, columns, options);
  // The focus first, everywhere.
  if (focus)
    std::rotate(views.begin(), views.begin() + static_cast<std::ptrdiff_t>(*focus),
                views.begin() + static_cast<std::ptrdiff_t>(*focus) + 1);

  std::string const title =
      data.title.empty() ? "Study of " + detail::listed(data.works) : data.title;
  std::size_t const repetitions = data.sweeps.front().context.repetitions;
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
      << escape_markup(title) << "</title>\n<style>\n"
      << detail::study_page_css << "</style>\n</head>\n<body>\n<header>\n<h1>"
      << escape_markup(title) << "</h1>\n<p class=\"lede\">"
      << escape_markup(detail::listed(data.works)) << ", each on its own copy of the "
      << "same " << escape_markup(detail::listed(data.shapes)) << " inputs of " << data.sizes.size()
      << (data.sizes.size() == 1 ? " size" : " sizes") << " from " << data.sizes.front() << " to "
      << data.sizes.back() << ", " << repetitions
      << (repetitions == 1 ? " repetition" : " repetitions")
      << " each. Every figure is the median over the repetitions of the row "
      << escape_markup(options.row())
      << "; hover a cell for its spread.</p>\n</header>\n<nav><ul>\n";
  auto const link = [&](std::size_t c) {
    out << "<li><a href=\"#column-" << c << "\">" << escape_markup(views[c].column)
        << "</a></li>\n";
  };
  if (focus) link(0);
  out << "<li><a href=\"#findings\">At n = " << data.sizes.back() << "</a></li>\n";
  for (std::size_t c = focus ? 1 : 0; c < views.size(); ++c) link(c);
  if (!options.worst_found().empty()) out << "<li><a href=\"#worst-found\">Worst found</a></li>\n";
  if (!views.empty()) out << "<li><a href=\"#laws\">Laws</a></li>\n";
  out << "<li><a href=\"#inputs\">Inputs</a></li>\n"
      << "<li><a href=\"#context\">How it was measured</a></li>\n</ul></nav>\n";
  if (focus) write_column(out, data, views[0], 0, true, options);
  write_findings(out, data, views, empty);
  write_worst_found(out, options);
  for (std::size_t c = focus ? 1 : 0; c < views.size(); ++c)
    write_column(out, data, views[c], c, false, options);
  if (!views.empty()) write_laws_table(out, data, views);
  write_inputs(out, data);
  write_context(out, data);
  out << "<script>\n" << detail::study_page_js << "</script>\n</body>\n</html>\n";
  return out.str();
}

}  // namespace

std::ostream& write_page(std::ostream& os, study_data const& data, study_options const& options) {
  return os << page(data, options);
}

void write_page(std::string const& path, study_data const& data, study_options const& options) {
  std::string const html = page(data, options);
  detail::replace_file(path, "write_page", [&html](std::ostream& out) { out << html; });
}

}  // namespace counters
