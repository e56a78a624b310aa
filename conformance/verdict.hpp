#ifndef CONFORMANCE_VERDICT_HPP
#define CONFORMANCE_VERDICT_HPP

// Verdicts: a series of measured counts against the bound the standard
// states for them. A count bound ("exactly", "at most", "approximately") is
// judged count by count; an order ("O(N log N)", "linear", "on average") by
// how the counts grow, from the law the sweep layer fits to them.

#include "bounds.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace conformance {

// One measured call seen against its bound.
struct point {
  std::uint64_t n = 0;
  std::string shape;
  std::string elements;  // "counted" or "plain"
  bool buffer = true;    // the temporary buffer could be had
  double count = 0;      // in counted units (moves for swaps)
  double bound = 0;      // in counted units
  // What no implementation can do with fewer of on its worst input of this
  // size, in counted units; 0 where nothing is known.
  double fewest = 0;
  std::optional<call_input> input;  // kept for the points a report shows
};

// Verdict names, as the reports print them.
inline constexpr char const* within = "within";
inline constexpr char const* exceeds = "exceeds";
inline constexpr char const* not_measured = "not measured";

// How one series of counts grows, fitted by the sweep layer.
struct growth {
  std::string shape;
  std::string elements;
  bool buffer = true;
  std::string law;      // "1.5 n log2 n + 3", or the closest candidate
  order grows;          // the law's fastest term
  bool fitted = false;  // false: too few sizes to fit a law
};

// What the points of one check say.
struct judgement {
  std::string status;      // within, exceeds
  double worst_ratio = 0;  // the largest count/bound (orders: from n >= asymptotic_from)
  point worst;             // where it was seen
  std::optional<point> first_exceeding;  // the smallest n over the bound
  std::size_t exceeding = 0;             // how many points are over it
  // The smallest n over the bound where some implementation could have
  // stayed within it (its fewest is not over the bound), and how many such
  // points there are: none means every exceedance is the wording's.
  std::optional<point> first_library;
  std::size_t library_exceeding = 0;
  std::optional<point> first_fewer;  // exactly: the smallest n under the stated count
  // Per size, the largest count/bound over shapes and element kinds (sizes
  // whose bound is 0 are left out).
  std::vector<std::pair<std::uint64_t, double>> ratios;
  // Orders: the fastest-growing series judged, and the bound's order.
  std::optional<growth> fastest;
  order stated;
  // "On average": the fastest series beyond the random inputs, where it
  // grows faster than the bound (a note, not a violation).
  std::optional<growth> beyond_average;
};

// Sizes from which an order's ratio is reported, and a series' growth
// judged: below them the constant terms dominate.
inline constexpr std::uint64_t asymptotic_from = 1024;
inline constexpr std::uint64_t growth_from = 64;
// A law of one term and a constant says how a series grows when it is within
// this relative error of every count from growth_from on.
inline constexpr double growth_tolerance = 0.1;

// Whether a shape is a random input, the inputs an average is taken over:
// "random" and its further seeds "random+1" ...
bool random_input(std::string const& shape);

// Judges points against a bound of kind k whose order is stated (used for
// orders only). A count above its bound (beyond rounding; for
// "approximately" above approximate_tolerance times it) exceeds it; a count
// above a bound of 0 exceeds it with an infinite ratio. An order is
// exceeded when the fastest series grows faster than it; "on average" looks
// at random inputs only. REQUIRES: points is not empty (else
// std::invalid_argument).
judgement judge(bound_kind k, std::vector<point> const& points, order stated = {});

// The fastest-growing series of points, each fitted from growth_from on
// against the order stated.
std::optional<growth> fastest_growth(std::vector<point> const& points, order stated);

// "grows as n^2 (law 0.25 n^2 + n): faster than O(N)".
std::string growth_text(growth const& g, order stated, std::string const& formula);

// Whether count is above bound beyond the rounding of irrational bounds.
bool above(double count, double bound) noexcept;

}  // namespace conformance

#endif  // CONFORMANCE_VERDICT_HPP
