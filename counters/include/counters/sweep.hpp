#ifndef COUNTERS_SWEEP_HPP
#define COUNTERS_SWEEP_HPP

// A sweep: what a recorder measured at each size of a run over growing
// inputs, kept so that every count can be read, fitted to a law and written
// out as a series over the sizes.
//
// counters::run_sweep (runner.hpp) measures and fills one. By hand, the
// caller measures as it would for a report table (pause, prepare, resume,
// run, record) and hands the records of each size to add. For every size
// the sweep keeps, per row (each tag of the records, then "Total"): the
// counts by kind and the columns of a visitor's view of them (its groups
// and shown kinds, as a report table prints them) followed by their sum,
// each three times:
// - the median, as report_table and report_totals compute it (per kind, the
//   median over the records; the columns are the visitor's view of those
//   medians), which the tables and laws use;
// - the least and the greatest over the records, of each kind and of each
//   column: the spread over repetitions.
//
// The work of add, series and fit is compiled into the library for the
// standard integer count types.

#include <counters/context.hpp>
#include <counters/fit.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace counters {

// Label of the column that holds the sum of a visitor's columns.
inline constexpr char const* sum_column = "Sum";

// Which of a cell's three figures a series reads.
enum class statistic { median, min, max };

namespace detail {

// The laws of a sweep, fitted once (by the first reader) and kept until the
// sweep changes; safe to read from several threads at once. A copy keeps
// none: it fits its own when asked. Nothing is allocated before the first
// reader, and a moved-from cache is empty, as a new one.
class law_cache {
 public:
  law_cache() noexcept = default;
  law_cache(law_cache const&) noexcept {}
  law_cache(law_cache&& other) noexcept : state_(other.state_.exchange(nullptr)) {}
  law_cache& operator=(law_cache const& other);
  law_cache& operator=(law_cache&& other) noexcept;
  ~law_cache();

  // The laws, fitted by fit() when none are kept.
  std::vector<law> const& get(std::function<std::vector<law>()> const& fit) const;
  // Forgets the laws kept.
  void clear() noexcept;

 private:
  struct state;
  state& made() const;

  mutable std::atomic<state*> state_{nullptr};
};

// Whether options are the defaults, whose laws a sweep keeps.
bool default_options(fit_options const& options) noexcept;

}  // namespace detail

// Every count of every size of a sweep: per row (each tag, and "Total"),
// by kind and by the visitor's columns, the median of the repetitions
// and their least and greatest. Made by run_sweep, or filled by hand with
// add.
template <class U = long long>
class sweep {
 public:
  // The type the counts are in.
  using count_type = U;
  // What a recorder<U> holds: one record per measured stretch.
  using records_type = std::vector<std::map<std::string, std::vector<U>>>;

  // One row at one size: the counts by kind in slot order, and the visitor's
  // columns followed by their sum (in the order of columns()); the medians,
  // then the least and greatest over the records.
  struct row_counts {
    // The medians by kind and by column, then the least and greatest of each.
    std::vector<U> kinds;
    std::vector<U> columns;
    std::vector<U> kinds_min;
    std::vector<U> kinds_max;
    std::vector<U> columns_min;
    std::vector<U> columns_max;
  };
  // One size: its rows in the order of rows(), and how many records it had.
  struct point {
    std::uint64_t size;            // the size n
    std::vector<row_counts> rows;  // in the order of rows()
    std::size_t repetitions;       // how many records it had
  };

  // Takes a copy of the visitor: its view of a row of counts gives the
  // columns, its view of the row of kind names their labels. The context
  // starts with the build of the calling code; the work's name, shape and
  // seed are the caller's to set (context()), or the runner's.
  // REQUIRES: the visitor's columns have distinct labels, none of them "Sum"
  // (else std::invalid_argument).
  template <class Visitor>
  explicit sweep(Visitor const& visitor)
      : view_([visitor](std::vector<U>& row) { return detail::transmuted_length(visitor, row); }),
        context_(detail::build_of_caller()) {
    set_columns(recorder<U>::column_names(visitor));
    context_.count_type = detail::count_type_name<U>();
    context_.library_version = library_version();
  }

  // Keeps the counts of one size: per tag of the first record and for
  // "Total", the medians over the records (as the report tables compute
  // them), by kind and through the visitor, and the least and greatest.
  // REQUIRES: size is greater than every size added before; as many records
  // as the first size had (fewer or more are what a recorder whose records
  // were not cleared after the last size holds); the records satisfy
  // report_table and report_totals; their tags are those of the first size
  // and none is named "Total" (else std::invalid_argument, or
  // std::logic_error for no records). The sweep is unchanged when a
  // requirement fails.
  void add(std::uint64_t size, records_type const& records);

  // The tags of the first size in name order, then "Total"; empty before
  // the first add.
  std::vector<std::string> const& rows() const noexcept { return rows_; }
  // The visitor's columns, then "Sum".
  std::vector<std::string> const& columns() const noexcept { return columns_; }
  // The sizes in ascending order with their counts.
  std::vector<point> const& points() const noexcept { return points_; }
  // Whether no size was added yet.
  bool empty() const noexcept { return points_.empty(); }

  // What was measured, on what, built how. repetitions is set by the first
  // add; the rest may be set by the caller.
  run_context const& context() const noexcept { return context_; }
  run_context& context() noexcept { return context_; }

  // One column of one row over the sizes: a visitor's column or "Sum".
  // REQUIRES: a size was added (else std::logic_error); row is one of rows()
  // and column one of columns() (else std::out_of_range naming them).
  std::vector<data_point> series(std::string const& row, std::string const& column,
                                 statistic which = statistic::median) const;

  // The count of one kind in one row over the sizes.
  // REQUIRES: a size was added (else std::logic_error); row is one of rows()
  // (else std::out_of_range naming it).
  std::vector<data_point> series(std::string const& row, operator_type kind,
                                 statistic which = statistic::median) const;

  // The law of the medians of one column (or kind) of one row: see
  // counters::fit. A column's law with the default options is laws()'.
  // REQUIRES: as series; options as counters::fit.
  law fit(std::string const& row, std::string const& column, fit_options const& options = {}) const;
  law fit(std::string const& row, operator_type kind, fit_options const& options = {}) const;

  // The law of the medians of every column of every row, with the default
  // options: element r * columns().size() + c is that of rows()[r] and
  // columns()[c]; none for fewer than two sizes. Fitted once, by the first
  // caller, and kept until the next add: the tables, CSV and JSON writers
  // all read these. The reference is valid until the sweep changes.
  std::vector<law> const& laws() const;

 private:
  // REQUIRES: distinct labels, none "Sum" (else std::invalid_argument).
  void set_columns(std::vector<std::string> labels);
  std::size_t row_index(std::string const& row, char const* operation) const;

  // The visitor's view of a row of counts: rewrites it and returns the
  // length of the part to keep.
  std::function<std::size_t(std::vector<U>&)> view_;
  std::vector<std::string> columns_;
  std::vector<std::string> rows_;
  std::vector<point> points_;
  run_context context_;
  detail::law_cache laws_;
};

// The members declared above but not defined here are compiled into the
// library for every standard integer count type (recorder<U> takes no
// other).
#define COUNTERS_DETAIL_DECLARE_SWEEP(U) extern template class sweep<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_SWEEP)
#undef COUNTERS_DETAIL_DECLARE_SWEEP

}  // namespace counters

#endif  // COUNTERS_SWEEP_HPP
