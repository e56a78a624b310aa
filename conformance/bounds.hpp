#ifndef CONFORMANCE_BOUNDS_HPP
#define CONFORMANCE_BOUNDS_HPP

// The table of algorithms: per algorithm of <algorithm> and <numeric> whose
// complexity the standard states, its section, the wording, what is counted,
// the bound as a function of the sizes, the input it runs on, and how to run
// its classic and ranges forms.

#include "context.hpp"
#include "formula.hpp"

#include <cstddef>
#include <deque>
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

// A bound: what it counts, how the wording states it, and its amount as a
// formula of the sizes, printed and evaluated from one definition. Built
// with named setters:
//
//   comparisons(at_most, N * squared(log2(N))).without_buffer()
class bound {
 public:
  bound(quantity q, char const* label, bound_kind k, formula amount);

  // Counted in units of another quantity: a swap as 3 moves.
  bound& counted_as(double units_per_stated_unit);
  // Stated for one temporary-buffer case only.
  bound& with_buffer();
  bound& without_buffer();
  // The calls are the element's own == (find, count, remove, replace): plain
  // elements have nothing to count them with.
  bound& by_element_equality();

  // The bound in stated units. A count cannot be negative: an amount below 0
  // (N - 1 at N = 0) is read as 0, which is the wording's "for nonempty
  // ranges".
  double value(extent const& e) const;
  std::string const& text() const noexcept { return amount.text(); }

  quantity counted;
  char const* label;  // the standard's word for it: "comparisons", "swaps"
  bound_kind kind;
  formula amount;
  double per_unit = 1;  // counted units per stated unit
  memory_case memory = memory_case::any;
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

// One algorithm of the table. Read by the measuring and the report; built
// through `entry`.
struct algorithm {
  std::string name;      // "stable_sort"
  char const* section = "";   // "stable.sort"
  char const* wording = "";   // the standard's complexity, quoted or in brief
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

// Named setters for one entry of the table:
//
//   t.add("make_heap", "make.heap")
//       .wording("At most 3(last - first) comparisons ...")
//       .bound(comparisons(at_most, 3 * N))
//       .projections(2)
//       .classic(run([](auto& c) { std::make_heap(c.a.begin(), c.a.end(), c.less); }));
class entry {
 public:
  explicit entry(algorithm& a) noexcept : a_(&a) {}
  entry& wording(char const* w);
  entry& bound(conformance::bound b);
  entry& projections(double per_application);
  entry& input(layout l);
  entry& adversary(conformance::adversary d);
  // Measured with and without its temporary buffer; its bounds say which
  // case each is stated for.
  entry& buffered();
  entry& note(char const* how_read);
  entry& classic(runner r);
  // Why the classic form is not measured, where it may be missing.
  entry& missing_classic(char const* why);
  // C++20 has no std::ranges form of it.
  entry& no_ranges_form();

 private:
  algorithm* a_;
};

// The table as it is built: entries keep their place while more are added.
class table {
 public:
  entry add(std::string name, char const* section);
  std::vector<algorithm> take() &&;

 private:
  std::deque<algorithm> entries_;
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
