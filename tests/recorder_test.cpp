// Catches a recorder that measures from the wrong snapshot, lets a left-out
// stretch leak into a record, merges or mixes up entries that share a tag, or
// changes state on a mistaken call.

#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using counters::basic_kind_count;
using counters::operator_type;
using counters::slot;
using recorder = counters::recorder<long long>;
using counts = std::vector<long long>;

// Count vectors of three counted types, two of them under one tag. The tests
// count by raising these directly.
counters::raw_count* const alpha = recorder::register_counters("alpha");
counters::raw_count* const beta_first = recorder::register_counters("beta");
counters::raw_count* const beta_second = recorder::register_counters("beta");

std::vector<counters::raw_count> stored(counters::raw_count const* c) {
  return {c, c + basic_kind_count};
}

constexpr std::size_t copies = slot(operator_type::copy_construct);
constexpr std::size_t gen = slot(operator_type::generation);

// A vector of 41 zeros but for the given slots.
counts with(std::initializer_list<std::pair<std::size_t, long long>> slots) {
  counts c(basic_kind_count, 0);
  for (auto const& [k, v] : slots) c[k] = v;
  return c;
}

void raise_gen(counters::raw_count* c, long long by) {
  c[gen] += static_cast<counters::raw_count>(by);
}

TEST(Recorder, StartsWithOneSnapshotOfEveryEntryInTagOrder) {
  recorder const r;
  ASSERT_EQ(r.marks().size(), 1u);
  EXPECT_TRUE(r.records().empty());
  std::vector<std::string> names;
  for (auto const& entry : r.marks().front()) names.push_back(entry.first);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta", "beta"}));
}

TEST(Recorder, RecordWithNothingCountedIsAllZeros) {
  recorder r;
  r.record();
  ASSERT_EQ(r.records().size(), 1u);
  auto const& record = r.records().front();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record.at("alpha"), counts(basic_kind_count, 0));
  EXPECT_EQ(record.at("beta"), counts(basic_kind_count, 0));
}

TEST(Recorder, EachRecordCoversOnlyWhatFollowedThePrevious) {
  recorder r;
  alpha[copies] += 3;
  r.record();
  alpha[copies] += 2;
  r.record();
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 3}}));
  EXPECT_EQ(r.records()[1].at("alpha"), with({{copies, 2}}));
}

TEST(Recorder, EqualTagsAreSummedInRecordsButKeptApartInSnapshots) {
  recorder r;
  beta_first[copies] += 4;
  beta_second[copies] += 5;
  r.record();
  EXPECT_EQ(r.records()[0].at("beta"), with({{copies, 9}}));
  auto const& snapshot = r.marks().back();
  auto const [first, last] = snapshot.equal_range("beta");
  ASSERT_EQ(std::distance(first, last), 2);
  EXPECT_EQ(first->second, stored(beta_first));
  EXPECT_EQ(std::next(first)->second, stored(beta_second));
}

TEST(Recorder, PausedStretchIsLeftOut) {
  recorder r;
  alpha[copies] += 1;  // measured
  r.pause();
  alpha[copies] += 10;  // left out
  r.resume();
  alpha[copies] += 100;  // measured
  r.record();
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 101}}));
  EXPECT_EQ(r.marks().size(), 1u);
}

TEST(Recorder, NestedStretchesCountTheInnerOneAgain) {
  recorder r;
  alpha[copies] += 1;  // before moment 1: measured
  r.pause();           // moment 1
  alpha[copies] += 10;
  r.pause();  // moment 2
  alpha[copies] += 100;
  r.resume();  // moment 3
  alpha[copies] += 1000;
  r.resume();  // moment 4
  alpha[copies] += 10000;
  r.record();  // moment 5
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 1 + 100 + 10000}}));
}

TEST(Recorder, RecordDuringAPauseMeasuresFromThePausePoint) {
  recorder r;
  alpha[copies] += 1;
  r.pause();
  alpha[copies] += 10;
  r.record();
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 10}}));
  EXPECT_EQ(r.marks().size(), 2u);
}

// A record taken while paused starts the paused stretch afresh: resume then
// leaves out only what followed that record, so the stretch between the
// pause and the record is counted again by the next record, which measures
// from the last mark outside the pause.
TEST(Recorder, RecordDuringAPauseThenResumeCountsThatStretchAgain) {
  recorder r;
  alpha[copies] += 1;
  r.pause();
  alpha[copies] += 10;
  r.record();
  alpha[copies] += 100;  // left out: paused, after the record
  r.resume();
  alpha[copies] += 1000;
  r.record();
  ASSERT_EQ(r.records().size(), 2u);
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 10}}));
  EXPECT_EQ(r.records()[1].at("alpha"), with({{copies, 1 + 10 + 1000}}));
  EXPECT_EQ(r.marks().size(), 1u);
}

TEST(Recorder, ClearingRecordsLeavesTheSnapshots) {
  recorder r;
  alpha[copies] += 1;
  r.record();
  alpha[copies] += 7;
  auto const marks = r.marks();
  r.clear_records();
  EXPECT_TRUE(r.records().empty());
  EXPECT_EQ(r.marks(), marks);
  r.record();
  EXPECT_EQ(r.records()[0].at("alpha"), with({{copies, 7}}));
}

TEST(Recorder, GenCountsOnlyItsRiseOutsidePauses) {
  struct gen_case {
    long long paused, measured;
  };
  for (auto const c : {gen_case{2, 3}, gen_case{2, 0}}) {
    recorder r;
    r.pause();
    raise_gen(alpha, c.paused);
    r.resume();
    raise_gen(alpha, c.measured);
    r.record();
    EXPECT_EQ(r.records()[0].at("alpha")[gen], c.measured);
  }
}

TEST(Recorder, ResumeWithoutPauseIsRefusedAndChangesNothing) {
  recorder r;
  alpha[copies] += 5;
  r.record();
  auto const marks = r.marks();
  auto const records = r.records();
  try {
    r.resume();
    FAIL() << "no exception";
  } catch (std::logic_error const& e) {
    EXPECT_STREQ(e.what(), "recorder::resume: no pause is open (resume needs two snapshots)");
  }
  EXPECT_EQ(r.marks(), marks);
  EXPECT_EQ(r.records(), records);
}

TEST(Recorder, ACountBeyondTheCountTypeIsRefusedAndChangesNothing) {
  // Stored counts are 64 bits wide; a record converts each difference to
  // the recorder's count type.
  using narrow = counters::recorder<int>;
  static counters::raw_count* const wide = narrow::register_counters("wide");
  narrow r;
  wide[copies] += 3'000'000'000u;
  auto const marks = r.marks();
  try {
    r.record();
    FAIL() << "no exception";
  } catch (std::overflow_error const& e) {
    EXPECT_STREQ(e.what(),
                 "recorder::record: the count of \"x(y)\" of \"wide\" is 3000000000, beyond the "
                 "count type int (largest 2147483647)");
  }
  EXPECT_TRUE(r.records().empty());
  EXPECT_EQ(r.marks(), marks);

  // Exactly the largest count of the type is kept.
  narrow at_top;
  wide[copies] += 2'147'483'647u;
  at_top.record();
  EXPECT_EQ(at_top.records()[0].at("wide")[copies], 2147483647);

  // A count that wrapped past the top of its storage a long time ago still
  // differences exactly.
  wide[copies] = ~counters::raw_count{0} - 1;
  narrow fresh;
  wide[copies] += 5;
  fresh.record();
  EXPECT_EQ(fresh.records()[0].at("wide")[copies], 5);
}

TEST(Recorder, RealOperationsPastTheCountTypeAreRefusedNotWrapped) {
  // 2^15 + 7 comparisons: beyond a count type of short, exact in a wider one.
  // (The storage is the same 64 bits for every count type, so int behaves
  // alike at 2^31 + 7.)
  using value = counters::value_counter<int, short>;
  using wide_value = counters::value_counter<int, unsigned long long>;
  counters::recorder<short> r;
  counters::recorder<unsigned long long> w;
  value const a(1), b(2);
  wide_value const c(1), d(2);
  long long const n = (1LL << 15) + 7;
  bool any = false;
  for (long long i = 0; i < n; ++i) {
    any = (a < b) != any;
    any = (c < d) != any;
  }
  EXPECT_FALSE(any);
  try {
    r.record();
    FAIL() << "no exception";
  } catch (std::overflow_error const& e) {
    EXPECT_STREQ(e.what(),
                 "recorder::record: the count of \"op<\" of \"value_counter\" is 32775, beyond the "
                 "count type short (largest 32767)");
  }
  w.record();
  EXPECT_EQ(w.records()[0].at("value_counter")[counters::slot(operator_type::less)],
            static_cast<unsigned long long>(n));
}

TEST(Recorder, NamesOfMixedWidthsKeepTheirPlacesInSnapshotsAndRecords) {
  // Under one name a vector of 41 kinds and one of 43 (a type that moves),
  // then another name: the record holds the wider width under the first
  // name, and the second name's counts land in its own entry, not shifted.
  using mixed = counters::recorder<unsigned short>;
  static counters::raw_count* const narrow_one = mixed::register_counters("one", basic_kind_count);
  static counters::raw_count* const wide_one =
      mixed::register_counters("one", counters::kind_count);
  static counters::raw_count* const two = mixed::register_counters("two");
  constexpr std::size_t last = counters::kind_count - 1;
  mixed r;
  narrow_one[copies] += 1;
  wide_one[copies] += 2;
  wide_one[last] += 3;
  two[gen] += 4;
  r.pause();
  two[copies] += 50;  // left out
  r.resume();
  r.record();
  ASSERT_EQ(r.records().size(), 1u);
  std::vector<unsigned short> one(counters::kind_count, 0);
  one[copies] = 3;
  one[last] = 3;
  std::vector<unsigned short> second(basic_kind_count, 0);
  second[gen] = 4;
  EXPECT_EQ(r.records()[0].at("one"), one);
  EXPECT_EQ(r.records()[0].at("two"), second);
  std::vector<std::size_t> widths;
  for (auto const& entry : r.marks().back()) widths.push_back(entry.second.size());
  EXPECT_EQ(widths,
            (std::vector<std::size_t>{basic_kind_count, counters::kind_count, basic_kind_count}));

  // A refusal names the entry and the kind of the count beyond the type,
  // wherever it is in the record.
  two[last - 2] += 70'000;
  try {
    r.record();
    FAIL() << "no exception";
  } catch (std::overflow_error const& e) {
    std::string const expected = "recorder::record: the count of \"" +
                                 std::string(counters::kind_names[last - 2]) +
                                 "\" of \"two\" is 70000, beyond";
    EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
  }
  EXPECT_EQ(r.records().size(), 1u);
}

TEST(Recorder, WhatACallerHoldsSeesLaterRecordsAndSnapshots) {
  // marks() and records() are kept as maps only once asked for; a reference
  // taken before must still see what follows.
  recorder r;
  auto const& records = r.records();
  auto const& marks = r.marks();
  alpha[copies] += 7;
  r.record();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("alpha"), with({{copies, 7}}));
  r.pause();
  EXPECT_EQ(marks.size(), 2u);
  alpha[copies] += 1;
  r.resume();
  ASSERT_EQ(marks.size(), 1u);
  // The paused stretch went into the snapshot, which now matches the live
  // counts: it is left out of the next record.
  EXPECT_EQ(marks.back().find("alpha")->second, stored(alpha));
  r.clear_records();
  EXPECT_TRUE(records.empty());
  r.record();
  EXPECT_EQ(r.records().size(), 1u);
}

// Catches the widest vector code of the passes over the live counts
// (AVX2 on x86-64) computing otherwise than the baseline: entries of both
// registered widths, counts that wrap modulo 2^64, and changes beyond a
// narrow count type, which both refuse.
TEST(RecorderPasses, TheWidestVectorsComputeAsTheBaseline) {
  using counters::raw_count;
  using counters::detail::count_passes;
  std::vector<std::vector<raw_count>> live{std::vector<raw_count>(basic_kind_count),
                                           std::vector<raw_count>(counters::kind_count),
                                           std::vector<raw_count>(basic_kind_count)};
  counters::detail::registry_entries entries;
  char const* const names[] = {"a", "b", "c"};
  for (std::size_t e = 0; e < live.size(); ++e)
    entries.emplace(names[e], counters::count_span(live[e].data(), live[e].size()));
  counters::detail::flat_tags const tags = counters::detail::flatten(entries);
  // Counts that move by small steps, and some across the top of 2^64.
  raw_count seed = 12345;
  auto const next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return seed >> 33;
  };
  std::vector<raw_count> snapshot(tags.snapshot_width);
  for (raw_count& c : snapshot) c = next() % 3 == 0 ? ~raw_count{0} - next() % 5 : next();
  std::vector<raw_count> previous(tags.snapshot_width);
  for (raw_count& c : previous) c = next();
  std::size_t i = 0;
  for (auto& entry : live)
    for (raw_count& c : entry) c = snapshot[i++] + next() % 1000;

  std::vector<raw_count> widest = previous;
  std::vector<raw_count> baseline = previous;
  counters::detail::add_stretch(tags, widest.data(), snapshot.data(), count_passes::widest);
  counters::detail::add_stretch(tags, baseline.data(), snapshot.data(), count_passes::baseline);
  EXPECT_EQ(widest, baseline);

  auto const record_both = [&](auto zero) {
    using U = decltype(zero);
    std::vector<U> record_widest(tags.record_width);
    std::vector<U> record_baseline(tags.record_width);
    std::vector<raw_count> retaken_widest(tags.snapshot_width);
    std::vector<raw_count> retaken_baseline(tags.snapshot_width);
    counters::detail::record_ops<U>::record_since(tags, snapshot.data(), retaken_widest.data(),
                                                  record_widest.data(), count_passes::widest);
    counters::detail::record_ops<U>::record_since(tags, snapshot.data(), retaken_baseline.data(),
                                                  record_baseline.data(), count_passes::baseline);
    EXPECT_EQ(record_widest, record_baseline);
    EXPECT_EQ(retaken_widest, retaken_baseline);
    EXPECT_EQ(retaken_widest[tags.snapshot_width - 1], live.back().back());
  };
  record_both(0LL);
  record_both(0);
  record_both(short{0});

  live[1][counters::kind_count - 1] += 40000;  // beyond short, in the last count of "b"
  for (count_passes const passes : {count_passes::widest, count_passes::baseline}) {
    std::vector<short> record(tags.record_width);
    std::vector<raw_count> retaken(tags.snapshot_width);
    EXPECT_THROW(counters::detail::record_ops<short>::record_since(
                     tags, snapshot.data(), retaken.data(), record.data(), passes),
                 std::overflow_error);
  }
}

TEST(Recorder, NothingRegisteredGivesEmptySnapshotsAndRecords) {
  counters::recorder<unsigned long> r;  // no counted type counts in unsigned long
  EXPECT_TRUE(r.tags().empty());
  r.pause();
  r.resume();
  r.record();
  ASSERT_EQ(r.records().size(), 1u);
  EXPECT_TRUE(r.records()[0].empty());
  EXPECT_TRUE(r.marks().back().empty());
}

}  // namespace
