#ifndef CONFORMANCE_SEARCH_HPP
#define CONFORMANCE_SEARCH_HPP

// The worst-case search: at each size, the input and the value of the
// layout's parameter (a split, a pattern's length, the middle of a partial
// sort, nth) on which an algorithm goes furthest over its bound, found by
// the library's worst-case search (counters/worst_case.hpp) run on this
// program's layouts, and labelled with how it was found:
// - "exhaustive repeats", "exhaustive permutations", "exhaustive 0/1":
//   every input of the family, times every value of the parameter, where
//   they fit the budget (repeats first: every order of values with ties;
//   where those are too many, permutations and 0/1 sequences apart);
// - "lazy adversary", "quicksort killer": for algorithms that compare
//   through their comparator, a comparator that fixes the elements' order
//   as the algorithm asks (leaving the most orders open, within the input's
//   precondition: a heap, sorted halves), or that forces a quicksort's
//   pivots to be the worst; the order it fixed is run as a concrete input;
// - "climbing from S": small changes to the input and the parameter, kept
//   where the count over the bound does not fall, with restarts, from the
//   worst seen (S names where the climb began: a shape, an adversary);
// - "parameter sweep": where every shape counts the same at a size, the
//   parameter's values on one input.
// Where an algorithm has several bounds to search for, the label ends with
// " for " and the bound's label ("for swaps"). The search is deterministic:
// a label leads back to its input by searching that size again. The shapes
// stay the typical case; judging takes every observation, so the worst one
// found is judged.

#include "measure.hpp"

#include <counters/worst_case.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace conformance {

enum class method { shapes, exhaustive, adversary, climbing, sweep };

// "shapes", "exhaustive", "adversary", "climbing", "parameter sweep".
char const* to_string(method m);

// The method behind a shape label: a search label's, else shapes.
method method_of(std::string const& label);

// The inputs the exhaustive search takes at one size, counted, enumerated
// and changed by the library's worst-case search (counters/worst_case.hpp):
// permutations of 0..n-1, orders of values with ties, sequences of 0s and
// 1s.
using counters::input_count;
using counters::input_family;

// Calls visit(values) for every input of the family at size n, in
// lexicographic order, as the ints an algorithm's input is laid out from.
void for_each_input(input_family f, std::size_t n,
                    std::function<void(std::vector<int> const&)> const& visit);

// What the search may spend at each size, per algorithm, form, element
// kind, buffer case and bound searched for.
struct search_budget {
  // Inputs times parameter values an exhaustive search runs, per family.
  std::uint64_t exhaustive = std::uint64_t{1} << 14;
  // The largest size the lazy adversary decides (it keeps two bit
  // matrices of n^2 bits and updates rows of them on every answer).
  std::uint64_t adversary_up_to = 1025;
  // The largest size searched at all.
  std::uint64_t up_to = 4097;
  // Steps of climbing at size n: climbing_work / n, within
  // [climbing_least, climbing_most].
  std::uint64_t climbing_work = std::uint64_t{1} << 17;
  std::uint64_t climbing_least = 16;
  std::uint64_t climbing_most = 1000;
  // Values of the parameter a sweep runs, at most.
  std::uint64_t sweep = 33;
};

// Searches one form of one algorithm (the observer's) in one buffer case, at
// the sizes given up to the budget's largest, starting from the shapes seen
// at each size. Returns one observation per size, element kind and bound
// searched for where the search found an input worse than every shape: the
// worst input found, kept in the observation.
std::vector<observation> search_worst(observer& watch, bool buffer,
                                      std::vector<std::uint64_t> const& sizes,
                                      std::vector<observation> const& seen,
                                      search_budget const& budget = {});

// Whether the counts never varied with the input: every observation of one
// size, element kind and buffer case counted the same. At such a size only
// the exhaustive search and the parameter sweep run.
bool input_independent(std::vector<observation> const& seen);

// The lazy adversary alone, at size n with the layout's parameter at p (its
// typical value where none is given): how many comparisons it answered,
// and the values of the order it fixed, laid out as a shape's values are
// (call_on takes them). No comparisons (0) means the algorithm does not
// compare through its comparator; the values are then of no use.
struct adversary_result {
  long long comparisons = 0;
  std::vector<int> values;
};
adversary_result run_adversary(observer& watch, elements kind, bool buffer, std::size_t n,
                               std::optional<std::uint64_t> p = std::nullopt);

// Whether the adversaries can decide the algorithm's input layout.
bool adversary_applies(layout input);

// The least and the largest count of one quantity over every input of a
// family at size n, with an input for each: the least shows what any input
// costs this library at the least, the largest is its worst case there.
struct extremes {
  std::uint64_t inputs = 0;
  long long least = 0;
  long long most = 0;
  std::vector<int> least_input;  // as laid out: the first range
  std::vector<int> most_input;
};
extremes exhaustive_extremes(algorithm const& a, form f, elements kind, bool buffer, quantity q,
                             input_family family, std::size_t n);

}  // namespace conformance

#endif  // CONFORMANCE_SEARCH_HPP
