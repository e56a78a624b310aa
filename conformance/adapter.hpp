#ifndef CONFORMANCE_ADAPTER_HPP
#define CONFORMANCE_ADAPTER_HPP

// Everything the conformance program takes from the counting library, in one
// place: the counted element, counted function objects with their own rows,
// input shapes, and the counts of one measured call. The rest of the program
// goes through these names only.

#include <counters/operator_type.hpp>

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

// Count slots: the library's kinds, then the two move kinds.
inline constexpr std::size_t move_construct_slot = counters::kind_count;
inline constexpr std::size_t move_assign_slot = counters::kind_count + 1;
inline constexpr std::size_t slot_count = counters::kind_count + 2;

using counters::operator_type;
using counters::slot;

// Display names of the slots, as the library prints them.
inline constexpr std::array<char const*, slot_count> slot_names = {
    "x()",   "x(y)",  "x(?)",  "base",  "~x",    "gen",   "op=",   "cast()", "op<",
    "op==",  "op++",  "++op",  "op--",  "--op",  "op+()", "op-()", "op+",    "op-",
    "op*",   "op/",   "op%",   "op<<",  "op>>",  "op+=",  "op-=",  "op*=",   "op/=",
    "op%=",  "op<<=", "op>>=", "*op",   "op->",  "op[]",  "op()",  "op~",    "op&",
    "op&=",  "op|",   "op|=",  "op^",   "op^=",  "x(&&)", "op=(&&)"};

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

namespace detail {

// Stand-in count storage until the library's movable value and counted
// function are available: one constant-initialised array per row.
using slot_counts = std::array<long long, slot_count>;

struct row_entry {
  char const* name;
  slot_counts* counts;
};

inline constexpr std::size_t max_rows = 16;
inline std::array<row_entry, max_rows> rows{};
inline std::size_t row_total = 0;

inline slot_counts* register_row(char const* name, slot_counts* counts) {
  if (row_total == max_rows) throw std::length_error("conformance: too many counted rows");
  rows[row_total++] = {name, counts};
  return counts;
}

template <class Row>
struct row_storage {
  static inline slot_counts counts{};
  static inline slot_counts* const registered = register_row(Row::name, &counts);
};

template <class Row>
inline void tally(std::size_t s) noexcept {
  ++(*row_storage<Row>::registered)[s];
}
template <class Row>
inline void tally(operator_type kind) noexcept {
  tally<Row>(slot(kind));
}

// A movable counted value: every construction, assignment, comparison and
// arithmetic operation counts its kind in Row.
template <class T, class Row>
class movable_counted {
  struct computed {};

 public:
  using value_type = T;

  movable_counted() : value() { tally<Row>(operator_type::default_construct); }
  explicit movable_counted(T const& t) : value(t) { tally<Row>(operator_type::convert_construct); }
  movable_counted(movable_counted const& s) : value(s.value) {
    tally<Row>(operator_type::copy_construct);
  }
  movable_counted(movable_counted&& s) noexcept : value(std::move(s.value)) {
    tally<Row>(move_construct_slot);
  }
  movable_counted& operator=(movable_counted const& s) {
    tally<Row>(operator_type::assign);
    value = s.value;
    return *this;
  }
  movable_counted& operator=(movable_counted&& s) noexcept {
    tally<Row>(move_assign_slot);
    value = std::move(s.value);
    return *this;
  }
  ~movable_counted() { tally<Row>(operator_type::destroy); }

  friend bool operator<(movable_counted const& a, movable_counted const& b) {
    tally<Row>(operator_type::less);
    return a.value < b.value;
  }
  friend bool operator>(movable_counted const& a, movable_counted const& b) { return b < a; }
  friend bool operator<=(movable_counted const& a, movable_counted const& b) { return !(b < a); }
  friend bool operator>=(movable_counted const& a, movable_counted const& b) { return !(a < b); }
  friend bool operator==(movable_counted const& a, movable_counted const& b) {
    tally<Row>(operator_type::equal);
    return a.value == b.value;
  }
  friend bool operator!=(movable_counted const& a, movable_counted const& b) { return !(a == b); }

  movable_counted& operator++() {
    tally<Row>(operator_type::pre_increment);
    ++value;
    return *this;
  }
  movable_counted operator++(int) {
    tally<Row>(operator_type::post_increment);
    tally<Row>(operator_type::copy_construct);
    return movable_counted(value++, computed());
  }
  friend movable_counted operator^(movable_counted const& a, movable_counted const& b) {
    tally<Row>(operator_type::bit_xor);
    return movable_counted(a.value ^ b.value, computed());
  }
  friend movable_counted operator&(movable_counted const& a, movable_counted const& b) {
    tally<Row>(operator_type::bit_and);
    return movable_counted(a.value & b.value, computed());
  }
  friend movable_counted operator~(movable_counted const& a) {
    tally<Row>(operator_type::complement);
    return movable_counted(~a.value, computed());
  }

  T value;

 private:
  movable_counted(T const& t, computed) : value(t) {}
};

template <class T>
struct is_movable_counted : std::false_type {};
template <class T, class Row>
struct is_movable_counted<movable_counted<T, Row>> : std::true_type {};

// What a callable written for T receives in place of a counted value.
template <class A>
decltype(auto) unwrap(A&& a) {
  if constexpr (is_movable_counted<std::remove_cv_t<std::remove_reference_t<A>>>::value)
    return (std::forward<A>(a).value);
  else
    return std::forward<A>(a);
}

// A counted function object: every call counts "op()" in Row. A callable
// that cannot take counted values is called with what they wrap.
template <class F, class Row>
class counted_call {
 public:
  explicit counted_call(F f) : f_(std::move(f)) {}

  template <class... A>
  decltype(auto) operator()(A&&... a) const {
    tally<Row>(operator_type::call);
    if constexpr (std::is_invocable_v<F const&, A...>)
      return std::invoke(f_, std::forward<A>(a)...);
    else
      return std::invoke(f_, unwrap(std::forward<A>(a))...);
  }

 private:
  F f_;
};

}  // namespace detail

// The counted element: a movable counted int in the row "element".
using element = detail::movable_counted<int, element_row>;

// A function object whose calls count in Row.
template <class Row, class F>
auto counted(F f) {
  return detail::counted_call<F, Row>(std::move(f));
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
  void add(std::string const& name, row const& counts) {
    row& r = rows_[name];
    for (std::size_t s = 0; s < slot_count; ++s) r[s] += counts[s];
  }

 private:
  std::map<std::string, row> rows_;
};

// The counts of work(): what every counted type did during the call.
template <class Work>
tally measure(Work&& work) {
  std::array<detail::slot_counts, detail::max_rows> before{};
  for (std::size_t r = 0; r < detail::row_total; ++r) before[r] = *detail::rows[r].counts;
  std::forward<Work>(work)();
  tally result;
  for (std::size_t r = 0; r < detail::row_total; ++r) {
    tally::row difference{};
    for (std::size_t s = 0; s < slot_count; ++s)
      difference[s] = (*detail::rows[r].counts)[s] - before[r][s];
    result.add(detail::rows[r].name, difference);
  }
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
