#ifndef COUNTERS_VISITORS_HPP
#define COUNTERS_VISITORS_HPP

// Report visitors decide which columns a report shows and what they hold.
// A row has one element per kind in slot order: kind names or counts.
// transmute rewrites a row in place and returns the end of the part to print.
//
// The layers build on each other by inheritance:
//   default_recorder_visitor                    keeps every column
//   filter_recorder_visitor<Base>               hides kinds
//   group_recorder_visitor<Base>                merges kinds into named groups

#include <counters/operator_type.hpp>

#include <array>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

namespace detail {

// The slot of kind, which must lie in 0 to 40.
inline std::size_t checked_slot(operator_type kind, char const* operation) {
  if (static_cast<int>(kind) < 0 || slot(kind) >= kind_count)
    throw std::out_of_range(std::string(operation) + ": kind " +
                            std::to_string(static_cast<int>(kind)) + " is outside 0 to 40");
  return slot(kind);
}

template <class RandomIt>
void require_row(RandomIt first, RandomIt last, char const* operation) {
  if (last - first != static_cast<std::ptrdiff_t>(kind_count))
    throw std::invalid_argument(std::string(operation) +
                                ": a row must hold exactly one element per kind (41)");
}

}  // namespace detail

// Keeps every column.
struct default_recorder_visitor {
  // REQUIRES: the row holds 41 elements (else std::invalid_argument).
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    detail::require_row(first, last, "transmute");
    return last;
  }
};

// Hides the columns of chosen kinds. All kinds are shown at first.
template <class Base>
class filter_recorder_visitor : public Base {
 public:
  filter_recorder_visitor() { shown.fill(true); }

  // Shows (flag true) or hides (flag false) each kind in [first, last).
  // REQUIRES: every kind lies in 0 to 40 (else std::out_of_range, and no
  // flag changes); ForwardIt is a forward iterator, since it is read twice.
  template <class ForwardIt>
  void show(ForwardIt first, ForwardIt last, bool flag) {
    for (ForwardIt it = first; it != last; ++it) detail::checked_slot(*it, "show");
    for (; first != last; ++first) shown[detail::checked_slot(*first, "show")] = flag;
  }

  bool is_shown(operator_type kind) const {
    return shown[detail::checked_slot(kind, "is_shown")];
  }

  // Moves the elements of the shown kinds to the front of the row, in slot
  // order, and returns the end of that part. What lies beyond it is left
  // over. Writes nothing while the leading run of shown kinds lasts.
  // REQUIRES: the row holds 41 elements (else std::invalid_argument).
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    detail::require_row(first, last, "transmute");
    std::size_t j = 0;
    while (first != last && shown[j]) {
      ++first;
      ++j;
    }
    RandomIt out = first;
    for (; first != last; ++first, ++j) {
      if (!shown[j]) continue;
      *out = *first;
      ++out;
    }
    return out;
  }

 private:
  std::array<bool, kind_count> shown;
};

// Merges kinds into named groups: the column of a group's leading member
// (its first kind) carries the group's name and the sum of all its members;
// the other members are hidden.
template <class Base>
class group_recorder_visitor : public filter_recorder_visitor<Base> {
  using filter = filter_recorder_visitor<Base>;

 public:
  // Appends a group and hides its members but the leading one. A leading
  // member that was hidden before stays hidden.
  // REQUIRES: members is not empty (else std::invalid_argument) and every
  // member lies in 0 to 40 (else std::out_of_range); the visitor is unchanged
  // when a requirement fails.
  void add_group(std::string name, std::vector<operator_type> members) {
    if (members.empty())
      throw std::invalid_argument("add_group: the group \"" + name + "\" has no members");
    for (operator_type kind : members) detail::checked_slot(kind, "add_group");
    group_names.reserve(group_names.size() + 1);
    groups.reserve(groups.size() + 1);
    // Nothing below throws: the visitor changes all at once or not at all.
    filter::show(members.begin() + 1, members.end(), false);
    group_names.push_back(std::move(name));
    groups.push_back(std::move(members));
  }

  // Row of names: writes each group's name over its leading member's name,
  // then keeps the shown columns.
  // REQUIRES: the row holds 41 elements (else std::invalid_argument).
  std::vector<std::string>::iterator transmute(std::vector<std::string>::iterator first,
                                               std::vector<std::string>::iterator last) const {
    detail::require_row(first, last, "transmute");
    for (std::size_t i = 0; i < groups.size(); ++i) first[lead(i)] = group_names[i];
    return filter::transmute(first, last);
  }

  // Row of counts: adds each group's other members into its leading member,
  // group after group (a later group that lists an earlier group's leading
  // member takes in that group's sum), then keeps the shown columns.
  // REQUIRES: the row holds 41 elements (else std::invalid_argument).
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    static_assert(std::is_arithmetic_v<typename std::iterator_traits<RandomIt>::value_type>,
                  "a row of names must be a std::vector<std::string>; other rows hold counts");
    detail::require_row(first, last, "transmute");
    for (std::size_t i = 0; i < groups.size(); ++i)
      for (auto member = groups[i].begin() + 1; member != groups[i].end(); ++member)
        first[lead(i)] += first[position(*member)];
    return filter::transmute(first, last);
  }

  std::vector<std::string> const& names() const noexcept { return group_names; }
  std::vector<std::vector<operator_type>> const& members() const noexcept { return groups; }

 private:
  static std::ptrdiff_t position(operator_type kind) {
    return static_cast<std::ptrdiff_t>(slot(kind));
  }
  std::ptrdiff_t lead(std::size_t group) const { return position(groups[group].front()); }

  std::vector<std::string> group_names;
  std::vector<std::vector<operator_type>> groups;
};

}  // namespace counters

#endif  // COUNTERS_VISITORS_HPP
