// The plot of one algorithm: count / bound against n, a line per library.

#include "report_text.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

namespace conformance::detail {

namespace {

// Per size, the largest ratio of an algorithm's findings on one library:
// those with a count bound, or the asymptotic ones when it has none.
std::map<std::uint64_t, double> plot_series(library_run const& run, std::string const& name,
                                            bool& counted) {
  std::map<std::uint64_t, double> series;
  counted = false;
  for (finding const& f : run.findings)
    if (f.algorithm == name && f.result && f.kind != "order" && f.kind != "on average")
      counted = true;
  for (finding const& f : run.findings) {
    if (f.algorithm != name || !f.result || f.alternative) continue;
    if (counted && (f.kind == "order" || f.kind == "on average")) continue;
    for (auto const& [n, r] : f.result->ratios) {
      auto [it, fresh] = series.emplace(n, r);
      if (!fresh) it->second = std::max(it->second, r);
    }
  }
  return series;
}

}  // namespace

char const* const library_colours[library_colour_count] = {"#1f6fb4", "#d9661f", "#2a9d4b",
                                                           "#9b3fb5", "#8c6d1f", "#c2185b"};

namespace {

// "1", "16", "1k", "16k": a size as an axis labels it.
std::string size_label(double n) {
  if (n >= 1024 && std::fmod(n, 1024) == 0) return number(n / 1024) + "k";
  return number(n);
}

}  // namespace

// One library's line against the bound: the library in its colour, solid;
// the bound black, dotted and labelled, unlike any library's line; both axes
// with ticks.
std::string plot_svg(library_run const& run, std::string const& name, std::size_t colour) {
  double const left = 34, width = 250, top = 10, height = 100, bottom = top + height;
  bool counted = false;
  std::map<std::uint64_t, double> const series = plot_series(run, name, counted);
  double largest_n = 2;
  double top_ratio = 1.25;
  for (auto const& [n, r] : series) {
    largest_n = std::max(largest_n, static_cast<double>(n));
    if (!std::isinf(r)) top_ratio = std::max(top_ratio, r);
  }
  bool const clipped = top_ratio > 4.0;
  top_ratio = std::min(top_ratio, 4.0);
  double const step = top_ratio <= 2 ? 0.5 : 1;
  top_ratio = std::ceil(top_ratio / step) * step;
  auto const x = [&](double n) {
    return left + width * std::log2(std::max(n, 1.0)) / std::log2(largest_n);
  };
  auto const y = [&](double r) { return top + height * (1 - std::min(r, top_ratio) / top_ratio); };
  std::string const library = library_label(run.context);
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  out << "<svg class=\"plot\" viewBox=\"0 0 300 140\" width=\"300\" height=\"140\" role=\"img\" "
         "xmlns=\"http://www.w3.org/2000/svg\"><title>"
      << escape_html(name) << " on " << escape_html(library) << ": count / bound against n"
      << (counted ? "" : " (against the order's term)") << "</title>";
  out << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << width << "\" height=\""
      << height << "\" fill=\"#fafafa\" stroke=\"#999\"/>";
  // The y axis: count / bound, ticks every step.
  for (double r = 0; r <= top_ratio + 1e-9; r += step) {
    out << "<line class=\"tick\" x1=\"" << left - 4 << "\" x2=\"" << left << "\" y1=\"" << y(r)
        << "\" y2=\"" << y(r) << "\" stroke=\"#999\"/><text class=\"tick-label y\" x=\"" << left - 6
        << "\" y=\"" << y(r) + 3 << "\" text-anchor=\"end\">"
        << (clipped && r + step > top_ratio ? "≥" : "") << number(r) << "</text>";
  }
  // The x axis: n on a log scale, ticks every two octaves and at the end.
  std::vector<double> ticks{1};
  double last_tick = 1;
  for (double n = 4; n <= largest_n; n *= 4) ticks.push_back(last_tick = n);
  if (last_tick * 2 <= largest_n) ticks.push_back(std::exp2(std::floor(std::log2(largest_n))));
  for (double n : ticks)
    out << "<line class=\"tick\" x1=\"" << x(n) << "\" x2=\"" << x(n) << "\" y1=\"" << bottom
        << "\" y2=\"" << bottom + 4 << "\" stroke=\"#999\"/><text class=\"tick-label x\" x=\""
        << x(n) << "\" y=\"" << bottom + 14 << "\" text-anchor=\"middle\">" << size_label(n)
        << "</text>";
  out << "<text class=\"axis-label\" x=\"" << left + width << "\" y=\"" << bottom + 27
      << "\" text-anchor=\"end\">n</text>";
  // The bound: count = bound.
  out << "<line class=\"bound\" x1=\"" << left << "\" x2=\"" << left + width << "\" y1=\"" << y(1)
      << "\" y2=\"" << y(1)
      << "\" stroke=\"#000\" stroke-width=\"1.2\" stroke-dasharray=\"1,3\" stroke-linecap=\"round\"/>"
      << "<text class=\"bound-label\" x=\"" << left + 4 << "\" y=\"" << y(1) - 3
      << "\">bound</text>";
  std::ostringstream points;
  points << std::fixed << std::setprecision(1);
  for (auto const& [n, r] : series)
    if (n >= 1) points << x(static_cast<double>(n)) << "," << y(r) << " ";
  out << "<polyline class=\"library\" fill=\"none\" stroke-width=\"1.8\" stroke=\""
      << library_colours[colour % library_colour_count] << "\" points=\"" << points.str()
      << "\"><title>" << escape_html(library) << "</title></polyline>";
  out << "</svg>";
  return out.str();
}

}  // namespace conformance::detail
