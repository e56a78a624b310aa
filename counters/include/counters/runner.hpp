#ifndef COUNTERS_RUNNER_HPP
#define COUNTERS_RUNNER_HPP

// The sweep runner: one call measures a piece of work over a list of sizes
// and returns the sweep.
//
//   auto const sort = [](std::vector<value>& v) { std::sort(v.begin(), v.end()); };
//   auto const s = counters::run_sweep("std::sort", counters::columns::everyday(),
//                                      counters::powers_of_two(1, 4096),
//                                      counters::inputs<value>(counters::shape::random), sort, 5);
//
// For every size and repetition it pauses its recorder, makes the input
// (the previous one is destroyed there too, so neither counts), resumes,
// runs the work on it and records; each record goes into the sweep's
// statistics of its size as it is made (sweep::take), so that memory does
// not grow with the repetitions.

#include <counters/columns.hpp>
#include <counters/context.hpp>
#include <counters/recorder.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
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
void require_run(std::string const& work, std::vector<std::uint64_t> const& sizes,
                 std::size_t repetitions, char const* operation = "run_sweep");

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

namespace detail {

// Measures work over the sizes, repetitions times at each, into result:
// repetition r of a size gets the seed context().seed + r. What run_sweep
// and sweep_runner::run share once the sweep is made and its context set.
template <class U, class Prepare, class Work>
void measure_sizes(sweep<U>& result, std::vector<std::uint64_t> const& sizes, Prepare& prepare,
                   Work& work, std::size_t repetitions, char const* operation) {
  std::uint64_t const seed = result.context().seed;
  recorder<U> recorder;
  recorder.require_tags(operation);
  using input_type = std::decay_t<decltype(call_prepare(prepare, 0, 0))>;
  if constexpr (std::is_void_v<input_type>) {
    for (std::uint64_t const n : sizes) {
      result.begin_size(n);
      for (std::size_t r = 0; r < repetitions; ++r) {
        recorder.pause();
        call_prepare(prepare, n, seed + r);
        recorder.resume();
        work();
        recorder.record();
        result.take(recorder);
        recorder.clear_records();
      }
      result.end_size();
    }
  } else {
    // Outside the loop, so that the input is made and destroyed while the
    // recorder is paused.
    std::optional<input_type> input;
    for (std::uint64_t const n : sizes) {
      result.begin_size(n);
      for (std::size_t r = 0; r < repetitions; ++r) {
        recorder.pause();
        input.reset();
        input.emplace(call_prepare(prepare, n, seed + r));
        recorder.resume();
        work(*input);
        recorder.record();
        result.take(recorder);
        recorder.clear_records();
      }
      result.end_size();
    }
  }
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
// sweep_runner (below) takes the same settings by name.
// REQUIRES: a work name, sizes strictly ascending (no size twice), one
// repetition at least (else std::invalid_argument); some counted type of
// count type U registered (else std::logic_error naming the count types
// that did); as sweep's constructor and add.
template <class U = long long, class Visitor, class Prepare, class Work>
sweep<U> run_sweep(std::string const& work_name, Visitor const& visitor,
                   std::vector<std::uint64_t> const& sizes, Prepare prepare, Work work,
                   std::size_t repetitions = 1) {
  detail::require_run(work_name, sizes, repetitions);
  sweep<U> result(visitor);
  run_context& context = result.context();
  context.work = work_name;
  context.seed = default_seed;
  if constexpr (detail::is_shaped_input<Prepare>::value) {
    context.shape = to_string(prepare.shape);
    context.seed = prepare.seed;
  }
  detail::measure_sizes(result, sizes, prepare, work, repetitions, "run_sweep");
  return result;
}

// A sweep of one work that takes a std::vector<T>&, counted in count type U,
// set up by name rather than by position:
//
//   auto const sort = [](std::vector<value>& v) { std::sort(v.begin(), v.end()); };
//   auto const s = counters::sweep_runner<value>()
//                      .work("std::sort", sort)
//                      .sizes(counters::powers_of_two(1, 4096))
//                      .shape(counters::shape::sorted)
//                      .repetitions(5)
//                      .run();
//
// It measures as run_sweep does. Set it up in any order, then run it; it is
// a plain value: copy it to vary one setting.
template <class T, class U = long long>
class sweep_runner {
 public:
  // What the inputs hold.
  using element_type = T;
  // What the work is handed, as an lvalue.
  using input_type = std::vector<T>;
  // The work and the prepare step, as the runner keeps them.
  using work_function = std::function<void(input_type&)>;
  using prepare_function = std::function<input_type(std::uint64_t n, std::uint64_t seed)>;

  // Random inputs, one repetition, the everyday columns, the default seed;
  // no sizes and no work yet.
  sweep_runner() : make_sweep_(make_sweep(counters::columns::everyday())) {}

  // The work to measure and its name, called as work(input).
  // REQUIRES (checked by run): a name.
  template <class Work>
  sweep_runner& work(std::string name, Work function) {
    static_assert(std::is_invocable_v<Work&, input_type&>,
                  "sweep_runner::work: the work is called as work(std::vector<T>&)");
    name_ = std::move(name);
    work_ = work_function(std::move(function));
    return *this;
  }
  // The sizes, strictly ascending: counters::powers_of_two(1, 4096).
  sweep_runner& sizes(std::vector<std::uint64_t> list) {
    sizes_ = std::move(list);
    return *this;
  }
  // How often the work runs at every size; repetition r gets the seed
  // seed + r, so that random shapes differ between repetitions.
  sweep_runner& repetitions(std::size_t count) {
    repetitions_ = count;
    return *this;
  }
  // The seed of the first repetition (default_seed unless set).
  sweep_runner& seed(std::uint64_t first) {
    seed_ = first;
    return *this;
  }
  // The columns: any report visitor (columns::everyday() by default).
  template <class Visitor>
  sweep_runner& columns(Visitor const& visitor) {
    make_sweep_ = make_sweep(visitor);
    return *this;
  }
  // Inputs of one shape, made by make_input<T> (T a number, or a counted
  // value that wraps one); the context names the shape. Replaces inputs().
  sweep_runner& shape(counters::shape s) {
    shape_ = s;
    prepare_ = nullptr;
    return *this;
  }
  // Inputs made by the caller's step: prepare(n, seed) or prepare(n),
  // returning what a std::vector<T> is made from. counters::inputs<T>(shape,
  // seed) sets the shape and the seed instead. Replaces shape(); the
  // context's shape is then empty.
  template <class Prepare>
  sweep_runner& inputs(Prepare prepare) {
    if constexpr (std::is_same_v<Prepare, shaped_input<T>>) {
      seed_ = prepare.seed;
      return shape(prepare.shape);
    } else {
      static_assert(
          std::is_constructible_v<input_type, decltype(detail::call_prepare(prepare, 0, 0))>,
          "sweep_runner::inputs: prepare(n, seed) or prepare(n) returns what makes a std::vector<T>");
      prepare_ = [prepare](std::uint64_t n, std::uint64_t seed) mutable {
        return input_type(detail::call_prepare(prepare, n, seed));
      };
      return *this;
    }
  }

  // Measures the work over the sizes and returns the sweep, its context
  // naming the work, the shape (unless inputs() made them) and the seed.
  // REQUIRES: a work (else std::logic_error); as run_sweep: a work name,
  // sizes strictly ascending, one repetition at least (else
  // std::invalid_argument), some counted type of count type U registered
  // (else std::logic_error); inputs() where T is not a number (else
  // std::logic_error).
  sweep<U> run() const {
    if (!work_)
      throw std::logic_error(
          "sweep_runner::run: there is no work to measure; give work(name, function)");
    detail::require_run(name_, sizes_, repetitions_, "sweep_runner::run");
    prepare_function prepare = prepare_;
    sweep<U> result = make_sweep_();
    run_context& context = result.context();
    context.work = name_;
    context.seed = seed_;
    if (!prepare) {
      if constexpr (std::is_arithmetic_v<typename detail::number_of<T>::type>) {
        prepare = shaped_input<T>{shape_, seed_};
        context.shape = to_string(shape_);
      } else {
        throw std::logic_error(
            "sweep_runner::run: the elements are not numbers; give inputs(prepare), which makes the input of "
            "a size");
      }
    }
    work_function work = work_;
    detail::measure_sizes(result, sizes_, prepare, work, repetitions_, "sweep_runner::run");
    return result;
  }

 private:
  template <class Visitor>
  static std::function<sweep<U>()> make_sweep(Visitor const& visitor) {
    return [visitor] { return sweep<U>(visitor); };
  }

  std::string name_;
  work_function work_;
  std::vector<std::uint64_t> sizes_;
  std::size_t repetitions_ = 1;
  std::uint64_t seed_ = default_seed;
  counters::shape shape_ = counters::shape::random;
  prepare_function prepare_;
  std::function<sweep<U>()> make_sweep_;
};

}  // namespace counters

#endif  // COUNTERS_RUNNER_HPP
