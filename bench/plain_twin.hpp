#ifndef BENCH_PLAIN_TWIN_HPP
#define BENCH_PLAIN_TWIN_HPP

// The uncounted twin of the distribute workload: a plain struct with the same
// two fields as the counted value, the plain vector iterator, and a predicate
// of the same shape. What the counted run costs beyond this is the cost of
// counting.

#include <distribute.hpp>

#include <cstdint>
#include <vector>

namespace bench {

struct plain_value {
  int value;
  int generation;
};

using plain_sequence = std::vector<plain_value>;

inline bool plain_less_than_n(plain_value const& x) {
  plain_value const threshold{driver::threshold, 0};
  return x.value < threshold.value;
}

inline void plain_refill(plain_sequence& input, std::uint32_t size) {
  input.clear();
  input.reserve(size);
  for (std::uint32_t i = 0; i < size; ++i) input.push_back(plain_value{static_cast<int>(i), 0});
}

}  // namespace bench

#endif  // BENCH_PLAIN_TWIN_HPP
