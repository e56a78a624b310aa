/*
 * Walks through the lower-level interface and prints what each step reads. It reads a counted
 * type's span, then registers a count array of its own and bumps it. It lists the registry and a
 * recorder's fields. Last it groups kinds in a visitor, catching and printing the
 * std::invalid_argument for a group that names one kind twice.
 */
#include <counters/counters.hpp>
#include <timer/timer.hpp>
#include <iostream>
#include <stdexcept>
#include <type_traits>
#include <vector>

using value = counters::value_counter<int, int>;
using recorder = counters::recorder<int>;
using kind = counters::operator_type;

// Compiled, never run: enough for value_counter<long, int> to register.
[[maybe_unused]] void never_called() { counters::value_counter<long, int> unused(0); }

int main() {
  value a(1);                                           // counts "x(?)"
  counters::count_span const counts = value::counters;  // a span of 64-bit counts, not a pointer
  std::cout << "x(?) " << counts[kind::convert_construct] << " of " << counts.size() << " kinds\n";

  counters::raw_count* mine = recorder::register_counters("mine");  // the first of 41 counts
  // The raw array is indexed through slot, while the span above takes the kind itself.
  mine[counters::slot(kind::call)] += 2;
  for (auto const& [tag, span] : *recorder::registry)  // tag to count_span, in tag order
    std::cout << "registered: " << tag << ", " << span.size() << " kinds\n";

  recorder r;  // fields read through accessors
  std::cout << r.tags().size() << " tags, " << r.marks().size() << " snapshot, "
            << r.records().size() << " records\n";
  using entry = recorder::registry_type::value_type;
  // Copies into a vector the counts held for the recorder's first tag.
  std::vector<counters::raw_count> const copy =
      counters::iter_ref_2nd<entry>()(*r.tags().begin()).second;
  std::cout << "snapshot of mine: op() " << copy[counters::slot(kind::call)] << '\n';

  counters::group_recorder_visitor<counters::default_recorder_visitor> visitor;
  visitor.add_group("Compare", {kind::less, kind::equal});
  std::cout << "op== shown: " << visitor.is_shown(kind::equal) << '\n';
  try {
    visitor.add_group("Twice", {kind::assign, kind::assign});
  } catch (std::invalid_argument const& e) {
    std::cout << e.what() << '\n';
  }
  // Checked at compile time only: the build fails unless timer names basic_timer over
  // calendar_clock.
  static_assert(std::is_same_v<timer, basic_timer<calendar_clock>>, "timer is an alias");
}
