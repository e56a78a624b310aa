#ifndef COUNTERS_SRC_FIT_READING_HPP
#define COUNTERS_SRC_FIT_READING_HPP

// A law read from the largest sizes of a series that has no exact law: the
// growth from how steeply the counts rise over the last doublings, the
// leading constant and the lower terms that earn their place from the sizes
// there, and the range over which the law holds.

#include "fit_fitter.hpp"

#include <counters/fit.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace counters::detail::fitting {

// The law of a series (cut at the caller's first size, two sizes at least)
// read from its largest sizes, with the terms of the columns (their values
// at the series' points): the built-in ones and the caller's.
law read_law(std::vector<data_point> const& series, std::vector<column> const& columns,
             double tolerance, std::uint64_t first_size);

// The count over the law's leading term at successive doublings up to the
// largest size, over the sizes its growth is read from.
std::vector<growth_ratio> leading_ratios(law const& l, std::vector<data_point> const& series);

// A series over a bound: the ratio at successive doublings up to the largest
// size, over the sizes a law's growth is read from, and how steeply it rises
// there on logarithmic axes, as a share of how steeply log2 n does (0 for a
// ratio that stays put, 1 for one that rises as log2 n, negative for one
// that falls; not finite where a count or the bound is not positive, or
// fewer than two sizes are there).
struct ratio_rise {
  std::vector<growth_ratio> ratios;
  double rise;
};
ratio_rise read_ratio(std::vector<data_point> const& series,
                      std::function<double(std::uint64_t)> const& bound);

// How steeply a function rises over the same sizes of the series, as a share
// of how steeply log2 n does; not finite where it is not positive there.
double rise_over(std::vector<data_point> const& series,
                 std::function<double(std::uint64_t)> const& function);

}  // namespace counters::detail::fitting

#endif  // COUNTERS_SRC_FIT_READING_HPP
