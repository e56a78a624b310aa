// Counts what a few standard algorithms do to the values they sort, search
// or rearrange and to the iterators they walk, over a sweep of sizes: one
// table per algorithm and size, in grouped columns.
//
// Every input is drawn from a generator with a fixed start and only its raw
// output is used (the standard fixes that sequence, not the distributions),
// so the tables are the same on every run.

#include <counters/counters.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_report.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using value = counters::value_counter<int>;
using sequence = std::vector<value>;
using iterator = counters::iterator_counter<sequence::iterator>;
using columns_type = counters::group_recorder_visitor<counters::default_recorder_visitor>;
using kind = counters::operator_type;

// What each column sums. Destructions mirror the constructions and "gen" is
// a running maximum, so both are left out.
columns_type make_columns() {
  columns_type columns;
  columns.add_group("Construct", {kind::default_construct, kind::copy_construct,
                                  kind::convert_construct});
  columns.add_group("Assign", {kind::assign});
  columns.add_group("Compare", {kind::less, kind::equal});
  columns.add_group("Step", {kind::post_increment, kind::pre_increment, kind::post_decrement,
                             kind::pre_decrement, kind::plus, kind::minus, kind::plus_assign,
                             kind::minus_assign});
  columns.add_group("Access", {kind::dereference, kind::arrow, kind::subscript});
  // A group's column sits where its first member's would: this one last.
  columns.add_group("Other", {kind::bit_xor_assign, kind::base, kind::cast, kind::unary_plus,
                              kind::unary_minus, kind::multiplies, kind::divides, kind::modulus,
                              kind::shift_left, kind::shift_right, kind::multiplies_assign,
                              kind::divides_assign, kind::modulus_assign, kind::shift_left_assign,
                              kind::shift_right_assign, kind::call, kind::complement,
                              kind::bit_and, kind::bit_and_assign, kind::bit_or,
                              kind::bit_or_assign, kind::bit_xor});
  kind const hidden[] = {kind::destroy, kind::generation};
  columns.show(std::begin(hidden), std::end(hidden), false);
  return columns;
}

// One algorithm: what it needs before it runs (not counted) and the run
// itself. data holds the input, out as many elements for merge to write,
// pivot the value that partition and lower_bound compare with.
struct algorithm {
  char const* name;
  void (*prepare)(sequence& data);
  void (*run)(sequence& data, sequence& out, value const& pivot);
};

iterator at(sequence& s, std::size_t k) {
  return iterator(s.begin() + static_cast<std::ptrdiff_t>(k));
}

void nothing(sequence&) {}
void sort_halves(sequence& data) {
  std::sort(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
  std::sort(data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2), data.end());
}

algorithm const algorithms[] = {
    {"sort", nothing,
     [](sequence& d, sequence&, value const&) { std::sort(at(d, 0), at(d, d.size())); }},
    {"stable_sort", nothing,
     [](sequence& d, sequence&, value const&) { std::stable_sort(at(d, 0), at(d, d.size())); }},
    {"nth_element", nothing,
     [](sequence& d, sequence&, value const&) {
       std::nth_element(at(d, 0), at(d, d.size() / 2), at(d, d.size()));
     }},
    {"partition", nothing,
     [](sequence& d, sequence&, value const& pivot) {
       std::partition(at(d, 0), at(d, d.size()), [&](value const& x) { return x < pivot; });
     }},
    {"make_heap", nothing,
     [](sequence& d, sequence&, value const&) { std::make_heap(at(d, 0), at(d, d.size())); }},
    {"sort_heap", [](sequence& d) { std::make_heap(d.begin(), d.end()); },
     [](sequence& d, sequence&, value const&) { std::sort_heap(at(d, 0), at(d, d.size())); }},
    {"merge", sort_halves,
     [](sequence& d, sequence& out, value const&) {
       std::merge(at(d, 0), at(d, d.size() / 2), at(d, d.size() / 2), at(d, d.size()),
                  at(out, 0));
     }},
    {"lower_bound", [](sequence& d) { std::sort(d.begin(), d.end()); },
     [](sequence& d, sequence&, value const& pivot) {
       std::lower_bound(at(d, 0), at(d, d.size()), pivot);
     }},
    {"reverse", nothing,
     [](sequence& d, sequence&, value const&) { std::reverse(at(d, 0), at(d, d.size())); }},
    {"rotate", nothing,
     [](sequence& d, sequence&, value const&) {
       std::rotate(at(d, 0), at(d, d.size() / 3), at(d, d.size()));
     }},
    {"unique", [](sequence& d) { std::sort(d.begin(), d.end()); },
     [](sequence& d, sequence&, value const&) { std::unique(at(d, 0), at(d, d.size())); }},
};

// size values from 0 to size - 1, many of them repeated.
std::vector<int> draw(std::uint32_t size) {
  std::mt19937 generator(20240607u);
  std::vector<int> input;
  for (std::uint32_t i = 0; i < size; ++i)
    input.push_back(static_cast<int>(generator() % size));
  return input;
}

}  // namespace

int main() {
  columns_type const columns = make_columns();
  // Everything counted lives outside the loops, so that no construction or
  // destruction falls between a record and the next pause.
  sequence data;
  sequence out;
  value pivot(0);
  counters::recorder<> recorder;
  // Each algorithm's counts over the sizes, for its laws.
  std::vector<counters::sweep<>> sweeps(std::size(algorithms), counters::sweep<>(columns));

  for (std::uint32_t size : {10u, 100u, 1000u, 10000u}) {
    std::vector<int> const input = draw(size);
    for (algorithm const& a : algorithms) {
      // Filling the sequences and preparing the input are left out.
      recorder.pause();
      data.clear();
      for (int x : input) data.push_back(value(x));
      out.assign(size, value(0));
      pivot = value(static_cast<int>(size / 2));
      a.prepare(data);
      recorder.resume();

      a.run(data, out, pivot);
      recorder.record();

      std::cout << a.name << ", n = " << size << '\n';
      recorder.report_header(std::cout, columns, "\t");
      recorder.report_table(std::cout, columns, "\t");
      recorder.report_totals(std::cout, columns, "\t");
      sweeps[static_cast<std::size_t>(&a - algorithms)].add(size, recorder.records());
      recorder.clear_records();
    }
  }

  // The law of every column: exact where the counts follow one, else the
  // closest least-squares law (sizes that are not powers of two have no
  // exact log2, so an n log n law is never exact here).
  for (std::size_t i = 0; i < sweeps.size(); ++i) {
    std::cout << "\nLaws of " << algorithms[i].name << ":\n";
    counters::write_laws(std::cout, sweeps[i]);
  }
}
