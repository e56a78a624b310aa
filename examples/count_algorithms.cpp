// Counts what a few standard algorithms do to the values they sort, search
// or rearrange and to the iterators they walk, over sizes that are powers of
// two (where log2 n is exact, so that an n log n law can be exact too): one
// runner call per algorithm, five random inputs per size, then the law of
// every column and, for sort, the comparisons per n log2 n at each size.

#include <counters/counters.hpp>
#include <counters/runner.hpp>
#include <counters/shapes.hpp>
#include <counters/sweep_report.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

using value = counters::value_counter<int>;
using sequence = std::vector<value>;
using iterator = counters::iterator_counter<sequence::iterator>;
using kind = counters::operator_type;

// What each column sums. Destructions mirror the constructions and "gen" is
// a running maximum, so both are left out.
counters::columns make_columns() {
  counters::columns columns;
  columns.add("Construct", {kind::default_construct, kind::copy_construct, kind::convert_construct})
      .add(counters::column::assignments)
      .add(counters::column::comparisons)
      .add(counters::column::steps)
      .add("Access", {kind::dereference, kind::arrow, kind::subscript});
  return columns;
}

// What an algorithm runs on: the data, as many elements for merge to write,
// and the value that partition and lower_bound compare with.
struct input {
  sequence data;
  sequence out;
  value pivot;
};

// One algorithm: the shape of its data, what it needs before it runs (not
// counted) and the run itself.
struct algorithm {
  char const* name;
  counters::shape shape;
  void (*prepare)(sequence& data);
  void (*run)(input& in);
};

iterator at(sequence& s, std::size_t k) {
  return iterator(s.begin() + static_cast<std::ptrdiff_t>(k));
}
iterator end(sequence& s) { return at(s, s.size()); }

void nothing(sequence&) {}
void sort_all(sequence& data) { std::sort(data.begin(), data.end()); }
void sort_halves(sequence& data) {
  std::sort(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
  std::sort(data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2), data.end());
}

using counters::shape;
algorithm const algorithms[] = {
    {"sort", shape::random, nothing, [](input& in) { std::sort(at(in.data, 0), end(in.data)); }},
    {"stable_sort", shape::random, nothing,
     [](input& in) { std::stable_sort(at(in.data, 0), end(in.data)); }},
    {"nth_element", shape::random, nothing,
     [](input& in) {
       std::nth_element(at(in.data, 0), at(in.data, in.data.size() / 2), end(in.data));
     }},
    {"partition", shape::random, nothing,
     [](input& in) {
       std::partition(at(in.data, 0), end(in.data), [&](value const& x) { return x < in.pivot; });
     }},
    {"make_heap", shape::random, nothing,
     [](input& in) { std::make_heap(at(in.data, 0), end(in.data)); }},
    {"sort_heap", shape::random, [](sequence& d) { std::make_heap(d.begin(), d.end()); },
     [](input& in) { std::sort_heap(at(in.data, 0), end(in.data)); }},
    {"merge", shape::random, sort_halves,
     [](input& in) {
       std::size_t const half = in.data.size() / 2;
       std::merge(at(in.data, 0), at(in.data, half), at(in.data, half), end(in.data),
                  at(in.out, 0));
     }},
    {"lower_bound", shape::random, sort_all,
     [](input& in) { std::lower_bound(at(in.data, 0), end(in.data), in.pivot); }},
    {"reverse", shape::random, nothing,
     [](input& in) { std::reverse(at(in.data, 0), end(in.data)); }},
    {"rotate", shape::random, nothing,
     [](input& in) { std::rotate(at(in.data, 0), at(in.data, in.data.size() / 3), end(in.data)); }},
    {"unique", shape::few_distinct, sort_all,
     [](input& in) { std::unique(at(in.data, 0), end(in.data)); }},
};

}  // namespace

int main() {
  counters::columns const columns = make_columns();
  std::vector<std::uint64_t> const sizes = counters::powers_of_two(8, 4096);
  for (algorithm const& a : algorithms) {
    // The input of one size and seed: the algorithm's shape, its own
    // preparation, a buffer for merge and the middle value as the pivot.
    auto const prepare = [&a](std::uint64_t n, std::uint64_t seed) {
      input in{counters::make_input<value>(a.shape, n, seed), {}, value(static_cast<int>(n / 2))};
      in.out.assign(in.data.size(), value(0));
      a.prepare(in.data);
      return in;
    };
    auto const sweep = counters::run_sweep(a.name, columns, sizes, prepare, a.run, 5);
    std::cout << "Laws of " << a.name << " (" << counters::to_string(a.shape)
              << " inputs, median of 5):\n";
    counters::write_laws(std::cout, sweep);
    if (&a == &algorithms[0]) {
      std::cout << "\nsort per n log2 n:\n";
      counters::write_sweep_table(std::cout, sweep, counters::cell_scale::per_n_log2_n());
    }
    std::cout << '\n';
  }
}
