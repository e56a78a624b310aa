// Catches a debug build that lets a broken precondition through: an index
// past a type's counts, a kind outside the enumeration, a random number below
// 0, a count vector of a width no row has, the total of part of a row. Each
// must stop the program naming what was broken. Optimised builds (NDEBUG)
// check none of them, so there the test is skipped.

#include <counters/columns.hpp>
#include <counters/count_span.hpp>
#include <counters/detail/precondition.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/shapes.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using counters::operator_type;

TEST(PreconditionsDeathTest, ABrokenOneStopsTheProgramNamingIt) {
  if (!counters::detail::checks_preconditions)
    GTEST_SKIP() << "an optimised build (NDEBUG) checks none";
  counters::raw_count counts[counters::basic_kind_count] = {};
  counters::count_span const span(counts, counters::basic_kind_count);
  counters::columns view;
  view.add(counters::column::copies).add(counters::column::comparisons);
  std::vector<long long> row(counters::basic_kind_count, 1);

  struct broken_case {
    char const* what;
    std::function<void()> call;
    char const* message;  // a regular expression
  };
  std::vector<broken_case> const cases{
      {"an index past the counts", [&] { static_cast<void>(span[counters::basic_kind_count]); },
       "count_span::operator..: precondition failed: k < size"},
      {"a move kind of a type that cannot move",
       [&] { static_cast<void>(span[operator_type::move_assign]); },
       "count_span::operator..: precondition failed: the kind's slot < size"},
      {"a kind outside the enumeration",
       [] {
         static_cast<void>(counters::kind_name(static_cast<operator_type>(counters::kind_count)));
       },
       "kind_name: precondition failed: kind is one of the enumerators"},
      {"a bound of 0",
       [] {
         counters::splitmix64 random(1);
         static_cast<void>(random.below(0));
       },
       "splitmix64::below: precondition failed: bound > 0"},
      {"a count vector as wide as no row",
       [] { counters::recorder<>::register_counters("too wide", counters::kind_count + 1); },
       "register_counters: precondition failed: width is basic_kind_count or kind_count"},
      {"the total of part of a row",
       [&] {
         auto const end = view.transmute(row.begin(), row.end());
         static_cast<void>(view.total(row.begin(), end - 1));
       },
       "columns::total: precondition failed: .first, last. is what transmute returned"},
  };
  for (auto const& c : cases) EXPECT_DEATH(c.call(), c.message) << c.what;
}

}  // namespace
