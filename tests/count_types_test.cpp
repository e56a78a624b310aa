// Catches a count type that some compiled entry point was not instantiated
// for (which would otherwise surface as a link error in a user's build
// only): every entry point the headers declare but do not define is called
// here for every count type, with counts kept by hand.

#include <counters/bounds.hpp>
#include <counters/columns.hpp>
#include <counters/detail/count_types.hpp>
#include <counters/fit.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/sweep.hpp>
#include <counters/sweep_data.hpp>
#include <counters/sweep_report.hpp>
#include <counters/visitors.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using counters::operator_type;
using counters::slot;

static_assert(counters::detail::is_count_type<unsigned long long>);
static_assert(!counters::detail::is_count_type<bool>);
static_assert(!counters::detail::is_count_type<char>);
static_assert(!counters::detail::is_count_type<int const>);

template <class U>
void call_every_entry_point() {
  SCOPED_TRACE(counters::detail::count_type_name<U>());
  // Registered once per count type, before this type's first recorder.
  static counters::raw_count* const counts = counters::recorder<U>::register_counters("hand");
  counters::columns view;
  view.add(counters::column::copies).add(counters::column::comparisons);

  counters::recorder<U> recorder;
  counters::sweep<U> sweep(view);
  for (std::uint64_t n = 1; n <= 4; ++n) {
    recorder.pause();
    counts[slot(operator_type::less)] += 100;  // left out
    recorder.resume();
    counts[slot(operator_type::copy_construct)] += n;
    recorder.record();
    sweep.add(n, recorder.records());
    if (n < 4) recorder.clear_records();
  }

  std::ostringstream out;
  recorder.report_header(out, view, "\t");
  recorder.report_table(out, view, "\t");
  recorder.report_totals(out, view, "\t");
  counters::group_recorder_visitor<counters::default_recorder_visitor> groups;
  groups.add_group("Compare", {operator_type::less, operator_type::equal});
  recorder.report_table(out, groups, "\t");
  EXPECT_NE(out.str().find("                hand\t4\t0\t4\n"), std::string::npos) << out.str();

  EXPECT_EQ(sweep.series("hand", "Copy").back().count, 4);
  EXPECT_EQ(sweep.series("Total", operator_type::less).back().count, 0);
  EXPECT_EQ(to_string(sweep.fit("hand", "Copy")), "n, exact for n ≥ 1");
  EXPECT_EQ(to_string(sweep.fit("hand", operator_type::copy_construct)), "n, exact for n ≥ 1");
  EXPECT_TRUE(counters::check(sweep, "hand", "Copy", counters::bound(counters::term::n())).holds());
  counters::sweep_data const data = counters::to_data(sweep);
  EXPECT_EQ(data.laws.size(), 2u * 3u);

  std::ostringstream files;
  counters::write_sweep_table(files, sweep);
  counters::write_laws(files, sweep);
  counters::write_csv(files, sweep);
  EXPECT_NE(files.str().find("hand\tCopy\tn, exact for n ≥ 1"), std::string::npos);
}

template <class... U>
void for_every(counters::detail::type_list<U...>) {
  (call_every_entry_point<U>(), ...);
}

TEST(CountTypes, EveryCompiledEntryPointLinksAndWorksForEveryCountType) {
  for_every(counters::detail::count_types{});
}

}  // namespace
