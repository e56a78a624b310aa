#ifndef COUNTERS_SWEEP_JSON_HPP
#define COUNTERS_SWEEP_JSON_HPP

// A sweep and its laws as JSON. Kept apart from <counters/sweep.hpp> so that
// only users of JSON need the JSON library (target counters::json).
//
// Layout:
//   {
//     "kinds":   [41 kind display names, in slot order],
//     "columns": [the visitor's columns, then "Sum"],
//     "rows":    [the tags, then "Total"],
//     "points":  [{"n": size,
//                  "rows": [{"row": name, "kinds": [41 counts], "columns": [counts]}]}],
//     "laws":    [{"row": name, "column": name,
//                  "verdict": "exact" | "least_squares" | "no_law_fits" | "too_few_points",
//                  "exact": bool, "from": size, "terms": ["n", "1"],
//                  "coefficients": [8.5, 3.0],  (one per term; none when too few points)
//                  "exact_coefficients": ["8.5", "3"]  (only when exact),
//                  "largest_relative_error": number, "tolerance": number,
//                  "text": "8.5 n + 3, exact for n ≥ 2"}]
//   }
// A law is the sum of its terms times their coefficients. Exact coefficients
// are strings ("8.5", "7/3") so that no reader rounds them. "laws" is empty
// for a sweep of one size.

#include <counters/detail/replace_file.hpp>
#include <counters/fit.hpp>
#include <counters/recorder.hpp>
#include <counters/sweep.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

// Found by argument-dependent lookup: nlohmann::json j = some_law;
inline void to_json(nlohmann::json& j, law const& l) {
  std::vector<std::string> terms;
  for (term const& t : l.terms) terms.push_back(t.name());
  j = nlohmann::json{{"verdict", to_string(l.verdict)},
                     {"exact", l.exact()},
                     {"from", l.from},
                     {"terms", std::move(terms)},
                     {"coefficients", l.coefficients},
                     {"largest_relative_error", l.largest_relative_error},
                     {"tolerance", l.tolerance},
                     {"text", to_string(l)}};
  if (l.exact()) {
    std::vector<std::string> exact;
    for (fraction const& coefficient : l.exact_coefficients) exact.push_back(to_string(coefficient));
    j["exact_coefficients"] = std::move(exact);
  }
}

// Found by argument-dependent lookup: nlohmann::json j = some_sweep;
// REQUIRES: a size was added (else std::logic_error).
template <class U>
void to_json(nlohmann::json& j, sweep<U> const& s) {
  if (s.empty()) throw std::logic_error("to_json: the sweep holds no sizes");
  auto const& tags = recorder<U>::counter_tags;
  nlohmann::json points = nlohmann::json::array();
  for (auto const& point : s.points()) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t r = 0; r < s.rows().size(); ++r)
      rows.push_back({{"row", s.rows()[r]},
                      {"kinds", point.rows[r].kinds},
                      {"columns", point.rows[r].columns}});
    points.push_back({{"n", point.size}, {"rows", std::move(rows)}});
  }
  nlohmann::json laws = nlohmann::json::array();
  if (s.points().size() >= 2)
    for (auto const& row : s.rows())
      for (auto const& column : s.columns()) {
        nlohmann::json law_json = s.fit(row, column);
        law_json["row"] = row;
        law_json["column"] = column;
        laws.push_back(std::move(law_json));
      }
  j = nlohmann::json{{"kinds", std::vector<std::string>(std::begin(tags), std::end(tags))},
                     {"columns", s.columns()},
                     {"rows", s.rows()},
                     {"points", std::move(points)},
                     {"laws", std::move(laws)}};
}

// Writes the sweep as JSON, indented by two spaces, with a final newline.
// REQUIRES: a size was added (else std::logic_error).
template <class U>
std::ostream& write_json(std::ostream& os, sweep<U> const& s) {
  nlohmann::json const j = s;
  return os << j.dump(2) << '\n';
}

// Writes the JSON to path: a regular file whole or not at all, keeping its
// mode (nothing is left under path when writing fails); a link's target; a
// FIFO, a device or standard output ("-") straight through.
// REQUIRES: a size was added, path is not empty (else std::logic_error).
// Throws std::filesystem::filesystem_error naming the obstacle (the file, or
// the directory that cannot take a temporary file) when path cannot be
// written.
template <class U>
void write_json(std::filesystem::path const& path, sweep<U> const& s) {
  nlohmann::json const j = s;  // before the file: a refusal leaves none
  detail::replace_file(path, "write_json", [&j](std::ostream& out) { out << j.dump(2) << '\n'; });
}

}  // namespace counters

#endif  // COUNTERS_SWEEP_JSON_HPP
