// The table: one function per section of the standard, one entry per
// algorithm, each through named setters. The ranges calls are in
// ranges_forms.cpp, under the library's ranges feature test.

#include "bounds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <version>

namespace conformance {

bound::bound(quantity q, char const* l, bound_kind k, formula f)
    : counted(q), label(l), kind(k), amount(std::move(f)) {}

bound& bound::counted_as(double units_per_stated_unit) {
  per_unit = units_per_stated_unit;
  return *this;
}

bound& bound::with_buffer() {
  memory = memory_case::with_buffer;
  return *this;
}

bound& bound::without_buffer() {
  memory = memory_case::without_buffer;
  return *this;
}

bound& bound::by_element_equality() {
  on_plain_elements = false;
  return *this;
}

double bound::value(extent const& e) const { return std::max(amount(e), 0.0); }

entry& entry::wording(char const* w) {
  a_->wording = w;
  return *this;
}

entry& entry::bound(conformance::bound b) {
  a_->bounds.push_back(std::move(b));
  return *this;
}

entry& entry::projections(double per_application) {
  a_->projections = per_application;
  return *this;
}

entry& entry::input(layout l) {
  a_->input = l;
  return *this;
}

entry& entry::adversary(conformance::adversary d) {
  a_->adversaries.push_back(d);
  return *this;
}

entry& entry::buffered() {
  a_->uses_buffer = true;
  return *this;
}

entry& entry::note(char const* how_read) {
  a_->note = how_read;
  return *this;
}

entry& entry::classic(runner r) {
  a_->classic = std::move(r);
  return *this;
}

entry& entry::missing_classic(char const* why) {
  a_->missing_classic = why;
  return *this;
}

entry& entry::no_ranges_form() {
  a_->ranges_in_standard = false;
  return *this;
}

entry table::add(std::string name, char const* section) {
  algorithm& a = entries_.emplace_back();
  a.name = std::move(name);
  a.section = section;
  return entry(a);
}

std::vector<algorithm> table::take() && {
  return {std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end())};
}

namespace {

// The entries' own names: the sizes, the bound kinds, the sections.
namespace sections {

using namespace sizes;
constexpr auto exactly = bound_kind::exactly;
constexpr auto at_most = bound_kind::at_most;
constexpr auto asymptotic = bound_kind::asymptotic;

// The standard's n of the _n forms: the first range's size.
formula const& n() {
  static formula const n = formula::variable("n", &extent::n1);
  return n;
}

bound calls(bound_kind k, char const* label, formula f) { return {quantity::calls, label, k, std::move(f)}; }
bound comparisons(bound_kind k, formula f) { return calls(k, "comparisons", std::move(f)); }
bound predicate(bound_kind k, formula f) { return calls(k, "applications of the predicate", std::move(f)); }
bound assignments(bound_kind k, formula f) { return {quantity::assignments, "assignments", k, std::move(f)}; }
// A swap is three moves: the measured count is moves, the bound 3 per swap.
bound swaps(bound_kind k, formula f) { return bound(quantity::moves, "swaps", k, std::move(f)).counted_as(3); }
// Comparisons made by the element's own ==: on plain elements nothing
// counts them.
bound by_value(bound_kind k, formula f) { return comparisons(k, std::move(f)).by_element_equality(); }
constexpr char const* value_note = "compares with the element's ==: counted on counted elements only";

// Wordings that recur.
constexpr char const* predicate_at_most_n =
    "At most last - first applications of the predicate and any projection.";
constexpr char const* corresponding_at_most_n =
    "At most last - first applications of the corresponding predicate and any projection.";
constexpr char const* corresponding_exactly_n =
    "Exactly last - first applications of the corresponding predicate and any projection.";
constexpr char const* exactly_n_assignments = "Exactly N assignments.";

// Classic forms that need a feature the library may lack.
runner lexicographical_compare_three_way_form() {
#if defined(__cpp_lib_three_way_comparison) && __cpp_lib_three_way_comparison >= 201907L
  return run([](auto& c) {
    (void)std::lexicographical_compare_three_way(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.compare);
  });
#else
  return {};
#endif
}

runner shift_left_form() {
#if defined(__cpp_lib_shift)
  return run([](auto& c) { (void)std::shift_left(c.a.begin(), c.a.end(), c.k); });
#else
  return {};
#endif
}

runner shift_right_form() {
#if defined(__cpp_lib_shift)
  return run([](auto& c) { (void)std::shift_right(c.a.begin(), c.a.end(), c.k); });
#else
  return {};
#endif
}

// [alg.nonmodifying]
void non_modifying(table& t) {
  t.add("all_of", "alg.all.of")
      .wording(predicate_at_most_n)
      .bound(predicate(at_most, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::all_of(c.a.begin(), c.a.end(), c.pred); }));
  t.add("any_of", "alg.any.of")
      .wording(predicate_at_most_n)
      .bound(predicate(at_most, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::any_of(c.a.begin(), c.a.end(), c.pred); }));
  t.add("none_of", "alg.none.of")
      .wording(predicate_at_most_n)
      .bound(predicate(at_most, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::none_of(c.a.begin(), c.a.end(), c.pred); }));
  t.add("for_each", "alg.foreach")
      .wording("Applies f (and proj) exactly last - first times.")
      .bound(calls(exactly, "applications of f", N))
      .projections(1)
      .classic(run([](auto& c) { std::for_each(c.a.begin(), c.a.end(), c.unary); }));
  t.add("for_each_n", "alg.foreach")
      .wording("Applies f to the first n elements, in order (Effects).")
      .bound(calls(exactly, "applications of f", n()))
      .projections(1)
      .classic(run([](auto& c) { std::for_each_n(c.a.begin(), c.a.size(), c.unary); }));
  t.add("find", "alg.find")
      .wording(corresponding_at_most_n)
      .bound(by_value(at_most, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { (void)std::find(c.a.begin(), c.a.end(), c.value); }));
  t.add("find_if", "alg.find")
      .wording(corresponding_at_most_n)
      .bound(predicate(at_most, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::find_if(c.a.begin(), c.a.end(), c.pred); }));
  t.add("find_if_not", "alg.find")
      .wording(corresponding_at_most_n)
      .bound(predicate(at_most, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::find_if_not(c.a.begin(), c.a.end(), c.pred); }));
  t.add("find_end", "alg.find.end")
      .wording("At most (last2 - first2) * (last1 - first1 - (last2 - first2) + 1) applications of the "
               "corresponding predicate and any projections.")
      .bound(predicate(at_most, M * (N - M + 1)))
      .projections(2)
      .input(layout::pattern)
      .adversary(adversary::near_miss_back)
      .adversary(adversary::near_miss_front)
      .classic(run([](auto& c) { (void)std::find_end(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal); }));
  t.add("find_first_of", "alg.find.first.of")
      .wording("At most (last1 - first1) * (last2 - first2) applications of the corresponding predicate "
               "and any projections.")
      .bound(predicate(at_most, N * M))
      .projections(2)
      .input(layout::needles)
      .classic(run([](auto& c) {
        (void)std::find_first_of(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      }));
  t.add("adjacent_find", "alg.adjacent.find")
      .wording("Exactly min((i - first) + 1, (last - first) - 1) applications of the corresponding "
               "predicate, where i is adjacent_find's return value, and no more than twice as many "
               "applications of any projection.")
      .bound(predicate(exactly, min(i + 1, N - 1)))
      .projections(2)
      .classic(run([](auto& c) { c.result = c.at(std::adjacent_find(c.a.begin(), c.a.end(), c.equal)); }));
  t.add("count", "alg.count")
      .wording(corresponding_exactly_n)
      .bound(by_value(exactly, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { (void)std::count(c.a.begin(), c.a.end(), c.value); }));
  t.add("count_if", "alg.count")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::count_if(c.a.begin(), c.a.end(), c.pred); }));
  t.add("mismatch", "mismatch")
      .wording("At most min(last1 - first1, last2 - first2) applications of the corresponding predicate "
               "and any projections.")
      .bound(predicate(at_most, min(N1, N2)))
      .projections(2)
      .input(layout::copy_pair)
      .classic(run([](auto& c) { (void)std::mismatch(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal); }));
  t.add("equal", "alg.equal")
      .wording("No applications if the iterators are random access and the lengths differ; otherwise at "
               "most min(last1 - first1, last2 - first2) applications of the corresponding predicate and "
               "any projections.")
      .bound(predicate(at_most, min(N1, N2)))
      .projections(2)
      .input(layout::copy_pair)
      .classic(run([](auto& c) { (void)std::equal(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal); }));
  t.add("is_permutation", "alg.is.permutation")
      .wording("Exactly last1 - first1 applications of the corresponding predicate and projections if "
               "equal(first1, last1, first2, last2, pred) would return true; otherwise O(N^2).")
      .bound(predicate(exactly, N))
      .projections(2)
      .input(layout::copy_pair)
      .note("measured on equal ranges, the case the standard counts exactly")
      .classic(run([](auto& c) {
        (void)std::is_permutation(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      }));
  t.add("search", "alg.search")
      .wording("At most (last1 - first1) * (last2 - first2) applications of the corresponding predicate "
               "and projections.")
      .bound(predicate(at_most, N * M))
      .projections(2)
      .input(layout::pattern)
      .adversary(adversary::near_miss_back)
      .adversary(adversary::near_miss_front)
      .classic(run([](auto& c) { (void)std::search(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal); }));
  t.add("search_n", "alg.search")
      .wording("At most last - first applications of the corresponding predicate and projection.")
      .bound(predicate(at_most, N))
      .projections(1)
      .input(layout::runs)
      .adversary(adversary::broken_runs)
      .classic(run([](auto& c) { (void)std::search_n(c.a.begin(), c.a.end(), c.k, c.value, c.equal); }));
}

// [alg.modifying.operations]
void mutating(table& t) {
  t.add("copy", "alg.copy")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::copy(c.a.begin(), c.a.end(), c.out.begin()); }));
  t.add("copy_n", "alg.copy")
      .wording("Exactly N assignments (N = max(0, n)).")
      .bound(assignments(exactly, n()))
      .classic(run([](auto& c) { std::copy_n(c.a.begin(), c.a.size(), c.out.begin()); }));
  t.add("copy_if", "alg.copy")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { std::copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred); }));
  t.add("copy_backward", "alg.copy")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) {
        std::copy_backward(c.a.begin(), c.a.end(), c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size()));
      }));
  t.add("move", "alg.move")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::move(c.a.begin(), c.a.end(), c.out.begin()); }));
  t.add("move_backward", "alg.move")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) {
        std::move_backward(c.a.begin(), c.a.end(), c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size()));
      }));
  t.add("swap_ranges", "alg.swap")
      .wording("Exactly N swaps.")
      .bound(swaps(exactly, N))
      .classic(run([](auto& c) { std::swap_ranges(c.a.begin(), c.a.end(), c.out.begin()); }));
  t.add("transform", "alg.transform")
      .wording("Exactly last1 - first1 applications of op or binary_op, and any projections.")
      .bound(calls(exactly, "applications of op", N))
      .projections(1)
      .classic(run([](auto& c) { std::transform(c.a.begin(), c.a.end(), c.out.begin(), c.unary); }));
  t.add("replace", "alg.replace")
      .wording(corresponding_exactly_n)
      .bound(by_value(exactly, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { std::replace(c.a.begin(), c.a.end(), c.value, c.low); }));
  t.add("replace_if", "alg.replace")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { std::replace_if(c.a.begin(), c.a.end(), c.pred, c.low); }));
  t.add("replace_copy", "alg.replace")
      .wording(corresponding_exactly_n)
      .bound(by_value(exactly, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { std::replace_copy(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.low); }));
  t.add("replace_copy_if", "alg.replace")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { std::replace_copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred, c.low); }));
  t.add("fill", "alg.fill")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::fill(c.a.begin(), c.a.end(), c.value); }));
  t.add("fill_n", "alg.fill")
      .wording("Exactly N assignments (N = max(0, n)).")
      .bound(assignments(exactly, n()))
      .classic(run([](auto& c) { std::fill_n(c.a.begin(), c.a.size(), c.value); }));
  t.add("generate", "alg.generate")
      .wording("Exactly N evaluations of gen() and assignments.")
      .bound(calls(exactly, "evaluations of gen", N))
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::generate(c.a.begin(), c.a.end(), c.gen); }));
  t.add("generate_n", "alg.generate")
      .wording("Exactly N evaluations of gen() and assignments (N = max(0, n)).")
      .bound(calls(exactly, "evaluations of gen", n()))
      .bound(assignments(exactly, n()))
      .classic(run([](auto& c) { std::generate_n(c.a.begin(), c.a.size(), c.gen); }));
  t.add("remove", "alg.remove")
      .wording(corresponding_exactly_n)
      .bound(by_value(exactly, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { (void)std::remove(c.a.begin(), c.a.end(), c.value); }));
  t.add("remove_if", "alg.remove")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { (void)std::remove_if(c.a.begin(), c.a.end(), c.pred); }));
  t.add("remove_copy", "alg.remove")
      .wording(corresponding_exactly_n)
      .bound(by_value(exactly, N))
      .projections(1)
      .note(value_note)
      .classic(run([](auto& c) { std::remove_copy(c.a.begin(), c.a.end(), c.out.begin(), c.value); }));
  t.add("remove_copy_if", "alg.remove")
      .wording(corresponding_exactly_n)
      .bound(predicate(exactly, N))
      .projections(1)
      .classic(run([](auto& c) { std::remove_copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred); }));
  t.add("unique", "alg.unique")
      .wording("For nonempty ranges, exactly (last - first) - 1 applications of the corresponding predicate "
               "and no more than twice as many applications of any projection.")
      .bound(predicate(exactly, N - 1))
      .projections(2)
      .classic(run([](auto& c) { (void)std::unique(c.a.begin(), c.a.end(), c.equal); }));
  t.add("unique_copy", "alg.unique")
      .wording("For nonempty ranges, exactly last - first - 1 applications of the corresponding predicate "
               "and no more than twice as many applications of any projection.")
      .bound(predicate(exactly, N - 1))
      .projections(2)
      .classic(run([](auto& c) { std::unique_copy(c.a.begin(), c.a.end(), c.out.begin(), c.equal); }));
  t.add("reverse", "alg.reverse")
      .wording("Exactly (last - first)/2 swaps.")
      .bound(swaps(exactly, floor(N / 2)))
      .classic(run([](auto& c) { std::reverse(c.a.begin(), c.a.end()); }));
  t.add("reverse_copy", "alg.reverse")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::reverse_copy(c.a.begin(), c.a.end(), c.out.begin()); }));
  t.add("rotate", "alg.rotate")
      .wording("At most last - first swaps.")
      .bound(swaps(at_most, N))
      .classic(run([](auto& c) { std::rotate(c.a.begin(), c.a.begin() + c.mid, c.a.end()); }));
  t.add("rotate_copy", "alg.rotate")
      .wording(exactly_n_assignments)
      .bound(assignments(exactly, N))
      .classic(run([](auto& c) { std::rotate_copy(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.out.begin()); }));
  t.add("shuffle", "alg.random.shuffle")
      .wording("Exactly (last - first) - 1 swaps.")
      .bound(swaps(exactly, N - 1))
      .classic(run([](auto& c) { std::shuffle(c.a.begin(), c.a.end(), c.urbg); }));
  char const* const shift_note = "counted as moves and assignments, one each; k, the standard's n, is N / 3";
  t.add("shift_left", "alg.shift")
      .wording("At most (last - first) - n assignments or swaps.")
      .bound({quantity::moves, "assignments or swaps", at_most, N - k})
      .note(shift_note)
      .no_ranges_form()
      .classic(shift_left_form())
      .missing_classic("the library lacks std::shift_left");
  t.add("shift_right", "alg.shift")
      .wording("At most (last - first) - n assignments or swaps.")
      .bound({quantity::moves, "assignments or swaps", at_most, N - k})
      .note(shift_note)
      .no_ranges_form()
      .classic(shift_right_form())
      .missing_classic("the library lacks std::shift_right");
}

// [alg.sort]
void sorting(table& t) {
  t.add("sort", "sort")
      .wording("O(N log N) comparisons and projections.")
      .bound(comparisons(asymptotic, N * log2(N)))
      .projections(1)
      .adversary(adversary::quicksort_killer)
      .classic(run([](auto& c) { std::sort(c.a.begin(), c.a.end(), c.less); }));
  t.add("stable_sort", "stable.sort")
      .wording("If enough extra memory is available, N log2(N) comparisons. Otherwise, at most N log2^2(N) "
               "comparisons. In either case, twice as many projections as comparisons.")
      .bound(comparisons(at_most, N * log2(N)).with_buffer())
      .bound(comparisons(at_most, N * squared(log2(N))).without_buffer())
      .projections(2)
      .buffered()
      .note("\"N log2(N) comparisons\" with memory read as at most")
      .classic(run([](auto& c) { std::stable_sort(c.a.begin(), c.a.end(), c.less); }));
  // M is middle - first here, not a second range.
  formula const middle = formula::variable("M", &extent::k);
  t.add("partial_sort", "partial.sort")
      .wording("Approximately (last - first) * log(middle - first) comparisons, and twice as many projections.")
      .bound(comparisons(asymptotic, N * log2(middle)))
      .projections(2)
      .adversary(adversary::quicksort_killer)
      .note("M = middle - first = N / 3")
      .classic(run([](auto& c) { std::partial_sort(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less); }));
  t.add("partial_sort_copy", "partial.sort.copy")
      .wording("Approximately (last - first) * log(min(last - first, result_last - result_first)) "
               "comparisons, and twice as many projections.")
      .bound(comparisons(asymptotic, N * log2(min(N, M))))
      .projections(2)
      .input(layout::prefix_out)
      .adversary(adversary::quicksort_killer)
      .note("M = N / 2 output elements")
      .classic(run([](auto& c) { std::partial_sort_copy(c.a.begin(), c.a.end(), c.out.begin(), c.out.end(), c.less); }));
  t.add("is_sorted", "is.sorted")
      .wording("Linear.")
      .bound(comparisons(asymptotic, N))
      .projections(1)
      .input(layout::sorted)
      .classic(run([](auto& c) { (void)std::is_sorted(c.a.begin(), c.a.end(), c.less); }));
  t.add("is_sorted_until", "is.sorted")
      .wording("Linear.")
      .bound(comparisons(asymptotic, N))
      .projections(1)
      .input(layout::sorted)
      .classic(run([](auto& c) { (void)std::is_sorted_until(c.a.begin(), c.a.end(), c.less); }));
  t.add("nth_element", "alg.nth.element")
      .wording("Linear on average.")
      .bound(comparisons(asymptotic, N))
      .projections(1)
      .adversary(adversary::quicksort_killer)
      .note("nth = first + N / 3")
      .classic(run([](auto& c) { std::nth_element(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less); }));
}

// [alg.binary.search]
void binary_search(table& t) {
  char const* const plus_one = "O(1) read as 1: a binary search rounds log2 N up";
  t.add("lower_bound", "lower.bound")
      .wording("At most log2(last - first) + O(1) comparisons and projections.")
      .bound(comparisons(at_most, log2(N) + 1))
      .projections(1)
      .input(layout::sorted)
      .note(plus_one)
      .classic(run([](auto& c) { (void)std::lower_bound(c.a.begin(), c.a.end(), c.value, c.less); }));
  t.add("upper_bound", "upper.bound")
      .wording("At most log2(last - first) + O(1) comparisons and projections.")
      .bound(comparisons(at_most, log2(N) + 1))
      .projections(1)
      .input(layout::sorted)
      .note(plus_one)
      .classic(run([](auto& c) { (void)std::upper_bound(c.a.begin(), c.a.end(), c.value, c.less); }));
  t.add("equal_range", "equal.range")
      .wording("At most 2 * log2(last - first) + O(1) comparisons and projections.")
      .bound(comparisons(at_most, 2 * log2(N) + 2))
      .projections(1)
      .input(layout::sorted)
      .note("O(1) read as 2: two binary searches, each rounding up")
      .classic(run([](auto& c) { (void)std::equal_range(c.a.begin(), c.a.end(), c.value, c.less); }));
  t.add("binary_search", "binary.search")
      .wording("At most log2(last - first) + O(1) comparisons and projections.")
      .bound(comparisons(at_most, log2(N) + 2))
      .projections(1)
      .input(layout::sorted)
      .note("O(1) read as 2: a binary search rounding up, then one test for equality")
      .classic(run([](auto& c) { (void)std::binary_search(c.a.begin(), c.a.end(), c.value, c.less); }));
}

// [alg.partitions]
void partitions(table& t) {
  t.add("is_partitioned", "alg.partitions")
      .wording("Linear. At most last - first applications of pred and proj.")
      .bound(predicate(at_most, N))
      .projections(1)
      .input(layout::sorted)
      .classic(run([](auto& c) { (void)std::is_partitioned(c.a.begin(), c.a.end(), c.pred); }));
  t.add("partition", "alg.partitions")
      .wording("Exactly N applications of the predicate and projection. At most N/2 swaps if the "
               "iterators are bidirectional, at most N swaps otherwise.")
      .bound(predicate(exactly, N))
      .bound(swaps(at_most, N / 2))
      .projections(1)
      .classic(run([](auto& c) { (void)std::partition(c.a.begin(), c.a.end(), c.pred); }));
  t.add("stable_partition", "alg.partitions")
      .wording("At most N log2 N swaps, but only O(N) swaps if there is enough extra memory. Exactly N "
               "applications of the predicate and projection.")
      .bound(predicate(exactly, N))
      .bound(swaps(asymptotic, N).with_buffer())
      .bound(swaps(at_most, N * log2(N)).without_buffer())
      .projections(1)
      .buffered()
      .classic(run([](auto& c) { (void)std::stable_partition(c.a.begin(), c.a.end(), c.pred); }));
  t.add("partition_copy", "alg.partitions")
      .wording("Exactly last - first applications of pred and proj.")
      .bound(predicate(exactly, N))
      .projections(1)
      .input(layout::copy_pair)
      .classic(run([](auto& c) { std::partition_copy(c.a.begin(), c.a.end(), c.out.begin(), c.b.begin(), c.pred); }));
  t.add("partition_point", "alg.partitions")
      .wording("O(log(last - first)) applications of pred and proj.")
      .bound(predicate(asymptotic, log2(N)))
      .projections(1)
      .input(layout::sorted)
      .classic(run([](auto& c) { (void)std::partition_point(c.a.begin(), c.a.end(), c.pred); }));
}

// [alg.merge]
void merge(table& t) {
  t.add("merge", "alg.merge")
      .wording("At most N - 1 comparisons and applications of each projection (N = N1 + N2).")
      .bound(comparisons(at_most, N1 + N2 - 1))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) { std::merge(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less); }));
  t.add("inplace_merge", "alg.merge")
      .wording("If enough additional memory is available, exactly N - 1 comparisons. Otherwise, O(N log N) "
               "comparisons. In either case, twice as many projections as comparisons.")
      .bound(comparisons(exactly, N - 1).with_buffer())
      .bound(comparisons(asymptotic, N * log2(N)).without_buffer())
      .projections(2)
      .input(layout::merge_halves)
      .buffered()
      .classic(run([](auto& c) { std::inplace_merge(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less); }));
}

// [alg.set.operations]
void set_operations(table& t) {
  char const* const wording =
      "At most 2 * ((last1 - first1) + (last2 - first2)) - 1 comparisons and applications of each projection.";
  formula const amount = 2 * (N1 + N2) - 1;
  t.add("includes", "includes")
      .wording(wording)
      .bound(comparisons(at_most, amount))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) { (void)std::includes(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.less); }));
  t.add("set_union", "set.union")
      .wording(wording)
      .bound(comparisons(at_most, amount))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) {
        std::set_union(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      }));
  t.add("set_intersection", "set.intersection")
      .wording(wording)
      .bound(comparisons(at_most, amount))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) {
        std::set_intersection(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      }));
  t.add("set_difference", "set.difference")
      .wording(wording)
      .bound(comparisons(at_most, amount))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) {
        std::set_difference(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      }));
  t.add("set_symmetric_difference", "set.symmetric.difference")
      .wording(wording)
      .bound(comparisons(at_most, amount))
      .projections(2)
      .input(layout::sorted_pair)
      .classic(run([](auto& c) {
        std::set_symmetric_difference(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      }));
}

// [alg.heap.operations]
void heap_operations(table& t) {
  char const* const log_note = "log read as log2";
  t.add("push_heap", "push.heap")
      .wording("At most log(last - first) comparisons and twice as many projections.")
      .bound(comparisons(at_most, log2(N)))
      .projections(2)
      .input(layout::heap_push)
      .note(log_note)
      .classic(run([](auto& c) {
        if (!c.a.empty()) std::push_heap(c.a.begin(), c.a.end(), c.less);
      }));
  t.add("pop_heap", "pop.heap")
      .wording("At most 2 log(last - first) comparisons and twice as many projections.")
      .bound(comparisons(at_most, 2 * log2(N)))
      .projections(2)
      .input(layout::heap)
      .note(log_note)
      .classic(run([](auto& c) {
        if (!c.a.empty()) std::pop_heap(c.a.begin(), c.a.end(), c.less);
      }));
  t.add("make_heap", "make.heap")
      .wording("At most 3(last - first) comparisons and twice as many projections.")
      .bound(comparisons(at_most, 3 * N))
      .projections(2)
      .classic(run([](auto& c) { std::make_heap(c.a.begin(), c.a.end(), c.less); }));
  t.add("sort_heap", "sort.heap")
      .wording("At most 2N log N comparisons, where N = last - first, and twice as many projections.")
      .bound(comparisons(at_most, 2 * N * log2(N)))
      .projections(2)
      .input(layout::heap)
      .note(log_note)
      .classic(run([](auto& c) { std::sort_heap(c.a.begin(), c.a.end(), c.less); }));
  t.add("is_heap", "is.heap")
      .wording("Linear.")
      .bound(comparisons(asymptotic, N))
      .projections(1)
      .input(layout::heap)
      .classic(run([](auto& c) { (void)std::is_heap(c.a.begin(), c.a.end(), c.less); }));
  t.add("is_heap_until", "is.heap")
      .wording("Linear.")
      .bound(comparisons(asymptotic, N))
      .projections(1)
      .input(layout::heap)
      .classic(run([](auto& c) { (void)std::is_heap_until(c.a.begin(), c.a.end(), c.less); }));
}

// [alg.min.max], [alg.clamp]
void minimum_and_maximum(table& t) {
  char const* const range_only = "the classic form takes two values or an initializer_list, not a range";
  char const* const exactly_n_minus_1 =
      "Exactly N - 1 comparisons and twice as many applications of the projection, if any.";
  t.add("min", "alg.min.max")
      .wording(exactly_n_minus_1)
      .bound(comparisons(exactly, N - 1))
      .projections(2)
      .missing_classic(range_only);
  t.add("max", "alg.min.max")
      .wording(exactly_n_minus_1)
      .bound(comparisons(exactly, N - 1))
      .projections(2)
      .missing_classic(range_only);
  t.add("minmax", "alg.min.max")
      .wording("At most (3/2)N applications of the corresponding predicate and twice as many applications "
               "of the projection, if any.")
      .bound(comparisons(at_most, 3 * N / 2))
      .projections(2)
      .missing_classic(range_only);
  char const* const exactly_max = "Exactly max(N - 1, 0) comparisons and twice as many projections.";
  t.add("min_element", "alg.min.max")
      .wording(exactly_max)
      .bound(comparisons(exactly, max(N - 1, 0)))
      .projections(2)
      .classic(run([](auto& c) { (void)std::min_element(c.a.begin(), c.a.end(), c.less); }));
  t.add("max_element", "alg.min.max")
      .wording(exactly_max)
      .bound(comparisons(exactly, max(N - 1, 0)))
      .projections(2)
      .classic(run([](auto& c) { (void)std::max_element(c.a.begin(), c.a.end(), c.less); }));
  t.add("minmax_element", "alg.min.max")
      .wording("At most max(floor(3/2 (N - 1)), 0) applications of the corresponding predicate and twice as "
               "many applications of the projection, if any.")
      .bound(comparisons(at_most, max(floor(3 * (N - 1) / 2), 0)))
      .projections(2)
      .classic(run([](auto& c) { (void)std::minmax_element(c.a.begin(), c.a.end(), c.less); }));
  t.add("clamp", "alg.clamp")
      .wording("At most two comparisons and three applications of the projection.")
      .bound(comparisons(at_most, 2))
      .projections(1.5)
      .note("v = the middle element, lo and hi the elements a quarter and three quarters in")
      .classic(run([](auto& c) { (void)std::clamp(c.value, c.low, c.high, c.less); }));
}

// [alg.lex.comparison], [alg.three.way]
void lexicographical_comparison(table& t) {
  t.add("lexicographical_compare", "alg.lex.comparison")
      .wording("At most 2 min(last1 - first1, last2 - first2) applications of the corresponding comparison "
               "and each projection, if any.")
      .bound(comparisons(at_most, 2 * min(N1, N2)))
      .projections(2)
      .input(layout::copy_pair)
      .classic(run([](auto& c) {
        (void)std::lexicographical_compare(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.less);
      }));
  t.add("lexicographical_compare_three_way", "alg.three.way")
      .wording("At most N applications of comp, N = min(e1 - b1, e2 - b2).")
      .bound(comparisons(at_most, min(N1, N2)))
      .input(layout::copy_pair)
      .no_ranges_form()
      .classic(lexicographical_compare_three_way_form())
      .missing_classic("the library lacks std::lexicographical_compare_three_way");
}

// [alg.permutation.generators]
void permutation_generators(table& t) {
  t.add("next_permutation", "alg.permutation.generators")
      .wording("At most (last - first) / 2 swaps.")
      .bound(swaps(at_most, N / 2))
      .adversary(adversary::descending_tail)
      .classic(run([](auto& c) { (void)std::next_permutation(c.a.begin(), c.a.end(), c.less); }));
  t.add("prev_permutation", "alg.permutation.generators")
      .wording("At most (last - first) / 2 swaps.")
      .bound(swaps(at_most, N / 2))
      .adversary(adversary::ascending_tail)
      .classic(run([](auto& c) { (void)std::prev_permutation(c.a.begin(), c.a.end(), c.less); }));
}

// [numeric.ops]: none has a constrained form in C++20.
void numeric_operations(table& t) {
  char const* const effects = "counted from the Effects: one application per element";
  t.add("accumulate", "accumulate")
      .wording("Computes acc = binary_op(std::move(acc), *i) for every iterator i in [first, last) in order.")
      .bound(calls(exactly, "applications of binary_op", N))
      .note(effects)
      .no_ranges_form()
      .classic(run([](auto& c) { (void)std::accumulate(c.a.begin(), c.a.end(), c.value, c.binary); }));
  t.add("reduce", "reduce")
      .wording("O(last - first) applications of binary_op.")
      .bound(calls(asymptotic, "applications of binary_op", N))
      .no_ranges_form()
      .classic(run([](auto& c) { (void)std::reduce(c.a.begin(), c.a.end(), c.value, c.binary); }));
  t.add("inner_product", "inner.product")
      .wording("Computes acc = binary_op1(std::move(acc), binary_op2(*i1, *i2)) for every iterator i1 in "
               "[first1, last1) in order.")
      .bound(calls(exactly, "applications of binary_op1 and binary_op2", 2 * N))
      .input(layout::copy_pair)
      .note("counted from the Effects: one application of each per element")
      .no_ranges_form()
      .classic(run([](auto& c) {
        (void)std::inner_product(c.a.begin(), c.a.end(), c.b.begin(), c.value, c.binary, c.binary2);
      }));
  t.add("transform_reduce", "transform.reduce")
      .wording("O(last - first) applications each of reduce and transform.")
      .bound(calls(asymptotic, "applications of reduce and transform", 2 * N))
      .no_ranges_form()
      .classic(run([](auto& c) { (void)std::transform_reduce(c.a.begin(), c.a.end(), c.value, c.binary, c.unary); }));
  t.add("partial_sum", "partial.sum")
      .wording("Exactly (last - first) - 1 applications of the binary operation.")
      .bound(calls(exactly, "applications of binary_op", N - 1))
      .no_ranges_form()
      .classic(run([](auto& c) { std::partial_sum(c.a.begin(), c.a.end(), c.out.begin(), c.binary); }));
  t.add("exclusive_scan", "exclusive.scan")
      .wording("O(last - first) applications of binary_op.")
      .bound(calls(asymptotic, "applications of binary_op", N))
      .no_ranges_form()
      .classic(run([](auto& c) { std::exclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.binary); }));
  t.add("inclusive_scan", "inclusive.scan")
      .wording("O(last - first) applications of binary_op.")
      .bound(calls(asymptotic, "applications of binary_op", N))
      .no_ranges_form()
      .classic(run([](auto& c) { std::inclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.binary); }));
  t.add("transform_exclusive_scan", "transform.exclusive.scan")
      .wording("O(last - first) applications each of unary_op and binary_op.")
      .bound(calls(asymptotic, "applications of unary_op and binary_op", 2 * N))
      .no_ranges_form()
      .classic(run([](auto& c) {
        std::transform_exclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.binary, c.unary);
      }));
  t.add("transform_inclusive_scan", "transform.inclusive.scan")
      .wording("O(last - first) applications each of unary_op and binary_op.")
      .bound(calls(asymptotic, "applications of unary_op and binary_op", 2 * N))
      .no_ranges_form()
      .classic(run([](auto& c) {
        std::transform_inclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.binary, c.unary);
      }));
  t.add("adjacent_difference", "adjacent.difference")
      .wording("Exactly (last - first) - 1 applications of the binary operation.")
      .bound(calls(exactly, "applications of binary_op", N - 1))
      .no_ranges_form()
      .classic(run([](auto& c) { std::adjacent_difference(c.a.begin(), c.a.end(), c.out.begin(), c.binary); }));
  t.add("iota", "numeric.iota")
      .wording("Exactly last - first increments and assignments.")
      .bound({quantity::increments, "increments", exactly, N})
      .bound(assignments(exactly, N))
      .no_ranges_form()
      .classic(run([](auto& c) { std::iota(c.a.begin(), c.a.end(), c.value); }));
}

}  // namespace sections
}  // namespace

namespace detail {

std::vector<algorithm> classic_table() {
  using namespace sections;
  table t;
  non_modifying(t);
  mutating(t);
  sorting(t);
  binary_search(t);
  partitions(t);
  merge(t);
  set_operations(t);
  heap_operations(t);
  minimum_and_maximum(t);
  lexicographical_comparison(t);
  permutation_generators(t);
  numeric_operations(t);
  return std::move(t).take();
}

}  // namespace detail

char const* to_string(quantity q) {
  switch (q) {
    case quantity::calls: return "calls";
    case quantity::projections: return "projections";
    case quantity::assignments: return "assignments";
    case quantity::moves: return "moves";
    case quantity::increments: return "increments";
  }
  return "unknown";
}

bool counted_on_plain_elements(quantity q) {
  return q == quantity::calls || q == quantity::projections;
}

char const* to_string(bound_kind k) {
  switch (k) {
    case bound_kind::exactly: return "exactly";
    case bound_kind::at_most: return "at most";
    case bound_kind::asymptotic: return "asymptotic";
  }
  return "unknown";
}

char const* to_string(memory_case m) {
  switch (m) {
    case memory_case::any: return "any";
    case memory_case::with_buffer: return "with buffer";
    case memory_case::without_buffer: return "without buffer";
  }
  return "unknown";
}

std::vector<algorithm> const& algorithms() {
  static std::vector<algorithm> const table = [] {
    std::vector<algorithm> t = detail::classic_table();
    for (auto& form : detail::ranges_forms()) {
      std::string const& name = form.first;
      auto const found = std::find_if(t.begin(), t.end(), [&](algorithm const& a) { return a.name == name; });
      if (found == t.end() || !found->ranges_in_standard)
        throw std::logic_error("ranges form of \"" + name + "\" has no entry in the table that takes it");
      found->ranges = std::move(form.second);
    }
    return t;
  }();
  return table;
}

algorithm const& find_algorithm(std::string const& name) {
  auto const& t = algorithms();
  auto const found = std::find_if(t.begin(), t.end(), [&](algorithm const& a) { return a.name == name; });
  if (found == t.end()) throw std::invalid_argument("no algorithm \"" + name + "\" in the table");
  return *found;
}

}  // namespace conformance
