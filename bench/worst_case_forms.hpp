#ifndef BENCH_WORST_CASE_FORMS_HPP
#define BENCH_WORST_CASE_FORMS_HPP

// The works whose evaluation by the worst-case search worst_case_bench.cpp
// sets beside the bare work, by benchmark name, with the label the summary
// gives each.

namespace bench {

// The size of every input evaluated.
inline constexpr int worst_case_size = 64;

struct worst_case_form {
  char const* counted;  // one evaluation of the search
  char const* bare;     // the same numbers copied to plain ints, the same work
  char const* label;
};

inline constexpr worst_case_form worst_case_forms[] = {
    {"worst_case/insertion_sort", "worst_case/insertion_sort_bare", "insertion sort"},
    {"worst_case/merge_sort", "worst_case/merge_sort_bare", "top-down merge sort"},
    {"worst_case/std_sort", "worst_case/std_sort_bare", "std::sort"},
};

}  // namespace bench

#endif  // BENCH_WORST_CASE_FORMS_HPP
