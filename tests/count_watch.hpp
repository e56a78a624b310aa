#ifndef TESTS_COUNT_WATCH_HPP
#define TESTS_COUNT_WATCH_HPP

// Counts only grow and are shared by every test in a program, so tests
// measure by difference: watch a count vector, act, then read what moved.

#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>

#include <cstddef>
#include <map>
#include <ostream>
#include <vector>

namespace counters {
// Failure messages name kinds by their display names.
inline void PrintTo(operator_type kind, std::ostream* os) {
  *os << '"' << recorder<int>::counter_tags[slot(kind)] << '"';
}
}  // namespace counters

namespace test_support {

using counters::operator_type;
using kind_counts = std::map<operator_type, int>;

class count_watch {
 public:
  explicit count_watch(std::vector<int> const* live) : live_(live), before_(*live) {}

  // Every count that moved since construction, "gen" left out (it is a
  // running maximum, not a count).
  kind_counts changes() const {
    kind_counts moved;
    for (std::size_t k = 0; k < counters::kind_count; ++k) {
      int const delta = (*live_)[k] - before_[k];
      if (k != counters::slot(operator_type::generation) && delta != 0)
        moved[static_cast<operator_type>(k)] = delta;
    }
    return moved;
  }

  int gen() const { return (*live_)[counters::slot(operator_type::generation)]; }
  int gen_rise() const { return gen() - before_[counters::slot(operator_type::generation)]; }

 private:
  std::vector<int> const* live_;
  std::vector<int> before_;
};

template <class Counted>
count_watch watch() {
  return count_watch(Counted::counters);
}

}  // namespace test_support

#endif  // TESTS_COUNT_WATCH_HPP
