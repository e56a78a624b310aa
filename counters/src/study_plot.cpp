// The plot of one column of a study, written as SVG by hand: no plotting
// program runs, so no name ever reaches a command line or a script, and
// every name is escaped as SVG text.

#include <counters/study_report.hpp>

#include "study_view.hpp"

#include "replace_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace counters {

namespace {

// The works' colours, far apart for most readers; the curves are grey.
constexpr char const* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                   "#8c564b", "#e377c2", "#17becf", "#bcbd22"};
constexpr char const* curve_colour = "#555555";
// The shapes' strokes: solid, dotted, dash-dotted, ... (the curves' long
// dashes are grey and thicker).
constexpr char const* shape_dashes[] = {"", "2 3", "9 3 2 3", "5 2", "1 2"};

std::string dash_of(std::size_t shape) {
  char const* dash = shape_dashes[shape % std::size(shape_dashes)];
  return *dash ? std::string(" stroke-dasharray=\"") + dash + "\"" : std::string();
}

constexpr double width = 760;
constexpr double left = 86;
constexpr double plot_width = 640;
constexpr double plot_height = 360;
constexpr double line_height = 19;
constexpr double legend_line = 18;
// Characters of the title per line at its size.
constexpr std::size_t title_characters = 84;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// An axis label: 950, 10k, 2.5M.
std::string tick_label(double v) {
  struct unit {
    double size;
    char const* suffix;
  };
  constexpr unit units[] = {{1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e4, "k"}};
  char text[32];
  for (unit const& u : units)
    if (std::fabs(v) >= u.size) {
      double const scaled = v / (u.size == 1e4 ? 1e3 : u.size);
      std::snprintf(text, sizeof text, "%.3g%s", scaled, u.suffix);
      return text;
    }
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// One axis: linear from 0, or logarithmic over whole decades.
class axis {
 public:
  axis(double least, double greatest, bool logarithmic) : log_(logarithmic) {
    if (log_) {
      // The data's range and a little room, ticks at the decades within
      // (and at 2 and 5 of each where fewer than three decades show).
      low_ = std::log10(least);
      high_ = std::log10(greatest);
      double const room = std::max(0.04 * (high_ - low_), 0.1);
      low_ -= room;
      high_ += room;
      auto const decades = [&](std::initializer_list<double> multiples) {
        ticks_.clear();
        for (double d = std::floor(low_); d <= high_; ++d)
          for (double const m : multiples) {
            double const t = m * std::pow(10.0, d);
            if (std::log10(t) >= low_ && std::log10(t) <= high_) ticks_.push_back(t);
          }
      };
      decades({1.0});
      if (ticks_.size() < 3) decades({1.0, 2.0, 5.0});
    } else {
      double const top = greatest > 0 ? greatest : 1;
      double const rough = top / 5;
      double const decade = std::pow(10.0, std::floor(std::log10(rough)));
      double step = decade;
      for (double const m : {2.0, 5.0, 10.0})
        if (step < rough) step = m * decade;
      high_ = std::ceil(top / step) * step;
      for (double t = 0; t <= high_ + step / 2; t += step) ticks_.push_back(t);
    }
  }

  // Where v lies, from 0 (the least) to 1 (the greatest).
  double place(double v) const {
    if (log_) return (std::log10(v) - low_) / (high_ - low_);
    return v / high_;
  }
  // Whether v can be drawn on this axis.
  bool shows(double v) const { return !log_ || v > 0; }
  std::vector<double> const& ticks() const noexcept { return ticks_; }

 private:
  bool log_;
  double low_ = 0;
  double high_ = 1;
  std::vector<double> ticks_;
};

// A marker per shape, centred on (x, y).
std::string marker(std::size_t shape, double x, double y, char const* colour) {
  double const r = 3.5;
  std::string const fill = std::string(" fill=\"") + colour + "\"";
  switch (shape % 5) {
    case 0:
      return "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(r) + "\"" +
             fill + "/>";
    case 1:
      return "<rect x=\"" + number(x - r) + "\" y=\"" + number(y - r) + "\" width=\"" +
             number(2 * r) + "\" height=\"" + number(2 * r) + "\"" + fill + "/>";
    case 2:
      return "<path d=\"M" + number(x) + " " + number(y - r - 1) + "L" + number(x + r + 0.5) + " " +
             number(y + r) + "L" + number(x - r - 0.5) + " " + number(y + r) + "Z\"" + fill + "/>";
    case 3:
      return "<path d=\"M" + number(x) + " " + number(y - r - 1) + "L" + number(x + r + 1) + " " +
             number(y) + "L" + number(x) + " " + number(y + r + 1) + "L" + number(x - r - 1) + " " +
             number(y) + "Z\"" + fill + "/>";
    default:
      return "<path d=\"M" + number(x) + " " + number(y + r + 1) + "L" + number(x + r + 0.5) + " " +
             number(y - r) + "L" + number(x - r - 0.5) + " " + number(y - r) + "Z\"" + fill + "/>";
  }
}

struct line {
  std::vector<std::pair<double, double>> points;  // (n, value)
};

}  // namespace

namespace detail {

std::string plot_svg(study_data const& data, column_view const& view, bool log_log, bool document) {
  using detail::escape_markup;
  std::size_t const shapes = data.shapes.size();
  std::size_t const works = data.works.size();

  // Every line's points: the works on each shape, then the curves.
  std::vector<line> lines;
  for (std::size_t w = 0; w < works; ++w)
    for (std::size_t s = 0; s < shapes; ++s) {
      line l;
      for (std::size_t i = 0; i < data.sizes.size(); ++i)
        l.points.emplace_back(static_cast<double>(data.sizes[i]),
                              static_cast<double>(view.series[s][w].medians[i]));
      lines.push_back(std::move(l));
    }
  for (reference const& curve : view.curves) {
    line l;
    for (std::uint64_t const n : data.sizes)
      l.points.emplace_back(static_cast<double>(n), curve(n));
    lines.push_back(std::move(l));
  }

  double least_n = std::numeric_limits<double>::infinity();
  double greatest_n = 0;
  double least_v = std::numeric_limits<double>::infinity();
  double greatest_v = 0;
  for (line const& l : lines)
    for (auto const& [n, v] : l.points) {
      if (!std::isfinite(v)) continue;
      if (n > 0) least_n = std::min(least_n, n);
      greatest_n = std::max(greatest_n, n);
      if (v > 0) least_v = std::min(least_v, v);
      greatest_v = std::max(greatest_v, v);
    }
  if (!std::isfinite(least_n)) least_n = 1;
  if (!std::isfinite(least_v)) least_v = 1;
  greatest_n = std::max(greatest_n, least_n);
  greatest_v = std::max(greatest_v, least_v);
  axis const x_axis(least_n, greatest_n, log_log);
  axis const y_axis(least_v, greatest_v, log_log);

  // The title names the column and the works, on as many lines as it takes.
  std::vector<std::string> const title_lines =
      wrapped(view.column + ": " + listed(data.works), title_characters);
  std::string subtitle = "row " + view.row + ", median of " + std::to_string(view.repetitions) +
                         (view.repetitions == 1 ? " repetition; " : " repetitions; ") +
                         listed(data.shapes) + " inputs";
  if (log_log) subtitle += "; logarithmic axes";

  double const top = 28 + line_height * static_cast<double>(title_lines.size()) + 22;
  double const bottom = top + plot_height;
  std::size_t const legend_entries = works * shapes + view.curves.size();
  double const height = bottom + 56 + legend_line * static_cast<double>(legend_entries) + 8;
  auto const x_of = [&](double n) { return left + plot_width * x_axis.place(n); };
  auto const y_of = [&](double v) { return bottom - plot_height * y_axis.place(v); };

  std::string const label =
      escape_markup(view.column + ": " + listed(data.works) + "; " + subtitle);
  std::string svg;
  if (document) svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" width=\"" + number(width) +
         "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
         number(height) + "\" role=\"img\" aria-label=\"" + label +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + label + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (std::size_t i = 0; i < title_lines.size(); ++i)
    svg += "<text class=\"title\" x=\"" + number(width / 2) + "\" y=\"" +
           number(24 + line_height * static_cast<double>(i)) +
           "\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" +
           escape_markup(title_lines[i]) + "</text>\n";
  svg += "<text class=\"subtitle\" x=\"" + number(width / 2) + "\" y=\"" + number(top - 14) +
         "\" text-anchor=\"middle\" fill=\"#444444\">" + escape_markup(subtitle) + "</text>\n";

  // Grid, ticks and axes.
  svg += "<g class=\"axes\" stroke=\"#dddddd\">\n";
  for (double const t : x_axis.ticks()) {
    if (!x_axis.shows(t)) continue;
    std::string const x = number(x_of(t));
    svg += "<line x1=\"" + x + "\" y1=\"" + number(top) + "\" x2=\"" + x + "\" y2=\"" +
           number(bottom) + "\"/>\n";
    svg += "<text x=\"" + x + "\" y=\"" + number(bottom + 16) +
           "\" text-anchor=\"middle\" stroke=\"none\">" + tick_label(t) + "</text>\n";
  }
  for (double const t : y_axis.ticks()) {
    if (!y_axis.shows(t)) continue;
    std::string const y = number(y_of(t));
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + plot_width) +
           "\" y2=\"" + y + "\"/>\n";
    svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(y_of(t) + 4) +
           "\" text-anchor=\"end\" stroke=\"none\">" + tick_label(t) + "</text>\n";
  }
  svg += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" +
         number(plot_width) + "\" height=\"" + number(plot_height) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  svg += "<text x=\"" + number(left + plot_width / 2) + "\" y=\"" + number(bottom + 36) +
         "\" text-anchor=\"middle\" stroke=\"none\">n</text>\n";
  svg += "<text transform=\"translate(" + number(18) + " " + number(top + plot_height / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" stroke=\"none\">" + escape_markup(view.column) +
         "</text>\n";
  svg += "</g>\n";

  // The lines, then the legend.
  auto const points_of = [&](line const& l) {
    std::string text;
    for (auto const& [n, v] : l.points) {
      if (!std::isfinite(v) || !x_axis.shows(n) || !y_axis.shows(v)) continue;
      if (!text.empty()) text += ' ';
      text += number(x_of(n)) + "," + number(y_of(v));
    }
    return text;
  };
  double legend_y = bottom + 60;
  std::string legend;
  svg += "<g class=\"lines\" fill=\"none\" stroke-width=\"1.8\">\n";
  for (std::size_t w = 0; w < works; ++w)
    for (std::size_t s = 0; s < shapes; ++s) {
      line const& l = lines[w * shapes + s];
      char const* colour = palette[w % std::size(palette)];
      std::string const name = escape_markup(data.works[w] + ", " + data.shapes[s]);
      svg += "<g><title>" + name + "</title>\n";
      svg += "<polyline class=\"work\" data-work=\"" + escape_markup(data.works[w]) +
             "\" data-shape=\"" + escape_markup(data.shapes[s]) + "\" stroke=\"" + colour + "\"" +
             dash_of(s) + " points=\"" + points_of(l) + "\"/>\n";
      for (auto const& [n, v] : l.points)
        if (std::isfinite(v) && x_axis.shows(n) && y_axis.shows(v))
          svg += marker(s, x_of(n), y_of(v), colour);
      svg += "</g>\n";
      std::string const y = number(legend_y);
      legend += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + 28) +
                "\" y2=\"" + y + "\" stroke=\"" + colour + "\" stroke-width=\"1.8\"" + dash_of(s) +
                "/>" + marker(s, left + 14, legend_y, colour) + "<text x=\"" + number(left + 36) +
                "\" y=\"" + number(legend_y + 4) + "\">" + name + "</text>\n";
      legend_y += legend_line;
    }
  for (std::size_t c = 0; c < view.curves.size(); ++c) {
    std::string const name = escape_markup(view.curves[c].name());
    svg += "<g><title>" + name + "</title>\n<polyline class=\"reference\" data-reference=\"" +
           name + "\" stroke=\"" + curve_colour +
           "\" stroke-width=\"2.2\" stroke-dasharray=\"7 4\" points=\"" +
           points_of(lines[works * shapes + c]) + "\"/>\n</g>\n";
    std::string const y = number(legend_y);
    legend += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + 28) +
              "\" y2=\"" + y + "\" stroke=\"" + curve_colour +
              "\" stroke-width=\"2.2\" stroke-dasharray=\"7 4\"/><text x=\"" + number(left + 36) +
              "\" y=\"" + number(legend_y + 4) + "\">" + name + " (reference)</text>\n";
    legend_y += legend_line;
  }
  svg += "</g>\n<g class=\"legend\">\n" + legend + "</g>\n</svg>\n";
  return svg;
}

}  // namespace detail

std::ostream& write_plot(std::ostream& os, study_data const& data, std::string const& column,
                         study_options const& options) {
  detail::column_view const view = detail::view_column(data, column, options, "write_plot");
  return os << detail::plot_svg(data, view, options.log_log(), true);
}

void write_plot(std::string const& path, study_data const& data, std::string const& column,
                study_options const& options) {
  detail::column_view const view = detail::view_column(data, column, options, "write_plot");
  std::string const svg = detail::plot_svg(data, view, options.log_log(), true);
  detail::replace_file(path, "write_plot", [&svg](std::ostream& out) { out << svg; });
}

}  // namespace counters
