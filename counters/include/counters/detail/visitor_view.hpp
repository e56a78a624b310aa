#ifndef COUNTERS_DETAIL_VISITOR_VIEW_HPP
#define COUNTERS_DETAIL_VISITOR_VIEW_HPP

// A report visitor as the compiled report code sees it: a pointer to it and
// plain function pointers, so that the code that writes tables is compiled
// once, in the library, for every visitor.

#include <counters/detail/counts.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {
namespace detail {

// Applies the visitor to a row and returns the length of the part to print.
template <class Visitor, class T>
std::size_t transmuted_length(Visitor const& visitor, std::vector<T>& row) {
  return static_cast<std::size_t>(visitor.transmute(row.begin(), row.end()) - row.begin());
}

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

// A visitor's view of a row of counts (rewrite it, return the length to
// print) and a line's total. Only these two small functions are made for
// each visitor type, in the caller's translation unit (for columns, in the
// library: see columns.hpp). A visitor without a total of its own has its
// lines added up from its view of the row without "gen" (own_total false),
// which is no count, as a sweep adds up its "Sum".
template <class U>
struct count_view {
  using total_function = U(void const* visitor, std::vector<U> const& row, std::size_t printed,
                           std::string const& label);
  void const* visitor;
  std::size_t (*view)(void const* visitor, std::vector<U>& row);
  total_function* total;
  bool own_total;
};

template <class U, class Visitor>
count_view<U> make_count_view(Visitor const& visitor) {
  return {
      &visitor,
      [](void const* v, std::vector<U>& row) {
        return transmuted_length(*static_cast<Visitor const*>(v), row);
      },
      [](void const* v, std::vector<U> const& row, std::size_t printed, std::string const& label) {
        return line_total(*static_cast<Visitor const*>(v), row, printed, label);
      },
      has_total<Visitor, typename std::vector<U>::const_iterator>::value};
}

// Where count_view_of gets a visitor's view: made in the caller's
// translation unit, unless the visitor's type specialises this with make
// declared only, its view compiled into the library (see columns.hpp).
template <class U, class Visitor>
struct count_view_maker {
  static count_view<U> make(Visitor const& visitor) { return make_count_view<U>(visitor); }
};

template <class U, class Visitor>
count_view<U> count_view_of(Visitor const& visitor) {
  return count_view_maker<U, Visitor>::make(visitor);
}

// A visitor's view of a row of kind names: its column labels.
struct name_view {
  void const* visitor;
  std::size_t (*view)(void const* visitor, std::vector<std::string>& row);
};

template <class Visitor>
name_view name_view_of(Visitor const& visitor) {
  return {&visitor, [](void const* v, std::vector<std::string>& row) {
            return transmuted_length(*static_cast<Visitor const*>(v), row);
          }};
}

}  // namespace detail
}  // namespace counters

#endif  // COUNTERS_DETAIL_VISITOR_VIEW_HPP
