#ifndef TESTS_COUNT_WATCH_HPP
#define TESTS_COUNT_WATCH_HPP

// Counts only grow and are shared by every test in a program, so tests
// measure by difference: watch a count vector, act, then read what moved.

#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>

#include <cstddef>
#include <map>
#include <ostream>
#include <vector>

namespace counters {
// Failure messages name kinds by their display names.
inline void PrintTo(operator_type kind, std::ostream* os) { *os << '"' << kind_name(kind) << '"'; }
}  // namespace counters

namespace test_support {

using counters::operator_type;
using kind_counts = std::map<operator_type, long long>;

class count_watch {
 public:
  explicit count_watch(counters::count_span live)
      : live_(live), before_(live.begin(), live.end()) {}

  // Every count that moved since construction, "gen" left out (it is a
  // running maximum, not a count).
  kind_counts changes() const {
    kind_counts moved;
    for (std::size_t k = 0; k < live_.size(); ++k) {
      auto const delta = static_cast<long long>(live_[k] - before_[k]);
      if (k != counters::slot(operator_type::generation) && delta != 0)
        moved[static_cast<operator_type>(k)] = delta;
    }
    return moved;
  }

  long long gen() const { return static_cast<long long>(live_[operator_type::generation]); }
  long long gen_rise() const {
    return gen() - static_cast<long long>(before_[counters::slot(operator_type::generation)]);
  }

 private:
  counters::count_span live_;
  std::vector<counters::raw_count> before_;
};

template <class Counted>
count_watch watch() {
  return count_watch(Counted::counters);
}

}  // namespace test_support

#endif  // TESTS_COUNT_WATCH_HPP
