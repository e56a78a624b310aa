// Catches a view of version changes that compares across libraries, out of
// version order, or reports checks that did not change.

#include "versions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using conformance::finding;
using conformance::library_run;

finding made(char const* algorithm, char const* status, double ratio) {
  finding f;
  f.algorithm = algorithm;
  f.form = "classic";
  f.label = "comparisons";
  f.memory = "any";
  f.status = status;
  if (ratio > 0) {
    conformance::judgement j;
    j.status = status;
    j.worst_ratio = ratio;
    f.result = j;
  }
  return f;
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
      "- libc++ 15 → libc++ 16: `merge` (classic), comparisons: within, largest ratio 0.75 → 0.5\n"
      "- libc++ 15 → libc++ 16: `stable_sort` (classic), comparisons: exceeds → within, largest ratio 1.1 → 1\n");
  EXPECT_EQ(conformance::to_json(changes).size(), 2u);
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
