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
std::map<std::uint64_t, double> plot_series(library_run const& run, std::string const& name, bool& counted) {
  std::map<std::uint64_t, double> series;
  counted = false;
  for (finding const& f : run.findings)
    if (f.algorithm == name && f.result && f.status != asymptotic_only) counted = true;
  for (finding const& f : run.findings) {
    if (f.algorithm != name || !f.result) continue;
    if (counted && f.status == asymptotic_only) continue;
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

std::string plot_svg(std::vector<library_run> const& runs, std::string const& name) {
  double const left = 30, width = 200, top = 8, height = 56;
  double largest_n = 2;
  double top_ratio = 1.25;
  bool any_counted = false;
  std::vector<std::map<std::uint64_t, double>> series;
  for (library_run const& run : runs) {
    bool counted = false;
    series.push_back(plot_series(run, name, counted));
    any_counted = any_counted || counted;
    for (auto const& [n, r] : series.back()) {
      largest_n = std::max(largest_n, static_cast<double>(n));
      if (!std::isinf(r)) top_ratio = std::max(top_ratio, r);
    }
  }
  bool const clipped = top_ratio > 4.0;
  top_ratio = std::min(top_ratio, 4.0);
  auto const x = [&](double n) { return left + width * std::log2(n) / std::log2(largest_n); };
  auto const y = [&](double r) { return top + height * (1 - std::min(r, top_ratio) / top_ratio); };
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  out << "<svg class=\"plot\" viewBox=\"0 0 240 84\" width=\"240\" height=\"84\" role=\"img\" "
         "xmlns=\"http://www.w3.org/2000/svg\"><title>"
      << escape_html(name) << ": count / bound against n" << (any_counted ? "" : " (against the O() term)")
      << "</title>";
  out << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << width << "\" height=\"" << height
      << "\" fill=\"#fafafa\" stroke=\"#bbb\"/>";
  if (any_counted)
    out << "<line x1=\"" << left << "\" x2=\"" << left + width << "\" y1=\"" << y(1) << "\" y2=\"" << y(1)
        << "\" stroke=\"#c00\" stroke-dasharray=\"3,2\"/>";
  out << "<text x=\"" << left - 3 << "\" y=\"" << y(1) + 3 << "\" text-anchor=\"end\">1</text>";
  if (top_ratio >= 1.5)
    out << "<text x=\"" << left - 3 << "\" y=\"" << top + 7 << "\" text-anchor=\"end\">" << (clipped ? "≥" : "")
        << number(std::round(top_ratio * 10) / 10) << "</text>";
  out << "<text x=\"" << left - 3 << "\" y=\"" << y(0) + 3 << "\" text-anchor=\"end\">0</text>";
  out << "<text x=\"" << left << "\" y=\"78\">n = 1</text>";
  out << "<text x=\"" << left + width << "\" y=\"78\" text-anchor=\"end\">" << number(largest_n) << "</text>";
  for (std::size_t i = 0; i < series.size(); ++i) {
    std::ostringstream points;
    points << std::fixed << std::setprecision(1);
    for (auto const& [n, r] : series[i])
      if (n >= 1) points << x(static_cast<double>(n)) << "," << y(r) << " ";
    // Later libraries dashed, so that equal counts still show every line.
    out << "<polyline fill=\"none\" stroke-width=\"1.5\" stroke=\"" << library_colours[i % library_colour_count] << "\""
        << (i > 0 ? " stroke-dasharray=\"4,3\"" : "") << " points=\"" << points.str() << "\"><title>"
        << escape_html(library_label(runs[i].context)) << "</title></polyline>";
  }
  out << "</svg>";
  return out.str();
}

}  // namespace conformance::detail
