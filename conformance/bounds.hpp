#ifndef CONFORMANCE_BOUNDS_HPP
#define CONFORMANCE_BOUNDS_HPP

// The table of algorithms: per algorithm of <algorithm> and <numeric> whose
// complexity the standard states, its section, the wording, what is counted,
// the bound as a function of the sizes, the input it runs on, and how to run
// its classic and ranges forms.

#include "context.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace conformance {

// What a bound counts, and how it is read from the counts of one call.
enum class quantity {
  calls,        // comparisons, predicate and function applications: the
                // element's < and ==, and "op()" of every counted function
                // object but the projection
  projections,  // "op()" of the projection
  assignments,  // copy and move assignments of elements
  moves,        // copy and move constructions and assignments of elements
                // (a swap is three of them)
  increments,   // ++ on elements
};

char const* to_string(quantity q);

// Whether the quantity is counted on plain elements too (through counted
// function objects) or only on counted elements.
bool counted_on_plain_elements(quantity q);

// How the standard states a bound.
enum class bound_kind {
  exactly,     // "exactly f(N)": more is a violation, fewer is noted
  at_most,     // "at most f(N)"
  asymptotic,  // O(f(N)), "approximately", "linear", "on average": no count
               // to violate; the ratio to f(N) is reported
};

char const* to_string(bound_kind k);

// Which temporary-buffer case a bound is stated for.
enum class memory_case { any, with_buffer, without_buffer };

char const* to_string(memory_case m);

// The sizes a bound is a function of, for one call.
struct extent {
  double n1 = 0;      // size of the first range
  double n2 = 0;      // size of the second range (pattern, second input, output)
  double k = 0;       // a count: middle - first, shift distance, run length
  double result = 0;  // position of the returned iterator, where a bound uses it
};

using bound_function = double (*)(extent const&);

struct bound {
  bound(quantity q, char const* l, bound_kind k, char const* f, bound_function v, double unit = 1,
        memory_case m = memory_case::any)
      : counted(q), label(l), kind(k), formula(f), value(v), per_unit(unit), memory(m) {}

  quantity counted;
  char const* label;     // the standard's word for it: "comparisons", "swaps"
  bound_kind kind;
  char const* formula;   // the bound as the report prints it
  bound_function value;  // the bound in stated units
  double per_unit = 1;   // counted units per stated unit (3 moves per swap)
  memory_case memory = memory_case::any;
  // False where the calls are the element's own == (find, count, remove,
  // replace): plain elements have nothing to count them with.
  bool on_plain_elements = true;
};

// A form of an algorithm: the call, for counted and for plain elements.
struct runner {
  std::function<void(context<element>&)> counted;
  std::function<void(context<int>&)> plain;
  explicit operator bool() const noexcept { return static_cast<bool>(counted); }
};

// One form's call from one generic lambda.
template <class Call>
runner run(Call call) {
  return runner{call, call};
}

struct algorithm {
  algorithm(std::string n, char const* s, char const* w, std::vector<bound> b, double p = 0,
            layout i = layout::range, std::vector<adversary> d = {}, bool buffer = false, char const* t = "")
      : name(std::move(n)), section(s), wording(w), bounds(std::move(b)), projections(p), input(i),
        adversaries(std::move(d)), uses_buffer(buffer), note(t) {}

  std::string name;      // "stable_sort"
  char const* section;   // "stable.sort"
  char const* wording;   // the standard's complexity, quoted or in brief
  std::vector<bound> bounds;
  // Projections per stated application in the ranges form: 1 for "and any
  // projection", 2 for "twice as many" or "each projection" (the two ranges'
  // projections count in one row); 0 where none is stated.
  double projections = 0;
  layout input = layout::range;
  std::vector<adversary> adversaries;
  bool uses_buffer = false;  // measured with and without its temporary buffer
  char const* note = "";     // how a loose word was read
  runner classic;
  runner ranges;             // empty where the library lacks the form
  char const* missing_classic = "";  // why the classic form is not measured
  bool ranges_in_standard = true;    // false: C++20 has no std::ranges form
};

// The table, ranges forms attached where the library has them.
std::vector<algorithm> const& algorithms();

// The algorithm called name. REQUIRES: it is in the table (else
// std::invalid_argument naming it).
algorithm const& find_algorithm(std::string const& name);

namespace detail {
// The classic table, and the ranges forms by name (empty without them).
std::vector<algorithm> classic_table();
std::vector<std::pair<std::string, runner>> ranges_forms();
// Why this build has no ranges forms at all; empty when it has them.
char const* ranges_missing();
}  // namespace detail

}  // namespace conformance

#endif  // CONFORMANCE_BOUNDS_HPP
