#ifndef CONFORMANCE_VERSIONS_HPP
#define CONFORMANCE_VERSIONS_HPP

// What changed between two versions of one library: per check measured in
// both, read the same way, and per element kind and buffer case, a verdict
// that changed or a largest ratio that moved: like compared with like. The
// runs of the matrix in version order, each library's versions compared one
// after the other; a reading shown but not counted is left out.

#include "measure.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace conformance {

struct version_change {
  std::string library;   // "libc++"
  std::string from, to;  // "libc++ 15", "libc++ 16"
  std::string algorithm, form, label, memory;
  std::string reading;   // "at most", where the wording is read more than one way; else ""
  std::string elements;  // "counted", "plain"
  bool buffer = true;    // the temporary buffer could be had
  std::string status_before, status_after;
  double ratio_before = 0, ratio_after = 0;  // worst count / bound; 0 where not measured
};

// Ratios closer than this (relatively) are the same.
inline constexpr double ratio_tolerance = 1e-9;

// Every change between consecutive versions of each library among runs
// (ordered by major version), checks in the order of the earlier run.
std::vector<version_change> version_changes(std::vector<library_run> const& runs);

nlohmann::json to_json(std::vector<version_change> const& changes);

// A Markdown list of the changes, one line each; "" when there are none.
std::string changes_markdown(std::vector<version_change> const& changes);

}  // namespace conformance

#endif  // CONFORMANCE_VERSIONS_HPP
