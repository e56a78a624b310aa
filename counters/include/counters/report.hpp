#ifndef COUNTERS_REPORT_HPP
#define COUNTERS_REPORT_HPP

// Report tables: one line per tag and a "Total" line, each cell the median of
// one count over a list of records, each line passed through a visitor.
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

// Median of a list of values: the element at index size / 2 of the sorted
// list, so the upper of the two middle values for an even count.
// Found by selection, not by a full sort.
// REQUIRES: values is not empty (else std::invalid_argument).
template <class T>
T median(std::vector<T> values) {
  if (values.empty()) throw std::invalid_argument("median: no values");
  auto const middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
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

// One line of medians: a label and one median per kind, before any visitor.
template <class T>
struct median_row {
  std::string label;
  std::vector<T> counts;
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
  // One row per tag of the first record, in its key order: for each kind, the
  // median over all records of that tag's count. Rows are as wide as the
  // widest count vector in the records. operation names the caller in the
  // messages of refusals.
  // REQUIRES: as report_table.
  static std::vector<median_row<U>> tag_medians(records_of<U> const& records,
                                                char const* operation);

  // The row "Total": for each kind, the median over all records of that
  // record's total, which is the sum of the kind's counts over the record's
  // tags, or for "gen" their maximum (a highest generation is not
  // additive). A sum that does not fit U is refused (std::overflow_error).
  // REQUIRES: as report_totals.
  static median_row<U> total_medians(records_of<U> const& records, char const* operation);

  // Passes each row through the visitor, then writes them all: nothing is
  // written when a row is refused. A sum that does not fit U is refused with
  // std::overflow_error naming the row.
  static std::ostream& write_rows(std::ostream& os, std::vector<median_row<U>> rows,
                                  count_view<U> visitor, char const* separator,
                                  char const* operation);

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

template <class U>
std::vector<median_row<U>> tag_medians(records_of<U> const& records, char const* operation) {
  static_assert(is_count_type<U>, "the count type must be a standard integer type");
  return report_ops<U>::tag_medians(records, operation);
}

template <class U>
median_row<U> total_medians(records_of<U> const& records, char const* operation) {
  static_assert(is_count_type<U>, "the count type must be a standard integer type");
  return report_ops<U>::total_medians(records, operation);
}

// report_ops is compiled into the library for every count type.
#define COUNTERS_DETAIL_DECLARE_REPORT_OPS(U) extern template struct report_ops<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_REPORT_OPS)
#undef COUNTERS_DETAIL_DECLARE_REPORT_OPS

}  // namespace detail

// Writes one line per tag of the first record, in its key order: each cell is
// the median over all records of that tag's count of one kind, and the row
// goes through visitor.transmute before it is printed with its sum (or, for
// a visitor with a member total(first, last), the total it gives for the
// printed part, as one that shows the running maximum "gen" does). Rows are
// as wide as the widest count vector in the records.
// REQUIRES: records is not empty (else std::logic_error); every record holds
// every tag of the first record with a count vector at least as long as the
// first record's (else std::invalid_argument); every sum fits the count type
// (else std::overflow_error naming the row). Nothing is written when a
// requirement fails or the visitor rejects a row.
template <class U, class Visitor>
std::ostream& report_table(std::ostream& os, records_of<U> const& records, Visitor const& visitor,
                           char const* separator) {
  static_assert(detail::is_count_type<U>, "the count type must be a standard integer type");
  return detail::report_ops<U>::write_table(os, records, detail::count_view_of<U>(visitor),
                                            separator);
}

// Writes the line "Total": for each kind, the median over all records of that
// record's total, which is the sum of the kind's counts over the record's
// tags, or for "gen" their maximum (a highest generation is not additive).
// The row goes through visitor.transmute and is printed with its sum.
// REQUIRES: records is not empty (else std::logic_error); every record holds
// at least one tag and every count vector at least basic_kind_count counts
// (else std::invalid_argument); every sum fits the count type (else
// std::overflow_error naming the kind). Nothing is written when a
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
