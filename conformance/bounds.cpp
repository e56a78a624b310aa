// The table. Each entry: name, section, the standard's complexity wording,
// its bounds, projections per stated application (ranges form), the input
// layout, adversaries, and the classic call. The ranges calls are in
// ranges_forms.cpp, under the library's ranges feature test.

#include "bounds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <version>

namespace conformance {

namespace {

using b = bound;
using e_t = extent const&;
constexpr auto exactly = bound_kind::exactly;
constexpr auto at_most = bound_kind::at_most;
constexpr auto asymptotic = bound_kind::asymptotic;
constexpr auto with_buffer = memory_case::with_buffer;
constexpr auto without_buffer = memory_case::without_buffer;

double lg(double x) { return std::log2(std::max(x, 1.0)); }
double minus_1(double x) { return std::max(x - 1, 0.0); }

// Bounds that recur.
double n1(e_t e) { return e.n1; }
double n1_minus_1(e_t e) { return minus_1(e.n1); }
double both_minus_1(e_t e) { return minus_1(e.n1 + e.n2); }
double set_operation(e_t e) { return std::max(2 * (e.n1 + e.n2) - 1, 0.0); }
double shorter(e_t e) { return std::min(e.n1, e.n2); }
double half_n1(e_t e) { return e.n1 / 2; }
double n_log_n(e_t e) { return e.n1 * lg(e.n1); }
double shift(e_t e) { return std::max(e.n1 - e.k, 0.0); }

b calls(bound_kind k, char const* label, char const* formula, bound_function f,
        memory_case m = memory_case::any) {
  return {quantity::calls, label, k, formula, f, 1, m};
}
b comparisons(bound_kind k, char const* formula, bound_function f,
              memory_case m = memory_case::any) {
  return calls(k, "comparisons", formula, f, m);
}
b predicate(bound_kind k, char const* formula, bound_function f) {
  return calls(k, "applications of the predicate", formula, f);
}
b assignments(bound_kind k, char const* formula, bound_function f) {
  return {quantity::assignments, "assignments", k, formula, f, 1, memory_case::any};
}
// A swap is three moves: the measured count is moves, the bound 3 per swap.
b swaps(bound_kind k, char const* formula, bound_function f, memory_case m = memory_case::any) {
  return {quantity::moves, "swaps", k, formula, f, 3, m};
}

// Classic forms that need a feature the library may lack.
runner lexicographical_compare_three_way_form() {
#if defined(__cpp_lib_three_way_comparison) && __cpp_lib_three_way_comparison >= 201907L
  return run([](auto& c) {
    (void)std::lexicographical_compare_three_way(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(),
                                                 c.compare);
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

// Comparisons made by the element's own ==: on plain elements nothing
// counts them.
b by_value(bound_kind k, char const* formula, bound_function f) {
  b result = comparisons(k, formula, f);
  result.on_plain_elements = false;
  return result;
}
constexpr char const* value_note = "compares with the element's ==: counted on counted elements only";

}  // namespace

namespace detail {

std::vector<algorithm> classic_table() {
  std::vector<algorithm> t;
  auto add = [&t](algorithm a) -> algorithm& { return t.emplace_back(std::move(a)); };

  // Non-modifying sequence operations [alg.nonmodifying].
  add({"all_of", "alg.all.of", "At most last - first applications of the predicate and any projection.",
       {predicate(at_most, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::all_of(c.a.begin(), c.a.end(), c.pred); });
  add({"any_of", "alg.any.of", "At most last - first applications of the predicate and any projection.",
       {predicate(at_most, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::any_of(c.a.begin(), c.a.end(), c.pred); });
  add({"none_of", "alg.none.of", "At most last - first applications of the predicate and any projection.",
       {predicate(at_most, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::none_of(c.a.begin(), c.a.end(), c.pred); });
  add({"for_each", "alg.foreach", "Applies f (and proj) exactly last - first times.",
       {calls(exactly, "applications of f", "N", n1)}, 1})
      .classic = run([](auto& c) { std::for_each(c.a.begin(), c.a.end(), c.unary); });
  add({"for_each_n", "alg.foreach", "Applies f to the first n elements, in order (Effects).",
       {calls(exactly, "applications of f", "n", n1)}, 1})
      .classic = run([](auto& c) { std::for_each_n(c.a.begin(), c.a.size(), c.unary); });
  add({"find", "alg.find", "At most last - first applications of the corresponding predicate and any projection.",
       {by_value(at_most, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) { (void)std::find(c.a.begin(), c.a.end(), c.value); });
  add({"find_if", "alg.find", "At most last - first applications of the corresponding predicate and any projection.",
       {predicate(at_most, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::find_if(c.a.begin(), c.a.end(), c.pred); });
  add({"find_if_not", "alg.find", "At most last - first applications of the corresponding predicate and any projection.",
       {predicate(at_most, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::find_if_not(c.a.begin(), c.a.end(), c.pred); });
  add({"find_end", "alg.find.end",
       "At most (last2 - first2) * (last1 - first1 - (last2 - first2) + 1) applications of the "
       "corresponding predicate and any projections.",
       {predicate(at_most, "M (N - M + 1)", [](e_t e) { return e.n2 * std::max(e.n1 - e.n2 + 1, 0.0); })},
       2, layout::pattern, {adversary::near_miss_back, adversary::near_miss_front}})
      .classic = run([](auto& c) {
        (void)std::find_end(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"find_first_of", "alg.find.first.of",
       "At most (last1 - first1) * (last2 - first2) applications of the corresponding predicate "
       "and any projections.",
       {predicate(at_most, "N M", [](e_t e) { return e.n1 * e.n2; })}, 2, layout::needles})
      .classic = run([](auto& c) {
        (void)std::find_first_of(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"adjacent_find", "alg.adjacent.find",
       "Exactly min((i - first) + 1, (last - first) - 1) applications of the corresponding "
       "predicate, where i is adjacent_find's return value, and no more than twice as many "
       "applications of any projection.",
       {predicate(exactly, "min(i + 1, N - 1)",
                  [](e_t e) { return std::max(std::min(e.result + 1, e.n1 - 1), 0.0); })},
       2})
      .classic = run([](auto& c) {
        c.result = c.at(std::adjacent_find(c.a.begin(), c.a.end(), c.equal));
      });
  add({"count", "alg.count", "Exactly last - first applications of the corresponding predicate and any projection.",
       {by_value(exactly, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) { (void)std::count(c.a.begin(), c.a.end(), c.value); });
  add({"count_if", "alg.count", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::count_if(c.a.begin(), c.a.end(), c.pred); });
  add({"mismatch", "mismatch",
       "At most min(last1 - first1, last2 - first2) applications of the corresponding predicate "
       "and any projections.",
       {predicate(at_most, "min(N1, N2)", shorter)}, 2, layout::copy_pair})
      .classic = run([](auto& c) {
        (void)std::mismatch(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"equal", "alg.equal",
       "No applications if the iterators are random access and the lengths differ; otherwise at "
       "most min(last1 - first1, last2 - first2) applications of the corresponding predicate and "
       "any projections.",
       {predicate(at_most, "min(N1, N2)", shorter)}, 2, layout::copy_pair})
      .classic = run([](auto& c) {
        (void)std::equal(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"is_permutation", "alg.is.permutation",
       "Exactly last1 - first1 applications of the corresponding predicate and projections if "
       "equal(first1, last1, first2, last2, pred) would return true; otherwise O(N^2).",
       {predicate(exactly, "N (equal ranges)", n1)}, 2, layout::copy_pair, {}, false,
       "measured on equal ranges, the case the standard counts exactly"})
      .classic = run([](auto& c) {
        (void)std::is_permutation(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"search", "alg.search",
       "At most (last1 - first1) * (last2 - first2) applications of the corresponding predicate "
       "and projections.",
       {predicate(at_most, "N M", [](e_t e) { return e.n1 * e.n2; })}, 2, layout::pattern,
       {adversary::near_miss_back, adversary::near_miss_front}})
      .classic = run([](auto& c) {
        (void)std::search(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.equal);
      });
  add({"search_n", "alg.search",
       "At most last - first applications of the corresponding predicate and projection.",
       {predicate(at_most, "N", n1)}, 1, layout::runs, {adversary::broken_runs}})
      .classic = run([](auto& c) {
        (void)std::search_n(c.a.begin(), c.a.end(), c.k, c.value, c.equal);
      });

  // Mutating sequence operations [alg.modifying.operations].
  add({"copy", "alg.copy", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::copy(c.a.begin(), c.a.end(), c.out.begin()); });
  add({"copy_n", "alg.copy", "Exactly N assignments (N = max(0, n)).", {assignments(exactly, "n", n1)}})
      .classic = run([](auto& c) { std::copy_n(c.a.begin(), c.a.size(), c.out.begin()); });
  add({"copy_if", "alg.copy", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) { std::copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred); });
  add({"copy_backward", "alg.copy", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) {
        std::copy_backward(c.a.begin(), c.a.end(), c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size()));
      });
  add({"move", "alg.move", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::move(c.a.begin(), c.a.end(), c.out.begin()); });
  add({"move_backward", "alg.move", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) {
        std::move_backward(c.a.begin(), c.a.end(), c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size()));
      });
  add({"swap_ranges", "alg.swap", "Exactly N swaps.", {swaps(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::swap_ranges(c.a.begin(), c.a.end(), c.out.begin()); });
  add({"transform", "alg.transform", "Exactly last1 - first1 applications of op or binary_op, and any projections.",
       {calls(exactly, "applications of op", "N", n1)}, 1})
      .classic = run([](auto& c) { std::transform(c.a.begin(), c.a.end(), c.out.begin(), c.unary); });
  add({"replace", "alg.replace", "Exactly last - first applications of the corresponding predicate and any projection.",
       {by_value(exactly, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) { std::replace(c.a.begin(), c.a.end(), c.value, c.low); });
  add({"replace_if", "alg.replace", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) { std::replace_if(c.a.begin(), c.a.end(), c.pred, c.low); });
  add({"replace_copy", "alg.replace", "Exactly last - first applications of the corresponding predicate and any projection.",
       {by_value(exactly, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) {
        std::replace_copy(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.low);
      });
  add({"replace_copy_if", "alg.replace", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) {
        std::replace_copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred, c.low);
      });
  add({"fill", "alg.fill", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::fill(c.a.begin(), c.a.end(), c.value); });
  add({"fill_n", "alg.fill", "Exactly N assignments (N = max(0, n)).", {assignments(exactly, "n", n1)}})
      .classic = run([](auto& c) { std::fill_n(c.a.begin(), c.a.size(), c.value); });
  add({"generate", "alg.generate", "Exactly N evaluations of gen() and assignments.",
       {calls(exactly, "evaluations of gen", "N", n1), assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::generate(c.a.begin(), c.a.end(), c.gen); });
  add({"generate_n", "alg.generate", "Exactly N evaluations of gen() and assignments (N = max(0, n)).",
       {calls(exactly, "evaluations of gen", "n", n1), assignments(exactly, "n", n1)}})
      .classic = run([](auto& c) { std::generate_n(c.a.begin(), c.a.size(), c.gen); });
  add({"remove", "alg.remove", "Exactly last - first applications of the corresponding predicate and any projection.",
       {by_value(exactly, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) { (void)std::remove(c.a.begin(), c.a.end(), c.value); });
  add({"remove_if", "alg.remove", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) { (void)std::remove_if(c.a.begin(), c.a.end(), c.pred); });
  add({"remove_copy", "alg.remove", "Exactly last - first applications of the corresponding predicate and any projection.",
       {by_value(exactly, "N", n1)}, 1, layout::range, {}, false, value_note})
      .classic = run([](auto& c) { std::remove_copy(c.a.begin(), c.a.end(), c.out.begin(), c.value); });
  add({"remove_copy_if", "alg.remove", "Exactly last - first applications of the corresponding predicate and any projection.",
       {predicate(exactly, "N", n1)}, 1})
      .classic = run([](auto& c) { std::remove_copy_if(c.a.begin(), c.a.end(), c.out.begin(), c.pred); });
  add({"unique", "alg.unique",
       "For nonempty ranges, exactly (last - first) - 1 applications of the corresponding predicate "
       "and no more than twice as many applications of any projection.",
       {predicate(exactly, "N - 1", n1_minus_1)}, 2})
      .classic = run([](auto& c) { (void)std::unique(c.a.begin(), c.a.end(), c.equal); });
  add({"unique_copy", "alg.unique",
       "For nonempty ranges, exactly last - first - 1 applications of the corresponding predicate "
       "and no more than twice as many applications of any projection.",
       {predicate(exactly, "N - 1", n1_minus_1)}, 2})
      .classic = run([](auto& c) { std::unique_copy(c.a.begin(), c.a.end(), c.out.begin(), c.equal); });
  add({"reverse", "alg.reverse", "Exactly (last - first)/2 swaps.",
       {swaps(exactly, "floor(N / 2)", [](e_t e) { return std::floor(e.n1 / 2); })}})
      .classic = run([](auto& c) { std::reverse(c.a.begin(), c.a.end()); });
  add({"reverse_copy", "alg.reverse", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::reverse_copy(c.a.begin(), c.a.end(), c.out.begin()); });
  add({"rotate", "alg.rotate", "At most last - first swaps.", {swaps(at_most, "N", n1)}})
      .classic = run([](auto& c) { std::rotate(c.a.begin(), c.a.begin() + c.mid, c.a.end()); });
  add({"rotate_copy", "alg.rotate", "Exactly N assignments.", {assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) {
        std::rotate_copy(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.out.begin());
      });
  add({"shuffle", "alg.random.shuffle", "Exactly (last - first) - 1 swaps.",
       {swaps(exactly, "N - 1", n1_minus_1)}})
      .classic = run([](auto& c) { std::shuffle(c.a.begin(), c.a.end(), c.urbg); });
  {
    algorithm& a = add({"shift_left", "alg.shift", "At most (last - first) - n assignments or swaps.",
                        {{quantity::moves, "assignments or swaps", at_most, "N - k", shift, 1}}});
    a.note = "counted as moves and assignments, one each; k, the standard's n, is N / 3";
    a.ranges_in_standard = false;
    a.classic = shift_left_form();
    a.missing_classic = "the library lacks std::shift_left";
  }
  {
    algorithm& a = add({"shift_right", "alg.shift", "At most (last - first) - n assignments or swaps.",
                        {{quantity::moves, "assignments or swaps", at_most, "N - k", shift, 1}}});
    a.note = "counted as moves and assignments, one each; k, the standard's n, is N / 3";
    a.ranges_in_standard = false;
    a.classic = shift_right_form();
    a.missing_classic = "the library lacks std::shift_right";
  }

  // Sorting and related operations [alg.sorting].
  add({"sort", "sort", "O(N log N) comparisons and projections.",
       {comparisons(asymptotic, "N log2 N", n_log_n)}, 1, layout::range, {adversary::quicksort_killer}})
      .classic = run([](auto& c) { std::sort(c.a.begin(), c.a.end(), c.less); });
  {
    algorithm& a = add({"stable_sort", "stable.sort",
                        "If enough extra memory is available, N log2(N) comparisons. Otherwise, at "
                        "most N log2^2(N) comparisons. In either case, twice as many projections "
                        "as comparisons.",
                        {comparisons(at_most, "N log2 N", n_log_n, with_buffer),
                         comparisons(at_most, "N (log2 N)^2",
                                     [](e_t e) { return e.n1 * lg(e.n1) * lg(e.n1); }, without_buffer)},
                        2});
    a.uses_buffer = true;
    a.note = "\"N log2(N) comparisons\" with memory read as at most";
    a.classic = run([](auto& c) { std::stable_sort(c.a.begin(), c.a.end(), c.less); });
  }
  add({"partial_sort", "partial.sort",
       "Approximately (last - first) * log(middle - first) comparisons, and twice as many projections.",
       {comparisons(asymptotic, "N log2 M", [](e_t e) { return e.n1 * lg(e.k); })}, 2, layout::range,
       {adversary::quicksort_killer}, false, "M = middle - first = N / 3"})
      .classic = run([](auto& c) {
        std::partial_sort(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less);
      });
  add({"partial_sort_copy", "partial.sort.copy",
       "Approximately (last - first) * log(min(last - first, result_last - result_first)) "
       "comparisons, and twice as many projections.",
       {comparisons(asymptotic, "N log2 min(N, M)", [](e_t e) { return e.n1 * lg(std::min(e.n1, e.n2)); })},
       2, layout::prefix_out, {adversary::quicksort_killer}, false, "M = N / 2 output elements"})
      .classic = run([](auto& c) {
        std::partial_sort_copy(c.a.begin(), c.a.end(), c.out.begin(), c.out.end(), c.less);
      });
  add({"is_sorted", "is.sorted", "Linear.", {comparisons(asymptotic, "N", n1)}, 1, layout::sorted})
      .classic = run([](auto& c) { (void)std::is_sorted(c.a.begin(), c.a.end(), c.less); });
  add({"is_sorted_until", "is.sorted", "Linear.", {comparisons(asymptotic, "N", n1)}, 1, layout::sorted})
      .classic = run([](auto& c) { (void)std::is_sorted_until(c.a.begin(), c.a.end(), c.less); });
  add({"nth_element", "alg.nth.element", "Linear on average.",
       {comparisons(asymptotic, "N", n1)}, 1, layout::range, {adversary::quicksort_killer}, false,
       "nth = first + N / 3"})
      .classic = run([](auto& c) {
        std::nth_element(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less);
      });
  add({"lower_bound", "lower.bound", "At most log2(last - first) + O(1) comparisons and projections.",
       {comparisons(at_most, "log2 N + 1", [](e_t e) { return lg(e.n1) + 1; })}, 1, layout::sorted, {},
       false, "O(1) read as 1: a binary search rounds log2 N up"})
      .classic = run([](auto& c) { (void)std::lower_bound(c.a.begin(), c.a.end(), c.value, c.less); });
  add({"upper_bound", "upper.bound", "At most log2(last - first) + O(1) comparisons and projections.",
       {comparisons(at_most, "log2 N + 1", [](e_t e) { return lg(e.n1) + 1; })}, 1, layout::sorted, {},
       false, "O(1) read as 1: a binary search rounds log2 N up"})
      .classic = run([](auto& c) { (void)std::upper_bound(c.a.begin(), c.a.end(), c.value, c.less); });
  add({"equal_range", "equal.range", "At most 2 * log2(last - first) + O(1) comparisons and projections.",
       {comparisons(at_most, "2 log2 N + 2", [](e_t e) { return 2 * lg(e.n1) + 2; })}, 1, layout::sorted,
       {}, false, "O(1) read as 2: two binary searches, each rounding up"})
      .classic = run([](auto& c) { (void)std::equal_range(c.a.begin(), c.a.end(), c.value, c.less); });
  add({"binary_search", "binary.search", "At most log2(last - first) + O(1) comparisons and projections.",
       {comparisons(at_most, "log2 N + 2", [](e_t e) { return lg(e.n1) + 2; })}, 1, layout::sorted, {},
       false, "O(1) read as 2: a binary search rounding up, then one test for equality"})
      .classic = run([](auto& c) { (void)std::binary_search(c.a.begin(), c.a.end(), c.value, c.less); });
  add({"is_partitioned", "alg.partitions", "Linear. At most last - first applications of pred and proj.",
       {predicate(at_most, "N", n1)}, 1, layout::sorted})
      .classic = run([](auto& c) { (void)std::is_partitioned(c.a.begin(), c.a.end(), c.pred); });
  add({"partition", "alg.partitions",
       "Exactly N applications of the predicate and projection. At most N/2 swaps if the "
       "iterators are bidirectional, at most N swaps otherwise.",
       {predicate(exactly, "N", n1), swaps(at_most, "N / 2", half_n1)}, 1})
      .classic = run([](auto& c) { (void)std::partition(c.a.begin(), c.a.end(), c.pred); });
  {
    algorithm& a = add({"stable_partition", "alg.partitions",
                        "At most N log2 N swaps, but only O(N) swaps if there is enough extra "
                        "memory. Exactly N applications of the predicate and projection.",
                        {predicate(exactly, "N", n1), swaps(asymptotic, "N", n1, with_buffer),
                         swaps(at_most, "N log2 N", n_log_n, without_buffer)},
                        1});
    a.uses_buffer = true;
    a.classic = run([](auto& c) { (void)std::stable_partition(c.a.begin(), c.a.end(), c.pred); });
  }
  add({"partition_copy", "alg.partitions", "Exactly last - first applications of pred and proj.",
       {predicate(exactly, "N", n1)}, 1, layout::copy_pair})
      .classic = run([](auto& c) {
        std::partition_copy(c.a.begin(), c.a.end(), c.out.begin(), c.b.begin(), c.pred);
      });
  add({"partition_point", "alg.partitions", "O(log(last - first)) applications of pred and proj.",
       {predicate(asymptotic, "log2 N", [](e_t e) { return lg(e.n1); })}, 1, layout::sorted})
      .classic = run([](auto& c) { (void)std::partition_point(c.a.begin(), c.a.end(), c.pred); });
  add({"merge", "alg.merge", "At most N - 1 comparisons and applications of each projection (N = N1 + N2).",
       {comparisons(at_most, "N1 + N2 - 1", both_minus_1)}, 2, layout::sorted_pair})
      .classic = run([](auto& c) {
        std::merge(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      });
  {
    algorithm& a = add({"inplace_merge", "alg.merge",
                        "If enough additional memory is available, exactly N - 1 comparisons. "
                        "Otherwise, O(N log N) comparisons. In either case, twice as many "
                        "projections as comparisons.",
                        {comparisons(exactly, "N - 1", n1_minus_1, with_buffer),
                         comparisons(asymptotic, "N log2 N", n_log_n, without_buffer)},
                        2, layout::merge_halves});
    a.uses_buffer = true;
    a.classic = run([](auto& c) {
      std::inplace_merge(c.a.begin(), c.a.begin() + c.mid, c.a.end(), c.less);
    });
  }
  char const* const set_wording =
      "At most 2 * ((last1 - first1) + (last2 - first2)) - 1 comparisons and applications of each "
      "projection.";
  add({"includes", "includes", set_wording, {comparisons(at_most, "2 (N1 + N2) - 1", set_operation)}, 2,
       layout::sorted_pair})
      .classic = run([](auto& c) {
        (void)std::includes(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.less);
      });
  add({"set_union", "set.union", set_wording, {comparisons(at_most, "2 (N1 + N2) - 1", set_operation)}, 2,
       layout::sorted_pair})
      .classic = run([](auto& c) {
        std::set_union(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      });
  add({"set_intersection", "set.intersection", set_wording,
       {comparisons(at_most, "2 (N1 + N2) - 1", set_operation)}, 2, layout::sorted_pair})
      .classic = run([](auto& c) {
        std::set_intersection(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      });
  add({"set_difference", "set.difference", set_wording,
       {comparisons(at_most, "2 (N1 + N2) - 1", set_operation)}, 2, layout::sorted_pair})
      .classic = run([](auto& c) {
        std::set_difference(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(), c.less);
      });
  add({"set_symmetric_difference", "set.symmetric.difference", set_wording,
       {comparisons(at_most, "2 (N1 + N2) - 1", set_operation)}, 2, layout::sorted_pair})
      .classic = run([](auto& c) {
        std::set_symmetric_difference(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.out.begin(),
                                      c.less);
      });
  char const* const log_note = "log read as log2";
  add({"push_heap", "push.heap", "At most log(last - first) comparisons and twice as many projections.",
       {comparisons(at_most, "log2 N", [](e_t e) { return lg(e.n1); })}, 2, layout::heap_push, {}, false,
       log_note})
      .classic = run([](auto& c) {
        if (!c.a.empty()) std::push_heap(c.a.begin(), c.a.end(), c.less);
      });
  add({"pop_heap", "pop.heap", "At most 2 log(last - first) comparisons and twice as many projections.",
       {comparisons(at_most, "2 log2 N", [](e_t e) { return 2 * lg(e.n1); })}, 2, layout::heap, {}, false,
       log_note})
      .classic = run([](auto& c) {
        if (!c.a.empty()) std::pop_heap(c.a.begin(), c.a.end(), c.less);
      });
  add({"make_heap", "make.heap", "At most 3(last - first) comparisons and twice as many projections.",
       {comparisons(at_most, "3 N", [](e_t e) { return 3 * e.n1; })}, 2})
      .classic = run([](auto& c) { std::make_heap(c.a.begin(), c.a.end(), c.less); });
  add({"sort_heap", "sort.heap", "At most 2N log N comparisons, where N = last - first, and twice as many projections.",
       {comparisons(at_most, "2 N log2 N", [](e_t e) { return 2 * n_log_n(e); })}, 2, layout::heap, {},
       false, log_note})
      .classic = run([](auto& c) { std::sort_heap(c.a.begin(), c.a.end(), c.less); });
  add({"is_heap", "is.heap", "Linear.", {comparisons(asymptotic, "N", n1)}, 1, layout::heap})
      .classic = run([](auto& c) { (void)std::is_heap(c.a.begin(), c.a.end(), c.less); });
  add({"is_heap_until", "is.heap", "Linear.", {comparisons(asymptotic, "N", n1)}, 1, layout::heap})
      .classic = run([](auto& c) { (void)std::is_heap_until(c.a.begin(), c.a.end(), c.less); });
  char const* const range_only = "the classic form takes two values or an initializer_list, not a range";
  {
    algorithm& a = add({"min", "alg.min.max",
                        "Exactly N - 1 comparisons and twice as many applications of the projection, if any.",
                        {comparisons(exactly, "N - 1", n1_minus_1)}, 2});
    a.missing_classic = range_only;
  }
  {
    algorithm& a = add({"max", "alg.min.max",
                        "Exactly N - 1 comparisons and twice as many applications of the projection, if any.",
                        {comparisons(exactly, "N - 1", n1_minus_1)}, 2});
    a.missing_classic = range_only;
  }
  {
    algorithm& a = add({"minmax", "alg.min.max",
                        "At most (3/2)N applications of the corresponding predicate and twice as "
                        "many applications of the projection, if any.",
                        {comparisons(at_most, "3 N / 2", [](e_t e) { return 1.5 * e.n1; })}, 2});
    a.missing_classic = range_only;
  }
  add({"min_element", "alg.min.max", "Exactly max(N - 1, 0) comparisons and twice as many projections.",
       {comparisons(exactly, "max(N - 1, 0)", n1_minus_1)}, 2})
      .classic = run([](auto& c) { (void)std::min_element(c.a.begin(), c.a.end(), c.less); });
  add({"max_element", "alg.min.max", "Exactly max(N - 1, 0) comparisons and twice as many projections.",
       {comparisons(exactly, "max(N - 1, 0)", n1_minus_1)}, 2})
      .classic = run([](auto& c) { (void)std::max_element(c.a.begin(), c.a.end(), c.less); });
  add({"minmax_element", "alg.min.max",
       "At most max(floor(3/2 (N - 1)), 0) applications of the corresponding predicate and twice as "
       "many applications of the projection, if any.",
       {comparisons(at_most, "max(floor(3 (N - 1) / 2), 0)",
                    [](e_t e) { return std::max(std::floor(1.5 * (e.n1 - 1)), 0.0); })},
       2})
      .classic = run([](auto& c) { (void)std::minmax_element(c.a.begin(), c.a.end(), c.less); });
  add({"clamp", "alg.clamp", "At most two comparisons and three applications of the projection.",
       {comparisons(at_most, "2", [](e_t) { return 2.0; })}, 1.5, layout::range, {}, false,
       "v = the middle element, lo and hi the elements a quarter and three quarters in"})
      .classic = run([](auto& c) { (void)std::clamp(c.value, c.low, c.high, c.less); });
  add({"lexicographical_compare", "alg.lex.comparison",
       "At most 2 min(last1 - first1, last2 - first2) applications of the corresponding "
       "comparison and each projection, if any.",
       {comparisons(at_most, "2 min(N1, N2)", [](e_t e) { return 2 * shorter(e); })}, 2, layout::copy_pair})
      .classic = run([](auto& c) {
        (void)std::lexicographical_compare(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), c.less);
      });
  {
    algorithm& a = add({"lexicographical_compare_three_way", "alg.three.way",
                        "At most N applications of comp, N = min(e1 - b1, e2 - b2).",
                        {comparisons(at_most, "min(N1, N2)", shorter)}, 0, layout::copy_pair});
    a.ranges_in_standard = false;
    a.classic = lexicographical_compare_three_way_form();
    a.missing_classic = "the library lacks std::lexicographical_compare_three_way";
  }
  add({"next_permutation", "alg.permutation.generators", "At most (last - first) / 2 swaps.",
       {swaps(at_most, "N / 2", half_n1)}})
      .classic = run([](auto& c) { (void)std::next_permutation(c.a.begin(), c.a.end(), c.less); });
  add({"prev_permutation", "alg.permutation.generators", "At most (last - first) / 2 swaps.",
       {swaps(at_most, "N / 2", half_n1)}})
      .classic = run([](auto& c) { (void)std::prev_permutation(c.a.begin(), c.a.end(), c.less); });

  // Generalized numeric operations [numeric.ops]: none has a constrained
  // form in C++20.
  std::size_t const numeric = t.size();
  char const* const effects = "counted from the Effects: one application per element";
  add({"accumulate", "accumulate",
       "Computes acc = binary_op(std::move(acc), *i) for every iterator i in [first, last) in order.",
       {calls(exactly, "applications of binary_op", "N", n1)}, 0, layout::range, {}, false, effects})
      .classic = run([](auto& c) { (void)std::accumulate(c.a.begin(), c.a.end(), c.value, c.binary); });
  add({"reduce", "reduce", "O(last - first) applications of binary_op.",
       {calls(asymptotic, "applications of binary_op", "N", n1)}})
      .classic = run([](auto& c) { (void)std::reduce(c.a.begin(), c.a.end(), c.value, c.binary); });
  add({"inner_product", "inner.product",
       "Computes acc = binary_op1(std::move(acc), binary_op2(*i1, *i2)) for every iterator i1 in "
       "[first1, last1) in order.",
       {calls(exactly, "applications of binary_op1 and binary_op2", "2 N", [](e_t e) { return 2 * e.n1; })},
       0, layout::copy_pair, {}, false, "counted from the Effects: one application of each per element"})
      .classic = run([](auto& c) {
        (void)std::inner_product(c.a.begin(), c.a.end(), c.b.begin(), c.value, c.binary, c.binary2);
      });
  add({"transform_reduce", "transform.reduce", "O(last - first) applications each of reduce and transform.",
       {calls(asymptotic, "applications of reduce and transform", "2 N", [](e_t e) { return 2 * e.n1; })}})
      .classic = run([](auto& c) {
        (void)std::transform_reduce(c.a.begin(), c.a.end(), c.value, c.binary, c.unary);
      });
  add({"partial_sum", "partial.sum", "Exactly (last - first) - 1 applications of the binary operation.",
       {calls(exactly, "applications of binary_op", "N - 1", n1_minus_1)}})
      .classic = run([](auto& c) { std::partial_sum(c.a.begin(), c.a.end(), c.out.begin(), c.binary); });
  add({"exclusive_scan", "exclusive.scan", "O(last - first) applications of binary_op.",
       {calls(asymptotic, "applications of binary_op", "N", n1)}})
      .classic = run([](auto& c) {
        std::exclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.binary);
      });
  add({"inclusive_scan", "inclusive.scan", "O(last - first) applications of binary_op.",
       {calls(asymptotic, "applications of binary_op", "N", n1)}})
      .classic = run([](auto& c) { std::inclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.binary); });
  add({"transform_exclusive_scan", "transform.exclusive.scan",
       "O(last - first) applications each of unary_op and binary_op.",
       {calls(asymptotic, "applications of unary_op and binary_op", "2 N", [](e_t e) { return 2 * e.n1; })}})
      .classic = run([](auto& c) {
        std::transform_exclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.value, c.binary, c.unary);
      });
  add({"transform_inclusive_scan", "transform.inclusive.scan",
       "O(last - first) applications each of unary_op and binary_op.",
       {calls(asymptotic, "applications of unary_op and binary_op", "2 N", [](e_t e) { return 2 * e.n1; })}})
      .classic = run([](auto& c) {
        std::transform_inclusive_scan(c.a.begin(), c.a.end(), c.out.begin(), c.binary, c.unary);
      });
  add({"adjacent_difference", "adjacent.difference",
       "Exactly (last - first) - 1 applications of the binary operation.",
       {calls(exactly, "applications of binary_op", "N - 1", n1_minus_1)}})
      .classic = run([](auto& c) {
        std::adjacent_difference(c.a.begin(), c.a.end(), c.out.begin(), c.binary);
      });
  add({"iota", "numeric.iota", "Exactly last - first increments and assignments.",
       {{quantity::increments, "increments", exactly, "N", n1, 1},
        assignments(exactly, "N", n1)}})
      .classic = run([](auto& c) { std::iota(c.a.begin(), c.a.end(), c.value); });
  for (std::size_t i = numeric; i < t.size(); ++i) t[i].ranges_in_standard = false;
  return t;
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
