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

#include <counters/detail/counts.hpp>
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

// The slot of kind, which must be one of the kinds (0 to 42).
inline std::size_t checked_slot(operator_type kind, char const* operation) {
  if (static_cast<int>(kind) < 0 || slot(kind) >= kind_count)
    throw std::out_of_range(std::string(operation) + ": kind " +
                            std::to_string(static_cast<int>(kind)) + " is outside 0 to " +
                            std::to_string(kind_count - 1));
  return slot(kind);
}

// A row holds one element per kind: 41 for types that relocate by copies, 43
// with the move kinds.
template <class RandomIt>
void require_row(RandomIt first, RandomIt last, char const* operation) {
  auto const length = last - first;
  if (length != static_cast<std::ptrdiff_t>(basic_kind_count) &&
      length != static_cast<std::ptrdiff_t>(kind_count))
    throw std::invalid_argument(std::string(operation) +
                                ": a row must hold exactly one element per kind (41, or 43 with "
                                "the move kinds)");
}

template <class RandomIt>
inline constexpr bool is_row_of_names =
    std::is_same_v<typename std::iterator_traits<RandomIt>::value_type, std::string>;

}  // namespace detail

// Keeps every column.
struct default_recorder_visitor {
  // REQUIRES: the row holds 41 or 43 elements (else std::invalid_argument).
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

  // Shows (flag true) or hides (flag false) each kind in [first, last), which
  // is read once, so any input range serves.
  // REQUIRES: every kind is one of the kinds (else std::out_of_range, and no
  // flag changes).
  template <class InputIt>
  void show(InputIt first, InputIt last, bool flag) {
    std::vector<std::size_t> slots;
    for (; first != last; ++first) slots.push_back(detail::checked_slot(*first, "show"));
    for (std::size_t k : slots) shown[k] = flag;
  }

  // Whether the column of kind is shown.
  // REQUIRES: kind is one of the kinds (else std::out_of_range).
  bool is_shown(operator_type kind) const { return shown[detail::checked_slot(kind, "is_shown")]; }

  // Moves the elements of the shown kinds to the front of the row, in slot
  // order, and returns the end of that part. What lies beyond it is left
  // over. Writes nothing while the leading run of shown kinds lasts.
  // REQUIRES: the row holds 41 or 43 elements (else std::invalid_argument).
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
  // REQUIRES: members is not empty and lists no kind twice (else
  // std::invalid_argument; a group that lists its leading member again would
  // hide its own column), and every member is one of the kinds (else
  // std::out_of_range); the visitor is unchanged when a requirement fails.
  void add_group(std::string name, std::vector<operator_type> members) {
    if (members.empty())
      throw std::invalid_argument("add_group: the group \"" + name + "\" has no members");
    std::array<bool, kind_count> listed{};
    for (operator_type kind : members) {
      std::size_t const k = detail::checked_slot(kind, "add_group");
      if (listed[k])
        throw std::invalid_argument("add_group: the group \"" + name + "\" lists the kind \"" +
                                    kind_names[k] + "\" twice");
      listed[k] = true;
    }
    group_names_.reserve(group_names_.size() + 1);
    groups_.reserve(groups_.size() + 1);
    // Nothing below throws: the visitor changes all at once or not at all.
    filter::show(members.begin() + 1, members.end(), false);
    group_names_.push_back(std::move(name));
    groups_.push_back(std::move(members));
  }

  // Row of names: writes each group's name over its leading member's name,
  // then keeps the shown columns.
  // REQUIRES: the row holds 41 or 43 elements (else std::invalid_argument).
  std::vector<std::string>::iterator transmute(std::vector<std::string>::iterator first,
                                               std::vector<std::string>::iterator last) const {
    return transmute_names(first, last);
  }

  // Any other row: a row of strings is a row of names as above; any other
  // element type is a count with +=. Adds each group's other members into
  // its leading member, group after group (a later group that lists an
  // earlier group's leading member takes in that group's sum), then keeps
  // the shown columns. Members beyond a row of 41 (the move kinds) have
  // nothing to add.
  // REQUIRES: the row holds 41 or 43 elements (else std::invalid_argument);
  // an integer sum fits its type (else std::overflow_error naming the group).
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    if constexpr (detail::is_row_of_names<RandomIt>) {
      return transmute_names(first, last);
    } else {
      detail::require_row(first, last, "transmute");
      auto const length = static_cast<std::size_t>(last - first);
      for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (slot(groups_[i].front()) >= length) continue;
        auto& sum = first[lead(i)];
        for (auto member = groups_[i].begin() + 1; member != groups_[i].end(); ++member)
          if (slot(*member) < length)
            detail::add_count(sum, first[position(*member)],
                              [&] { return "the group \"" + group_names_[i] + "\""; });
      }
      return filter::transmute(first, last);
    }
  }

  // The name of each group, in the order they were added.
  std::vector<std::string> const& group_names() const noexcept { return group_names_; }
  // The members of each group, leading member first, in the same order.
  std::vector<std::vector<operator_type>> const& groups() const noexcept { return groups_; }

 private:
  template <class RandomIt>
  RandomIt transmute_names(RandomIt first, RandomIt last) const {
    detail::require_row(first, last, "transmute");
    auto const length = static_cast<std::size_t>(last - first);
    for (std::size_t i = 0; i < groups_.size(); ++i)
      if (slot(groups_[i].front()) < length) first[lead(i)] = group_names_[i];
    return filter::transmute(first, last);
  }

  static std::ptrdiff_t position(operator_type kind) {
    return static_cast<std::ptrdiff_t>(slot(kind));
  }
  std::ptrdiff_t lead(std::size_t group) const { return position(groups_[group].front()); }

  std::vector<std::string> group_names_;
  std::vector<std::vector<operator_type>> groups_;
};

}  // namespace counters

#endif  // COUNTERS_VISITORS_HPP
