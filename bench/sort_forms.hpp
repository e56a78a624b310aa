#ifndef BENCH_SORT_FORMS_HPP
#define BENCH_SORT_FORMS_HPP

// The forms of std::sort that sort_bench.cpp measures, by benchmark name,
// with the label the summary gives each.

namespace bench {

// Elements sorted: 2^22 ints in random order.
inline constexpr int sort_size = 1 << 22;

struct sort_form {
  char const* name;
  char const* label;
};

// The first is the plain sort that the others are measured against.
inline constexpr sort_form sort_forms[] = {
    {"sort/plain", "plain ints"},
    {"sort/lambda", "plain ints, a counting lambda"},
    {"sort/count_calls", "plain ints, count_calls"},
    {"sort/count_calls_shared", "plain ints, count_calls, shared_counts"},
    {"sort/value", "counted value"},
    {"sort/value_no_gen", "counted value, without generations"},
    {"sort/value_iterator", "counted value and iterator"},
    {"sort/value_iterator_no_gen", "the same, without generations"},
    {"sort/value_iterator_no_gen_shared", "the same, without generations, shared_counts"},
    {"sort/runner", "counted value and iterator, by run_sweep"},
};

}  // namespace bench

#endif  // BENCH_SORT_FORMS_HPP
