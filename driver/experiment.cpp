#include "experiment.hpp"

#include "distribute.hpp"

#include <counters/recorder.hpp>
#include <counters/visitors.hpp>

#include <cstdint>
#include <iterator>
#include <vector>

namespace driver {

void refill(sequence& input, std::uint32_t size) {
  input.clear();
  input.reserve(size);
  for (std::uint32_t i = 0; i < size; ++i) input.push_back(value_type(static_cast<int>(i)));
}

namespace {

using counters::operator_type;

constexpr std::uint32_t largest_size = 1048576;
constexpr char const* separator = "\t";

// "cast()" and every kind from "op++" on: the column "Other".
std::vector<operator_type> other_kinds() {
  std::vector<operator_type> kinds{operator_type::cast};
  for (auto k = counters::slot(operator_type::post_increment); k < counters::kind_count; ++k)
    kinds.push_back(static_cast<operator_type>(k));
  return kinds;
}

// The three sequences of one sweep; small keeps its capacity from one size to
// the next, which the counts of its growth depend on.
struct workload {
  sequence input;
  sequence small;
  sequence large;
};

// Records one pass over size elements. Only the pass is recorded: preparing
// the sequences, and whatever while_paused does, happen while the recorder
// is paused.
template <class WhilePaused>
void record_pass(counters::recorder<int>& recorder, workload& w, std::uint32_t size,
                 WhilePaused while_paused) {
  recorder.pause();
  while_paused();
  refill(w.input, size);
  w.small.clear();
  w.large.clear();
  recorder.resume();

  distribute(counted_iterator(w.input.begin()), counted_iterator(w.input.end()), w.small, w.large,
             less_than_n);
  recorder.record();
}

}  // namespace

void configure(report_visitor& visitor) {
  visitor.add_group("Compare", {operator_type::less, operator_type::equal});
  visitor.add_group("Assign", {operator_type::default_construct, operator_type::copy_construct,
                               operator_type::convert_construct, operator_type::assign});
  visitor.add_group("Other", other_kinds());
  constexpr operator_type hidden[] = {operator_type::base, operator_type::destroy,
                                      operator_type::generation};
  visitor.show(std::begin(hidden), std::end(hidden), false);
}

counters::sweep<int> sweep_distribute(std::uint32_t largest) {
  report_visitor visitor;
  configure(visitor);
  counters::sweep<int> result(visitor);
  result.context().work = "distribute";
  result.context().shape = "sorted";  // the input holds 0 to s - 1
  workload w;
  counters::recorder<int> recorder;
  for (std::uint32_t size = 1; size != 0 && size <= largest; size *= 2) {
    record_pass(recorder, w, size, [] {});
    result.add(size, recorder.records());
    recorder.clear_records();
  }
  return result;
}

void test(std::ostream& out) {
  out << "Test 3\nSimple Version of Distribute\nTesting N\n";
  out << "Timing distribute on integers." << std::endl;

  workload w;
  report_visitor visitor;
  configure(visitor);
  counters::recorder<int> recorder;

  for (std::uint32_t size = 1; size <= largest_size; size *= 2) {
    record_pass(recorder, w, size, [&] { out << size << std::endl; });
    recorder.report_header(out, visitor, separator);
    recorder.report_table(out, visitor, separator);
    recorder.report_totals(out, visitor, separator);
    recorder.clear_records();
  }
}

}  // namespace driver
