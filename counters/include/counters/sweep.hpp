#ifndef COUNTERS_SWEEP_HPP
#define COUNTERS_SWEEP_HPP

// A sweep: what a recorder measured at each size of a run over growing
// inputs, kept so that every count can be read, fitted to a law and written
// out as a series over the sizes.
//
// The caller measures as it would for a report table (pause, prepare,
// resume, run, record) and hands the records of each size to add. For every
// size the sweep keeps, per row (each tag of the records, then "Total"):
// the 41 counts by kind, each the median over the records as in
// report_table and report_totals, and the columns of a visitor's view of
// them (its groups and shown kinds, as a report table prints them) followed
// by their sum.

#include <counters/fit.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

// Label of the column that holds the sum of a visitor's columns.
inline constexpr char const* sum_column = "Sum";

template <class U = long long>
class sweep {
 public:
  using count_type = U;

  // One row at one size: the counts by kind in slot order, and the visitor's
  // columns followed by their sum (in the order of columns()).
  struct row_counts {
    std::vector<U> kinds;
    std::vector<U> columns;
  };
  // One size: its rows in the order of rows().
  struct point {
    std::uint64_t size;
    std::vector<row_counts> rows;
  };

  // Takes a copy of the visitor: its view of a row of counts gives the
  // columns, its view of the row of kind names their labels.
  // REQUIRES: the visitor's columns have distinct labels, none of them "Sum"
  // (else std::invalid_argument).
  template <class Visitor>
  explicit sweep(Visitor const& visitor)
      : view_([visitor](std::vector<U>& row) { return detail::transmuted_length(visitor, row); }) {
    std::vector<std::string> names = recorder<U>::column_names(visitor);
    names.emplace_back(sum_column);
    for (auto name = names.begin(); name != names.end(); ++name)
      if (std::find(std::next(name), names.end(), *name) != names.end())
        throw std::invalid_argument("sweep: the visitor's columns must have distinct labels; \"" +
                                    *name + "\" repeats or is the label of the sum");
    columns_ = std::move(names);
  }

  // Keeps the counts of one size: per tag of the first record and for
  // "Total", the medians over the records (as the report tables compute
  // them), by kind and through the visitor.
  // REQUIRES: size is greater than every size added before (else
  // std::invalid_argument); the records satisfy report_table and
  // report_totals (else std::logic_error or std::invalid_argument); their
  // tags are those of the first size and none is named "Total" (else
  // std::invalid_argument). The sweep is unchanged when a requirement fails.
  template <class Records>
  void add(std::uint64_t size, Records const& records) {
    if (!points_.empty() && size <= points_.back().size)
      throw std::invalid_argument("sweep::add: size " + std::to_string(size) +
                                  " must be greater than the last size added, " +
                                  std::to_string(points_.back().size));
    if (!records.empty() && records.front().empty())
      throw std::logic_error(
          "sweep::add: the records hold no tags: no counted type of the recorder's count type had "
          "registered when it was constructed");
    auto medians = detail::tag_medians(records, "sweep::add");
    medians.push_back(detail::total_medians(records, "sweep::add"));
    std::vector<std::string> labels;
    for (auto const& row : medians) labels.push_back(row.label);
    if (std::count(labels.begin(), labels.end(), total_label) != 1)
      throw std::invalid_argument(std::string("sweep::add: no tag may be named \"") + total_label +
                                  "\", the label of the row that combines them");
    if (!points_.empty() && labels != rows_)
      throw std::invalid_argument("sweep::add: the records of size " + std::to_string(size) +
                                  " hold other tags than those of the first size");

    point added{size, {}};
    for (auto& row : medians) {
      std::vector<U> view = row.counts;
      if (view.size() != basic_kind_count && view.size() != kind_count)
        throw std::invalid_argument("sweep::add: the count vector of \"" + row.label +
                                    "\" does not hold one count per kind");
      // "Sum" adds up counts: "gen", the highest copy generation, is taken
      // out of the row before the visitor sums it into any column.
      std::vector<U> counted = view;
      counted[slot(operator_type::generation)] = U(0);
      view.resize(view_(view));
      counted.resize(view_(counted));
      if (view.size() + 1 != columns_.size())
        throw std::invalid_argument("sweep::add: the visitor's view of \"" + row.label +
                                    "\" has another number of columns than its labels");
      U sum = 0;
      for (U const count : counted)
        detail::add_count(sum, count, [&] {
          return "sweep::add: the \"" + std::string(sum_column) + "\" of \"" + row.label +
                 "\" at size " + std::to_string(size);
        });
      view.push_back(sum);
      added.rows.push_back({std::move(row.counts), std::move(view)});
    }
    bool const first = points_.empty();
    points_.push_back(std::move(added));
    if (first) rows_ = std::move(labels);
  }

  // The tags of the first size in name order, then "Total"; empty before
  // the first add.
  std::vector<std::string> const& rows() const noexcept { return rows_; }
  // The visitor's columns, then "Sum".
  std::vector<std::string> const& columns() const noexcept { return columns_; }
  // The sizes in ascending order with their counts.
  std::vector<point> const& points() const noexcept { return points_; }
  bool empty() const noexcept { return points_.empty(); }

  // One column of one row over the sizes: a visitor's column or "Sum".
  // REQUIRES: a size was added (else std::logic_error); row is one of rows()
  // and column one of columns() (else std::out_of_range naming them).
  std::vector<sample> series(std::string const& row, std::string const& column) const {
    std::size_t const r = row_index(row, "sweep::series");
    auto const c = std::find(columns_.begin(), columns_.end(), column);
    if (c == columns_.end())
      throw std::out_of_range("sweep::series: there is no column \"" + column + "\"");
    return collect(r, [i = static_cast<std::size_t>(c - columns_.begin())](row_counts const& counts) {
      return counts.columns[i];
    });
  }

  // The count of one kind in one row over the sizes.
  // REQUIRES: a size was added (else std::logic_error); row is one of rows()
  // (else std::out_of_range naming it).
  std::vector<sample> series(std::string const& row, operator_type kind) const {
    std::size_t const r = row_index(row, "sweep::series");
    std::size_t const k = slot(kind);
    if (k >= kind_count) throw std::out_of_range("sweep::series: no such kind");
    return collect(r, [k](row_counts const& counts) {
      return k < counts.kinds.size() ? counts.kinds[k] : U(0);
    });
  }

  // The law of one column (or kind) of one row: see counters::fit.
  // REQUIRES: as series; options as counters::fit.
  template <class Column>
  law fit(std::string const& row, Column const& column, fit_options const& options = {}) const {
    return counters::fit(series(row, column), options);
  }

 private:
  std::size_t row_index(std::string const& row, char const* operation) const {
    if (points_.empty())
      throw std::logic_error(std::string(operation) + ": the sweep holds no sizes yet");
    auto const r = std::find(rows_.begin(), rows_.end(), row);
    if (r == rows_.end())
      throw std::out_of_range(std::string(operation) + ": there is no row \"" + row + "\"");
    return static_cast<std::size_t>(r - rows_.begin());
  }

  template <class Pick>
  std::vector<sample> collect(std::size_t row, Pick pick) const {
    std::vector<sample> samples;
    samples.reserve(points_.size());
    for (point const& p : points_)
      samples.push_back({p.size, static_cast<std::int64_t>(pick(p.rows[row]))});
    return samples;
  }

  // The visitor's view of a row of counts: rewrites it and returns the
  // length of the part to keep.
  std::function<std::size_t(std::vector<U>&)> view_;
  std::vector<std::string> columns_;
  std::vector<std::string> rows_;
  std::vector<point> points_;
};

}  // namespace counters

#endif  // COUNTERS_SWEEP_HPP
