#include "report.hpp"

#include <counters/detail/replace_file.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace conformance {

using nlohmann::json;

namespace {

// Infinite ratios (a count over a bound of 0) are written as null.
json ratio_json(double r) { return std::isinf(r) ? json(nullptr) : json(r); }
double ratio_from(json const& j) { return j.is_null() ? std::numeric_limits<double>::infinity() : j.get<double>(); }

json point_json(point const& p) {
  return {{"n", p.n},         {"shape", p.shape}, {"elements", p.elements},
          {"buffer", p.buffer}, {"count", p.count}, {"bound", p.bound}};
}

point point_from(json const& j) {
  point p;
  p.n = j.at("n").get<std::uint64_t>();
  p.shape = j.at("shape").get<std::string>();
  p.elements = j.at("elements").get<std::string>();
  p.buffer = j.at("buffer").get<bool>();
  p.count = j.at("count").get<double>();
  p.bound = j.at("bound").get<double>();
  return p;
}

json optional_point(std::optional<point> const& p) { return p ? point_json(*p) : json(nullptr); }
std::optional<point> optional_point_from(json const& j) {
  if (j.is_null()) return std::nullopt;
  return point_from(j);
}

json finding_json(finding const& f) {
  json j = {{"algorithm", f.algorithm}, {"section", f.section}, {"wording", f.wording}, {"note", f.note},
            {"form", f.form},           {"label", f.label},     {"counted", f.counted}, {"memory", f.memory},
            {"kind", f.kind},           {"formula", f.formula}, {"per_unit", f.per_unit},
            {"status", f.status},       {"reason", f.reason},   {"law", f.law},         {"law_exact", f.law_exact}};
  if (f.result) {
    json ratios = json::array();
    for (auto const& [n, r] : f.result->ratios) ratios.push_back({n, ratio_json(r)});
    j["worst_ratio"] = ratio_json(f.result->worst_ratio);
    j["worst"] = point_json(f.result->worst);
    j["first_exceeding"] = optional_point(f.result->first_exceeding);
    j["exceeding"] = f.result->exceeding;
    j["first_fewer"] = optional_point(f.result->first_fewer);
    j["ratios"] = std::move(ratios);
  }
  if (f.allocations)
    j["allocations"] = {{"nothrow_granted", f.allocations->nothrow_granted},
                        {"nothrow_refused", f.allocations->nothrow_refused},
                        {"throwing", f.allocations->throwing}};
  return j;
}

finding finding_from(json const& j) {
  finding f;
  f.algorithm = j.at("algorithm").get<std::string>();
  f.section = j.at("section").get<std::string>();
  f.wording = j.at("wording").get<std::string>();
  f.note = j.at("note").get<std::string>();
  f.form = j.at("form").get<std::string>();
  f.label = j.at("label").get<std::string>();
  f.counted = j.at("counted").get<std::string>();
  f.memory = j.at("memory").get<std::string>();
  f.kind = j.at("kind").get<std::string>();
  f.formula = j.at("formula").get<std::string>();
  f.per_unit = j.at("per_unit").get<double>();
  f.status = j.at("status").get<std::string>();
  f.reason = j.at("reason").get<std::string>();
  f.law = j.at("law").get<std::string>();
  f.law_exact = j.at("law_exact").get<bool>();
  if (j.contains("worst")) {
    judgement r;
    r.status = f.status;
    r.worst_ratio = ratio_from(j.at("worst_ratio"));
    r.worst = point_from(j.at("worst"));
    r.first_exceeding = optional_point_from(j.at("first_exceeding"));
    r.exceeding = j.at("exceeding").get<std::size_t>();
    r.first_fewer = optional_point_from(j.at("first_fewer"));
    for (json const& x : j.at("ratios")) r.ratios.emplace_back(x.at(0).get<std::uint64_t>(), ratio_from(x.at(1)));
    f.result = std::move(r);
  }
  if (j.contains("allocations")) {
    json const& a = j.at("allocations");
    f.allocations = allocation_counts{a.at("nothrow_granted").get<std::uint64_t>(),
                                      a.at("nothrow_refused").get<std::uint64_t>(),
                                      a.at("throwing").get<std::uint64_t>()};
  }
  return f;
}

json context_json(run_context const& c) {
  return {{"compiler", c.compiler},     {"library", c.library},       {"library_version", c.library_version},
          {"standard", c.standard},     {"cplusplus", c.cplusplus},   {"build_type", c.build_type},
          {"seed", c.seed},             {"sizes", c.sizes},           {"shapes", c.shapes},
          {"binary", c.binary},         {"seconds", c.seconds}};
}

run_context context_from(json const& j) {
  run_context c;
  c.compiler = j.at("compiler").get<std::string>();
  c.library = j.at("library").get<std::string>();
  c.library_version = j.at("library_version").get<std::string>();
  c.standard = j.at("standard").get<std::string>();
  c.cplusplus = j.at("cplusplus").get<long>();
  c.build_type = j.at("build_type").get<std::string>();
  c.seed = j.at("seed").get<std::uint64_t>();
  c.sizes = j.at("sizes").get<std::vector<std::uint64_t>>();
  c.shapes = j.at("shapes").get<std::vector<std::string>>();
  c.binary = j.at("binary").get<std::string>();
  c.seconds = j.at("seconds").get<double>();
  return c;
}

// Numbers as the reports print them.
std::string number(double x) {
  if (std::isinf(x)) return "∞";
  std::ostringstream out;
  if (x == std::floor(x) && std::fabs(x) < 1e15)
    out << static_cast<long long>(x);
  else
    out << std::fixed << std::setprecision(2) << x;
  return out.str();
}

// "1 point", "3 points"
std::string points_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

std::string ratio_text(double r) {
  if (std::isinf(r)) return "∞";
  std::ostringstream out;
  out << std::fixed << std::setprecision(3) << r;
  return out.str();
}

// "comparisons (without buffer)"
std::string quantity_text(finding const& f) {
  return f.memory == "any" ? f.label : f.label + " (" + f.memory + ")";
}

// "at most 3 × (N / 2)": the bound in counted units where they differ.
std::string bound_text(finding const& f) {
  std::string const kind = f.kind == "asymptotic" ? "O(" + f.formula + ")" : f.kind + " " + f.formula;
  if (f.per_unit == 3) return kind + " (counted as moves, 3 per swap)";
  return kind;
}

std::string where(point const& p) {
  return "n = " + std::to_string(p.n) + ", " + p.shape + ", " + p.elements + " elements" +
         (p.buffer ? "" : ", buffer refused");
}

// The findings of every run by (algorithm, form, label, memory), in table order.
using finding_key = std::tuple<std::string, std::string, std::string, std::string>;

finding_key key_of(finding const& f) { return {f.algorithm, f.form, f.label, f.memory}; }

std::vector<finding_key> keys_in_order(std::vector<library_run> const& runs) {
  std::vector<finding_key> keys;
  std::set<finding_key> seen;
  for (library_run const& run : runs)
    for (finding const& f : run.findings)
      if (seen.insert(key_of(f)).second) keys.push_back(key_of(f));
  return keys;
}

finding const* find_finding(library_run const& run, finding_key const& key) {
  for (finding const& f : run.findings)
    if (key_of(f) == key) return &f;
  return nullptr;
}

std::vector<std::string> algorithm_names(std::vector<library_run> const& runs) {
  std::vector<std::string> names;
  for (library_run const& run : runs)
    for (finding const& f : run.findings)
      if (std::find(names.begin(), names.end(), f.algorithm) == names.end()) names.push_back(f.algorithm);
  return names;
}

std::string escape_markdown(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string escape_html(std::string const& s) {
  std::string out;
  for (char c : s) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  return out;
}

// How a cell marks up its text: Markdown or HTML.
struct markup {
  bool html;
  std::string plain(std::string const& s) const { return html ? escape_html(s) : escape_markdown(s); }
  std::string code(std::string const& s) const {
    return html ? "<code>" + escape_html(s) + "</code>" : "`" + escape_markdown(s) + "`";
  }
  std::string strong(std::string const& s) const {
    return html ? "<strong>" + escape_html(s) + "</strong>" : "**" + escape_markdown(s) + "**";
  }
};

std::string cell_text(library_run const& run, finding const& f, markup const& m) {
  if (f.status == not_measured) return m.plain("not measured: " + f.reason);
  judgement const& r = *f.result;
  std::string text;
  if (f.status == exceeds) {
    point const& p = *r.first_exceeding;
    text = m.strong("exceeds") +
           m.plain(": " + where(p) + ": " + number(p.count) + " > " + number(p.bound) + "; over the bound at " +
                   points_text(r.exceeding) + ", largest ratio " + ratio_text(r.worst_ratio) + " (" +
                   where(r.worst) + "); reproduce: ") +
           m.code(reproduction(run.context, f, p));
  } else if (f.status == within) {
    text = m.plain("within, largest ratio " + ratio_text(r.worst_ratio));
  } else {
    text = m.plain("O() only, ratio " + ratio_text(r.worst_ratio) + " (" + where(r.worst) + ")");
  }
  std::string more;
  if (r.first_fewer)
    more += "; fewer than stated: " + number(r.first_fewer->count) + " < " + number(r.first_fewer->bound) +
            " at " + where(*r.first_fewer);
  // Only exact laws: a least-squares curve through floors and logs says
  // nothing a maintainer can use (the JSON keeps it).
  if (f.law_exact) more += "; law (" + r.worst.shape + ", " + r.worst.elements + "): " + f.law;
  if (f.allocations)
    more += "; buffer requests granted " + std::to_string(f.allocations->nothrow_granted) + ", refused " +
            std::to_string(f.allocations->nothrow_refused) + ", other allocations " +
            std::to_string(f.allocations->throwing);
  return text + m.plain(more);
}

std::string run_line(run_context const& c) {
  std::ostringstream out;
  out << c.library << " " << c.library_version << " with " << c.compiler << ", " << c.standard << " ("
      << c.cplusplus << "), " << c.build_type << " build, " << c.sizes.size() << " sizes from "
      << (c.sizes.empty() ? 0 : c.sizes.front()) << " to " << (c.sizes.empty() ? 0 : c.sizes.back())
      << ", shape seed " << c.seed << ", measured in " << std::fixed << std::setprecision(1) << c.seconds << " s";
  return out.str();
}

std::string summary_table(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << "| Library | Algorithms | Checked against a count | Within | Exceeds | O() only | Not measured |\n"
      << "|---|---|---|---|---|---|---|\n";
  for (tallies const& t : summarize(runs))
    out << "| " << t.library << " | " << t.algorithms << " | " << t.checked << " | " << t.within << " | "
        << t.exceeds << " | " << t.asymptotic << " | " << t.not_measured << " |\n";
  return out.str();
}

std::string exceeding_list(std::vector<library_run> const& runs) {
  std::ostringstream out;
  bool any = false;
  for (library_run const& run : runs)
    for (finding const& f : run.findings) {
      if (f.status != exceeds) continue;
      any = true;
      point const& p = *f.result->first_exceeding;
      out << "- **" << run.context.library << "**, `" << f.algorithm << "` (" << f.form << ", [" << f.section
          << "]), " << quantity_text(f) << ": " << bound_text(f) << "; at " << where(p) << " the count is "
          << number(p.count) << ", the bound " << number(p.bound) << " (over the bound at "
          << points_text(f.result->exceeding) << "; largest ratio " << ratio_text(f.result->worst_ratio) << ", at " << where(f.result->worst)
          << "). Reproduce:\n  `"
          << reproduction(run.context, f, p) << "`\n";
    }
  if (!any) out << "None: every count stayed within its bound.\n";
  return out.str();
}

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

constexpr char const* library_colours[] = {"#1f6fb4", "#d9661f", "#2a9d4b", "#9b3fb5"};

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
    out << "<polyline fill=\"none\" stroke-width=\"1.5\" stroke=\"" << library_colours[i % 4] << "\""
        << (i > 0 ? " stroke-dasharray=\"4,3\"" : "") << " points=\"" << points.str() << "\"><title>"
        << escape_html(runs[i].context.library) << "</title></polyline>";
  }
  out << "</svg>";
  return out.str();
}

}  // namespace

json to_json(library_run const& run) {
  json findings = json::array();
  for (finding const& f : run.findings) findings.push_back(finding_json(f));
  return {{"schema", schema_version}, {"context", context_json(run.context)}, {"findings", std::move(findings)}};
}

library_run run_from_json(json const& j) {
  try {
    if (j.at("schema").get<int>() != schema_version)
      throw std::invalid_argument("schema " + j.at("schema").dump() + " is not " + std::to_string(schema_version));
    library_run run;
    run.context = context_from(j.at("context"));
    for (json const& f : j.at("findings")) run.findings.push_back(finding_from(f));
    return run;
  } catch (json::exception const& e) {
    throw std::invalid_argument(std::string("not a conformance run: ") + e.what());
  }
}

std::vector<library_run> read_runs(std::filesystem::path const& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  try {
    json const j = json::parse(in);
    std::vector<library_run> runs;
    if (j.is_object() && j.contains("runs")) {
      if (j.at("schema").get<int>() != schema_version)
        throw std::invalid_argument("schema " + j.at("schema").dump() + " is not " + std::to_string(schema_version));
      for (json const& run : j.at("runs")) runs.push_back(run_from_json(run));
    } else {
      runs.push_back(run_from_json(j));
    }
    return runs;
  } catch (std::exception const& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

void write_run(std::filesystem::path const& file, library_run const& run) {
  counters::detail::replace_file(file, "write_run", [&](std::ostream& out) { out << to_json(run).dump(1) << "\n"; });
}

std::vector<tallies> summarize(std::vector<library_run> const& runs) {
  std::vector<tallies> result;
  std::vector<std::string> const names = algorithm_names(runs);
  for (library_run const& run : runs) {
    tallies t;
    t.library = run.context.library;
    for (std::string const& name : names) {
      ++t.algorithms;
      std::string const v = algorithm_verdict(run, name);
      if (v == within || v == exceeds) ++t.checked;
      if (v == within) ++t.within;
      if (v == exceeds) ++t.exceeds;
      if (v == asymptotic_only) ++t.asymptotic;
      if (v == not_measured) ++t.not_measured;
    }
    result.push_back(t);
  }
  return result;
}

std::string algorithm_verdict(library_run const& run, std::string const& name) {
  int best = 0;
  // Ranked: not measured < O() only < within < exceeds.
  for (finding const& f : run.findings) {
    if (f.algorithm != name) continue;
    int const rank = f.status == exceeds ? 3 : f.status == within ? 2 : f.status == asymptotic_only ? 1 : 0;
    best = std::max(best, rank);
  }
  char const* const names[] = {not_measured, asymptotic_only, within, exceeds};
  return names[best];
}

std::string reproduction(run_context const& context, finding const& f, point const& p) {
  std::string command = (context.binary.empty() ? std::string("conformance") : context.binary) + " --algorithm " +
                        f.algorithm + " --library " + context.library + " --form " + f.form + " --elements " +
                        p.elements + " --n " + std::to_string(p.n) + " --shape " + p.shape;
  if (!p.buffer) command += " --buffer off";
  return command;
}

std::string readme_section(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << summary_table(runs) << "\n" << exceeding_list(runs);
  return out.str();
}

std::string markdown(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << "# Counted complexity of the standard algorithms\n\n"
         "Every algorithm of `<algorithm>` and `<numeric>` whose complexity the standard states, "
         "counted on counted elements and on plain ints through counted function objects, over "
         "every input shape and the sizes below, against the bound the standard gives.\n\n";
  for (library_run const& run : runs) out << "- " << run_line(run.context) << "\n";
  out << "\n## Summary\n\n" << summary_table(runs) << "\n## Exceeds\n\n" << exceeding_list(runs)
      << "\n## Every check\n\n| Algorithm | Section | Form | Quantity | Bound |";
  for (library_run const& run : runs) out << " " << run.context.library << " |";
  out << "\n|---|---|---|---|---|";
  for (std::size_t i = 0; i < runs.size(); ++i) out << "---|";
  out << "\n";
  for (finding_key const& key : keys_in_order(runs)) {
    finding const* any = nullptr;
    for (library_run const& run : runs)
      if ((any = find_finding(run, key)) != nullptr) break;
    out << "| `" << any->algorithm << "` | [" << any->section << "] | " << any->form << " | "
        << escape_markdown(quantity_text(*any)) << " | " << escape_markdown(bound_text(*any)) << " |";
    for (library_run const& run : runs) {
      finding const* f = find_finding(run, key);
      out << " " << (f ? cell_text(run, *f, markup{false}) : std::string("not measured")) << " |";
    }
    out << "\n";
  }
  out << "\n## Wording and reading\n\n";
  for (std::string const& name : algorithm_names(runs))
    for (library_run const& run : runs) {
      auto const f = std::find_if(run.findings.begin(), run.findings.end(),
                                  [&](finding const& x) { return x.algorithm == name; });
      if (f == run.findings.end()) continue;
      out << "- `" << name << "` [" << f->section << "]: " << f->wording;
      if (!f->note.empty()) out << " (" << f->note << ")";
      out << "\n";
      break;
    }
  return out.str();
}

json combined_json(std::vector<library_run> const& runs) {
  json libraries = json::array();
  for (library_run const& run : runs) libraries.push_back(to_json(run));
  json summary = json::array();
  for (tallies const& t : summarize(runs))
    summary.push_back({{"library", t.library},
                       {"algorithms", t.algorithms},
                       {"checked", t.checked},
                       {"within", t.within},
                       {"exceeds", t.exceeds},
                       {"asymptotic", t.asymptotic},
                       {"not_measured", t.not_measured}});
  json verdicts = json::array();
  for (std::string const& name : algorithm_names(runs))
    for (library_run const& run : runs)
      verdicts.push_back({{"algorithm", name}, {"library", run.context.library},
                          {"verdict", algorithm_verdict(run, name)}});
  return {{"schema", schema_version}, {"summary", summary}, {"verdicts", verdicts}, {"runs", libraries}};
}

std::string html(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Counted complexity of the standard algorithms</title>
<style>
body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.5em; vertical-align: top; text-align: left; }
#results th { cursor: pointer; background: #f0f0f0; user-select: none; }
#results th[aria-sort="ascending"]::after { content: " \25B2"; }
#results th[aria-sort="descending"]::after { content: " \25BC"; }
.verdict-within { background: #e6f4e6; }
.verdict-exceeds { background: #fbe3e3; }
.verdict-asymptotic { background: #f3f0e0; }
.verdict-unmeasured { background: #eee; color: #666; }
ul.checks { margin: 0; padding-left: 1.1em; max-width: 46em; }
#results td:nth-child(-n+5) { white-space: nowrap; }
svg.plot text { font: 9px sans-serif; fill: #555; }
code { font-size: 12px; }
#controls label { margin-right: 1.5em; }
</style>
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
    out << "<option value=\"" << escape_html(run.context.library) << "\">" << escape_html(run.context.library)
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
      out << "<tr class=\"result verdict-" << css << "\" data-library=\"" << escape_html(run.context.library)
          << "\" data-verdict=\"" << verdict << "\"><td data-sort=\"" << escape_html(name) << "\"><code>"
          << escape_html(name) << "</code></td><td data-sort=\"" << escape_html(section) << "\">["
          << escape_html(section) << "]</td><td data-sort=\"" << escape_html(run.context.library) << "\">"
          << escape_html(run.context.library) << "</td><td data-sort=\"" << verdict << "\">" << verdict
          << "</td><td data-sort=\"" << (std::isinf(largest) ? 1e300 : largest) << "\">"
          << (largest < 0 ? "–" : ratio_text(largest)) << "</td><td data-sort=\"\"><ul class=\"checks\">"
          << checks.str() << "</ul></td><td data-sort=\"\">" << svg << "</td></tr>\n";
    }
  }
  out << R"(</tbody></table>
<p>Plot: per size, the largest count / bound over the algorithm's forms, quantities, shapes and element kinds
(dashed: the bound); lines )";
  for (std::size_t i = 0; i < runs.size(); ++i)
    out << (i ? ", " : "") << "<span style=\"color:" << library_colours[i % 4] << "\">"
        << escape_html(runs[i].context.library) << "</span>";
  out << R"(. Algorithms with O() bounds only are plotted against the O() term.</p>
<script>
(function () {
  'use strict';
  var table = document.getElementById('results');
  var body = table.tBodies[0];
  var verdict = document.getElementById('verdict-filter');
  var library = document.getElementById('library-filter');
  var shown = document.getElementById('shown');
  function apply() {
    var count = 0;
    Array.prototype.forEach.call(body.rows, function (row) {
      var keep = (verdict.value === '' || row.dataset.verdict === verdict.value) &&
                 (library.value === '' || row.dataset.library === library.value);
      row.hidden = !keep;
      if (keep) count += 1;
    });
    shown.textContent = count + ' of ' + body.rows.length + ' rows';
  }
  // A link may choose the filters: conformance.html#verdict=exceeds&library=libc++
  new URLSearchParams(location.hash.slice(1)).forEach(function (value, key) {
    var select = key === 'verdict' ? verdict : key === 'library' ? library : null;
    if (select && Array.prototype.some.call(select.options, function (o) { return o.value === value; }))
      select.value = value;
  });
  verdict.addEventListener('change', apply);
  library.addEventListener('change', apply);
  var headers = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(headers, function (th, index) {
    th.addEventListener('click', function () {
      var ascending = th.getAttribute('aria-sort') !== 'ascending';
      Array.prototype.forEach.call(headers, function (h) { h.removeAttribute('aria-sort'); });
      var numeric = th.dataset.type === 'number';
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = a.cells[index].dataset.sort, y = b.cells[index].dataset.sort;
        var c = numeric ? parseFloat(x) - parseFloat(y) : x.localeCompare(y);
        return ascending ? c : -c;
      });
      rows.forEach(function (row) { body.appendChild(row); });
      th.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    });
  });
  apply();
})();
</script>
</body>
</html>
)";
  return out.str();
}

void write_report(std::filesystem::path const& dir, std::vector<library_run> const& runs) {
  counters::detail::replace_file(dir / "conformance.md", "write_report", [&](std::ostream& o) { o << markdown(runs); });
  counters::detail::replace_file(dir / "conformance.json", "write_report",
                                 [&](std::ostream& o) { o << combined_json(runs).dump(1) << "\n"; });
  counters::detail::replace_file(dir / "conformance.html", "write_report", [&](std::ostream& o) { o << html(runs); });
}

}  // namespace conformance
