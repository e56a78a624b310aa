#ifndef COUNTERS_SRC_SWEEP_NAMES_HPP
#define COUNTERS_SRC_SWEEP_NAMES_HPP

// Every writer of files (a sweep's CSV and JSON, a study's tables, CSV,
// plots and page, a worst-case search's table, CSV and JSON) refuses alike a name that is not UTF-8
// (JSON cannot hold one; a CSV holding one would be read differently by every reader; an SVG or a
// page would not be well-formed), naming the field. Control characters are a name's own: CSV and
// JSON keep them, the tables, plots and pages show them as pictures (visible_controls).

#include "utf8.hpp"

#include <counters/sweep_data.hpp>

#include <stdexcept>
#include <string>

namespace counters::detail {

// REQUIRES: text is UTF-8 (else std::invalid_argument naming what, its
// bytes shown as \xHH where they are not printable ASCII, and the first
// offending byte).
inline void require_name(std::string const& text, char const* what, char const* operation) {
  std::size_t const at = invalid_utf8_at(text);
  if (at != std::string::npos)
    throw std::invalid_argument(std::string(operation) + ": " + what + " " + quoted_bytes(text) +
                                " is not UTF-8 (byte " + std::to_string(at) + ")");
}

// require_name for every name and text of data.
inline void require_names(sweep_data const& data, char const* operation) {
  auto const check = [operation](std::string const& text, char const* what) {
    require_name(text, what, operation);
  };
  run_context const& c = data.context;
  check(c.work, "the work");
  check(c.shape, "the shape");
  check(c.count_type, "the count type");
  check(c.compiler, "the compiler");
  check(c.standard_library, "the standard library");
  check(c.cpp_standard, "the C++ standard");
  check(c.build_type, "the build type");
  check(c.library_version, "the library version");
  for (auto const& kind : data.kinds) check(kind, "the kind name");
  for (auto const& column : data.columns) check(column, "the column name");
  for (auto const& row : data.rows) check(row, "the row name");
  for (auto const& point : data.points)
    for (auto const& row : point.rows) check(row.name, "the row name");
  for (auto const& law : data.laws) {
    check(law.row, "the law's row name");
    check(law.column, "the law's column name");
    check(law.verdict, "the law's verdict");
    for (auto const& t : law.terms) check(t, "the law's term");
    for (auto const& e : law.exact_coefficients) check(e, "the law's coefficient");
    check(law.text, "the law's text");
  }
}

// require_name for every name of a worst-case search's results (what
// worst_case_results holds), its sweep of counts included.
template <class Results>
void require_search_names(Results const& r, char const* operation) {
  auto const check = [operation](std::string const& text, char const* what) {
    require_name(text, what, operation);
  };
  check(r.work, "the work");
  check(r.row, "the row name");
  check(r.column, "the column name");
  for (auto const& kind : r.kinds) check(kind, "the kind name");
  check(r.inputs, "the inputs");
  for (auto const& parameter : r.parameters) check(parameter, "the parameter");
  check(r.bound, "the bound");
  check(r.growth, "the growth");
  check(r.growth_law, "the growth's law");
  for (auto const& point : r.points) {
    check(point.method, "the method");
    for (auto const& shape : point.shapes) check(shape.first, "the shape");
  }
  require_names(r.counts, operation);
}

}  // namespace counters::detail

#endif  // COUNTERS_SRC_SWEEP_NAMES_HPP
