// The report as one self-contained page: what was measured and how, the
// legend, the findings first (each with its explanation, whose fault, the
// method that found its input and its reproducer to download), what changed
// between versions, then every algorithm on every library with its plot.

#include "report.hpp"
#include "report_text.hpp"
#include "reproducer.hpp"
#include "search.hpp"
#include "versions.hpp"

#include "page_css.hpp"
#include "page_js.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace conformance {

using namespace detail;

namespace {

// A file as a data: address, every byte but the unreserved ones escaped, so
// that it can stand in an attribute and download as it is.
std::string data_address(std::string const& text) {
  static char const digits[] = "0123456789ABCDEF";
  std::string out = "data:text/plain;charset=utf-8,";
  for (char const ch : text) {
    auto const c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// "found by the exhaustive search (exhaustive permutations)".
std::string method_text(std::string const& label) {
  method const m = method_of(label);
  if (m == method::shapes) return "input shape " + label;
  std::string const name = to_string(m);
  if (label.compare(0, name.size(), name) == 0) return "found by " + label;
  return "found by " + name + " (" + label + ")";
}

std::size_t colour_of(std::vector<library_run> const& runs, library_run const& run) {
  return static_cast<std::size_t>(&run - runs.data());
}

void legend(std::ostream& out, std::vector<library_run> const& runs) {
  out << "<section id=\"legend\"><h2>How to read this page</h2><ul>"
         "<li>Each plot shows one library: per size n (log scale), the largest count / bound over the "
         "algorithm's forms, quantities, inputs and element kinds. The line in the library's colour is "
         "what it counted; the dotted black line marked <em>bound</em> is where the count equals the "
         "bound. Above it the count exceeds a count bound; for an order (O(), \"linear\", \"on average\") "
         "the ratio is against the order's term, and what is judged is how the counts grow.</li>"
         "<li>Libraries: ";
  for (library_run const& run : runs)
    out << (&run == runs.data() ? "" : ", ") << "<span class=\"swatch\" style=\"background:"
        << library_colours[colour_of(runs, run) % library_colour_count] << "\"></span>"
        << escape_html(library_label(run.context));
  out << ".</li><li>Verdicts: <span class=\"verdict-exceeds tag\">exceeds</span> a count over its bound "
         "(or counts growing faster than its order); <span class=\"verdict-within tag\">within</span>; "
         "<span class=\"verdict-unjudged tag\">not judged</span> where the counts of an order span too few "
         "sizes to tell how they grow; "
         "<span class=\"verdict-unmeasured tag\">not measured</span> where the library lacks the form. "
         "Whose fault: <em>the library's</em> where an implementation can stay within; <em>the wording's</em> "
         "where none can (the fewest any implementation needs on its worst input is over the bound); "
         "<em>a known issue</em> of the standard where one is cited.</li>"
         "<li>Commands run from the repository root (they name the program by its path there); a "
         "reproducer needs nothing but a compiler and the library it names: "
         "<code>g++ -std=c++20 file.cpp</code> or <code>clang++ -std=c++20 -stdlib=libc++ file.cpp</code>, then "
         "run it: it prints the count and the bound and exits 1 when the count is over.</li></ul></section>\n";
}

void findings(std::ostream& out, std::vector<library_run> const& runs) {
  out << "<section id=\"findings\"><h2>Findings</h2>\n";
  bool any = false;
  for (library_run const& run : runs)
    for (finding const& f : run.findings) {
      if (f.status != exceeds) continue;
      any = true;
      judgement const& r = *f.result;
      bool const growth_bound = f.kind == "order" || f.kind == "on average";
      std::string const library = library_label(run.context);
      out << "<article class=\"finding fault-"
          << (f.fault == known_issue_fault ? std::string("issue") : escape_html(f.fault))
          << "\" data-library=\"" << escape_html(library) << "\" data-algorithm=\""
          << escape_html(f.algorithm) << "\" data-fault=\"" << escape_html(f.fault)
          << "\"><h3><code>" << escape_html(f.algorithm) << "</code> on " << escape_html(library)
          << ", " << escape_html(f.form) << " form: " << escape_html(quantity_text(f))
          << "</h3>\n<p class=\"bound\">Bound: " << escape_html(bound_text(f)) << " ["
          << escape_html(f.section) << "]: “" << escape_html(f.wording) << "”";
      if (!f.note.empty()) out << " (" << escape_html(f.note) << ")";
      out << "</p>\n<p class=\"evidence\">";
      if (growth_bound) {
        out << "It " << escape_html(growth_text(*r.fastest, f.formula)) << "; "
            << escape_html(method_text(r.fastest->shape)) << ".";
      } else {
        point const& p = r.first_library ? *r.first_library : *r.first_exceeding;
        out << "At " << escape_html(where(p)) << " the count is " << number(p.count)
            << ", the bound " << number(p.bound) << "; " << escape_html(method_text(p.shape))
            << ". Over the bound at " << points_text(r.exceeding)
            << "; the largest count / bound is " << ratio_text(r.worst_ratio) << " ("
            << escape_html(where(r.worst)) << ", " << escape_html(method_text(r.worst.shape))
            << ").";
      }
      out << "</p>\n<p class=\"fault\"><strong>Whose fault: " << escape_html(fault_text(f))
          << "</strong></p>\n";
      if (!f.other_reading.empty())
        out << "<p class=\"reading\">Reading: " << escape_html(reading_text(f)) << "</p>\n";
      out << "<p class=\"reproduce\">";
      if (auto const repro = make_reproducer(run.context, f)) {
        out << "<a class=\"reproducer\" download=\"" << escape_html(repro->file) << "\" href=\""
            << data_address(repro->source) << "\">Download the reproducer "
            << escape_html(repro->file) << "</a>: <code>" << escape_html(repro->build) << "</code>";
      } else {
        out << "No reproducer: " << escape_html(no_reproducer_reason(f)) << ".";
      }
      if (!growth_bound) {
        point const& p = r.first_library ? *r.first_library : *r.first_exceeding;
        out << " Rerun with the program, from the repository root: <code>"
            << escape_html(reproduction(run.context, f, p)) << "</code>";
      }
      out << "</p></article>\n";
    }
  if (!any) out << "<p>None: every count stayed within its bound.</p>\n";
  out << "</section>\n";
}

void changes(std::ostream& out, std::vector<library_run> const& runs) {
  std::vector<version_change> const found = version_changes(runs);
  out << "<section id=\"changes\"><h2>What changed between versions</h2>\n";
  if (found.empty()) {
    out << "<p>Nothing: every check measured on two versions of a library has the same verdict and worst "
           "ratio on both"
        << (runs.size() < 2 ? " (one run only)" : "") << ".</p></section>\n";
    return;
  }
  out << "<table id=\"version-changes\"><thead><tr><th>From</th><th>To</th><th>Algorithm</th><th>Form</th>"
         "<th>Quantity</th><th>Verdict</th><th>Largest count / bound</th></tr></thead><tbody>\n";
  for (version_change const& c : found)
    out << "<tr><td>" << escape_html(c.from) << "</td><td>" << escape_html(c.to)
        << "</td><td><code>" << escape_html(c.algorithm) << "</code></td><td>"
        << escape_html(c.form) << "</td><td>"
        << escape_html(c.memory == "any" ? c.label : c.label + " (" + c.memory + ")") << "</td><td>"
        << escape_html(c.status_before) << " → " << escape_html(c.status_after) << "</td><td>"
        << ratio_text(c.ratio_before) << " → " << ratio_text(c.ratio_after) << "</td></tr>\n";
  out << "</tbody></table></section>\n";
}

}  // namespace

std::string html(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Counted complexity of the standard algorithms</title>\n<style>\n"
      << page_css
      << "</style>\n</head>\n<body>\n<h1>Counted complexity of the standard algorithms</h1>\n"
         "<p class=\"intro\">Every algorithm of <code>&lt;algorithm&gt;</code> and <code>&lt;numeric&gt;</code> "
         "whose complexity the standard states, counted on counted elements and on plain ints through counted "
         "function objects, over input shapes and the worst inputs a search found, against the bound the "
         "standard gives: counts judged count by count, orders by how the counts grow.</p>\n<ul class=\"runs\">\n";
  for (library_run const& run : runs)
    out << "<li>" << escape_html(run_line(run.context)) << "</li>\n";
  out << "</ul>\n";
  legend(out, runs);
  out << "<table id=\"summary\"><thead><tr><th>Library</th><th>Algorithms</th><th>Within every bound</th>"
         "<th>Exceeds, the library's fault</th><th>Exceeds, the wording's</th><th>Not judged</th><th>Not "
         "measured</th></tr></thead>"
         "<tbody>\n";
  for (tallies const& t : summarize(runs))
    out << "<tr><td>" << escape_html(t.library) << "</td><td>" << t.algorithms << "</td><td>"
        << t.within << "</td><td>" << t.library_faults << "</td><td>" << t.wording_faults
        << "</td><td>" << t.not_judged << "</td><td>" << t.not_measured << "</td></tr>\n";
  out << "</tbody></table>\n";
  findings(out, runs);
  changes(out, runs);
  out << "<section id=\"all\"><h2>Every algorithm on every library</h2>\n"
         "<div id=\"controls\"><label>Verdict <select id=\"verdict-filter\"><option value=\"\">all</option>";
  for (char const* v : {exceeds, not_judged, within, not_measured})
    out << "<option value=\"" << v << "\">" << v << "</option>";
  out << "</select></label><label>Library <select id=\"library-filter\"><option value=\"\">all</option>";
  for (library_run const& run : runs)
    out << "<option value=\"" << escape_html(library_label(run.context)) << "\">"
        << escape_html(library_label(run.context)) << "</option>";
  out << "</select></label><span id=\"shown\"></span></div>\n"
         "<table id=\"results\"><thead><tr><th data-type=\"text\">Algorithm</th><th data-type=\"text\">Section</th>"
         "<th data-type=\"text\">Library</th><th data-type=\"verdict\">Verdict</th><th data-type=\"number\">"
         "Largest ratio</th><th data-type=\"text\">Checks</th><th data-type=\"text\">count / bound against n</th>"
         "</tr></thead><tbody>\n";
  // Findings first: exceeds, then not judged, within, not measured, each in
  // the table's order.
  char const* const order[] = {exceeds, not_judged, within, not_measured};
  for (char const* shown : order)
    for (std::string const& name : algorithm_names(runs))
      for (library_run const& run : runs) {
        std::string const verdict = algorithm_verdict(run, name);
        if (verdict != shown) continue;
        std::string const css = verdict == within       ? "within"
                                : verdict == exceeds    ? "exceeds"
                                : verdict == not_judged ? "unjudged"
                                                        : "unmeasured";
        double largest = -1;
        std::string section;
        std::ostringstream checks;
        for (finding const& f : run.findings) {
          if (f.algorithm != name) continue;
          section = f.section;
          if (f.result) largest = std::max(largest, f.result->worst_ratio);
          checks << "<li>" << escape_html(f.form) << " · " << escape_html(quantity_text(f)) << ", "
                 << escape_html(bound_text(f)) << ": " << cell_text(run, f, markup{true})
                 << "</li>";
        }
        std::string const library = escape_html(library_label(run.context));
        out << "<tr class=\"result verdict-" << css << "\" data-library=\"" << library
            << "\" data-verdict=\"" << verdict << "\" data-algorithm=\"" << escape_html(name)
            << "\"><td data-sort=\"" << escape_html(name) << "\"><code>" << escape_html(name)
            << "</code></td><td data-sort=\"" << escape_html(section) << "\">["
            << escape_html(section) << "]</td><td data-sort=\"" << library << "\">" << library
            << "</td><td data-sort=\""
            << std::find(std::begin(order), std::end(order), verdict) - std::begin(order) << "\">"
            << verdict << "</td><td data-sort=\"" << (std::isinf(largest) ? 1e300 : largest)
            << "\">" << (largest < 0 ? "–" : ratio_text(largest))
            << "</td><td data-sort=\"\"><ul class=\"checks\">" << checks.str()
            << "</ul></td><td data-sort=\"\">" << plot_svg(run, name, colour_of(runs, run))
            << "</td></tr>\n";
      }
  out << "</tbody></table></section>\n<script>\n" << page_js << "</script>\n</body>\n</html>\n";
  return out.str();
}

}  // namespace conformance
