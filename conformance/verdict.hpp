#ifndef CONFORMANCE_VERDICT_HPP
#define CONFORMANCE_VERDICT_HPP

// Verdicts: a series of measured counts against the bound the standard
// states for them.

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
};

// Verdict names, as the reports print them.
inline constexpr char const* within = "within";
inline constexpr char const* exceeds = "exceeds";
inline constexpr char const* asymptotic_only = "O() only";
inline constexpr char const* not_measured = "not measured";

// What the points of one check say.
struct judgement {
  std::string status;      // within, exceeds, O() only
  double worst_ratio = 0;  // the largest count/bound (for O() only: from n >= asymptotic_from)
  point worst;             // where it was seen
  std::optional<point> first_exceeding;  // the smallest n over the bound
  std::size_t exceeding = 0;             // how many points are over it
  std::optional<point> first_fewer;      // exactly: the smallest n under the stated count
  // Per size, the largest count/bound over shapes and element kinds (sizes
  // whose bound is 0 are left out).
  std::vector<std::pair<std::uint64_t, double>> ratios;
};

// Sizes from which an asymptotic ratio is reported: below it the constant
// terms dominate.
inline constexpr std::uint64_t asymptotic_from = 1024;

// Judges points against a bound of kind k. A count above its bound (beyond
// rounding) exceeds it; a count above a bound of 0 exceeds it with an
// infinite ratio. REQUIRES: points is not empty (else std::invalid_argument).
judgement judge(bound_kind k, std::vector<point> const& points);

}  // namespace conformance

#endif  // CONFORMANCE_VERDICT_HPP
