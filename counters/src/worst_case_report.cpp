// The reports of a worst-case search: the table beside the shapes, the CSV
// of every worst input, and the reproducer program.

#include <counters/worst_case_report.hpp>

#include "cpp_text.hpp"
#include "replace_file.hpp"
#include "study_view.hpp"
#include "sweep_names.hpp"
#include <counters/sweep_report.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace counters {

namespace {

using detail::cpp_comment;
using detail::cpp_literal;

// A bound's value: the integer where it is one, else six significant digits.
std::string bound_text(double value) {
  // A NaN or infinite bound comes back as an empty string, so its table cell or CSV field stays
  // blank.
  if (!std::isfinite(value)) return "";
  // Whole values below 1e15 in magnitude print as integers, so 1024.0 gives "1024". The limit
  // keeps the cast inside the range of long long. Any other value goes through six significant
  // digits, so 1234567.5 gives "1.23457e+06".
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  std::ostringstream out;
  out << std::setprecision(6) << value;
  return out.str();
}

// Ratios print with three decimals, so 1.23456 gives "1.235". A NaN or infinite ratio gives "".
std::string ratio_text(double ratio) {
  if (!std::isfinite(ratio)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ratio);
  return text;
}

// Joins the values with the separator between them and never at either end. {3, 1, 2} with " "
// gives "3 1 2", and an empty vector gives "".
std::string numbers(std::vector<std::uint64_t> const& values, char const* separator) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += separator;
    out += std::to_string(values[i]);
  }
  return out;
}

// "nth = 3, k = 1", or "" without parameters.
std::string parameter_text(worst_case_results const& r, worst_case_point const& p) {
  std::string out;
  // Names and values pair up by position, and the loop stops at the shorter list, so unmatched
  // names or values are dropped silently.
  for (std::size_t i = 0; i < r.parameters.size() && i < p.parameters.size(); ++i)
    out += (i == 0 ? "" : ", ") + r.parameters[i] + " = " + std::to_string(p.parameters[i]);
  return out;
}

// The parameter clause appears only when there are parameter names. The "against" clause appears
// only when a bound name is set.
std::string heading(worst_case_results const& r) {
  std::string text = r.column + ", row " + r.row + ": the worst input found for " + r.work +
                     " at each size (" + r.inputs;
  if (!r.parameters.empty()) text += ", with " + detail::listed(r.parameters);
  text += ")";
  if (!r.bound.empty()) text += ", against " + r.bound;
  return text;
}

}  // namespace

// Every cell is built as text first, so each column can be sized to its widest cell before
// anything is printed. All output goes to a buffer and reaches os in one write.
std::ostream& write_worst_case_table(std::ostream& os, worst_case_results const& r) {
  detail::require_search_names(r, "write_worst_case_table");
  // The cells first, then the widths they need.
  std::vector<std::string> header{"n"};
  // Shape column names come from the first point only, while each row appends its own shapes'
  // values. Columns therefore line up only when every point lists the same shapes in the same
  // order.
  for (auto const& s : r.points.empty() ? std::vector<std::pair<std::string, std::int64_t>>{}
                                        : r.points.front().shapes)
    header.push_back(s.first);
  header.push_back("worst found");
  // Bound and ratio columns exist only when the results name a bound. A row's cells there may
  // still be blank when its bound or ratio is not finite.
  bool const bounded = !r.bound.empty();
  if (bounded) {
    header.push_back(r.bound);
    header.push_back("ratio");
  }
  header.push_back("how");
  std::vector<std::vector<std::string>> rows;
  for (worst_case_point const& p : r.points) {
    std::vector<std::string> row{std::to_string(p.size)};
    for (auto const& s : p.shapes) row.push_back(std::to_string(s.second));
    row.push_back(std::to_string(p.count));
    if (bounded) {
      row.push_back(bound_text(p.bound));
      row.push_back(ratio_text(p.ratio));
    }
    row.push_back(p.method + (p.exact ? " (exact)" : ""));
    rows.push_back(std::move(row));
  }
  // Widths are measured with display_width rather than byte length, so characters that take more
  // than one byte still align. The size check skips rows shorter than the header.
  std::vector<std::size_t> width(header.size());
  for (std::size_t c = 0; c < header.size(); ++c) {
    width[c] = detail::display_width(header[c]);
    for (auto const& row : rows)
      if (c < row.size()) width[c] = std::max(width[c], detail::display_width(row[c]));
  }
  std::ostringstream out;
  auto const line = [&](std::vector<std::string> const& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // The pad cannot wrap below zero for header or row cells, since width[c] is already the
      // maximum over them. The last cell ignores the pad.
      std::size_t const pad = width[c] - detail::display_width(cells[c]);
      bool const last = c + 1 == cells.size();
      if (c > 0) text += "  ";
      if (last)
        text += cells[c];  // how it was found, to the left and unpadded
      else
        text += std::string(pad, ' ') + cells[c];
    }
    out << text << '\n';
  };
  out << heading(r) << '\n';
  line(header);
  for (auto const& row : rows) line(row);
  // The growth line is written only when a growth name is set.
  if (!r.growth.empty()) out << "grows as " << r.growth << ": " << r.growth_law << '\n';
  bool any_input = false;
  for (worst_case_point const& p : r.points) {
    // Inputs longer than 32 elements are left out of this listing; the CSV still carries them. The
    // "worst inputs:" title prints once, before the first listed input, and not at all when none
    // is short enough.
    if (p.input.size() > 32) continue;
    if (!any_input) out << "worst inputs:\n";
    any_input = true;
    std::string const parameters = parameter_text(r, p);
    out << "  n = " << p.size << ": " << (p.input.empty() ? "(empty)" : numbers(p.input, " "))
        << (parameters.empty() ? "" : "; " + parameters) << '\n';
  }
  return os << out.str();
}

// Summarises the last point in the list and throws invalid_argument when there are none. The ratio
// clause appears only when that point's ratio is finite.
std::string worst_found_line(worst_case_results const& r) {
  if (r.points.empty())
    throw std::invalid_argument("worst_found_line: the search of \"" + r.work +
                                "\" holds no sizes");
  worst_case_point const& p = r.points.back();
  std::string line = r.work + ": worst found at n = " + std::to_string(p.size) + ": " +
                     std::to_string(p.count) + " " + r.column + ", row " + r.row;
  if (std::isfinite(p.ratio)) line += " (" + ratio_text(p.ratio) + " x " + r.bound + ")";
  line += ", by " + p.method + (p.exact ? ", exact" : "");
  std::string const parameters = parameter_text(r, p);
  if (!parameters.empty()) line += ", with " + parameters;
  if (!r.growth.empty()) line += "; grows as " + r.growth;
  return line;
}

// Columns are the seven fixed fields, then one per parameter name, then one per shape of the first
// point, then the input. Each row writes its own parameters and shapes in order, so rows match the
// header only when their counts agree. The input is one field of space-separated numbers, which
// hold no commas.
std::ostream& write_worst_case_csv(std::ostream& os, worst_case_results const& r) {
  detail::require_search_names(r, "write_worst_case_csv");
  std::ostringstream out;
  out << "n,count,bound,ratio,method,exact,evaluations";
  for (auto const& name : r.parameters) out << ',' << detail::csv_field(name);
  if (!r.points.empty())
    for (auto const& s : r.points.front().shapes) out << ',' << detail::csv_field(s.first);
  out << ",input\n";
  for (worst_case_point const& p : r.points) {
    // A non-finite bound or ratio leaves its field empty. The exact flag is written as "yes" or
    // "no".
    out << p.size << ',' << p.count << ',' << bound_text(p.bound) << ','
        << (std::isfinite(p.ratio) ? ratio_text(p.ratio) : "") << ',' << detail::csv_field(p.method)
        << ',' << (p.exact ? "yes" : "no") << ',' << p.evaluations;
    for (std::uint64_t const v : p.parameters) out << ',' << v;
    for (auto const& s : p.shapes) out << ',' << s.second;
    out << ',' << numbers(p.input, " ") << '\n';
  }
  return os << out.str();
}

// The stream overload is the writer that detail::replace_file runs for the path.
void write_worst_case_csv(std::string const& path, worst_case_results const& results) {
  detail::replace_file(path, "write_worst_case_csv",
                       [&results](std::ostream& out) { write_worst_case_csv(out, results); });
}

namespace {

// A double as a C++ literal that reads back as the same double.
std::string literal(double x) {
  // max_digits10 significant digits are enough for the decimal text to read back as the same
  // double.
  std::ostringstream out;
  out << std::setprecision(std::numeric_limits<double>::max_digits10) << x;
  std::string text = out.str();
  // Text with neither a point nor an exponent, such as "1024", gets ".0" appended so the literal
  // is a double rather than an integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The kinds an element of the reproducer counts, by display name, with the
// statement that counts each in the element's source.
struct element_kind {
  // Matched against the kind names listed in the column's kinds.
  char const* name;
  char const* counter;  // the counter's name in the program
};
// The reproducer indexes weight by position in this array, and it declares, sums and resets the
// counters in this order.
constexpr element_kind element_kinds[] = {{"x()", "default_constructions"},
                                          {"x(?)", "conversions"},
                                          {"x(y)", "copies"},
                                          {"x(&&)", "moves"},
                                          {"op=", "assignments"},
                                          {"op=(&&)", "move_assignments"},
                                          {"op<", "less"},
                                          {"op==", "equal"},
                                          {"~x", "destructions"}};

// The @MOVES@ marker is replaced in reproducer() by move_source or by nothing. Without the move
// members, the user-declared copy operations and destructor suppress the implicit moves, so
// rvalues are copied and counted as copies.
constexpr char const* element_source = R"(
// An element as the search counted it: a number whose constructions,
// copies, assignments, comparisons and destructions are counted (<, >, <=
// and >= as "op<", == and != as "op=="); moves are counted apart only
// where the search's elements counted them.
struct element {
  long long value = 0;
  element() { ++counts::default_constructions; }
  element(long long v) : value(v) { ++counts::conversions; }
  element(element const& o) : value(o.value) { ++counts::copies; }
  element& operator=(element const& o) {
    value = o.value;
    ++counts::assignments;
    return *this;
  }
@MOVES@  ~element() { ++counts::destructions; }
  friend bool operator<(element const& a, element const& b) { return ++counts::less, a.value < b.value; }
  friend bool operator>(element const& a, element const& b) { return ++counts::less, a.value > b.value; }
  friend bool operator<=(element const& a, element const& b) { return ++counts::less, a.value <= b.value; }
  friend bool operator>=(element const& a, element const& b) { return ++counts::less, a.value >= b.value; }
  friend bool operator==(element const& a, element const& b) { return ++counts::equal, a.value == b.value; }
  friend bool operator!=(element const& a, element const& b) { return ++counts::equal, a.value != b.value; }
};
)";

// Spliced in at @MOVES@ when the search's elements counted moves. Its two-space indent matches the
// other members.
constexpr char const* move_source =
    R"(  element(element&& o) noexcept : value(o.value) { ++counts::moves; }
  element& operator=(element&& o) noexcept {
    value = o.value;
    ++counts::move_assignments;
    return *this;
  }
)";

// In the generated program, an unknown parameter name exits with status 2, which differs from the
// status 1 used for a count that disagrees.
constexpr char const* parameters_source = R"(
// The work's parameters, read by name as the search's work read them.
struct parameters {
  std::vector<std::string> names;
  std::vector<std::uint64_t> values;
  std::uint64_t operator[](std::string const& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return values[i];
    std::fprintf(stderr, "no parameter \"%s\"\n", name.c_str());
    std::exit(2);
  }
};
)";

}  // namespace

namespace {

// All checks run before any text is built: the call must be non-empty, and mapped elements are
// refused. Each header must be non-empty and free of quotes, backslashes and line breaks so it
// fits inside #include "...".
std::string reproducer(worst_case_results const& r, reproducer_code const& code,
                       std::string const& file) {
  char const* const operation = "write_reproducer";
  if (code.call.empty())
    throw std::invalid_argument(std::string(operation) +
                                ": no call: say how the work runs on v (code.call)");
  for (auto const& header : code.headers)
    if (header.empty() || header.find_first_of("\"\\\n\r") != std::string::npos)
      throw std::invalid_argument(std::string(operation) + ": the header name " +
                                  cpp_literal(header) + " cannot be included as written");
  if (r.mapped_elements)
    throw std::invalid_argument(std::string(operation) + ": the elements of \"" + r.work +
                                "\" were made by a mapping, which a reproducer cannot make again");
  // The weight of each counter in the count, from the kinds of the column.
  std::vector<std::size_t> weight(std::size(element_kinds));
  for (auto const& kind : r.kinds) {
    std::size_t k = 0;
    while (k < std::size(element_kinds) && kind != element_kinds[k].name) ++k;
    if (k == std::size(element_kinds))
      throw std::invalid_argument(std::string(operation) + ": the column \"" + r.column +
                                  "\" counts \"" + kind +
                                  "\", which no element of a reproducer does");
    ++weight[k];
  }

  std::ostringstream out;
  out << "// Runs " << cpp_comment(r.work) << " on the worst inputs a worst-case search found and\n"
      << "// prints what it counts: " << cpp_comment(r.column) << " of the row "
      << cpp_comment(r.row) << ", on " << cpp_comment(r.inputs) << ", seed " << r.seed << ".\n"
      << "// Build and run it beside the work's headers, with the compiler and flags the\n"
      << "// search was built with:\n"
      << "//   c++ -std=c++17 -O2 -I. " << cpp_comment(file) << " -o reproduce && ./reproduce\n"
      << "// It exits 1 where a count differs from the search's, 0 where all agree.\n\n"
      << "#include <cstdint>\n#include <cstdio>\n#include <cstdlib>\n#include <string>\n"
      << "#include <vector>\n\n";
  out << "// What the elements did, per kind.\nnamespace counts {\nunsigned long long";
  for (std::size_t k = 0; k < std::size(element_kinds); ++k)
    out << (k == 0 ? " " : ", ") << element_kinds[k].counter << " = 0";
  out << ";\n}  // namespace counts\n";
  std::string element = element_source;
  // 7 is the length of "@MOVES@", which element_source contains exactly once.
  element.replace(element.find("@MOVES@"), 7, r.element_moves ? move_source : "");
  out << element << parameters_source << '\n';
  // The work's headers come after element and parameters are defined, so code in them can name
  // both.
  for (auto const& header : code.headers) out << "#include \"" << header << "\"\n";
  out << "\n// What the search maximised: " << cpp_comment(r.column) << ".\n"
      << "unsigned long long counted() {\n  return 0";
  for (std::size_t k = 0; k < std::size(element_kinds); ++k)
    if (weight[k] > 0)
      out << " + " << (weight[k] > 1 ? std::to_string(weight[k]) + " * " : "")
          << "counts::" << element_kinds[k].counter;
  out << ";\n}\n\n"
      << "void reset() {\n  ";
  // Emits one chained assignment, counts::a = counts::b = ... = 0, which zeroes every counter.
  for (std::size_t k = 0; k < std::size(element_kinds); ++k)
    out << "counts::" << element_kinds[k].counter << " = ";
  out << "0;\n}\n\n"
      << "void run(std::vector<element>& v, parameters const& p) {\n  static_cast<void>(p);\n  "
      << code.call << "\n}\n\n";
  out << "struct worst_input {\n  unsigned long long n;\n  unsigned long long searched;\n"
      << "  double bound;  // 0 without one\n  std::vector<long long> input;\n"
      << "  std::vector<std::uint64_t> parameters;\n};\n\n"
      << "int main() {\n  std::vector<std::string> const names{";
  for (std::size_t i = 0; i < r.parameters.size(); ++i)
    out << (i == 0 ? "" : ", ") << cpp_literal(r.parameters[i]);
  out << "};\n  std::vector<worst_input> const inputs{\n";
  for (worst_case_point const& p : r.points) {
    // A bound is written only when it is finite and positive. Otherwise 0.0 is written, which the
    // generated main reads as no bound and so prints no ratio.
    out << "      {" << p.size << "u, " << p.count << "u, "
        << (std::isfinite(p.bound) && p.bound > 0 ? literal(p.bound) : "0.0") << ",\n       {";
    for (std::size_t i = 0; i < p.input.size(); ++i)
      out << (i == 0 ? "" : i % 16 == 0 ? ",\n        " : ", ") << p.input[i];
    out << "},\n       {" << numbers(p.parameters, ", ") << "}},\n";
  }
  // reset() runs after v is built, so the conversions that fill v are not counted. Destruction of
  // v at the end of each iteration comes after counted() and is not counted either. Any mismatch
  // makes the program exit 1.
  out << "  };\n  int status = 0;\n"
      << "  for (worst_input const& w : inputs) {\n"
      << "    std::vector<element> v(w.input.begin(), w.input.end());\n"
      << "    parameters const p{names, w.parameters};\n"
      << "    reset();\n    run(v, p);\n    unsigned long long const count = counted();\n"
      << "    std::printf(\"n = %llu: %llu %s (the search counted %llu)\", w.n, count, "
      << cpp_literal(r.column) << ", w.searched);\n"
      << "    if (w.bound > 0)\n      std::printf(\", %.3f x %s\", static_cast<double>(count) / w.bound, "
      << cpp_literal(r.bound) << ");\n"
      << "    std::printf(\"\\n\");\n"
      << "    if (count != w.searched) status = 1;\n  }\n  return status;\n}\n";
  return out.str();
}

}  // namespace

std::ostream& write_reproducer(std::ostream& os, worst_case_results const& results,
                               reproducer_code const& code) {
  // The stream overload has no path, so the build line in the output names "reproduce.cpp".
  return os << reproducer(results, code, "reproduce.cpp");
}

// The build line uses only the path's file name, not its directory.
void write_reproducer(std::string const& path, worst_case_results const& results,
                      reproducer_code const& code) {
  // Refusals come before the file is touched.
  std::string const text =
      reproducer(results, code, std::filesystem::path(path).filename().string());
  // The text is complete before replace_file runs, so a refusal thrown by reproducer leaves any
  // existing file at path as it was.
  detail::replace_file(path, "write_reproducer", [&text](std::ostream& out) { out << text; });
}

}  // namespace counters
