#ifndef CONFORMANCE_SEARCH_HPP
#define CONFORMANCE_SEARCH_HPP

// The worst-case search: inputs on which an algorithm counts more than on
// any shape, found three ways, each observation labelled with the way that
// found it (its shape label):
// - "exhaustive permutations", "exhaustive 0/1": every permutation of
//   0..n-1 up to n = 8, every input of 0s and 1s up to n = 16, laid out as
//   the algorithm's input (so a merge gets every pair of sorted inputs they
//   make), within a budget of calls;
// - "adversary": for algorithms that compare through their comparator, the
//   library's lazy adversary, which fixes the order of the elements as the
//   algorithm asks, leaving the most orders open, within the input's
//   precondition (a heap, sorted halves); the order it fixed is then run as
//   a concrete input, which makes the same calls;
// - "local search from S": the library's climbing on the count from the
//   worst input seen so far at that size (a shape or one of the above,
//   named S), with a fixed number of steps per size, seeded.
// Each method is the library's (counters/worst_case.hpp); what is
// conformance's own is the layouts, the bounds searched for and the labels.
// Where an algorithm has several bounds to search for, the label ends with
// " for " and the bound's label ("for swaps"). The shapes stay the typical
// case; judging takes every observation, so the worst one found is judged.

#include "measure.hpp"

#include <counters/worst_case.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace conformance {

enum class method { shapes, exhaustive, adversary, local_search };

// "shapes", "exhaustive", "adversary", "local search".
char const* to_string(method m);

// The method behind a shape label: a search label's, else shapes.
method method_of(std::string const& label);

// The inputs the exhaustive search takes at one size, counted, enumerated
// and changed by the library's worst-case search (counters/worst_case.hpp):
// permutations of 0..n-1 and sequences of 0s and 1s.
using counters::input_count;
using counters::input_family;

// Calls visit(values) for every input of the family at size n, in
// lexicographic order, as the ints an algorithm's input is laid out from.
void for_each_input(input_family f, std::size_t n,
                    std::function<void(std::vector<int> const&)> const& visit);

// What the search may spend.
struct search_budget {
  std::size_t permutations_up_to = 8;
  std::size_t binary_up_to = 16;
  // Calls of the exhaustive search per algorithm, form, element kind and
  // buffer case: a size whose inputs would go over it is left out.
  std::uint64_t exhaustive_calls = std::uint64_t{1} << 18;
  // The adversary keeps what it has decided as two bit matrices of n^2 bits
  // and updates rows of them on every answer.
  std::uint64_t adversary_up_to = 513;
  std::uint64_t local_up_to = 4097;
  // Local search steps at size n: local_work / n, within [local_steps_min,
  // local_steps_max].
  std::uint64_t local_work = std::uint64_t{1} << 16;
  std::uint64_t local_steps_min = 16;
  std::uint64_t local_steps_max = 500;
};

// Searches one form of one algorithm (the observer's) in one buffer case, at
// the sizes given (each method at those within its limits), starting local
// searches from the worst of seen at each size. Returns one observation per
// method, size, element kind and bound searched for: the worst input that
// method found, kept in the observation.
std::vector<observation> search_worst(observer& watch, bool buffer,
                                      std::vector<std::uint64_t> const& sizes,
                                      std::vector<observation> const& seen,
                                      search_budget const& budget = {});

// Whether the counts never varied with the input: every observation of one
// size, element kind and buffer case counted the same. Such an algorithm is
// searched exhaustively at small sizes only.
bool input_independent(std::vector<observation> const& seen);

// The adversary alone, at size n: how many comparisons it answered, and the
// values of the order it fixed, laid out as a shape's values are (call_on
// takes them). No comparisons (0) means the algorithm does not compare
// through its comparator; the values are then of no use.
struct adversary_result {
  long long comparisons = 0;
  std::vector<int> values;
};
adversary_result run_adversary(observer& watch, elements kind, bool buffer, std::size_t n);

// Whether the adversary can decide the algorithm's input layout.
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
