#include "versions.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace conformance {

namespace {

using key = std::tuple<std::string, std::string, std::string, std::string, std::string>;

key key_of(finding const& f) { return {f.algorithm, f.form, f.label, f.memory, f.kind}; }

bool moved(double a, double b) {
  if (std::isinf(a) || std::isinf(b)) return a != b;
  return std::fabs(a - b) > ratio_tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// One element kind and buffer case of a finding: its verdict and largest
// ratio there.
struct part_verdict {
  std::string status;
  double ratio = 0;
};

using part_key = std::pair<std::string, bool>;

std::map<part_key, part_verdict> parts_of(finding const& f) {
  std::map<part_key, part_verdict> parts;
  if (!f.result) return parts;
  bool const growth = f.kind == "order" || f.kind == "on average";
  for (judgement::part const& p : f.result->parts)
    parts[{p.elements, p.buffer}] = {growth            ? f.status
                                     : p.exceeding > 0 ? std::string(exceeds)
                                                       : std::string(within),
                                     p.worst_ratio};
  return parts;
}

}  // namespace

std::vector<version_change> version_changes(std::vector<library_run> const& runs) {
  std::map<std::string, std::vector<library_run const*>> by_library;
  for (library_run const& run : runs) by_library[run.context.library].push_back(&run);
  std::vector<version_change> changes;
  for (auto& [library, versions] : by_library) {
    std::stable_sort(versions.begin(), versions.end(),
                     [](library_run const* a, library_run const* b) {
                       return a->context.library_major < b->context.library_major;
                     });
    for (std::size_t i = 1; i < versions.size(); ++i) {
      library_run const& before = *versions[i - 1];
      library_run const& after = *versions[i];
      std::map<key, finding const*> later;
      for (finding const& f : after.findings) later.emplace(key_of(f), &f);
      for (finding const& f : before.findings) {
        if (f.alternative) continue;
        auto const found = later.find(key_of(f));
        if (found == later.end()) continue;
        finding const& g = *found->second;
        version_change c;
        c.library = library;
        c.from = library_label(before.context);
        c.to = library_label(after.context);
        c.algorithm = f.algorithm;
        c.form = f.form;
        c.label = f.label;
        c.memory = f.memory;
        c.reading = f.other_reading.empty() ? std::string() : f.kind;
        // A form measured on one version only changed as a whole.
        if (!f.result || !g.result) {
          if (f.status == g.status) continue;
          c.status_before = f.status;
          c.status_after = g.status;
          c.ratio_before = f.result ? f.result->worst_ratio : 0.0;
          c.ratio_after = g.result ? g.result->worst_ratio : 0.0;
          changes.push_back(c);
          continue;
        }
        std::map<part_key, part_verdict> const then = parts_of(f);
        std::map<part_key, part_verdict> const now = parts_of(g);
        for (auto const& [part, was] : then) {
          auto const is = now.find(part);
          if (is == now.end()) continue;
          if (was.status == is->second.status && !moved(was.ratio, is->second.ratio)) continue;
          version_change x = c;
          x.elements = part.first;
          x.buffer = part.second;
          x.status_before = was.status;
          x.status_after = is->second.status;
          x.ratio_before = was.ratio;
          x.ratio_after = is->second.ratio;
          changes.push_back(std::move(x));
        }
      }
    }
  }
  return changes;
}

nlohmann::json to_json(std::vector<version_change> const& changes) {
  nlohmann::json all = nlohmann::json::array();
  auto const ratio = [](double r) {
    return std::isinf(r) ? nlohmann::json(nullptr) : nlohmann::json(r);
  };
  for (version_change const& c : changes)
    all.push_back({{"library", c.library},
                   {"from", c.from},
                   {"to", c.to},
                   {"algorithm", c.algorithm},
                   {"form", c.form},
                   {"label", c.label},
                   {"memory", c.memory},
                   {"reading", c.reading},
                   {"elements", c.elements},
                   {"buffer", c.buffer},
                   {"status_before", c.status_before},
                   {"status_after", c.status_after},
                   {"ratio_before", ratio(c.ratio_before)},
                   {"ratio_after", ratio(c.ratio_after)}});
  return all;
}

std::string changes_markdown(std::vector<version_change> const& changes) {
  std::ostringstream out;
  out.precision(4);
  for (version_change const& c : changes) {
    out << "- " << c.from << " → " << c.to << ": `" << c.algorithm << "` (" << c.form << "), "
        << c.label;
    if (c.memory != "any") out << " (" << c.memory << ")";
    if (!c.reading.empty()) out << " read as " << c.reading;
    if (!c.elements.empty())
      out << ", " << c.elements << " elements" << (c.buffer ? "" : ", buffer refused");
    out << ": ";
    if (c.status_before != c.status_after)
      out << c.status_before << " → " << c.status_after;
    else
      out << c.status_after;
    out << ", largest ratio " << c.ratio_before << " → " << c.ratio_after << "\n";
  }
  return out.str();
}

}  // namespace conformance
