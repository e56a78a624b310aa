// Catches a view of version changes that compares across libraries, out of
// version order, one reading or element kind with another, or reports
// checks that did not change.

#include "versions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using conformance::finding;
using conformance::library_run;

finding made(char const* algorithm, char const* status, double ratio,
             char const* kind = "at most") {
  finding f;
  f.algorithm = algorithm;
  f.form = "classic";
  f.label = "comparisons";
  f.memory = "any";
  f.kind = kind;
  f.status = status;
  if (ratio > 0) {
    conformance::judgement j;
    j.status = status;
    j.worst_ratio = ratio;
    j.parts = {{"counted", true, ratio, std::string(status) == "exceeds" ? 1u : 0u}};
    f.result = j;
  }
  return f;
}

// stable_sort "N log2(N) comparisons", read as approximately (counted) and
// as at most (shown): within under the first, over under the second.
std::vector<finding> two_readings(bool at_most_first) {
  finding approximately = made("stable_sort", "within", 1.297, "approximately");
  approximately.other_reading = "at most";
  finding at_most = made("stable_sort", "exceeds", 1.297);
  at_most.other_reading = "approximately";
  at_most.alternative = true;
  if (at_most_first) return {at_most, approximately};
  return {approximately, at_most};
}

library_run run(char const* library, int major, std::vector<finding> findings) {
  library_run r;
  r.context.library = library;
  r.context.library_major = major;
  r.findings = std::move(findings);
  return r;
}

TEST(Versions, ConsecutiveVersionsOfEachLibraryOnly) {
  // Given out of order, with another library in between.
  std::vector<library_run> const runs{
      run("libc++", 16,
          {made("sort", "within", 0.9), made("merge", "within", 0.5),
           made("stable_sort", "within", 1.0)}),
      run("libstdc++", 12, {made("sort", "exceeds", 2.0)}),
      run("libc++", 15,
          {made("sort", "within", 0.9), made("merge", "within", 0.75),
           made("stable_sort", "exceeds", 1.1)}),
  };
  auto const changes = conformance::version_changes(runs);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].from, "libc++ 15");
  EXPECT_EQ(changes[0].to, "libc++ 16");
  EXPECT_EQ(changes[0].algorithm, "merge");
  EXPECT_DOUBLE_EQ(changes[0].ratio_before, 0.75);
  EXPECT_DOUBLE_EQ(changes[0].ratio_after, 0.5);
  EXPECT_EQ(changes[1].algorithm, "stable_sort");
  EXPECT_EQ(changes[1].status_before, "exceeds");
  EXPECT_EQ(changes[1].status_after, "within");
  EXPECT_EQ(
      conformance::changes_markdown(changes),
      "- libc++ 15 → libc++ 16: `merge` (classic), comparisons, counted elements: within, largest ratio "
      "0.75 → 0.5\n"
      "- libc++ 15 → libc++ 16: `stable_sort` (classic), comparisons, counted elements: exceeds → "
      "within, largest ratio 1.1 → 1\n");
  EXPECT_EQ(conformance::to_json(changes).size(), 2u);
}

// The report once said "libstdc++ 11 -> 12: stable_sort within ->
// exceeds, largest ratio 1.297 -> 1.297": one reading of a version paired
// with the other reading of the next.
TEST(Versions, PairEachReadingWithItselfAndNeverTheReadingNotCounted) {
  EXPECT_TRUE(conformance::version_changes({run("libstdc++", 11, two_readings(false)),
                                            run("libstdc++", 12, two_readings(true))})
                  .empty());
  EXPECT_TRUE(conformance::version_changes({run("libstdc++", 11, two_readings(true)),
                                            run("libstdc++", 12, two_readings(false))})
                  .empty());
}

// Each element kind and buffer case against its own: a plain-int worst that
// stayed is no change, a counted one that moved is.
TEST(Versions, ComparePerElementKindAndBufferCase) {
  auto const with_parts = [](double counted, double plain, double refused) {
    finding f = made("stable_sort", "within", std::max({counted, plain, refused}));
    f.result->parts = {
        {"counted", true, counted, 0}, {"plain", true, plain, 0}, {"counted", false, refused, 0}};
    return f;
  };
  auto const changes =
      conformance::version_changes({run("libc++", 15, {with_parts(1.0, 9.0, 0.5)}),
                                    run("libc++", 16, {with_parts(1.2, 9.0, 0.5)})});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].elements, "counted");
  EXPECT_TRUE(changes[0].buffer);
  EXPECT_DOUBLE_EQ(changes[0].ratio_before, 1.0);
  EXPECT_DOUBLE_EQ(changes[0].ratio_after, 1.2);
}

TEST(Versions, OneVersionOrNoChangeSaysNothing) {
  EXPECT_TRUE(
      conformance::version_changes({run("libc++", 16, {made("sort", "within", 0.9)})}).empty());
  EXPECT_TRUE(conformance::version_changes({run("libc++", 15, {made("sort", "within", 0.9)}),
                                            run("libc++", 16, {made("sort", "within", 0.9)})})
                  .empty());
  EXPECT_EQ(conformance::changes_markdown({}), "");
}

}  // namespace
