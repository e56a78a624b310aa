// The columns visitor's set-up and its checks, compiled once.

#include <counters/columns.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

columns columns::everyday() {
  columns view;
  for (column_kinds const* c : {&column::constructions, &column::copies, &column::moves,
                                &column::assignments, &column::comparisons, &column::calls,
                                &column::steps, &column::accesses, &column::destructions})
    view.add(*c);
  return view;
}

columns& columns::add(std::string name, std::initializer_list<operator_type> kinds) {
  return add_list(std::move(name), std::vector<operator_type>(kinds));
}

columns& columns::add(column_kinds const& c) {
  return add_list(c.name, std::vector<operator_type>(c.begin(), c.end()));
}

columns& columns::add(operator_type kind) {
  if (static_cast<int>(kind) < 0 || slot(kind) >= kind_count)
    throw std::out_of_range("columns::add: kind " + std::to_string(static_cast<int>(kind)) +
                            " is outside 0 to " + std::to_string(kind_count - 1));
  return add_list(kind_name(kind), {kind});
}

std::size_t columns::require_row(std::ptrdiff_t length) {
  if (length != static_cast<std::ptrdiff_t>(basic_kind_count) &&
      length != static_cast<std::ptrdiff_t>(kind_count))
    throw std::invalid_argument(
        "columns::transmute: a row must hold exactly one element per kind (41, or 43 with the "
        "move kinds)");
  return static_cast<std::size_t>(length);
}

template <class U>
void columns::sum_columns(U* row, std::size_t length) const {
  // At most 41 columns (add refuses more).
  std::array<U, basic_kind_count> sums;
  for (std::size_t c = 0; c < names_.size(); ++c) {
    U sum{};
    // Kinds beyond a row of 41 (the move kinds) add nothing.
    for (operator_type kind : kinds_[c])
      if (slot(kind) < length)
        detail::add_count(sum, row[slot(kind)], [&] { return "the column \"" + names_[c] + "\""; });
    sums[c] = sum;
  }
  std::copy(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(names_.size()), row);
}

namespace detail {

template name_view name_view_of(columns const&);

template <class U>
count_view<U> count_view_maker<U, columns>::make(columns const& visitor) {
  return make_count_view<U>(visitor);
}

}  // namespace detail

#define COUNTERS_INSTANTIATE(U)                              \
  template void columns::sum_columns(U*, std::size_t) const; \
  template struct detail::count_view_maker<U, columns>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

columns& columns::add_list(std::string name, std::vector<operator_type> kinds) {
  require_column(name, kinds);
  names_.reserve(names_.size() + 1);
  kinds_.reserve(kinds_.size() + 1);
  // Nothing below throws: the visitor changes all at once or not at all.
  names_.push_back(std::move(name));
  kinds_.push_back(std::move(kinds));
  return *this;
}

void columns::require_column(std::string const& name,
                             std::vector<operator_type> const& list) const {
  std::string const where = "columns::add: the column \"" + name + "\"";
  if (name.empty()) throw std::invalid_argument("columns::add: a column needs a name");
  if (std::find(names_.begin(), names_.end(), name) != names_.end())
    throw std::invalid_argument(where + " is there already");
  if (names_.size() == basic_kind_count)
    throw std::invalid_argument(where + " would be one more than the 41 a row can hold");
  if (list.empty()) throw std::invalid_argument(where + " has no kinds");
  std::array<bool, kind_count> listed{};
  for (operator_type kind : list) {
    if (static_cast<int>(kind) < 0 || slot(kind) >= kind_count)
      throw std::out_of_range(where + " lists kind " + std::to_string(static_cast<int>(kind)) +
                              ", outside 0 to " + std::to_string(kind_count - 1));
    if (listed[slot(kind)])
      throw std::invalid_argument(where + " lists \"" + kind_name(kind) + "\" twice");
    listed[slot(kind)] = true;
  }
  if (listed[slot(operator_type::generation)] && list.size() > 1)
    throw std::invalid_argument(where +
                                " adds \"gen\" to counts; \"gen\" is the highest copy "
                                "generation, not a count: give it a column of its own");
}

}  // namespace counters
