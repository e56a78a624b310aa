#include "versions.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace conformance {

namespace {

using key = std::tuple<std::string, std::string, std::string, std::string>;

key key_of(finding const& f) { return {f.algorithm, f.form, f.label, f.memory}; }

double worst(finding const& f) { return f.result ? f.result->worst_ratio : 0.0; }

bool moved(double a, double b) {
  if (std::isinf(a) || std::isinf(b)) return a != b;
  return std::fabs(a - b) > ratio_tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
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
        auto const found = later.find(key_of(f));
        if (found == later.end()) continue;
        finding const& g = *found->second;
        if (f.status == g.status && !moved(worst(f), worst(g))) continue;
        changes.push_back({library, library_label(before.context), library_label(after.context),
                           f.algorithm, f.form, f.label, f.memory, f.status, g.status, worst(f),
                           worst(g)});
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
