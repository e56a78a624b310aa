// The std::ranges forms of the table's algorithms, by name, where the
// library has the constrained algorithms. Every call passes the counted
// projection, so that projections are counted as well as comparisons.

#include "bounds.hpp"

#include <algorithm>
#include <version>

// clang before 15 cannot instantiate libstdc++'s constrained algorithms
// that return a subrange (the subrange fails its own constraints there).
#if defined(__cpp_lib_ranges) && __cpp_lib_ranges >= 201911L && \
    !(defined(__clang__) && __clang_major__ < 15 && defined(__GLIBCXX__))
#define CONFORMANCE_RANGES_FORMS 1
#endif

namespace conformance::detail {

char const* ranges_missing() {
#if defined(CONFORMANCE_RANGES_FORMS)
  return "";
#elif defined(__cpp_lib_ranges)
  return "clang before 15 cannot compile this library's std::ranges algorithms";
#else
  return "the library has no std::ranges algorithms";
#endif
}

std::vector<std::pair<std::string, runner>> ranges_forms() {
#if defined(CONFORMANCE_RANGES_FORMS)
  namespace r = std::ranges;
  return {
      {"all_of", run([](auto& c) { (void)r::all_of(c.a, c.pred, c.proj); })},
      {"any_of", run([](auto& c) { (void)r::any_of(c.a, c.pred, c.proj); })},
      {"none_of", run([](auto& c) { (void)r::none_of(c.a, c.pred, c.proj); })},
      {"for_each", run([](auto& c) { r::for_each(c.a, c.unary, c.proj); })},
      {"for_each_n", run([](auto& c) { r::for_each_n(c.a.begin(), static_cast<std::ptrdiff_t>(c.a.size()), c.unary, c.proj); })},
      {"find", run([](auto& c) { (void)r::find(c.a, c.value, c.proj); })},
      {"find_if", run([](auto& c) { (void)r::find_if(c.a, c.pred, c.proj); })},
      {"find_if_not", run([](auto& c) { (void)r::find_if_not(c.a, c.pred, c.proj); })},
      {"find_end", run([](auto& c) { (void)r::find_end(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"find_first_of", run([](auto& c) { (void)r::find_first_of(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"adjacent_find", run([](auto& c) { c.result = c.at(r::adjacent_find(c.a, c.equal, c.proj)); })},
      {"count", run([](auto& c) { (void)r::count(c.a, c.value, c.proj); })},
      {"count_if", run([](auto& c) { (void)r::count_if(c.a, c.pred, c.proj); })},
      {"mismatch", run([](auto& c) { (void)r::mismatch(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"equal", run([](auto& c) { (void)r::equal(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"is_permutation", run([](auto& c) { (void)r::is_permutation(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"search", run([](auto& c) { (void)r::search(c.a, c.b, c.equal, c.proj, c.proj); })},
      {"search_n", run([](auto& c) { (void)r::search_n(c.a, c.k, c.value, c.equal, c.proj); })},
      {"copy", run([](auto& c) { r::copy(c.a, c.out.begin()); })},
      {"copy_n", run([](auto& c) { r::copy_n(c.a.begin(), static_cast<std::ptrdiff_t>(c.a.size()), c.out.begin()); })},
      {"copy_if", run([](auto& c) { r::copy_if(c.a, c.out.begin(), c.pred, c.proj); })},
      {"copy_backward", run([](auto& c) { r::copy_backward(c.a, c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size())); })},
      {"move", run([](auto& c) { r::move(c.a, c.out.begin()); })},
      {"move_backward", run([](auto& c) { r::move_backward(c.a, c.out.begin() + static_cast<std::ptrdiff_t>(c.a.size())); })},
      {"swap_ranges", run([](auto& c) { r::swap_ranges(c.a, c.out); })},
      {"transform", run([](auto& c) { r::transform(c.a, c.out.begin(), c.unary, c.proj); })},
      {"replace", run([](auto& c) { r::replace(c.a, c.value, c.low, c.proj); })},
      {"replace_if", run([](auto& c) { r::replace_if(c.a, c.pred, c.low, c.proj); })},
      {"replace_copy", run([](auto& c) { r::replace_copy(c.a, c.out.begin(), c.value, c.low, c.proj); })},
      {"replace_copy_if", run([](auto& c) { r::replace_copy_if(c.a, c.out.begin(), c.pred, c.low, c.proj); })},
      {"fill", run([](auto& c) { r::fill(c.a, c.value); })},
      {"fill_n", run([](auto& c) { r::fill_n(c.a.begin(), static_cast<std::ptrdiff_t>(c.a.size()), c.value); })},
      {"generate", run([](auto& c) { r::generate(c.a, c.gen); })},
      {"generate_n", run([](auto& c) { r::generate_n(c.a.begin(), static_cast<std::ptrdiff_t>(c.a.size()), c.gen); })},
      {"remove", run([](auto& c) { (void)r::remove(c.a, c.value, c.proj); })},
      {"remove_if", run([](auto& c) { (void)r::remove_if(c.a, c.pred, c.proj); })},
      {"remove_copy", run([](auto& c) { r::remove_copy(c.a, c.out.begin(), c.value, c.proj); })},
      {"remove_copy_if", run([](auto& c) { r::remove_copy_if(c.a, c.out.begin(), c.pred, c.proj); })},
      {"unique", run([](auto& c) { (void)r::unique(c.a, c.equal, c.proj); })},
      {"unique_copy", run([](auto& c) { r::unique_copy(c.a, c.out.begin(), c.equal, c.proj); })},
      {"reverse", run([](auto& c) { r::reverse(c.a); })},
      {"reverse_copy", run([](auto& c) { r::reverse_copy(c.a, c.out.begin()); })},
      {"rotate", run([](auto& c) { r::rotate(c.a, c.a.begin() + c.mid); })},
      {"rotate_copy", run([](auto& c) { r::rotate_copy(c.a, c.a.begin() + c.mid, c.out.begin()); })},
      {"shuffle", run([](auto& c) { r::shuffle(c.a, c.urbg); })},
      {"sort", run([](auto& c) { r::sort(c.a, c.less, c.proj); })},
      {"stable_sort", run([](auto& c) { r::stable_sort(c.a, c.less, c.proj); })},
      {"partial_sort", run([](auto& c) { r::partial_sort(c.a, c.a.begin() + c.mid, c.less, c.proj); })},
      {"partial_sort_copy", run([](auto& c) { r::partial_sort_copy(c.a, c.out, c.less, c.proj, c.proj); })},
      {"is_sorted", run([](auto& c) { (void)r::is_sorted(c.a, c.less, c.proj); })},
      {"is_sorted_until", run([](auto& c) { (void)r::is_sorted_until(c.a, c.less, c.proj); })},
      {"nth_element", run([](auto& c) { r::nth_element(c.a, c.a.begin() + c.mid, c.less, c.proj); })},
      {"lower_bound", run([](auto& c) { (void)r::lower_bound(c.a, c.value, c.less, c.proj); })},
      {"upper_bound", run([](auto& c) { (void)r::upper_bound(c.a, c.value, c.less, c.proj); })},
      {"equal_range", run([](auto& c) { (void)r::equal_range(c.a, c.value, c.less, c.proj); })},
      {"binary_search", run([](auto& c) { (void)r::binary_search(c.a, c.value, c.less, c.proj); })},
      {"is_partitioned", run([](auto& c) { (void)r::is_partitioned(c.a, c.pred, c.proj); })},
      {"partition", run([](auto& c) { (void)r::partition(c.a, c.pred, c.proj); })},
      {"stable_partition", run([](auto& c) { (void)r::stable_partition(c.a, c.pred, c.proj); })},
      {"partition_copy", run([](auto& c) { r::partition_copy(c.a, c.out.begin(), c.b.begin(), c.pred, c.proj); })},
      {"partition_point", run([](auto& c) { (void)r::partition_point(c.a, c.pred, c.proj); })},
      {"merge", run([](auto& c) { r::merge(c.a, c.b, c.out.begin(), c.less, c.proj, c.proj); })},
      {"inplace_merge", run([](auto& c) { r::inplace_merge(c.a, c.a.begin() + c.mid, c.less, c.proj); })},
      {"includes", run([](auto& c) { (void)r::includes(c.a, c.b, c.less, c.proj, c.proj); })},
      {"set_union", run([](auto& c) { r::set_union(c.a, c.b, c.out.begin(), c.less, c.proj, c.proj); })},
      {"set_intersection", run([](auto& c) { r::set_intersection(c.a, c.b, c.out.begin(), c.less, c.proj, c.proj); })},
      {"set_difference", run([](auto& c) { r::set_difference(c.a, c.b, c.out.begin(), c.less, c.proj, c.proj); })},
      {"set_symmetric_difference", run([](auto& c) { r::set_symmetric_difference(c.a, c.b, c.out.begin(), c.less, c.proj, c.proj); })},
      // push_heap and pop_heap require a nonempty range.
      {"push_heap", run([](auto& c) { if (!c.a.empty()) r::push_heap(c.a, c.less, c.proj); })},
      {"pop_heap", run([](auto& c) { if (!c.a.empty()) r::pop_heap(c.a, c.less, c.proj); })},
      {"make_heap", run([](auto& c) { r::make_heap(c.a, c.less, c.proj); })},
      {"sort_heap", run([](auto& c) { r::sort_heap(c.a, c.less, c.proj); })},
      {"is_heap", run([](auto& c) { (void)r::is_heap(c.a, c.less, c.proj); })},
      {"is_heap_until", run([](auto& c) { (void)r::is_heap_until(c.a, c.less, c.proj); })},
      // The range forms of min, max and minmax require a nonempty range.
      {"min", run([](auto& c) { if (!c.a.empty()) (void)r::min(c.a, c.less, c.proj); })},
      {"max", run([](auto& c) { if (!c.a.empty()) (void)r::max(c.a, c.less, c.proj); })},
      {"minmax", run([](auto& c) { if (!c.a.empty()) (void)r::minmax(c.a, c.less, c.proj); })},
      {"min_element", run([](auto& c) { (void)r::min_element(c.a, c.less, c.proj); })},
      {"max_element", run([](auto& c) { (void)r::max_element(c.a, c.less, c.proj); })},
      {"minmax_element", run([](auto& c) { (void)r::minmax_element(c.a, c.less, c.proj); })},
      {"clamp", run([](auto& c) { (void)r::clamp(c.value, c.low, c.high, c.less, c.proj); })},
      {"lexicographical_compare", run([](auto& c) { (void)r::lexicographical_compare(c.a, c.b, c.less, c.proj, c.proj); })},
      {"next_permutation", run([](auto& c) { (void)r::next_permutation(c.a, c.less, c.proj); })},
      {"prev_permutation", run([](auto& c) { (void)r::prev_permutation(c.a, c.less, c.proj); })},
  };
#else
  return {};
#endif
}

}  // namespace conformance::detail
