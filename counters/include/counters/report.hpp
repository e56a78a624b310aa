#ifndef COUNTERS_REPORT_HPP
#define COUNTERS_REPORT_HPP

// Report tables: one line per tag and a "Total" line, each line passed
// through a visitor, each cell the median over a list of records.
//
// A record maps a tag name to a vector of counts, one per kind in slot order
// (recorder<U>::record_type). The report functions below take a list of such
// records; recorder<U>::report_table and report_totals call them on the
// recorder's own records. What runs once per report and does not depend on
// the visitor (the medians, the writing of the lines) is compiled into the
// library for every standard integer count type, so that a user's
// translation unit includes declarations only.

#include <counters/detail/counts.hpp>
#include <counters/detail/visitor_view.hpp>
#include <counters/operator_type.hpp>
#include <counters/projections.hpp>  // myselect2nd and subscript, once declared here

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// Width of the label field that opens every table line.
inline constexpr std::streamsize label_width = 20;

// Label of the line that combines every tag.
inline constexpr char const* total_label = "Total";

// One stretch's counts by tag name, and a list of them.
template <class U>
using record_of = std::map<std::string, std::vector<U>>;
template <class U>
using records_of = std::vector<record_of<U>>;

namespace detail {

// The median of [first, last), reordering it: the element at index
// size / 2 of the sorted values, found by selection, not by a full sort.
// REQUIRES: first != last.
template <class RandomIt>
typename std::iterator_traits<RandomIt>::value_type median_in_place(RandomIt first, RandomIt last) {
  auto const middle = first + (last - first) / 2;
  std::nth_element(first, middle, last);
  return *middle;
}

}  // namespace detail

// Median of a list of values: the element at index size / 2 of the sorted
// list, so the upper of the two middle values for an even count, as every
// table takes it.
// REQUIRES: values is not empty (else std::invalid_argument).
template <class T>
T median(std::vector<T> values) {
  if (values.empty()) throw std::invalid_argument("median: no values");
  return detail::median_in_place(values.begin(), values.end());
}

// Writes one table line: the label right-aligned in a field of label_width
// (the stream's fill and adjustment apply; a longer label is written whole),
// the separator, each entry of [first, last) followed by the separator, then
// last_entry and a flushed newline.
template <class InputIt, class Last>
std::ostream& write_table_line(std::ostream& os, std::string const& label, InputIt first,
                               InputIt last, char const* separator, Last const& last_entry) {
  os.width(label_width);
  os << label << separator;
  for (; first != last; ++first) os << *first << separator;
  os << last_entry << std::endl;
  return os;
}

namespace detail {

// Records as rows of counts side by side, as a recorder keeps them: the
// counts of tag i in record r start at data[r * row_width + offsets[i]] and
// run for widths[i].
template <class U>
struct record_rows {
  std::vector<std::string> const* names;  // the tags, in name order
  std::size_t const* offsets;
  std::size_t const* widths;
  std::size_t row_width;
  U const* data;
  std::size_t count;  // how many records
};

// One line of a table, ready to write: its label, its printed columns and
// its total, each the median over the records.
template <class T>
struct table_line {
  std::string label;
  std::vector<T> columns;
  T total;
};

// The labels of the columns a visitor keeps from a row of width kinds: the
// kind names, with a group's name in place of its leading kind.
std::vector<std::string> column_names(name_view visitor, std::size_t width);

// Writes "Type" in the label field, the column labels, then "Total".
std::ostream& write_header(std::ostream& os, name_view visitor, std::size_t width,
                           char const* separator);

// What the report tables do apart from the visitor, compiled into the library
// for each standard integer count type (see is_count_type in
// detail/counts.hpp).
template <class U>
struct report_ops {
  // The lines of the records through the visitor: one per tag of the first
  // record, in its key order, when tags; then "Total" when total. Each
  // record's row (its counts of the tag, or its total over the tags, "gen"
  // their maximum) goes through the visitor; each printed column, and the
  // line's total, is the median over the records of the records' own. Rows
  // are as wide as the widest count vector. operation names the caller in
  // the messages of refusals.
  // REQUIRES: as report_table; the visitor prints as many columns of every
  // record's row (else std::invalid_argument).
  static std::vector<table_line<U>> lines(records_of<U> const& records, count_view<U> visitor,
                                          bool tags, bool total, char const* operation);

  // report_table and report_totals (below) but for the visitor's part.
  static std::ostream& write_table(std::ostream& os, records_of<U> const& records,
                                   count_view<U> visitor, char const* separator);
  static std::ostream& write_totals(std::ostream& os, records_of<U> const& records,
                                    count_view<U> visitor, char const* separator);

  // The header line (names, over width kinds), the lines of write_table and
  // the line of write_totals, in the stream's format; all of them or, when
  // one is refused, none. operation names the caller in refusals.
  static std::ostream& write_report(std::ostream& os, records_of<U> const& records,
                                    count_view<U> counts, name_view names, std::size_t width,
                                    char const* separator, char const* operation);
};

// report_ops is compiled into the library for every count type.
#define COUNTERS_DETAIL_DECLARE_REPORT_OPS(U) extern template struct report_ops<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_REPORT_OPS)
#undef COUNTERS_DETAIL_DECLARE_REPORT_OPS

}  // namespace detail

// Writes one line per tag of the first record, in its key order: each
// record's counts of the tag go through visitor.transmute, and each printed
// cell is the median over the records of what the visitor made of that
// record's row; the line ends with the median of the records' line totals
// (the sum of what the visitor prints of the row without "gen", which is no
// count, as a sweep's "Sum"; or, for a visitor with a member
// total(first, last), the total it gives of the printed part). A column of several kinds is thus
// the median of the records' columns, among their least and greatest, as a sweep keeps it. Rows are
// as wide as the widest count vector in the records. REQUIRES: records is not empty (else
// std::logic_error); every record holds the tags of the first record, each with a count vector at
// least as long as the first record's, and no other tag, none of them "Total"; every count vector
// holds a count per kind (basic_kind_count, or kind_count with the move kinds) (else
// std::invalid_argument); every sum fits the count type (else std::overflow_error naming the row).
// Nothing is written when a requirement fails or the visitor rejects a row.
template <class U, class Visitor>
std::ostream& report_table(std::ostream& os, records_of<U> const& records, Visitor const& visitor,
                           char const* separator) {
  static_assert(detail::is_count_type<U>, "the count type must be a standard integer type");
  return detail::report_ops<U>::write_table(os, records, detail::count_view_of<U>(visitor),
                                            separator);
}

// Writes the line "Total": each record's total, which is per kind the sum
// of the kind's counts over the record's tags, or for "gen" their maximum
// (a highest generation is not additive), goes through visitor.transmute;
// each printed cell, and the line's total, is the median over the records,
// as report_table takes them.
// REQUIRES: as report_table; every sum over the tags fits the count type
// (else std::overflow_error naming the kind). Nothing is written when a
// requirement fails or the visitor rejects the row.
template <class U, class Visitor>
std::ostream& report_totals(std::ostream& os, records_of<U> const& records, Visitor const& visitor,
                            char const* separator) {
  static_assert(detail::is_count_type<U>, "the count type must be a standard integer type");
  return detail::report_ops<U>::write_totals(os, records, detail::count_view_of<U>(visitor),
                                             separator);
}

}  // namespace counters

#endif  // COUNTERS_REPORT_HPP
