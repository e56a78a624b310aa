// The plot of one column of a study, written as SVG by hand: no plotting
// program runs, so no name ever reaches a command line or a script, and
// every name is escaped as SVG text.

#include <counters/study_report.hpp>

#include "study_view.hpp"
#include "utf8.hpp"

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

// How an axis runs: linear from 0, linear over the data's own range (where
// the differences between values near each other show), or logarithmic.
enum class scale { from_zero, fitted, logarithmic };

// One axis over the data's range: linear from 0, linear over the range, or
// logarithmic over whole decades.
class axis {
 public:
  // least_positive: the least value above 0 (a logarithmic axis shows no
  // other); least and greatest: of every value.
  axis(double least_positive, double least, double greatest, scale how)
      : log_(how == scale::logarithmic) {
    if (log_) {
      // The data's range and a little room, ticks at the decades within
      // (and at 2 and 5 of each where fewer than three decades show).
      low_ = std::log10(least_positive);
      high_ = std::log10(std::max(greatest, least_positive));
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
    } else if (how == scale::from_zero) {
      double const top = std::max(greatest, least_positive);
      double const step = tick_step(top / 5);
      high_ = std::ceil(top / step) * step;
      for (double t = 0; t <= high_ + step / 2; t += step) ticks_.push_back(t);
    } else {
      // Whole steps just beyond the data; a range of one value gets room
      // of a tenth of it each way.
      double span = greatest - least;
      if (!(span > 1e-9 * std::max(1.0, std::fabs(greatest)))) {
        span = std::max(0.2 * std::fabs(greatest), 0.2);
        least -= span / 2;
        greatest += span / 2;
      }
      double const step = tick_step(span / 5);
      double const first = std::floor(least / step);
      double const last = std::ceil(greatest / step);
      low_ = first * step;
      high_ = last * step;
      for (double k = first; k <= last + 0.5; ++k) ticks_.push_back(k * step);
    }
  }

  // Where v lies, from 0 (the least) to 1 (the greatest).
  double place(double v) const {
    if (log_) return (std::log10(v) - low_) / (high_ - low_);
    return (v - low_) / (high_ - low_);
  }
  // Whether v can be drawn on this axis.
  bool shows(double v) const { return !log_ || v > 0; }
  std::vector<double> const& ticks() const noexcept { return ticks_; }

 private:
  // 1, 2 or 5 times a power of ten, the least not below rough.
  static double tick_step(double rough) {
    double const decade = std::pow(10.0, std::floor(std::log10(rough)));
    double step = decade;
    for (double const m : {2.0, 5.0, 10.0})
      if (step < rough) step = m * decade;
    return step;
  }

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

// One line of a plot: a work on a shape (its colour, marker and stroke), or
// a reference curve (grey, long dashes, no markers).
struct plot_line {
  std::string name;        // its title and legend entry, as given
  bool reference = false;  // a reference curve rather than a work
  std::size_t work = 0;    // the work's place: its colour
  std::size_t shape = 0;   // the shape's place: its marker and stroke
  std::string work_name;   // what the line's data attributes name
  std::string shape_name;
  std::vector<std::pair<double, double>> points;  // (n, value)
  // The earlier line whose points these are, if any, and how many such
  // lines lie under this one: its markers are drawn that far aside.
  std::optional<std::size_t> same_as;
  std::size_t beneath = 0;
};

// What a plot shows, before anything is placed.
struct plot_content {
  std::string heading;   // the title, wrapped to as many lines as it takes
  std::string subtitle;  // the row, the repetitions, the shapes, the axes
  std::string y_label;
  scale x_scale = scale::from_zero;
  scale y_scale = scale::from_zero;
  std::vector<plot_line> lines;
  // What the legend says of a line on top of another: "same counts as".
  std::string same = "same counts as";
  // The picture's classes: "plot", and "plot ratio" for counts divided by
  // a reference.
  std::string classes = "plot";
};

// Whether two lines have the same values at the same sizes (two values
// without a place count as the same).
bool same_points(plot_line const& a, plot_line const& b) {
  return std::equal(
      a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
      [](auto const& p, auto const& q) {
        return p.first == q.first &&
               (p.second == q.second || (!std::isfinite(p.second) && !std::isfinite(q.second)));
      });
}

// Marks every work's line that lies exactly on an earlier one: the legend
// says whose, and its markers are drawn beside the others', so that no line
// hides another.
void mark_same_points(std::vector<plot_line>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].reference) continue;
    for (std::size_t j = 0; j < i; ++j)
      if (!lines[j].reference && same_points(lines[i], lines[j])) {
        if (!lines[i].same_as) lines[i].same_as = j;
        ++lines[i].beneath;
      }
  }
}

// Where everything of a plot goes: axes fitted to its points, the plot's
// box below the title lines, the legend below the box.
class plot_frame {
 public:
  // The title's lines are wrapped from the heading with its control
  // characters as pictures: a line break within a name is the name's own.
  explicit plot_frame(plot_content const& content)
      : title_lines_(detail::wrapped(detail::visible_controls(content.heading), title_characters)),
        x_axis_(fitted(content, true)),
        y_axis_(fitted(content, false)) {
    top_ = 28 + line_height * static_cast<double>(title_lines_.size()) + 22;
    bottom_ = top_ + plot_height;
    height_ = bottom_ + 56 + legend_line * static_cast<double>(content.lines.size()) + 8;
  }

  std::vector<std::string> const& title_lines() const noexcept { return title_lines_; }
  axis const& x_axis() const noexcept { return x_axis_; }
  axis const& y_axis() const noexcept { return y_axis_; }
  double top() const noexcept { return top_; }
  double bottom() const noexcept { return bottom_; }
  double height() const noexcept { return height_; }
  double x(double n) const { return left + plot_width * x_axis_.place(n); }
  double y(double v) const { return bottom_ - plot_height * y_axis_.place(v); }
  // Whether a point has a place: a finite value each axis can show.
  bool shows(double n, double v) const {
    return std::isfinite(v) && x_axis_.shows(n) && y_axis_.shows(v);
  }

 private:
  // The axis of n (along) or of the values, over every line's points.
  static axis fitted(plot_content const& content, bool along) {
    double least_positive = std::numeric_limits<double>::infinity();
    double least = std::numeric_limits<double>::infinity();
    double greatest = 0;
    bool any = false;
    for (plot_line const& l : content.lines)
      for (auto const& [n, v] : l.points) {
        if (!std::isfinite(v)) continue;
        double const t = along ? n : v;
        if (t > 0) least_positive = std::min(least_positive, t);
        least = std::min(least, t);
        greatest = any ? std::max(greatest, t) : t;
        any = true;
      }
    if (!std::isfinite(least_positive)) least_positive = 1;
    if (!any) least = greatest = 1;
    return axis(least_positive, least, greatest, along ? content.x_scale : content.y_scale);
  }

  std::vector<std::string> title_lines_;
  axis x_axis_;
  axis y_axis_;
  double top_ = 0;
  double bottom_ = 0;
  double height_ = 0;
};

// The document's opening: the picture's size and label, its background,
// the title lines and the subtitle.
std::string opening(plot_content const& content, plot_frame const& frame, bool document) {
  using detail::escape_markup;
  std::string const label = escape_markup(content.heading + "; " + content.subtitle);
  std::string svg;
  if (document) svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"" + content.classes + "\" width=\"" +
         number(width) + "\" height=\"" + number(frame.height()) + "\" viewBox=\"0 0 " +
         number(width) + " " + number(frame.height()) + "\" role=\"img\" aria-label=\"" + label +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + label + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  auto const& lines = frame.title_lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    svg += "<text class=\"title\" x=\"" + number(width / 2) + "\" y=\"" +
           number(24 + line_height * static_cast<double>(i)) +
           "\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" +
           escape_markup(lines[i]) + "</text>\n";
  svg += "<text class=\"subtitle\" x=\"" + number(width / 2) + "\" y=\"" +
         number(frame.top() - 14) + "\" text-anchor=\"middle\" fill=\"#444444\">" +
         escape_markup(content.subtitle) + "</text>\n";
  return svg;
}

// The grid, the ticks and their labels, the box and the axes' names.
std::string axes_of(plot_content const& content, plot_frame const& frame) {
  double const top = frame.top();
  double const bottom = frame.bottom();
  std::string svg = "<g class=\"axes\" stroke=\"#dddddd\">\n";
  for (double const t : frame.x_axis().ticks()) {
    if (!frame.x_axis().shows(t)) continue;
    std::string const x = number(frame.x(t));
    svg += "<line x1=\"" + x + "\" y1=\"" + number(top) + "\" x2=\"" + x + "\" y2=\"" +
           number(bottom) + "\"/>\n";
    svg += "<text x=\"" + x + "\" y=\"" + number(bottom + 16) +
           "\" text-anchor=\"middle\" stroke=\"none\">" + tick_label(t) + "</text>\n";
  }
  for (double const t : frame.y_axis().ticks()) {
    if (!frame.y_axis().shows(t)) continue;
    std::string const y = number(frame.y(t));
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + plot_width) +
           "\" y2=\"" + y + "\"/>\n";
    svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(frame.y(t) + 4) +
           "\" text-anchor=\"end\" stroke=\"none\">" + tick_label(t) + "</text>\n";
  }
  svg += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" +
         number(plot_width) + "\" height=\"" + number(plot_height) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  svg += "<text x=\"" + number(left + plot_width / 2) + "\" y=\"" + number(bottom + 36) +
         "\" text-anchor=\"middle\" stroke=\"none\">n</text>\n";
  svg += "<text transform=\"translate(" + number(18) + " " + number(top + plot_height / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" stroke=\"none\">" +
         detail::escape_markup(content.y_label) + "</text>\n";
  return svg + "</g>\n";
}

// The lines, each with its title, then the legend, an entry per line; a
// line and its legend entry share a number (data-line), by which the page
// highlights the line whose entry is hovered.
std::string lines_of(plot_content const& content, plot_frame const& frame) {
  using detail::escape_markup;
  auto const points_of = [&](plot_line const& l) {
    std::string text;
    for (auto const& [n, v] : l.points) {
      if (!frame.shows(n, v)) continue;
      if (!text.empty()) text += ' ';
      text += number(frame.x(n)) + "," + number(frame.y(v));
    }
    return text;
  };
  double legend_y = frame.bottom() + 60;
  std::string legend;
  std::string svg = "<g class=\"lines\" fill=\"none\" stroke-width=\"1.8\">\n";
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    plot_line const& l = content.lines[i];
    std::string const name = escape_markup(l.name);
    std::string const y = number(legend_y);
    std::string const line = " data-line=\"" + std::to_string(i) + "\"";
    legend += "<g class=\"entry\"" + line + ">";
    if (l.reference) {
      svg += "<g class=\"line\"" + line + "><title>" + name +
             "</title>\n<polyline class=\"reference\" data-reference=\"" + name + "\" stroke=\"" +
             curve_colour + "\" stroke-width=\"2.2\" stroke-dasharray=\"7 4\" points=\"" +
             points_of(l) + "\"/>\n</g>\n";
      legend += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + 28) +
                "\" y2=\"" + y + "\" stroke=\"" + curve_colour +
                "\" stroke-width=\"2.2\" stroke-dasharray=\"7 4\"/><text x=\"" + number(left + 36) +
                "\" y=\"" + number(legend_y + 4) + "\">" + name + " (reference)</text>";
    } else {
      char const* colour = palette[l.work % std::size(palette)];
      // A line on top of another is dashed, so that the one beneath shows
      // between its dashes, and its markers stand aside.
      std::string const dash =
          l.same_as ? std::string(" stroke-dasharray=\"6 6\"") : dash_of(l.shape);
      double const aside = 6 * static_cast<double>(l.beneath);
      std::string const same = l.same_as ? " (" + content.same + " " +
                                               escape_markup(content.lines[*l.same_as].name) + ")"
                                         : "";
      svg += "<g class=\"line\"" + line + "><title>" + name + same + "</title>\n";
      svg += "<polyline class=\"work\" data-work=\"" + escape_markup(l.work_name) +
             "\" data-shape=\"" + escape_markup(l.shape_name) + "\"" +
             (l.same_as ? " data-same-as=\"" + std::to_string(*l.same_as) + "\"" : "") +
             " stroke=\"" + colour + "\"" + dash + " points=\"" + points_of(l) + "\"/>\n";
      for (auto const& [n, v] : l.points)
        if (frame.shows(n, v)) svg += marker(l.shape, frame.x(n) + aside, frame.y(v), colour);
      svg += "</g>\n";
      legend += "<line x1=\"" + number(left) + "\" y1=\"" + y + "\" x2=\"" + number(left + 28) +
                "\" y2=\"" + y + "\" stroke=\"" + colour + "\" stroke-width=\"1.8\"" + dash + "/>" +
                marker(l.shape, left + 14, legend_y, colour) + "<text x=\"" + number(left + 36) +
                "\" y=\"" + number(legend_y + 4) + "\">" + name + same + "</text>";
    }
    legend += "</g>\n";
    legend_y += legend_line;
  }
  return svg + "</g>\n<g class=\"legend\">\n" + legend + "</g>\n";
}

std::string drawn(plot_content content, bool document) {
  mark_same_points(content.lines);
  plot_frame const frame(content);
  return opening(content, frame, document) + axes_of(content, frame) + lines_of(content, frame) +
         "</svg>\n";
}

// What every plot of a column says under its title: the row, the
// repetitions, the shapes.
std::string measured(study_data const& data, detail::column_view const& view) {
  return "row " + view.row + ", median of " + std::to_string(view.repetitions) +
         (view.repetitions == 1 ? " repetition; " : " repetitions; ") +
         detail::listed(data.shapes) + " inputs";
}

// A line per work and shape, work by work, the value at size i of work w
// on shape s being value(w, s, i).
template <class Value>
void add_work_lines(plot_content& content, study_data const& data, Value const& value) {
  for (std::size_t w = 0; w < data.works.size(); ++w)
    for (std::size_t s = 0; s < data.shapes.size(); ++s) {
      plot_line l;
      l.name = data.works[w] + ", " + data.shapes[s];
      l.work = w;
      l.shape = s;
      l.work_name = data.works[w];
      l.shape_name = data.shapes[s];
      for (std::size_t i = 0; i < data.sizes.size(); ++i)
        l.points.emplace_back(static_cast<double>(data.sizes[i]), value(w, s, i));
      content.lines.push_back(std::move(l));
    }
}

// The counts of one column: a line per work and shape, then the column's
// curves.
plot_content counts_plot(study_data const& data, detail::column_view const& view, bool log_log) {
  plot_content content;
  content.heading = view.column + ": " + detail::listed(data.works);
  content.subtitle = measured(data, view);
  if (log_log) content.subtitle += "; logarithmic axes";
  content.y_label = view.column;
  content.x_scale = content.y_scale = log_log ? scale::logarithmic : scale::from_zero;
  add_work_lines(content, data, [&view](std::size_t w, std::size_t s, std::size_t i) {
    return static_cast<double>(view.series[s][w].medians[i]);
  });
  for (reference const& curve : view.curves) {
    plot_line l;
    l.name = curve.name();
    l.reference = true;
    for (std::uint64_t const n : data.sizes)
      l.points.emplace_back(static_cast<double>(n), curve(n));
    content.lines.push_back(std::move(l));
  }
  return content;
}

// The counts of one column divided by the column's ratio reference (or its
// first curve, or else the first work's count on the same shape and size),
// on a linear axis fitted to the ratios, against n on a logarithmic one.
// Sizes where the divisor is 0 have no point.
plot_content ratio_plot(study_data const& data, detail::column_view const& view) {
  std::optional<reference> const divisor = view.ratio            ? view.ratio
                                           : view.curves.empty() ? std::nullopt
                                                                 : std::optional(view.curves[0]);
  std::string const of = divisor ? divisor->name() : data.works.front();
  plot_content content;
  content.heading = view.column + " / " + of + ": " + detail::listed(data.works);
  content.subtitle = measured(data, view) + "; " +
                     (divisor ? "1 is " + of : "1 is " + of + "'s count on the same input");
  content.y_label = view.column + " / " + of;
  content.x_scale = scale::logarithmic;
  content.y_scale = scale::fitted;
  content.classes = "plot ratio";
  if (!divisor) content.same = "same ratios as";
  auto const divided = [](double count, double by) {
    return by > 0 && std::isfinite(by) ? count / by : std::numeric_limits<double>::quiet_NaN();
  };
  add_work_lines(content, data, [&](std::size_t w, std::size_t s, std::size_t i) {
    double const by =
        divisor ? (*divisor)(data.sizes[i]) : static_cast<double>(view.series[s][0].medians[i]);
    return divided(static_cast<double>(view.series[s][w].medians[i]), by);
  });
  if (divisor) {
    plot_line l;
    l.name = divisor->name();
    l.reference = true;
    for (std::uint64_t const n : data.sizes)
      l.points.emplace_back(static_cast<double>(n), divided((*divisor)(n), (*divisor)(n)));
    content.lines.push_back(std::move(l));
  }
  return content;
}

}  // namespace

namespace detail {

std::string plot_svg(study_data const& data, column_view const& view, bool log_log, bool document) {
  return drawn(counts_plot(data, view, log_log), document);
}

std::string ratio_plot_svg(study_data const& data, column_view const& view, bool document) {
  return drawn(ratio_plot(data, view), document);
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

std::ostream& write_ratio_plot(std::ostream& os, study_data const& data, std::string const& column,
                               study_options const& options) {
  detail::column_view const view = detail::view_column(data, column, options, "write_ratio_plot");
  return os << detail::ratio_plot_svg(data, view, true);
}

void write_ratio_plot(std::string const& path, study_data const& data, std::string const& column,
                      study_options const& options) {
  detail::column_view const view = detail::view_column(data, column, options, "write_ratio_plot");
  std::string const svg = detail::ratio_plot_svg(data, view, true);
  detail::replace_file(path, "write_ratio_plot", [&svg](std::ostream& out) { out << svg; });
}

}  // namespace counters
