#ifndef COUNTERS_REPORT_HPP
#define COUNTERS_REPORT_HPP

// Report tables: one line per tag and a "Total" line, each cell the median of
// one count over a list of records, each line passed through a visitor.
//
// A record maps a tag name to a vector of counts, one per kind in slot order
// (recorder<U>::record_type). The report functions below take any sequence of
// such records; recorder<U>::report_table and report_totals call them on the
// recorder's own records.

#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>

#include <boost/iterator/transform_iterator.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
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

template <class Container, class = void>
struct subscript_traits {  // sequences: by index
  using key_type = typename Container::size_type;
  using result_type = typename Container::value_type;
};

template <class Container>
struct subscript_traits<Container, std::void_t<typename Container::mapped_type>> {  // maps: by key
  using key_type = typename Container::key_type;
  using result_type = typename Container::mapped_type;
};

}  // namespace detail

// Picks one element out of a container and returns a copy of it: the value
// mapped to a key for a map, the element at an index for a sequence.
// A map is searched, never inserted into. An absent key or an index out of
// range throws std::out_of_range.
template <class Container>
class subscript {
 public:
  using key_type = typename detail::subscript_traits<Container>::key_type;
  using result_type = typename detail::subscript_traits<Container>::result_type;

  explicit subscript(key_type key) : key_(std::move(key)) {}

  result_type operator()(Container const& c) const { return c.at(key_); }

 private:
  key_type key_;
};

// Projects a pair (a map entry) to a reference to its second member.
template <class Pair>
struct myselect2nd {
  typename Pair::second_type const& operator()(Pair const& p) const { return p.second; }
};

namespace detail {

template <class Records>
using record_t = typename Records::value_type;
template <class Records>
using counts_t = typename record_t<Records>::mapped_type;
template <class Records>
using count_t = typename counts_t<Records>::value_type;

template <class Records>
void require_records(Records const& records, char const* operation) {
  if (records.empty())
    throw std::logic_error(std::string(operation) + ": there are no records to report");
}

// Applies the visitor to a row and returns the length of the part to print.
template <class Visitor, class T>
std::size_t transmuted_length(Visitor const& visitor, std::vector<T>& row) {
  return static_cast<std::size_t>(visitor.transmute(row.begin(), row.end()) - row.begin());
}

template <class T>
struct report_line {
  std::string label;
  std::vector<T> row;
  std::size_t printed;
  T total;
};

// Whether a visitor says itself what a line's total is (by a member
// total(first, last) over the printed part), as one that shows "gen", a
// running maximum, without adding it up does.
template <class Visitor, class RandomIt, class = void>
struct has_total : std::false_type {};
template <class Visitor, class RandomIt>
struct has_total<Visitor, RandomIt,
                 std::void_t<decltype(std::declval<Visitor const&>().total(
                     std::declval<RandomIt>(), std::declval<RandomIt>()))>> : std::true_type {};

// The total of a line: what the visitor says, else the sum of the printed
// values, refusing one that does not fit the count type.
template <class Visitor, class T>
T line_total(Visitor const& visitor, std::vector<T> const& row, std::size_t printed,
             std::string const& label) {
  auto const end = row.begin() + static_cast<std::ptrdiff_t>(printed);
  if constexpr (has_total<Visitor, typename std::vector<T>::const_iterator>::value) {
    return visitor.total(row.begin(), end);
  } else {
    T total = 0;
    for (auto it = row.begin(); it != end; ++it)
      add_count(total, *it, [&] { return "the total of \"" + label + "\""; });
    return total;
  }
}

template <class T>
std::ostream& write_report_lines(std::ostream& os, std::vector<report_line<T>> const& lines,
                                 char const* separator) {
  for (auto const& line : lines) {
    auto const end = line.row.begin() + static_cast<std::ptrdiff_t>(line.printed);
    write_table_line(os, line.label, line.row.begin(), end, separator, line.total);
  }
  return os;
}

// The widest count vector in any record: how many kinds every row of a table
// holds, so that all its lines have the same columns. Rows of narrower
// vectors (types without moves, among types with) are filled with zeros.
template <class Records>
std::size_t table_width(Records const& records) {
  std::size_t width = 0;
  for (auto const& record : records)
    for (auto const& entry : record) width = std::max(width, entry.second.size());
  return width;
}

}  // namespace detail

namespace detail {

// One line of medians: a label and one median per kind, before any visitor.
template <class T>
struct median_row {
  std::string label;
  std::vector<T> counts;
};

// One row per tag of the first record, in its key order: for each kind, the
// median over all records of that tag's count. operation names the caller in
// the messages of refusals.
// REQUIRES: as report_table.
template <class Records>
std::vector<median_row<count_t<Records>>> tag_medians(Records const& records,
                                                      char const* operation) {
  using record_type = record_t<Records>;
  using counts_type = counts_t<Records>;
  using count_type = count_t<Records>;
  require_records(records, operation);

  std::size_t const width = table_width(records);
  std::vector<median_row<count_type>> rows;
  for (auto const& line : records.front()) {
    std::string const& tag = line.first;
    counts_type const& first_counts = line.second;
    for (auto const& record : records) {
      auto const found = record.find(tag);
      if (found == record.end())
        throw std::invalid_argument(std::string(operation) + ": a record lacks the tag \"" + tag +
                                    "\" of the first record");
      if (found->second.size() < first_counts.size())
        throw std::invalid_argument(std::string(operation) + ": a record holds fewer counts for \"" +
                                    tag + "\" than the first record");
    }
    // For each record, its count vector for this tag, then one count of it.
    auto const per_record = [&](std::size_t kind) {
      auto const vectors_begin =
          boost::make_transform_iterator(records.begin(), subscript<record_type>(tag));
      auto const vectors_end =
          boost::make_transform_iterator(records.end(), subscript<record_type>(tag));
      return std::vector<count_type>(
          boost::make_transform_iterator(vectors_begin, subscript<counts_type>(kind)),
          boost::make_transform_iterator(vectors_end, subscript<counts_type>(kind)));
    };
    std::vector<count_type> row;
    row.reserve(width);
    for (std::size_t kind = 0; kind < first_counts.size(); ++kind)
      row.push_back(median(per_record(kind)));
    row.resize(std::max(width, row.size()), count_type(0));
    rows.push_back({tag, std::move(row)});
  }
  return rows;
}

// The row "Total": for each kind (basic_kind_count of them, or kind_count
// when a record holds a type that can move), the median over all records of
// that record's total, which is the sum of the kind's counts over the
// record's tags, or for "gen" their maximum (a highest generation is not
// additive). A sum that does not fit the count type is refused
// (std::overflow_error).
// REQUIRES: as report_totals.
template <class Records>
median_row<count_t<Records>> total_medians(Records const& records, char const* operation) {
  using record_type = record_t<Records>;
  using counts_type = counts_t<Records>;
  using count_type = count_t<Records>;
  require_records(records, operation);
  for (auto const& record : records) {
    if (record.empty())
      throw std::invalid_argument(std::string(operation) + ": a record holds no tags");
    for (auto const& entry : record)
      if (entry.second.size() < basic_kind_count)
        throw std::invalid_argument(std::string(operation) + ": the count vector of \"" +
                                    entry.first + "\" holds fewer counts than there are kinds");
  }

  using entry_type = typename record_type::value_type;
  std::size_t const width = table_width(records);
  std::vector<count_type> row;
  row.reserve(width);
  for (std::size_t kind = 0; kind < width; ++kind) {
    std::vector<count_type> per_record;
    per_record.reserve(records.size());
    for (auto const& record : records) {
      auto const vectors_begin =
          boost::make_transform_iterator(record.begin(), myselect2nd<entry_type>());
      auto const vectors_end =
          boost::make_transform_iterator(record.end(), myselect2nd<entry_type>());
      // A vector without the move kinds has none of them to add.
      auto const at = [kind](counts_type const& counts) {
        return kind < counts.size() ? counts[kind] : count_type(0);
      };
      auto first = boost::make_transform_iterator(vectors_begin, at);
      auto const last = boost::make_transform_iterator(vectors_end, at);
      count_type value = 0;
      if (kind == slot(operator_type::generation)) {
        value = *first;
        for (++first; first != last; ++first) value = std::max(value, *first);
      } else {
        for (; first != last; ++first)
          add_count(value, *first, [kind] {
            return std::string("the sum of \"") + kind_names[kind] + "\" over the tags";
          });
      }
      per_record.push_back(value);
    }
    row.push_back(median(std::move(per_record)));
  }
  return {total_label, std::move(row)};
}

// Passes each row through the visitor, keeping the length of the part to
// print and the line's total. Every row is transmuted before the caller
// writes anything. A sum that does not fit the count type is refused with
// std::overflow_error naming the row.
template <class T, class Visitor>
std::vector<report_line<T>> visit_rows(std::vector<median_row<T>> rows, Visitor const& visitor,
                                       char const* operation) {
  std::vector<report_line<T>> lines;
  lines.reserve(rows.size());
  for (auto& row : rows) {
    try {
      std::size_t const printed = transmuted_length(visitor, row.counts);
      T const total = line_total(visitor, row.counts, printed, row.label);
      lines.push_back({std::move(row.label), std::move(row.counts), printed, total});
    } catch (std::overflow_error const& e) {
      throw std::overflow_error(std::string(operation) + ": row \"" + row.label + "\": " + e.what());
    }
  }
  return lines;
}

}  // namespace detail

// Writes one line per tag of the first record, in its key order: each cell is
// the median over all records of that tag's count of one kind, and the row
// goes through visitor.transmute before it is printed with its sum (or the
// total the visitor gives, see detail::line_total). Rows are as wide as the
// widest count vector in the records.
// REQUIRES: records is not empty (else std::logic_error); every record holds
// every tag of the first record with a count vector at least as long as the
// first record's (else std::invalid_argument); every sum fits the count type
// (else std::overflow_error naming the row). Nothing is written when a
// requirement fails or the visitor rejects a row.
template <class Records, class Visitor>
std::ostream& report_table(std::ostream& os, Records const& records, Visitor const& visitor,
                           char const* separator) {
  return detail::write_report_lines(
      os, detail::visit_rows(detail::tag_medians(records, "report_table"), visitor, "report_table"),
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
template <class Records, class Visitor>
std::ostream& report_totals(std::ostream& os, Records const& records, Visitor const& visitor,
                            char const* separator) {
  std::vector<detail::median_row<detail::count_t<Records>>> rows;
  try {
    rows.push_back(detail::total_medians(records, "report_totals"));
  } catch (std::overflow_error const& e) {
    throw std::overflow_error(std::string("report_totals: row \"") + total_label + "\": " + e.what());
  }
  return detail::write_report_lines(
      os, detail::visit_rows(std::move(rows), visitor, "report_totals"), separator);
}

}  // namespace counters

#endif  // COUNTERS_REPORT_HPP
