#ifndef COUNTERS_RUNNER_HPP
#define COUNTERS_RUNNER_HPP

// The sweep runner: one call measures a piece of work over a list of sizes
// and returns the sweep.
//
//   auto const s = counters::run_sweep("std::sort", counters::columns::everyday(),
//                                      counters::powers_of_two(1, 4096),
//                                      counters::inputs<value>(counters::shape::random),
//                                      [](std::vector<value>& v) { std::sort(v.begin(), v.end()); },
//                                      5);
//
// For every size and repetition it pauses its recorder, makes the input
// (the previous one is destroyed there too, so neither counts), resumes,
// runs the work on it and records; after the repetitions of a size it adds
// their records to the sweep and clears them.

#include <counters/context.hpp>
#include <counters/recorder.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// The powers of two from the least one not below first up to last:
// powers_of_two(1, 16) is 1, 2, 4, 8, 16.
// REQUIRES: 1 <= first <= last (else std::invalid_argument).
std::vector<std::uint64_t> powers_of_two(std::uint64_t first, std::uint64_t last);

namespace detail {

// REQUIRES: a name, sizes strictly ascending, one repetition at least (else
// std::invalid_argument naming the mistake, opened by operation).
void require_run(std::string const& work, std::vector<std::uint64_t> const& sizes, std::size_t repetitions,
                 char const* operation = "run_sweep");

template <class T>
struct is_shaped_input : std::false_type {};
template <class T>
struct is_shaped_input<shaped_input<T>> : std::true_type {};

// prepare(n, seed) where it takes a seed, else prepare(n).
template <class Prepare>
decltype(auto) call_prepare(Prepare& prepare, std::uint64_t n, std::uint64_t seed) {
  if constexpr (std::is_invocable_v<Prepare&, std::uint64_t, std::uint64_t>)
    return prepare(n, seed);
  else
    return prepare(n);
}

}  // namespace detail

// Measures work over the sizes, repetitions times at each, and returns the
// sweep in the visitor's columns, its context naming the work.
// - prepare(n, seed) or prepare(n) makes the input for size n (not counted);
//   repetition r of a size gets seed + r, so that every repetition of a
//   random shape sees another input. counters::inputs<T>(shape, seed) is
//   such a step, and its shape and seed go into the context; otherwise the
//   seed is default_seed and the shape is empty (set context().shape).
// - work(input) runs on the input as an lvalue (work() when prepare returns
//   nothing); only it is counted.
// REQUIRES: a work name, sizes strictly ascending (no size twice), one
// repetition at least (else std::invalid_argument); some counted type of
// count type U registered (else std::logic_error naming the count types
// that did); as sweep's constructor and add.
template <class U = long long, class Visitor, class Prepare, class Work>
sweep<U> run_sweep(std::string const& work_name, Visitor const& visitor, std::vector<std::uint64_t> const& sizes,
                   Prepare prepare, Work work, std::size_t repetitions = 1) {
  detail::require_run(work_name, sizes, repetitions);
  sweep<U> result(visitor);
  run_context& context = result.context();
  context.work = work_name;
  context.seed = default_seed;
  if constexpr (detail::is_shaped_input<Prepare>::value) {
    context.shape = to_string(prepare.shape);
    context.seed = prepare.seed;
  }

  recorder<U> recorder;
  recorder.require_tags("run_sweep");
  using input_type = std::decay_t<decltype(detail::call_prepare(prepare, 0, 0))>;
  if constexpr (std::is_void_v<input_type>) {
    for (std::uint64_t const n : sizes) {
      for (std::size_t r = 0; r < repetitions; ++r) {
        recorder.pause();
        detail::call_prepare(prepare, n, context.seed + r);
        recorder.resume();
        work();
        recorder.record();
      }
      result.add(n, recorder.records());
      recorder.clear_records();
    }
  } else {
    // Outside the loop, so that the input is made and destroyed while the
    // recorder is paused.
    std::optional<input_type> input;
    for (std::uint64_t const n : sizes) {
      for (std::size_t r = 0; r < repetitions; ++r) {
        recorder.pause();
        input.reset();
        input.emplace(detail::call_prepare(prepare, n, context.seed + r));
        recorder.resume();
        work(*input);
        recorder.record();
      }
      result.add(n, recorder.records());
      recorder.clear_records();
    }
  }
  return result;
}

}  // namespace counters

#endif  // COUNTERS_RUNNER_HPP
