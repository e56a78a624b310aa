// Catches counted objects that crash or go uncounted when they are created
// during static initialisation, in either link order, and a recorder that
// reports nothing without a word when no counted type had registered.

#include "static_init_globals.hpp"

#include "count_watch.hpp"

#include <counters/recorder.hpp>
#include <counters/visitors.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::operator_type;

// The counts as main finds them, before any test runs.
std::vector<counters::raw_count> const& at_start(counters::count_span live) {
  static std::vector<counters::raw_count> const counts(live.begin(), live.end());
  return counts;
}
std::vector<counters::raw_count> const& value_counts_at_start() {
  return at_start(static_init::value::counters);
}

class capture_start : public ::testing::Environment {
  void SetUp() override { value_counts_at_start(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new capture_start);

TEST(StaticInitialisation, ObjectsMadeBeforeMainHoldTheirValues) {
  ASSERT_EQ(static_init::table_a.size(), 2u);
  ASSERT_EQ(static_init::table_b.size(), 2u);
  EXPECT_EQ(static_init::table_a[1].value, 2);
  EXPECT_EQ(static_init::table_b[0].value, 3);
  EXPECT_EQ((*static_init::first_b).value, 3);
}

TEST(StaticInitialisation, WhatTheyCountedIsInTheRegistryWhenMainStarts) {
  auto const& counts = value_counts_at_start();
  auto const at = [&](operator_type kind) { return counts[counters::slot(kind)]; };
  EXPECT_EQ(at(operator_type::convert_construct), 4u);
  EXPECT_EQ(at(operator_type::copy_construct), 4u);
  EXPECT_EQ(at(operator_type::destroy), 4u);
  EXPECT_EQ(at(operator_type::generation), 1u);

  auto const& registry = *counters::recorder<int>::registry;
  auto const value_entry = registry.find("value_counter");
  ASSERT_NE(value_entry, registry.end());
  EXPECT_EQ(value_entry->second, static_init::value::counters);
  auto const iterator_entry = registry.find("iterator_counter");
  ASSERT_NE(iterator_entry, registry.end());
  EXPECT_GE(iterator_entry->second[operator_type::convert_construct], 1u);
}

TEST(StaticInitialisation, ARecorderBuiltBeforeItsTypesRegisteredRefusesToReport) {
  // A count type nothing counts in stands for a recorder built during static
  // initialisation, before the types it would see had registered.
  counters::recorder<unsigned short> early;
  early.record();
  counters::recorder<unsigned short>::register_counters("late");
  counters::filter_recorder_visitor<counters::default_recorder_visitor> const all;
  std::ostringstream out;
  try {
    early.report_table(out, all, "\t");
    FAIL() << "no exception";
  } catch (std::logic_error const& e) {
    EXPECT_STREQ(e.what(),
                 "recorder::report_table: no counted type had registered when this recorder was "
                 "constructed (during static initialisation); construct it in main or later, when "
                 "every counted type has");
  }
  EXPECT_EQ(out.str(), "");
}

TEST(StaticInitialisation, ARecorderOfAnotherCountTypeNamesTheTypesThatRegistered) {
  counters::recorder<unsigned char> other;
  other.record();
  counters::filter_recorder_visitor<counters::default_recorder_visitor> const all;
  std::ostringstream out;
  try {
    other.report_totals(out, all, "\t");
    FAIL() << "no exception";
  } catch (std::logic_error const& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "recorder::report_totals: no counted type counts in unsigned char; types "
                  "registered with int: ",
                  0),
              0u)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("value_counter"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
