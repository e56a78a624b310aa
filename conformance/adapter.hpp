#ifndef CONFORMANCE_ADAPTER_HPP
#define CONFORMANCE_ADAPTER_HPP

// Everything the conformance program takes from the counting library, in one
// place: the counted element, counted function objects with their own rows,
// input shapes, and the counts of one measured call. The rest of the program
// goes through these names only.

#include <counters/counted_function.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace conformance {

// Count slots: one per kind of the library, the move kinds included.
inline constexpr std::size_t slot_count = counters::kind_count;
inline constexpr std::size_t move_construct_slot = counters::slot(counters::operator_type::move_construct);
inline constexpr std::size_t move_assign_slot = counters::slot(counters::operator_type::move_assign);
inline constexpr auto const& slot_names = counters::kind_names;

using counters::operator_type;
using counters::slot;

// Row names: one per role, so that a comparator's calls never mix with a
// projection's.
struct element_row {
  static constexpr char const* name = "element";
};
struct comp_row {
  static constexpr char const* name = "comp";
};
struct pred_row {
  static constexpr char const* name = "pred";
};
struct proj_row {
  static constexpr char const* name = "proj";
};
struct op_row {
  static constexpr char const* name = "op";
};
struct gen_row {
  static constexpr char const* name = "gen";
};

// The counted element: a movable counted int in the row "element".
using element = counters::movable_value_counter<int, long long, element_row>;

// A function object whose calls count in Row. A callable written for int
// is handed the wrapped value of a counted element, so that a predicate on
// counted elements counts its calls and nothing else.
template <class Row, class F>
auto counted(F f) {
  return counters::counted_function<F, long long, Row>(std::move(f));
}

// The counts of one measured stretch: per row name, one count per slot.
class tally {
 public:
  using row = std::array<long long, slot_count>;

  // The count of one slot in one row; 0 for a row that counted nothing.
  long long operator()(std::string_view name, std::size_t s) const {
    auto const found = rows_.find(std::string(name));
    return found == rows_.end() ? 0 : found->second[s];
  }
  long long operator()(std::string_view name, operator_type kind) const {
    return (*this)(name, slot(kind));
  }
  std::map<std::string, row> const& rows() const noexcept { return rows_; }
  // Adds counts to a row; a row of the 41 kinds without moves fills the
  // front of the slots.
  void add(std::string const& name, std::vector<long long> const& counts) {
    row& r = rows_[name];
    for (std::size_t s = 0; s < slot_count && s < counts.size(); ++s) r[s] += counts[s];
  }

 private:
  std::map<std::string, row> rows_;
};

// The counts of work(): what every counted type did during the call.
template <class Work>
tally measure(Work&& work) {
  counters::recorder<long long> recorder;
  std::forward<Work>(work)();
  recorder.record();
  tally result;
  for (auto const& [name, counts] : recorder.records().back()) result.add(name, counts);
  return result;
}

// The counts of work() at each size, one tally per size: prepare(n) makes
// the input for size n and is left out of the counts.
// REQUIRES: sizes strictly ascending.
template <class Prepare, class Work>
std::vector<tally> measure_sizes(std::string const& /*name*/, std::vector<std::uint64_t> const& sizes,
                                 Prepare prepare, Work work) {
  std::vector<tally> tallies;
  for (std::uint64_t const n : sizes) {
    prepare(n);
    tallies.push_back(measure(work));
  }
  return tallies;
}

// Input shapes.
enum class shape {
  sorted,
  reversed,
  random,
  few_distinct,
  all_equal,
  organ_pipe,
  sawtooth,
  sorted_few_swaps,
};

inline constexpr std::array<shape, 8> all_shapes = {
    shape::sorted,   shape::reversed,   shape::random,   shape::few_distinct,
    shape::all_equal, shape::organ_pipe, shape::sawtooth, shape::sorted_few_swaps};

inline char const* to_string(shape s) {
  switch (s) {
    case shape::sorted: return "sorted";
    case shape::reversed: return "reversed";
    case shape::random: return "random";
    case shape::few_distinct: return "few_distinct";
    case shape::all_equal: return "all_equal";
    case shape::organ_pipe: return "organ_pipe";
    case shape::sawtooth: return "sawtooth";
    case shape::sorted_few_swaps: return "sorted_few_swaps";
  }
  return "unknown";
}

// The seed of the random shapes; part of every run's context.
inline constexpr std::uint64_t shape_seed = 0x5eed'c0de'2024ULL;

namespace detail {

// splitmix64: the same numbers on every platform and standard library.
class split_mix {
 public:
  explicit split_mix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A number in [0, bound); bound > 0.
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

 private:
  std::uint64_t state_;
};

}  // namespace detail

// n values of shape s, each in [0, n).
inline std::vector<int> make_shape(shape s, std::size_t n, std::uint64_t seed = shape_seed) {
  std::vector<int> v(n);
  detail::split_mix random(seed);
  auto const at = [](std::size_t i) { return static_cast<int>(i); };
  for (std::size_t i = 0; i < n; ++i) {
    switch (s) {
      case shape::sorted:
      case shape::sorted_few_swaps: v[i] = at(i); break;
      case shape::reversed: v[i] = at(n - 1 - i); break;
      case shape::random: v[i] = at(random.below(n)); break;
      case shape::few_distinct: v[i] = at(random.below(4)); break;
      case shape::all_equal: v[i] = 0; break;
      case shape::organ_pipe: v[i] = at(std::min(i, n - 1 - i)); break;
      case shape::sawtooth: v[i] = at(i % 16); break;
    }
  }
  if (s == shape::sorted_few_swaps && n > 1)
    for (std::size_t k = 0; k < 4; ++k) std::swap(v[random.below(n)], v[random.below(n)]);
  return v;
}

}  // namespace conformance

#endif  // CONFORMANCE_ADAPTER_HPP
