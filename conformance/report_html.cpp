// The report as one self-contained page.

#include "report.hpp"
#include "report_text.hpp"

#include "page_css.hpp"
#include "page_js.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace conformance {

using namespace detail;

std::string html(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Counted complexity of the standard algorithms</title>
<style>
)" << page_css << R"(</style>
</head>
<body>
<h1>Counted complexity of the standard algorithms</h1>
<ul>
)";
  for (library_run const& run : runs) out << "<li>" << escape_html(run_line(run.context)) << "</li>\n";
  out << "</ul>\n<table id=\"summary\"><thead><tr><th>Library</th><th>Algorithms</th><th>Checked against a "
         "count</th><th>Within</th><th>Exceeds</th><th>O() only</th><th>Not measured</th></tr></thead><tbody>\n";
  for (tallies const& t : summarize(runs))
    out << "<tr><td>" << escape_html(t.library) << "</td><td>" << t.algorithms << "</td><td>" << t.checked
        << "</td><td>" << t.within << "</td><td>" << t.exceeds << "</td><td>" << t.asymptotic << "</td><td>"
        << t.not_measured << "</td></tr>\n";
  out << "</tbody></table>\n<div id=\"controls\"><label>Verdict <select id=\"verdict-filter\"><option "
         "value=\"\">all</option>";
  for (char const* v : {within, exceeds, asymptotic_only, not_measured})
    out << "<option value=\"" << v << "\">" << v << "</option>";
  out << "</select></label><label>Library <select id=\"library-filter\"><option value=\"\">all</option>";
  for (library_run const& run : runs)
    out << "<option value=\"" << escape_html(library_label(run.context)) << "\">" << escape_html(library_label(run.context))
        << "</option>";
  out << "</select></label><span id=\"shown\"></span></div>\n"
         "<table id=\"results\"><thead><tr><th data-type=\"text\">Algorithm</th><th data-type=\"text\">Section</th>"
         "<th data-type=\"text\">Library</th><th data-type=\"text\">Verdict</th><th data-type=\"number\">Largest "
         "ratio</th><th data-type=\"text\">Checks</th><th data-type=\"text\">count / bound against n</th></tr>"
         "</thead><tbody>\n";
  for (std::string const& name : algorithm_names(runs)) {
    std::string const svg = plot_svg(runs, name);
    for (library_run const& run : runs) {
      std::string const verdict = algorithm_verdict(run, name);
      std::string const css = verdict == within            ? "within"
                              : verdict == exceeds         ? "exceeds"
                              : verdict == asymptotic_only ? "asymptotic"
                                                           : "unmeasured";
      double largest = -1;
      std::string section;
      std::ostringstream checks;
      for (finding const& f : run.findings) {
        if (f.algorithm != name) continue;
        section = f.section;
        if (f.result && f.status != asymptotic_only) largest = std::max(largest, f.result->worst_ratio);
        checks << "<li>" << escape_html(f.form) << " · " << escape_html(quantity_text(f)) << ", "
               << escape_html(bound_text(f)) << ": " << cell_text(run, f, markup{true}) << "</li>";
      }
      out << "<tr class=\"result verdict-" << css << "\" data-library=\"" << escape_html(library_label(run.context))
          << "\" data-verdict=\"" << verdict << "\"><td data-sort=\"" << escape_html(name) << "\"><code>"
          << escape_html(name) << "</code></td><td data-sort=\"" << escape_html(section) << "\">["
          << escape_html(section) << "]</td><td data-sort=\"" << escape_html(library_label(run.context)) << "\">"
          << escape_html(library_label(run.context)) << "</td><td data-sort=\"" << verdict << "\">" << verdict
          << "</td><td data-sort=\"" << (std::isinf(largest) ? 1e300 : largest) << "\">"
          << (largest < 0 ? "–" : ratio_text(largest)) << "</td><td data-sort=\"\"><ul class=\"checks\">"
          << checks.str() << "</ul></td><td data-sort=\"\">" << svg << "</td></tr>\n";
    }
  }
  out << R"(</tbody></table>
<p>Plot: per size, the largest count / bound over the algorithm's forms, quantities, shapes and element kinds
(dashed: the bound); lines )";
  for (std::size_t i = 0; i < runs.size(); ++i)
    out << (i ? ", " : "") << "<span style=\"color:" << library_colours[i % library_colour_count] << "\">"
        << escape_html(library_label(runs[i].context)) << "</span>";
  out << R"(. Algorithms with O() bounds only are plotted against the O() term.</p>
<script>
)" << page_js << R"(</script>
</body>
</html>
)";
  return out.str();
}

}  // namespace conformance
