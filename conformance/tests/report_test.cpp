// Catches reports that lose or garble what was measured: runs that do not
// survive their JSON, verdicts ranked wrongly, reproduction commands that
// would rerun another call, tables with rows missing or doubled.

#include "report.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using conformance::finding;
using conformance::judgement;
using conformance::library_run;
using conformance::point;

finding make(std::string algorithm, std::string status, std::string memory = "any") {
  finding f;
  f.algorithm = std::move(algorithm);
  f.section = "alg.x";
  f.wording = "At most N comparisons.";
  f.form = "classic";
  f.label = "comparisons";
  f.counted = "calls";
  f.memory = std::move(memory);
  f.kind = "at most";
  f.formula = "N";
  f.status = status;
  if (status == conformance::not_measured) {
    f.reason = "the library has no such form";
    return f;
  }
  judgement j;
  j.status = status;
  j.worst = point{8, "random", "counted", true, 8, 8};
  j.worst_ratio = 1;
  j.ratios = {{4, 0.5}, {8, 1}};
  if (status == conformance::exceeds) {
    j.first_exceeding = point{5, "reversed", "plain", false, 7, 0};
    j.worst_ratio = std::numeric_limits<double>::infinity();
  }
  f.result = j;
  return f;
}

library_run run_of(std::string library, std::vector<finding> findings) {
  library_run run;
  run.context = conformance::this_run();
  run.context.library = std::move(library);
  run.context.binary = "./conformance";
  run.context.sizes = {0, 1, 2};
  run.findings = std::move(findings);
  return run;
}

TEST(RunJson, SurvivesTheRoundTripWithInfiniteRatiosAndMissingPoints) {
  library_run const run = run_of("libA", {make("sort", "exceeds"), make("copy", "within"),
                                          make("min", "not measured")});
  library_run const back = conformance::run_from_json(nlohmann::json::parse(conformance::to_json(run).dump()));
  ASSERT_EQ(back.findings.size(), 3u);
  EXPECT_EQ(back.context.library, "libA");
  EXPECT_TRUE(std::isinf(back.findings[0].result->worst_ratio));
  EXPECT_EQ(back.findings[0].result->first_exceeding->n, 5u);
  EXPECT_FALSE(back.findings[0].result->first_exceeding->buffer);
  EXPECT_FALSE(back.findings[1].result->first_exceeding);
  EXPECT_FALSE(back.findings[2].result);
  EXPECT_EQ(back.findings[2].reason, "the library has no such form");
  EXPECT_EQ(conformance::to_json(back), conformance::to_json(run));
}

TEST(RunJson, RefusesAnotherSchemaOrAMissingField) {
  nlohmann::json j = conformance::to_json(run_of("libA", {make("sort", "within")}));
  j["schema"] = 99;
  EXPECT_THROW(conformance::run_from_json(j), std::invalid_argument);
  j = conformance::to_json(run_of("libA", {make("sort", "within")}));
  j["findings"][0].erase("status");
  EXPECT_THROW(conformance::run_from_json(j), std::invalid_argument);
}

TEST(Verdicts, ExceedsOutranksWithinOutranksAsymptoticOutranksNotMeasured) {
  library_run const run = run_of("libA", {make("a", "within"), make("a", "exceeds"), make("b", "O() only"),
                                          make("b", "within"), make("c", "not measured"), make("c", "O() only"),
                                          make("d", "not measured")});
  EXPECT_EQ(conformance::algorithm_verdict(run, "a"), "exceeds");
  EXPECT_EQ(conformance::algorithm_verdict(run, "b"), "within");
  EXPECT_EQ(conformance::algorithm_verdict(run, "c"), "O() only");
  EXPECT_EQ(conformance::algorithm_verdict(run, "d"), "not measured");
  auto const t = conformance::summarize({run}).at(0);
  EXPECT_EQ(t.algorithms, 4);
  EXPECT_EQ(t.checked, 2);
  EXPECT_EQ(t.within, 1);
  EXPECT_EQ(t.exceeds, 1);
  EXPECT_EQ(t.asymptotic, 1);
  EXPECT_EQ(t.not_measured, 1);
}

TEST(Reproduction, NamesEverythingThatSelectsTheCall) {
  library_run const run = run_of("libA", {make("sort", "exceeds")});
  finding const& f = run.findings[0];
  EXPECT_EQ(conformance::reproduction(run.context, f, *f.result->first_exceeding),
            "./conformance --algorithm sort --library libA --form classic --elements plain --n 5 --shape "
            "reversed --buffer off");
}

TEST(Report, OneRowPerCheckInMarkdownAndPerAlgorithmAndLibraryInHtml) {
  std::vector<library_run> const runs{
      run_of("libA", {make("sort", "exceeds"), make("copy", "within")}),
      run_of("libB", {make("sort", "within"), make("copy", "within"), make("copy", "within", "with buffer")})};
  std::string const md = conformance::markdown(runs);
  auto const count = [](std::string const& text, std::string const& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(md, "| `sort` |"), 1u);
  EXPECT_EQ(count(md, "| `copy` |"), 2u);
  EXPECT_EQ(count(md, "--algorithm sort --library libA"), 2u) << "in the list of findings and in the table";
  std::string const page = conformance::html(runs);
  EXPECT_EQ(count(page, "<tr class=\"result"), 4u);
  EXPECT_EQ(count(page, "<script"), 1u);
  // Self-contained: nothing fetched, the only address is the SVG namespace.
  EXPECT_EQ(count(page, "http://"), count(page, "xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_EQ(count(page, "https://"), 0u);
  EXPECT_EQ(count(page, " src="), 0u);
  EXPECT_EQ(count(page, "<link"), 0u);
  auto const summary = conformance::combined_json(runs).at("summary");
  EXPECT_EQ(summary.at(0).at("exceeds"), 1);
  EXPECT_EQ(summary.at(1).at("within"), 2);
}

}  // namespace
