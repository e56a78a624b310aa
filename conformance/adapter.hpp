#ifndef CONFORMANCE_ADAPTER_HPP
#define CONFORMANCE_ADAPTER_HPP

// Everything the conformance program takes from the counting library, in one
// place: the counted element, counted function objects with their own rows,
// input shapes, the counts of one measured call or of a sweep of sizes, and
// the run context. The rest of the program goes through these names only.

#include <counters/counted_function.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/registry.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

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
inline constexpr std::size_t move_construct_slot =
    counters::slot(counters::operator_type::move_construct);
inline constexpr std::size_t move_assign_slot =
    counters::slot(counters::operator_type::move_assign);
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

// A few counts read straight from the live count vectors: one (row, slot)
// pair per cell, summed over every counted type registered under the row.
// Measuring a call by two readings of a dozen cells costs a few dozen loads,
// where a recorder copies every row of every registered type twice and
// builds a record.
class probe {
 public:
  struct cell {
    std::string row;
    std::size_t slot;
  };
  using reading = std::vector<counters::raw_count>;

  // Cells whose row is not registered (yet) read 0.
  explicit probe(std::vector<cell> cells) : cells_(std::move(cells)) {
    auto const* entries = counters::detail::registry_holder<long long>::registry;
    for (cell const& c : cells_) {
      std::vector<counters::raw_count const*> at;
      if (entries != nullptr) {
        auto const [first, last] = entries->equal_range(c.row);
        for (auto it = first; it != last; ++it)
          if (c.slot < it->second.size()) at.push_back(&it->second[c.slot]);
      }
      sources_.push_back(std::move(at));
    }
  }

  std::vector<cell> const& cells() const noexcept { return cells_; }

  // The live counts of every cell.
  void read(reading& into) const {
    into.resize(sources_.size());
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      counters::raw_count sum = 0;
      for (counters::raw_count const* p : sources_[i]) sum += *p;
      into[i] = sum;
    }
  }

 private:
  std::vector<cell> cells_;
  std::vector<std::vector<counters::raw_count const*>> sources_;
};

// The counts of work() at each size, one tally per size, measured by the
// library's sweep runner: prepare(n) makes the input for size n and is left
// out of the counts.
// REQUIRES: a name; sizes strictly ascending.
template <class Prepare, class Work>
std::vector<tally> measure_sizes(std::string const& name, std::vector<std::uint64_t> const& sizes,
                                 Prepare prepare, Work work) {
  counters::sweep<long long> const s = counters::run_sweep<long long>(
      name, counters::default_recorder_visitor(), sizes,
      [&prepare](std::uint64_t n) { prepare(n); }, [&work] { work(); });
  std::vector<tally> tallies;
  for (auto const& point : s.points()) {
    tally t;
    for (std::size_t r = 0; r < s.rows().size(); ++r)
      if (s.rows()[r] != counters::total_label) t.add(s.rows()[r], point.rows[r].kinds.to_vector());
    tallies.push_back(std::move(t));
  }
  return tallies;
}

// The sweep layer's context of this build: compiler, standard library,
// C++ standard, build, count type and the library's version.
inline counters::run_context sweep_context() {
  return counters::sweep<long long>(counters::default_recorder_visitor()).context();
}

// Input shapes: the library's, with its seed.
using counters::shape;
inline constexpr std::uint64_t shape_seed = counters::default_seed;

// n values of shape s, each in [0, n).
inline std::vector<int> make_shape(shape s, std::size_t n, std::uint64_t seed = shape_seed) {
  return counters::make_input<int>(s, n, seed);
}

}  // namespace conformance

#endif  // CONFORMANCE_ADAPTER_HPP
