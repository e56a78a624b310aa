#ifndef COUNTERS_WORST_CASE_REPORT_HPP
#define COUNTERS_WORST_CASE_REPORT_HPP

// Reports of a worst-case search (worst_case_results, see worst_case.hpp):
// a table of the worst found at each size beside the typical shapes, the
// same as CSV with every worst input, and a reproducer: a C++ program of
// its own that runs the work on each worst input and prints the counts.
// Compiled into the library; the JSON of a search is in sweep_json.hpp.
//
//   counters::write_worst_case_table(std::cout, worst);
//   counters::write_worst_case_csv("quicksort_worst.csv", worst);
//   counters::reproducer_code code;
//   code.headers = {"quicksort.hpp"};
//   code.call = "quicksort(v.begin(), v.end());";
//   counters::write_reproducer("quicksort_worst.cpp", worst, code);
//
// CSV layout: the header "n,count,bound,ratio,method,exact,evaluations",
// then each parameter's name, each shape's name and "input"; then one line
// per size: the worst count, the bound and the ratio (empty without a
// bound), how it was found, "yes" or "no", the inputs run, each
// parameter's value, each shape's count, and the worst input as its
// numbers separated by spaces. Fields holding a comma, a quote or a line
// break are quoted, quotes doubled.

#include <counters/worst_case.hpp>

#include <iosfwd>
#include <string>
#include <vector>

namespace counters {

// Writes the search as a table: a heading (the column, the row, the work,
// the inputs' family, the bound), a line per size (each shape's count, the
// worst found, the bound, the ratio with three decimals, how it was found,
// "(exact)" where every input of the family was run), how the worst count
// grows, and the worst inputs of up to 32 numbers with their parameters.
// Columns are aligned with spaces, numbers to the right.
std::ostream& write_worst_case_table(std::ostream& os, worst_case_results const& results);

// One line for the largest size: "quicksort: worst found at n = 1024:
// 264180 Compare, row Total (25.799 x n log2 n), by lazy adversary;
// grows as n^2". What the study page shows per work searched.
// REQUIRES: a size (else std::invalid_argument).
std::string worst_found_line(worst_case_results const& results);

// Writes the CSV (layout at the top of this header).
std::ostream& write_worst_case_csv(std::ostream& os, worst_case_results const& results);
// The same to path, written as write_csv writes its files: a regular file
// whole or not at all; std::filesystem::filesystem_error naming the
// obstacle when path cannot be written.
// REQUIRES: path is not empty (else std::logic_error).
void write_worst_case_csv(std::string const& path, worst_case_results const& results);

// The work as a reproducer runs it: its source, which the program includes.
struct reproducer_code {
  // The headers that hold the work, included with #include "...", in order.
  std::vector<std::string> headers;
  // The statements that run the work on `v`, a std::vector<element> holding
  // the input, with `p` its parameters (p["nth"]), as the work's own code
  // would: "quicksort(v.begin(), v.end());". The work must take any
  // element type (a template), as the adversaries need it to.
  std::string call;
};

// Writes a C++17 program that needs a compiler and the work's headers
// only: an element that counts, as the search counted, the operations of
// the column searched (constructions, copies, moves, assignments,
// comparisons, destructions); every worst input and its parameters; and a
// main that runs code.call on each input, prints one line per size (the
// count, what the search counted, the bound and the ratio) and exits 1
// where a count differs from the search's, 0 otherwise. Its first lines
// say how to build it. It counts what the element does only: a column that
// other counted types add to (iterators, function objects) counts more in
// the search than in the reproducer.
// REQUIRES: a call; header names without a quote, a backslash or a line
// break (else std::invalid_argument); elements made from the numbers alone,
// not by a mapping, and a column of kinds an element does (else
// std::invalid_argument saying which).
std::ostream& write_reproducer(std::ostream& os, worst_case_results const& results,
                               reproducer_code const& code);
// The same to path, written as write_worst_case_csv writes.
void write_reproducer(std::string const& path, worst_case_results const& results,
                      reproducer_code const& code);

}  // namespace counters

#endif  // COUNTERS_WORST_CASE_REPORT_HPP
