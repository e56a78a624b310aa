// What the report's outputs share, the verdicts per algorithm, and writing
// every output.

#include "report.hpp"
#include "report_text.hpp"
#include "reproducer.hpp"

#include "replace_file.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

namespace conformance {

namespace detail {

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
std::string points_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " point" : " points");
}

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

std::string bound_text(finding const& f) {
  std::string text;
  if (f.kind == "order")
    text = "O(" + f.formula + ")";
  else if (f.kind == "on average")
    text = "O(" + f.formula + ") on average";
  else if (f.kind == "approximately")
    text = "approximately " + f.formula + " (up to " + number(approximate_tolerance) + " times it)";
  else
    text = f.kind + " " + f.formula;
  if (f.per_unit == 3) text += " (counted as moves, 3 per swap)";
  return text;
}

std::string fault_text(finding const& f) {
  if (f.fault.empty()) return "";
  std::string const whose = f.fault == library_fault   ? "the library's"
                            : f.fault == wording_fault ? "the wording's"
                                                       : "a known issue of the standard";
  return whose + ": " + f.fault_reason;
}

std::string reading_text(finding const& f) {
  if (f.other_reading.empty()) return "";
  return "read as " + f.kind + " here, and as " + f.other_reading +
         " in the finding beside it: " + f.reading_note;
}

std::string where(point const& p) {
  return "n = " + std::to_string(p.n) + (p.parameter.empty() ? "" : ", " + p.parameter) + ", " +
         p.shape + ", " + p.elements + " elements" + (p.buffer ? "" : ", buffer refused");
}

finding_key key_of(finding const& f) { return {f.algorithm, f.form, f.label, f.memory, f.kind}; }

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
      if (std::find(names.begin(), names.end(), f.algorithm) == names.end())
        names.push_back(f.algorithm);
  return names;
}

std::string escape_markdown(std::string const& s) {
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
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  return out;
}

std::string cell_text(library_run const& run, finding const& f, markup const& m) {
  if (f.status == not_measured) return m.plain("not measured: " + f.reason);
  bool const unjudged = f.status == not_judged;
  judgement const& r = *f.result;
  bool const growth_bound = f.kind == "order" || f.kind == "on average";
  std::string text;
  if (f.status == exceeds && !growth_bound) {
    point const& p = r.first_library ? *r.first_library : *r.first_exceeding;
    text = m.strong("exceeds") +
           m.plain(", " + fault_text(f) + "; " + where(p) + ": " + number(p.count) + " > " +
                   number(p.bound) + "; over the bound at " + points_text(r.exceeding) +
                   ", largest ratio " + ratio_text(r.worst_ratio) + " (" + where(r.worst) +
                   "); rerun: ") +
           m.code(reproduction(run.context, f, p));
  } else if (growth_bound) {
    std::string const growth = r.fastest ? growth_text(*r.fastest, f.formula)
                                         : std::string("too few sizes to tell how it grows");
    text = (f.status == exceeds ? m.strong("exceeds") + m.plain(", " + fault_text(f) + "; ")
            : unjudged          ? m.strong("not judged") + m.plain(": " + f.reason + "; ")
                                : m.plain("within: ")) +
           m.plain((unjudged ? std::string() : growth + "; ") + "count / bound " +
                   ratio_text(r.worst_ratio) + " at " + where(r.worst));
  } else {
    text = m.plain("within, largest ratio " + ratio_text(r.worst_ratio));
  }
  std::string more;
  if (r.first_fewer) {
    more += "; fewer than stated: " + number(r.first_fewer->count) + " < " +
            number(r.first_fewer->bound) + " at " + where(*r.first_fewer);
    if (!f.fault.empty() && f.status != exceeds) more += " (" + fault_text(f) + ")";
  }
  if (r.beyond_average)
    more += "; beyond the random inputs, a note and no violation of an average: " +
            growth_text(*r.beyond_average, f.formula);
  // Only exact laws: a least-squares curve through floors and logs says
  // nothing a maintainer can use (the JSON keeps it).
  if (f.law_exact && !growth_bound)
    more += "; law (" + r.worst.shape + ", " + r.worst.elements + "): " + f.law;
  if (f.allocations)
    more += "; buffer requests granted " + std::to_string(f.allocations->nothrow_granted) +
            ", refused " + std::to_string(f.allocations->nothrow_refused) + ", other allocations " +
            std::to_string(f.allocations->throwing);
  if (!f.other_reading.empty()) more += "; " + reading_text(f);
  text += m.plain(more);
  if (auto const repro = make_reproducer(run.context, f))
    text += m.plain("; reproducer: ") + m.code(std::string(reproducers_folder) + "/" + repro->file);
  return text;
}

std::string run_line(run_context const& c) {
  std::ostringstream out;
  out << c.library << " " << c.library_version << " with " << c.compiler << ", " << c.standard
      << " (" << c.cplusplus << "), " << c.build_type << " build, " << c.sizes.size()
      << " sizes from " << (c.sizes.empty() ? 0 : c.sizes.front()) << " to "
      << (c.sizes.empty() ? 0 : c.sizes.back()) << ", shape seed " << c.seed << ", measured in "
      << std::fixed << std::setprecision(1) << c.seconds << " s";
  return out.str();
}

std::string summary_table(std::vector<library_run> const& runs) {
  std::ostringstream out;
  out << "| Library | Algorithms | Within every bound | Exceeds, the library's fault | Exceeds, the wording's "
         "| Not judged | Not measured |\n"
      << "|---|---|---|---|---|---|---|\n";
  for (tallies const& t : summarize(runs))
    out << "| " << t.library << " | " << t.algorithms << " | " << t.within << " | "
        << t.library_faults << " | " << t.wording_faults << " | " << t.not_judged << " | "
        << t.not_measured << " |\n";
  return out.str();
}

std::string exceeding_list(std::vector<library_run> const& runs) {
  std::ostringstream out;
  bool any = false;
  for (library_run const& run : runs)
    for (finding const& f : run.findings) {
      if (f.status != exceeds) continue;
      any = true;
      judgement const& r = *f.result;
      out << "- **" << library_label(run.context) << "**, `" << f.algorithm << "` (" << f.form
          << ", [" << f.section << "]), " << quantity_text(f) << ": " << bound_text(f) << ". ";
      if (f.kind == "order" || f.kind == "on average") {
        out << "It " << growth_text(*r.fastest, f.formula) << ".";
      } else {
        point const& p = r.first_library ? *r.first_library : *r.first_exceeding;
        out << "At " << where(p) << " the count is " << number(p.count) << ", the bound "
            << number(p.bound) << " (over the bound at " << points_text(r.exceeding)
            << "; largest ratio " << ratio_text(r.worst_ratio) << ", at " << where(r.worst) << ").";
      }
      out << " Whose fault: " << fault_text(f) << ".";
      if (!f.other_reading.empty()) out << " Reading: " << reading_text(f) << ".";
      out << "\n";
      if (auto const file = reproducer_file(run.context, f))
        out << "  Reproducer: `conformance/report/" << reproducers_folder << "/" << *file << "`";
      else
        out << "  No reproducer: " << no_reproducer_reason(f);
      if (f.kind != "order" && f.kind != "on average") {
        point const& p = r.first_library ? *r.first_library : *r.first_exceeding;
        out << "; rerun from the repository root: `" << reproduction(run.context, f, p) << "`";
      }
      out << "\n";
    }
  if (!any) out << "None: every count stayed within its bound.\n";
  return out.str();
}

}  // namespace detail

using namespace detail;

std::vector<tallies> summarize(std::vector<library_run> const& runs) {
  std::vector<tallies> result;
  std::vector<std::string> const names = algorithm_names(runs);
  for (library_run const& run : runs) {
    tallies t;
    t.library = library_label(run.context);
    for (std::string const& name : names) {
      ++t.algorithms;
      std::string const v = algorithm_verdict(run, name);
      if (v == within) ++t.within;
      if (v == not_judged) ++t.not_judged;
      if (v == not_measured) ++t.not_measured;
      if (v != exceeds) continue;
      ++t.exceeds;
      bool const library =
          std::any_of(run.findings.begin(), run.findings.end(), [&](finding const& f) {
            return f.algorithm == name && f.status == exceeds && f.fault == library_fault;
          });
      ++(library ? t.library_faults : t.wording_faults);
    }
    result.push_back(t);
  }
  return result;
}

std::string algorithm_verdict(library_run const& run, std::string const& name) {
  int best = 0;
  // Ranked: not measured < within < not judged < exceeds: one bound not
  // judged leaves the algorithm short of "within".
  char const* const names[] = {not_measured, within, not_judged, exceeds};
  for (finding const& f : run.findings) {
    if (f.algorithm != name) continue;
    auto const rank = std::find(std::begin(names), std::end(names), f.status) - std::begin(names);
    if (rank < static_cast<std::ptrdiff_t>(std::size(names)))
      best = std::max(best, static_cast<int>(rank));
  }
  return names[best];
}

namespace {

// An argument as a POSIX shell reads it back: bare where nothing in it is
// special, else in single quotes.
std::string shell_word(std::string const& s) {
  bool const bare = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("_-+./:=,@%").find(c) != std::string_view::npos;
  });
  if (bare) return s;
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<std::string> reproducer_file(run_context const& context, finding const& f) {
  if (auto const r = make_reproducer(context, f)) return r->file;
  return std::nullopt;
}

std::string reproduction(run_context const& context, finding const& f, point const& p) {
  std::vector<std::string> words{
      context.binary.empty() ? std::string("conformance") : context.binary,
      "--algorithm",
      f.algorithm,
      "--library",
      context.library,
      "--form",
      f.form,
      "--elements",
      p.elements,
      "--n",
      std::to_string(p.n),
      "--shape",
      p.shape};
  if (!p.buffer) words.insert(words.end(), {"--buffer", "off"});
  std::string command;
  for (std::string const& w : words) {
    if (!command.empty()) command += ' ';
    command += shell_word(w);
  }
  return command;
}

void write_report(std::filesystem::path const& dir, std::vector<library_run> const& runs) {
  namespace fs = std::filesystem;
  // Every text first: a failure while making one leaves every file as it was.
  std::vector<std::pair<fs::path, std::string>> outputs = {
      {dir / "conformance.md", markdown(runs)},
      {dir / "conformance.json", combined_json(runs).dump(1) + "\n"},
      {dir / "conformance.html", html(runs)},
  };
  // Each finding's reproducer, in a folder of their own.
  fs::path const folder = dir / reproducers_folder;
  std::set<fs::path> fresh;
  for (library_run const& run : runs)
    for (finding const& f : run.findings)
      if (auto r = make_reproducer(run.context, f)) {
        fresh.insert(folder / r->file);
        outputs.emplace_back(folder / r->file, std::move(r->source));
      }
  bool const made_folder = !fresh.empty() && !fs::is_directory(folder);
  if (made_folder) fs::create_directory(folder);
  // What each file held, to put back when a later one cannot be written.
  std::vector<std::optional<std::string>> before;
  for (auto const& [path, text] : outputs) {
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
      before.emplace_back();
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (!in || !old)
      throw std::runtime_error(path.string() +
                               ": cannot be read to keep it, so nothing was written");
    before.emplace_back(old.str());
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    try {
      counters::detail::replace_file(outputs[i].first, "write_report",
                                     [&](std::ostream& o) { o << outputs[i].second; });
    } catch (...) {
      for (std::size_t j = 0; j < i; ++j) {
        std::error_code ignored;
        if (before[j])
          counters::detail::replace_file(outputs[j].first, "write_report",
                                         [&](std::ostream& o) { o << *before[j]; });
        else
          fs::remove(outputs[j].first, ignored);
      }
      if (made_folder) {
        std::error_code ignored;
        fs::remove(folder, ignored);
      }
      throw;
    }
  }
  // Reproducers of an earlier report that this one no longer has.
  std::error_code code;
  if (fs::is_directory(folder, code))
    for (fs::directory_entry const& e : fs::directory_iterator(folder)) {
      if (e.path().extension() == ".cpp" && !fresh.count(e.path())) fs::remove(e.path());
    }
}

}  // namespace conformance
