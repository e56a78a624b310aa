#ifndef COUNTERS_COLUMNS_HPP
#define COUNTERS_COLUMNS_HPP

// The everyday report visitor: it shows exactly the columns the caller adds,
// in the order added, each the sum of the kinds it names.
//
//   counters::columns view;
//   view.add(counters::column::comparisons).add(counters::column::copies).add(counters::column::moves);
//   recorder.report_table(std::cout, view, "\t");
//
// "gen" is a running maximum, not a count: it can be a column of its own,
// but it is never added into another column or into a line's total.
//
// The ready-made columns below share no kind, so any selection of them adds
// up to a meaningful total; but for all_copies and all_moves, which answer
// "copies or moves?" in place of copies, moves and assignments.

#include <counters/detail/counts.hpp>
#include <counters/detail/precondition.hpp>
#include <counters/detail/visitor_view.hpp>
#include <counters/operator_type.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// A ready-made column: its label and the kinds it adds up.
struct column_kinds {
  char const* name;                    // its label: "Compare"
  std::array<operator_type, 8> kinds;  // the kinds it adds up: the first size of them
  std::size_t size;                    // how many kinds it adds up

  // The kinds it adds up, as a range.
  constexpr operator_type const* begin() const noexcept { return kinds.data(); }
  constexpr operator_type const* end() const noexcept { return kinds.data() + size; }
};

// The ready-made columns, in a namespace of their own: a caller's own
// `copies` or `calls` never meets them through a using-directive.
namespace column {

// Objects made from scratch: "x()" and "x(?)".
inline constexpr column_kinds constructions{
    "Construct", {operator_type::default_construct, operator_type::convert_construct}, 2};
// Copy constructions, "x(y)".
inline constexpr column_kinds copies{"Copy", {operator_type::copy_construct}, 1};
// Move constructions, "x(&&)".
inline constexpr column_kinds moves{"Move", {operator_type::move_construct}, 1};
// Copy and move assignments, "op=" and "op=(&&)".
inline constexpr column_kinds assignments{
    "Assign", {operator_type::assign, operator_type::move_assign}, 2};
// "op<" (also >, <= and >=) and "op==" (also !=).
inline constexpr column_kinds comparisons{
    "Compare", {operator_type::less, operator_type::equal}, 2};
// Calls of a counted function object, "op()".
inline constexpr column_kinds calls{"Call", {operator_type::call}, 1};
// Moving an iterator (or stepping a value): ++ and -- in both forms, += and
// -=, + and -.
inline constexpr column_kinds steps{
    "Step",
    {operator_type::post_increment, operator_type::pre_increment, operator_type::post_decrement,
     operator_type::pre_decrement, operator_type::plus_assign, operator_type::minus_assign,
     operator_type::plus, operator_type::minus},
    8};
// Reading through an iterator or of a wrapped value: "*op", "op->", "op[]",
// "base" and "cast()".
inline constexpr column_kinds accesses{
    "Access",
    {operator_type::dereference, operator_type::arrow, operator_type::subscript,
     operator_type::base, operator_type::cast},
    5};
// Destructions, "~x".
inline constexpr column_kinds destructions{"Destroy", {operator_type::destroy}, 1};

// Every copy, constructed or assigned: "x(y)" and "op=". Shares its kinds
// with copies and assignments: take the two below in their place.
inline constexpr column_kinds all_copies{
    "Copies", {operator_type::copy_construct, operator_type::assign}, 2};
// Every move, constructed or assigned: "x(&&)" and "op=(&&)". Shares its
// kinds with moves and assignments.
inline constexpr column_kinds all_moves{
    "Moves", {operator_type::move_construct, operator_type::move_assign}, 2};

}  // namespace column

// The everyday report visitor: exactly the columns added, in that order.
class columns {
 public:
  // A visitor that shows no column yet.
  columns() = default;

  // The everyday selection: constructions, copies, moves, assignments,
  // comparisons, calls, steps, accesses and destructions, in that order.
  static columns everyday();

  // Appends a column named name that adds up kinds.
  // REQUIRES: name is not empty and not the name of a column already added;
  // kinds is not empty, lists no kind twice, and holds "gen" only alone (it
  // is a maximum, not a count); at most 41 columns (else
  // std::invalid_argument); every kind is one of the kinds (else
  // std::out_of_range). The visitor is unchanged when a requirement fails.
  template <class Kinds>
  columns& add(std::string name, Kinds const& kinds) {
    using std::begin;
    using std::end;
    return add_list(std::move(name), std::vector<operator_type>(begin(kinds), end(kinds)));
  }
  columns& add(std::string name, std::initializer_list<operator_type> kinds);
  // A ready-made column.
  columns& add(column_kinds const& c);
  // One kind, under its display name.
  columns& add(operator_type kind);

  // Row of names (strings): the column names, in the order added. Row of
  // counts: each column's sum, in the same order. Returns the end of the
  // columns. Kinds beyond a row of 41 (the move kinds) add nothing.
  // REQUIRES: the row holds 41 or 43 elements (else std::invalid_argument);
  // an integer sum fits its type (else std::overflow_error naming the
  // column).
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    using value_type = typename std::iterator_traits<RandomIt>::value_type;
    std::size_t const length = require_row(last - first);
    if constexpr (std::is_same_v<value_type, std::string>) {
      return std::copy(names_.begin(), names_.end(), first);
    } else if constexpr (detail::is_count_type<value_type>) {
      // A copy on the stack: the sums are written over the row they read.
      std::array<value_type, kind_count> row;
      std::copy(first, last, row.begin());
      sum_columns(row.data(), length);
      return std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(names_.size()),
                       first);
    } else {
      std::vector<value_type> out;
      out.reserve(names_.size());
      for (std::size_t c = 0; c < names_.size(); ++c) {
        value_type sum{};
        for (operator_type kind : kinds_[c])
          if (slot(kind) < length) sum += first[static_cast<std::ptrdiff_t>(slot(kind))];
        out.push_back(std::move(sum));
      }
      return std::move(out.begin(), out.end(), first);
    }
  }

  // A line's total: the sum of its columns but a column of "gen".
  // REQUIRES: [first, last) is what transmute returned for a row of counts:
  // one count per column (checked unless NDEBUG).
  template <class RandomIt>
  typename std::iterator_traits<RandomIt>::value_type total(RandomIt first, RandomIt last) const {
    detail::expects(last - first == static_cast<std::ptrdiff_t>(names_.size()), "columns::total",
                    "[first, last) is what transmute returned");
    typename std::iterator_traits<RandomIt>::value_type sum{};
    for (std::size_t c = 0; first != last && c < names_.size(); ++first, ++c)
      if (!is_gen(c)) detail::add_count(sum, *first, [] { return std::string("a line's total"); });
    return sum;
  }

  // The column names and their kinds, in the order added.
  std::vector<std::string> const& names() const noexcept { return names_; }
  std::vector<std::vector<operator_type>> const& kinds() const noexcept { return kinds_; }

 private:
  bool is_gen(std::size_t c) const {
    return kinds_[c].size() == 1 && kinds_[c].front() == operator_type::generation;
  }

  // Appends the column after checking it (see add); compiled into the
  // library, as the checks and their messages are.
  columns& add_list(std::string name, std::vector<operator_type> kinds);

  // The length of a row of length elements. REQUIRES: 41 or 43 (else
  // std::invalid_argument).
  static std::size_t require_row(std::ptrdiff_t length);

  // Writes each column's sum over row (length counts) to the front of row.
  // REQUIRES: every sum fits U (else std::overflow_error naming the column).
  // Compiled for each standard integer count type.
  template <class U>
  void sum_columns(U* row, std::size_t length) const;

  void require_column(std::string const& name, std::vector<operator_type> const& list) const;

  std::vector<std::string> names_;
  std::vector<std::vector<operator_type>> kinds_;
};

// The report code's view of columns is compiled into the library for every
// count type: a caller's translation unit that reports through columns does
// not instantiate columns' own report code.
namespace detail {
extern template name_view name_view_of(columns const&);
template <class U>
struct count_view_maker<U, columns> {
  static count_view<U> make(columns const& visitor);
};
#define COUNTERS_DETAIL_DECLARE_COLUMNS(U) extern template struct count_view_maker<U, columns>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_COLUMNS)
#undef COUNTERS_DETAIL_DECLARE_COLUMNS
}  // namespace detail
#define COUNTERS_DETAIL_DECLARE_SUM_COLUMNS(U) \
  extern template void columns::sum_columns(U*, std::size_t) const;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_SUM_COLUMNS)
#undef COUNTERS_DETAIL_DECLARE_SUM_COLUMNS

}  // namespace counters

#endif  // COUNTERS_COLUMNS_HPP
