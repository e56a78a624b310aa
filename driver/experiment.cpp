#include "experiment.hpp"

#include "distribute.hpp"

#include <counters/recorder.hpp>
#include <counters/report.hpp>
#include <counters/visitors.hpp>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace driver {

void refill(sequence& input, std::uint32_t size) {
  input.clear();
  input.reserve(size);
  for (std::uint32_t i = 0; i < size; ++i) input.push_back(value_type(static_cast<int>(i)));
}

namespace {

using counters::operator_type;
using visitor_type = counters::group_recorder_visitor<counters::default_recorder_visitor>;

constexpr std::uint32_t largest_size = 1048576;
constexpr char const* separator = "\t";

// "cast()" and every kind from "op++" on: the column "Other".
std::vector<operator_type> other_kinds() {
  std::vector<operator_type> kinds{operator_type::cast};
  for (auto k = counters::slot(operator_type::post_increment); k < counters::kind_count; ++k)
    kinds.push_back(static_cast<operator_type>(k));
  return kinds;
}

// Three columns: "Assign", "Other" and "Compare"; destructions, "base" and
// "gen" are not reported.
void configure(visitor_type& visitor) {
  visitor.add_group("Compare", {operator_type::less, operator_type::equal});
  visitor.add_group("Assign", {operator_type::default_construct, operator_type::copy_construct,
                               operator_type::convert_construct, operator_type::assign});
  visitor.add_group("Other", other_kinds());
  constexpr operator_type hidden[] = {operator_type::base, operator_type::destroy,
                                      operator_type::generation};
  visitor.show(std::begin(hidden), std::end(hidden), false);
}

void write_header(std::ostream& out, visitor_type const& visitor) {
  auto const& tags = counters::recorder<int>::counter_tags;
  std::vector<std::string> names(std::begin(tags), std::end(tags));
  auto const end = visitor.transmute(names.begin(), names.end());
  counters::write_table_line(out, "Type", names.begin(), end, separator, "Total");
}

}  // namespace

void test(std::ostream& out) {
  out << "Test 3\nSimple Version of Distribute\nTesting N\n";
  out << "Timing distribute on integers." << std::endl;

  sequence input;
  sequence small;
  sequence large;
  visitor_type visitor;
  configure(visitor);
  counters::recorder<int> recorder;

  for (std::uint32_t size = 1; size <= largest_size; size *= 2) {
    // Only the pass is recorded: printing the size and preparing the
    // sequences happen while the recorder is paused.
    recorder.pause();
    out << size << std::endl;
    refill(input, size);
    small.clear();
    large.clear();
    recorder.resume();

    distribute(counted_iterator(input.begin()), counted_iterator(input.end()), small, large,
               less_than_n);
    recorder.record();

    write_header(out, visitor);
    recorder.report_table(out, visitor, separator);
    recorder.report_totals(out, visitor, separator);
    recorder.clear_records();
  }
}

}  // namespace driver
