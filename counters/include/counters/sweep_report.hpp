#ifndef COUNTERS_SWEEP_REPORT_HPP
#define COUNTERS_SWEEP_REPORT_HPP

// Reports of a sweep: a table per size, optionally with every cell divided by
// a bound of the size (so that a column settles to the constant of its law),
// the law of every column, and the counts as CSV. Compiled into the library.
//
// CSV layout (schema 1): the header "n,row,source,column,count,min,max,text",
// then
// - one line per context field: source "context", the field's name in
//   column, its value in text (schema, work, shape, seed, sizes, repetitions,
//   count_type, compiler, standard_library, cpp_standard, build_type,
//   library_version);
// - per size, per row (rows() order), first its columns (source "group": the
//   visitor's columns and "Sum", in columns() order), then its kinds (source
//   "kind", named by their display names, in slot order), each with its
//   median (count), least and greatest over the repetitions;
// - per row and column, its law (source "law", the law's text in text), for
//   a sweep of two sizes or more.
// Fields holding a comma, a quote or a line break are quoted, quotes doubled.

#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace counters {

// What the cells of a sweep table are divided by.
class cell_scale {
 public:
  // Counts as they are.
  cell_scale() = default;

  // Each cell divided by n.
  static cell_scale per_n();

  // Each cell divided by n log2(n), so that an n log n law settles.
  static cell_scale per_n_log2_n();

  // Each cell divided by bound(n); name tells the reader what it is.
  // REQUIRES: bound is callable (else std::invalid_argument).
  static cell_scale per(std::string const& name, std::function<double(std::uint64_t)> bound);

  // "count", "per n", "per n log2(n)" or "per " and the caller's name.
  std::string const& name() const noexcept { return name_; }
  // Whether the cells are divided: false for counts as they are.
  bool divides() const noexcept { return static_cast<bool>(bound_); }
  // What the cells of size n are divided by: 1 for counts as they are.
  // REQUIRES: n ≥ 1 for per_n_log2_n (else std::domain_error).
  double divisor(std::uint64_t n) const { return bound_ ? bound_(n) : 1.0; }

 private:
  cell_scale(std::string name, std::function<double(std::uint64_t)> bound);

  std::string name_ = "count";
  std::function<double(std::uint64_t)> bound_;
};

namespace detail {

// REQUIRES: least sizes at least (else std::logic_error naming operation).
void require_sizes(std::size_t sizes, std::size_t least, char const* operation);

// A CSV field: quoted, quotes doubled, where it holds a comma, a quote or a
// line break.
std::string csv_field(std::string const& field);

template <class U>
struct sweep_tables {
  static std::ostream& write(std::ostream& os, sweep<U> const& s, cell_scale const& scale,
                             char const* separator);
};
// Compiled into the library for every count type.
#define COUNTERS_DETAIL_DECLARE_SWEEP_TABLES(U) extern template struct sweep_tables<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_SWEEP_TABLES)
#undef COUNTERS_DETAIL_DECLARE_SWEEP_TABLES

}  // namespace detail

// Writes per size: a line with the size, a header line (the scale's name as
// label, the columns, "Sum") and one line per row with its columns (the
// medians), each divided by the scale's divisor at that size ("-" where the
// divisor is 0). Lines are laid out as report tables lay theirs; numbers
// follow the stream's format.
// REQUIRES: a size was added (else std::logic_error); the scale is defined
// at every size (else its exception). Nothing is written when a requirement
// fails.
template <class U>
std::ostream& write_sweep_table(std::ostream& os, sweep<U> const& s, cell_scale const& scale = {},
                                char const* separator = "\t") {
  return detail::sweep_tables<U>::write(os, s, scale, separator);
}

// Writes the law of every column of every row: one line each, the row as
// label (as in a report table), the column, then the law (see to_string).
// REQUIRES: two sizes at least (else std::logic_error). Nothing is written
// when a requirement fails.
std::ostream& write_laws(std::ostream& os, sweep_data const& data, char const* separator = "\t");
template <class U>
std::ostream& write_laws(std::ostream& os, sweep<U> const& s, char const* separator = "\t") {
  detail::require_sizes(s.points().size(), 2, "write_laws");
  return write_laws(os, to_data(s), separator);
}

// Writes the CSV (layout at the top of this header).
// REQUIRES: a size was added (else std::logic_error); every name and text is
// UTF-8 (else std::invalid_argument naming the field; every writer of files,
// a study's included, refuses the same).
std::ostream& write_csv(std::ostream& os, sweep_data const& data);
template <class U>
std::ostream& write_csv(std::ostream& os, sweep<U> const& s) {
  detail::require_sizes(s.points().size(), 1, "write_csv");
  return write_csv(os, to_data(s));
}

// Writes the CSV to path (a std::filesystem::path converts to the string,
// which spares this header <filesystem>): a regular file whole or not at
// all, keeping its mode (nothing is left under path when writing fails); a
// link's target; a FIFO, a device, standard output ("-") or another of the
// process's open descriptors (/dev/fd/N, /proc/self/fd/N, /dev/stderr)
// straight through, after what was written there already.
// REQUIRES: a size was added, path is not empty (else std::logic_error).
// Throws std::filesystem::filesystem_error naming the obstacle (the file, or
// the directory that cannot take a temporary file) when path cannot be
// written.
void write_csv(std::string const& path, sweep_data const& data);
template <class U>
void write_csv(std::string const& path, sweep<U> const& s) {
  detail::require_sizes(s.points().size(), 1, "write_csv");
  write_csv(path, to_data(s));
}

}  // namespace counters

#endif  // COUNTERS_SWEEP_REPORT_HPP
