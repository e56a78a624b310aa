// The medians and lines of the report tables, compiled once for every
// standard integer count type. The records are read through two stacked
// transform iterators: the inner one picks each record's count vector for a
// tag (or each entry's vector), the outer one a count of it.

#include <counters/operator_type.hpp>
#include <counters/projections.hpp>
#include <counters/report.hpp>

#include <boost/iterator/transform_iterator.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters::detail {
namespace {

template <class U>
void require_records(records_of<U> const& records, char const* operation) {
  if (records.empty())
    throw std::logic_error(std::string(operation) + ": there are no records to report");
}

// The widest count vector in any record: how many kinds every row of a table
// holds, so that all its lines have the same columns. Rows of narrower
// vectors (types without moves, among types with) are filled with zeros.
template <class U>
std::size_t table_width(records_of<U> const& records) {
  std::size_t width = 0;
  for (auto const& record : records)
    for (auto const& entry : record) width = std::max(width, entry.second.size());
  return width;
}

}  // namespace

std::vector<std::string> column_names(name_view visitor, std::size_t width) {
  std::vector<std::string> names(std::begin(kind_names),
                                 std::begin(kind_names) + static_cast<std::ptrdiff_t>(width));
  names.resize(visitor.view(visitor.visitor, names));
  return names;
}

std::ostream& write_header(std::ostream& os, name_view visitor, std::size_t width,
                           char const* separator) {
  std::vector<std::string> const names = column_names(visitor, width);
  return write_table_line(os, "Type", names.begin(), names.end(), separator, total_label);
}

template <class U>
std::vector<median_row<U>> report_ops<U>::tag_medians(records_of<U> const& records,
                                                      char const* operation) {
  using counts_type = std::vector<U>;
  require_records(records, operation);

  std::size_t const width = table_width(records);
  std::vector<median_row<U>> rows;
  // Each record's count vector for the tag, looked up once per tag; then one
  // column of counts per kind, in one buffer.
  std::vector<counts_type const*> vectors(records.size());
  std::vector<U> column(records.size());
  auto const middle = column.begin() + static_cast<std::ptrdiff_t>(column.size() / 2);
  for (auto const& line : records.front()) {
    std::string const& tag = line.first;
    counts_type const& first_counts = line.second;
    for (std::size_t r = 0; r < records.size(); ++r) {
      auto const found = records[r].find(tag);
      if (found == records[r].end())
        throw std::invalid_argument(std::string(operation) + ": a record lacks the tag \"" + tag +
                                    "\" of the first record");
      if (found->second.size() < first_counts.size())
        throw std::invalid_argument(std::string(operation) +
                                    ": a record holds fewer counts for \"" + tag +
                                    "\" than the first record");
      vectors[r] = &found->second;
    }
    std::vector<U> row;
    row.reserve(width);
    for (std::size_t kind = 0; kind < first_counts.size(); ++kind) {
      std::transform(vectors.begin(), vectors.end(), column.begin(),
                     [kind](counts_type const* counts) { return (*counts)[kind]; });
      std::nth_element(column.begin(), middle, column.end());
      row.push_back(*middle);
    }
    row.resize(std::max(width, row.size()), U(0));
    rows.push_back({tag, std::move(row)});
  }
  return rows;
}

template <class U>
median_row<U> report_ops<U>::total_medians(records_of<U> const& records, char const* operation) {
  using entry_type = typename record_of<U>::value_type;
  using counts_type = std::vector<U>;
  require_records(records, operation);
  for (auto const& record : records) {
    if (record.empty())
      throw std::invalid_argument(std::string(operation) + ": a record holds no tags");
    for (auto const& entry : record)
      if (entry.second.size() < basic_kind_count)
        throw std::invalid_argument(std::string(operation) + ": the count vector of \"" +
                                    entry.first + "\" holds fewer counts than there are kinds");
  }

  std::size_t const width = table_width(records);
  std::vector<U> row;
  row.reserve(width);
  try {
    for (std::size_t kind = 0; kind < width; ++kind) {
      std::vector<U> per_record;
      per_record.reserve(records.size());
      for (auto const& record : records) {
        auto const vectors_begin =
            boost::make_transform_iterator(record.begin(), myselect2nd<entry_type>());
        auto const vectors_end =
            boost::make_transform_iterator(record.end(), myselect2nd<entry_type>());
        // A vector without the move kinds has none of them to add.
        auto const at = [kind](counts_type const& counts) {
          return kind < counts.size() ? counts[kind] : U(0);
        };
        auto first = boost::make_transform_iterator(vectors_begin, at);
        auto const last = boost::make_transform_iterator(vectors_end, at);
        U value = 0;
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
  } catch (std::overflow_error const& e) {
    throw std::overflow_error(std::string(operation) + ": row \"" + total_label +
                              "\": " + e.what());
  }
  return {total_label, std::move(row)};
}

template <class U>
std::ostream& report_ops<U>::write_rows(std::ostream& os, std::vector<median_row<U>> rows,
                                        count_view<U> visitor, char const* separator,
                                        char const* operation) {
  struct line {
    std::string label;
    std::vector<U> row;
    std::size_t printed;
    U total;
  };
  // Every row is transmuted before anything is written.
  std::vector<line> lines;
  lines.reserve(rows.size());
  for (auto& row : rows) {
    try {
      std::size_t const printed = visitor.view(visitor.visitor, row.counts);
      U const total = visitor.total(visitor.visitor, row.counts, printed, row.label);
      lines.push_back({std::move(row.label), std::move(row.counts), printed, total});
    } catch (std::overflow_error const& e) {
      throw std::overflow_error(std::string(operation) + ": row \"" + row.label +
                                "\": " + e.what());
    }
  }
  // Counts narrower than int are written as numbers, not as characters.
  using printed = std::conditional_t<(sizeof(U) < sizeof(int)), int, U>;
  for (auto const& l : lines) {
    auto const end = l.row.begin() + static_cast<std::ptrdiff_t>(l.printed);
    std::vector<printed> const values(l.row.begin(), end);
    write_table_line(os, l.label, values.begin(), values.end(), separator,
                     static_cast<printed>(l.total));
  }
  return os;
}

template <class U>
std::ostream& report_ops<U>::write_table(std::ostream& os, records_of<U> const& records,
                                         count_view<U> visitor, char const* separator) {
  return write_rows(os, tag_medians(records, "report_table"), visitor, separator, "report_table");
}

template <class U>
std::ostream& report_ops<U>::write_totals(std::ostream& os, records_of<U> const& records,
                                          count_view<U> visitor, char const* separator) {
  std::vector<median_row<U>> rows;
  rows.push_back(total_medians(records, "report_totals"));
  return write_rows(os, std::move(rows), visitor, separator, "report_totals");
}

template <class U>
std::ostream& report_ops<U>::write_report(std::ostream& os, records_of<U> const& records,
                                          count_view<U> counts, name_view names, std::size_t width,
                                          char const* separator, char const* operation) {
  std::vector<median_row<U>> rows = tag_medians(records, operation);
  rows.push_back(total_medians(records, operation));
  // The lines are made in a buffer with the stream's format (fill,
  // adjustment, base, locale), so that a refused row leaves the stream as it
  // was rather than with a header and half a table.
  std::ostringstream lines;
  lines.copyfmt(os);
  lines.exceptions(std::ios_base::goodbit);
  write_header(lines, names, width, separator);
  write_rows(lines, std::move(rows), counts, separator, operation);
  std::string const text = lines.str();
  os.width(0);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return os.flush();
}

#define COUNTERS_INSTANTIATE(U) template struct report_ops<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters::detail
