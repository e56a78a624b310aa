// The distribute pass in four forms, timed side by side:
// - counted: the program's own counted values and iterator;
// - wrappers: the same wrappers with their counting compiled out, which is
//   what wrapping alone costs;
// - locals: the plain twin counting the same operations into local
//   variables, which the compiler may keep in registers: the least that any
//   storage of counts could cost;
// - twin: the plain twin, counting nothing.
// Only the pass is timed: the input is made once, outside the timed loop,
// and emptying an output between two passes costs the same for every form
// (see abandoning_allocator).

#include "distribute_pass.hpp"
#include "plain_twin.hpp"

#include <counters/iterator_counter.hpp>
#include <counters/value_counter.hpp>
#include <distribute.hpp>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// An allocator whose destroy leaves the object alone. Emptying an output
// that uses it only moves the output's end back, for counted values as for
// plain ones, so the timed loop holds no counted destruction that the twin's
// emptying would not have. Ending an object's lifetime by reusing its
// storage, without its destructor, is well defined; nothing here reads the
// destruction counts it leaves out.
template <class T>
struct abandoning_allocator {
  using value_type = T;

  abandoning_allocator() = default;
  template <class V>
  constexpr abandoning_allocator(abandoning_allocator<V> const&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
  template <class V>
  void destroy(V*) noexcept {}

  friend bool operator==(abandoning_allocator, abandoning_allocator) noexcept { return true; }
  friend bool operator!=(abandoning_allocator, abandoning_allocator) noexcept { return false; }
};

template <class Value>
using output = std::vector<Value, abandoning_allocator<Value>>;

struct counted_workload {
  using input = driver::sequence;
  using output = ::output<driver::value_type>;
  static void refill(input& in, std::uint32_t size) { driver::refill(in, size); }
  static void pass(input& in, output& small, output& large) {
    driver::distribute(driver::counted_iterator(in.begin()), driver::counted_iterator(in.end()),
                       small, large, driver::less_than_n);
  }
};

// Counting compiled out of every wrapper: the same layout, constructors,
// destructors and operators, without a count.
struct uncounted {
  static constexpr char const* name = "uncounted";
  static constexpr bool counted = false;
};
using quiet_value = counters::value_counter<int, long long, uncounted>;
using quiet_sequence = std::vector<quiet_value>;
using quiet_iterator =
    counters::iterator_counter<quiet_sequence::iterator, quiet_value, long long, uncounted>;

bool quiet_less_than_n(quiet_value const& x) { return x < quiet_value(driver::threshold); }

struct wrappers_workload {
  using input = quiet_sequence;
  using output = ::output<quiet_value>;
  static void refill(input& in, std::uint32_t size) {
    in.clear();
    in.reserve(size);
    for (std::uint32_t i = 0; i < size; ++i) in.push_back(quiet_value(static_cast<int>(i)));
  }
  static void pass(input& in, output& small, output& large) {
    driver::distribute(quiet_iterator(in.begin()), quiet_iterator(in.end()), small, large,
                       quiet_less_than_n);
  }
};

using plain_output = output<bench::plain_value>;

// The counts of one pass counted into local variables.
struct local_counts {
  std::uint64_t iterator_convert;
  std::uint64_t iterator_copy;
  std::uint64_t iterator_equal;
  std::uint64_t iterator_step;
  std::uint64_t iterator_dereference;
  std::uint64_t iterator_destroy;
  std::uint64_t value_convert;
  std::uint64_t value_copy;
  std::uint64_t value_less;
  std::uint64_t value_destroy;
  unsigned iterator_gen;
  unsigned value_gen;
};

// The generation of a copy of an object of generation source, raising the
// running maximum highest as "gen" is raised.
int copy_generation(unsigned& highest, int source) {
  unsigned const next = static_cast<unsigned>(source) + 1u;
  if (highest < next) highest = next;
  return static_cast<int>(next);
}

// The twin's pass, counting what the counted pass counts, where it counts
// it: per element 11 increments (iterator "op==", "x(y)", "op++", "*op" and
// "~x"; value "x(y)" twice, "x(?)", "op<" and "~x" twice) and 3 raises of a
// generation maximum. The counts are plain local variables whose address is
// never taken, gathered into the result only once the loop is over, so that
// the compiler may keep them in registers whether or not it inlines this.
local_counts distribute_counting_locally(bench::plain_sequence const& input,
                                         plain_output& satisfying, plain_output& others) {
  std::uint64_t iterator_convert = 0;
  std::uint64_t iterator_copy = 0;
  std::uint64_t iterator_equal = 0;
  std::uint64_t iterator_step = 0;
  std::uint64_t iterator_dereference = 0;
  std::uint64_t iterator_destroy = 0;
  std::uint64_t value_convert = 0;
  std::uint64_t value_copy = 0;
  std::uint64_t value_less = 0;
  std::uint64_t value_destroy = 0;
  unsigned iterator_gen = 0;
  unsigned value_gen = 0;

  auto first = input.begin();
  auto const last = input.end();
  int const first_generation = 0;
  iterator_convert += 2;
  for (;;) {
    ++iterator_equal;
    if (first == last) break;
    // first++: a copy one generation on, then the step.
    ++iterator_copy;
    copy_generation(iterator_gen, first_generation);
    ++iterator_step;
    auto const previous = first++;
    // x = *previous: the dereference, a copy of the element; then the
    // temporary iterator dies.
    ++iterator_dereference;
    bench::plain_value const& element = *previous;
    ++value_copy;
    bench::plain_value const x{element.value, copy_generation(value_gen, element.generation)};
    ++iterator_destroy;
    // less_than_n(x): the threshold made, compared with, destroyed.
    ++value_convert;
    ++value_less;
    ++value_destroy;
    bool const below = x.value < driver::threshold;
    // The append copies x; then x dies.
    ++value_copy;
    bench::plain_value const appended{x.value, copy_generation(value_gen, x.generation)};
    (below ? satisfying : others).push_back(appended);
    ++value_destroy;
  }
  iterator_destroy += 2;
  return {iterator_convert,     iterator_copy,    iterator_equal, iterator_step,
          iterator_dereference, iterator_destroy, value_convert,  value_copy,
          value_less,           value_destroy,    iterator_gen,   value_gen};
}

// Where each pass's counts end, so that they are not optimised away.
local_counts counts_of_last_pass;

struct locals_workload {
  using input = bench::plain_sequence;
  using output = plain_output;
  static void refill(input& in, std::uint32_t size) { bench::plain_refill(in, size); }
  static void pass(input& in, output& small, output& large) {
    counts_of_last_pass = distribute_counting_locally(in, small, large);
    benchmark::DoNotOptimize(counts_of_last_pass);
  }
};

struct twin_workload {
  using input = bench::plain_sequence;
  using output = plain_output;
  static void refill(input& in, std::uint32_t size) { bench::plain_refill(in, size); }
  static void pass(input& in, output& small, output& large) {
    driver::distribute(in.begin(), in.end(), small, large, bench::plain_less_than_n);
  }
};

// One timed iteration runs passes_per_iteration passes. Before each, the
// outputs are emptied (keeping their capacity, so no pass grows them) at the
// cost of moving their ends back.
template <class Workload>
void distribute_pass(benchmark::State& state) {
  auto const size = static_cast<std::uint32_t>(state.range(0));
  std::int64_t const passes = bench::passes_per_iteration(state.range(0));
  typename Workload::input input;
  typename Workload::output small;
  typename Workload::output large;
  Workload::refill(input, size);
  small.reserve(size);
  // One pass before timing starts, so that no timed pass pays for the first
  // touch of the output's fresh pages (at 2^20 elements, milliseconds of
  // page faults that would weigh alike on every form and pull the ratios
  // towards 1).
  Workload::pass(input, small, large);
  for (auto _ : state) {
    for (std::int64_t pass = 0; pass < passes; ++pass) {
      small.clear();
      large.clear();
      Workload::pass(input, small, large);
      benchmark::DoNotOptimize(small.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * passes * state.range(0));
}

void at_pass_sizes(benchmark::internal::Benchmark* b) {
  for (int const size : bench::pass_sizes) b->Arg(size);
}

}  // namespace

BENCHMARK_TEMPLATE(distribute_pass, counted_workload)
    ->Name(bench::pass_counted)
    ->Apply(at_pass_sizes);
BENCHMARK_TEMPLATE(distribute_pass, wrappers_workload)
    ->Name(bench::pass_wrappers)
    ->Apply(at_pass_sizes);
BENCHMARK_TEMPLATE(distribute_pass, locals_workload)
    ->Name(bench::pass_locals)
    ->Apply(at_pass_sizes);
BENCHMARK_TEMPLATE(distribute_pass, twin_workload)->Name(bench::pass_twin)->Apply(at_pass_sizes);
