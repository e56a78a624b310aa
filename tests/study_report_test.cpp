// Catches a study report that puts a count under the wrong work or size,
// divides by the wrong reference or by zero, loses a law, lets a name
// through unescaped into a CSV, a plot or the page, or reports on a study
// whose parts do not fit together.

#include <counters/reference.hpp>
#include <counters/study_data.hpp>
#include <counters/study_report.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Two works (one with a name that needs quoting and escaping) on two
// shapes at three sizes; columns Compare and Sum; rows value_counter and
// Total. Compare of work w on shape s at size n is (w + 1) * n + s; Sum
// is twice that; every law is named after its sweep.
std::string const odd_name = "merge <\"sort\">, v2 & 'more' ü";

counters::study_data fixture() {
  counters::study_data data;
  data.works = {"insertion sort", odd_name};
  data.shapes = {"random", "sorted"};
  data.sizes = {1, 2, 4};
  for (std::size_t w = 0; w < data.works.size(); ++w)
    for (std::size_t s = 0; s < data.shapes.size(); ++s) {
      counters::sweep_data sweep;
      sweep.context.work = data.works[w];
      sweep.context.shape = data.shapes[s];
      sweep.context.seed = 7;
      sweep.context.repetitions = 3;
      sweep.columns = {"Compare", "Sum"};
      sweep.rows = {"value_counter", "Total"};
      for (std::uint64_t const n : data.sizes) {
        counters::sweep_data::point point;
        point.size = n;
        point.repetitions = 3;
        auto const compare = static_cast<std::int64_t>((w + 1) * n + s);
        for (auto const& name : sweep.rows)
          point.rows.push_back({name,
                                {},
                                {compare, 2 * compare},
                                {},
                                {},
                                {compare - 1, 2 * compare - 1},
                                {compare + 1, 2 * compare + 1}});
        sweep.points.push_back(point);
      }
      for (auto const& row : sweep.rows)
        for (auto const& column : sweep.columns) {
          counters::sweep_data::law_entry law;
          law.row = row;
          law.column = column;
          law.text =
              column + " law of " + std::to_string(w) + " on " + data.shapes[s] + " (" + row + ")";
          sweep.laws.push_back(law);
        }
      data.sweeps.push_back(sweep);
    }
  return data;
}

std::string table(counters::study_data const& data, std::string const& column,
                  counters::study_options const& o) {
  std::ostringstream out;
  counters::write_wide_table(out, data, column, o);
  return out.str();
}

TEST(StudyReport, WideTableHasTheSizesDownTheWorksAcrossAndTheLawsBelow) {
  counters::study_options options;
  options.curve("Compare", counters::reference::minimum());
  EXPECT_EQ(table(fixture(), "Compare", options),
            "Compare, row Total, random inputs (median of 3 repetitions)\n"
            "  n                insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1                             1                              2      0\n"
            "  2                             2                              4      1\n"
            "  4                             4                              8      3\n"
            "law  Compare law of 0 on random    Compare law of 1 on random\n"
            "     (Total)                       (Total)\n"
            "\n"
            "Compare, row Total, sorted inputs (median of 3 repetitions)\n"
            "  n                insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1                             2                              3      0\n"
            "  2                             3                              5      1\n"
            "  4                             5                              9      3\n"
            "law  Compare law of 0 on sorted    Compare law of 1 on sorted\n"
            "     (Total)                       (Total)\n");
}

TEST(StudyReport, WideTableOfRatiosToAReference) {
  counters::study_options options;
  options.row("value_counter").ratio_to("Sum", counters::reference::minimum());
  std::string const text = table(fixture(), "Sum", options);
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 1),
            "Sum / n - 1, row value_counter, random inputs (median of 3 repetitions)\n"
            "  n                insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1                             -                              -      0\n"
            "  2                         4.000                          8.000      1\n"
            "  4                         2.667                          5.333      3\n"
            "law  Sum law of 0 on random        Sum law of 1 on random\n"
            "     (value_counter)               (value_counter)\n");
  // A ratio for another column changes nothing here.
  counters::study_options other;
  other.ratio_to("Sum", counters::reference::minimum());
  EXPECT_EQ(table(fixture(), "Compare", other), table(fixture(), "Compare", {}));
}

TEST(StudyReport, WideCsvQuotesNamesAndKeepsLawsCurvesAndRatios) {
  counters::study_options options;
  options.ratio_to("Compare",
                   counters::reference("half n", [](std::uint64_t n) { return double(n) / 2; }));
  std::ostringstream out;
  counters::write_wide_csv(out, fixture(), "Compare", options);
  EXPECT_EQ(
      out.str(),
      "shape,n,insertion sort,\"merge <\"\"sort\"\">, v2 & 'more' ü\",half n,insertion sort / half n,"
      "\"merge <\"\"sort\"\">, v2 & 'more' ü / half n\"\n"
      "random,1,1,2,0.5,2.000,4.000\n"
      "random,2,2,4,1,2.000,4.000\n"
      "random,4,4,8,2,2.000,4.000\n"
      "random,law,Compare law of 0 on random (Total),Compare law of 1 on random (Total),,,\n"
      "sorted,1,2,3,0.5,4.000,6.000\n"
      "sorted,2,3,5,1,3.000,5.000\n"
      "sorted,4,5,9,2,2.500,4.500\n"
      "sorted,law,Compare law of 0 on sorted (Total),Compare law of 1 on sorted (Total),,,\n");
}

TEST(StudyReport, RefusesAColumnARowOrAStudyThatDoesNotFit) {
  struct refusal {
    char const* what;
    std::function<void(counters::study_data&, counters::study_options&)> spoil;
    char const* message;
  };
  refusal const cases[] = {
      {"a column it does not have", [](auto&, auto&) {}, nullptr},
      {"a row it does not have", [](auto&, auto& o) { o.row("iterator_counter"); },
       "write_wide_table: there is no row \"iterator_counter\"; the rows are value_counter and Total"},
      {"a sweep missing", [](auto& d, auto&) { d.sweeps.pop_back(); },
       "write_wide_table: the study holds 3 sweeps for 2 works on 2 shapes"},
      {"a sweep over other sizes", [](auto& d, auto&) { d.sweeps[2].points[1].size = 3; },
       "write_wide_table: the sweep of \"merge <\"sort\">, v2 & 'more' ü\" on random measured size 3 where the "
       "study has 2"},
      {"a work twice", [](auto& d, auto&) { d.works[1] = d.works[0]; },
       "write_wide_table: two works are named \"insertion sort\""},
      {"no shape", [](auto& d, auto&) { d.shapes.clear(); },
       "write_wide_table: the study holds no shape"},
  };
  for (refusal const& c : cases) {
    counters::study_data data = fixture();
    counters::study_options options;
    c.spoil(data, options);
    std::ostringstream out;
    try {
      counters::write_wide_table(out, data, c.message ? "Compare" : "Copy", options);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (std::logic_error const& e) {
      EXPECT_STREQ(e.what(),
                   c.message
                       ? c.message
                       : "write_wide_table: there is no column \"Copy\"; the columns are Compare "
                         "and Sum")
          << c.what;
    }
    EXPECT_EQ(out.str(), "") << c.what << ": wrote before refusing";
  }
}

std::size_t occurrences(std::string const& text, std::string const& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The escaped odd name, as SVG and HTML text.
std::string const escaped_name = "merge &lt;&quot;sort&quot;&gt;, v2 &amp; &#39;more&#39; ü";

TEST(StudyReport, PlotDrawsALinePerWorkAndShapeAndEscapesEveryName) {
  counters::study_options options;
  options.curve("Compare", counters::reference::minimum())
      .curve("Sum", counters::reference::binary_search());
  std::ostringstream out;
  counters::write_plot(out, fixture(), "Compare", options);
  std::string const svg = out.str();
  EXPECT_EQ(
      svg.rfind(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"",
          0),
      0u);
  EXPECT_EQ(occurrences(svg, "<polyline class=\"work\""), 4u);
  EXPECT_EQ(occurrences(svg, "<polyline class=\"reference\" data-reference=\"n - 1\""), 1u);
  EXPECT_EQ(occurrences(svg, "<polyline class=\"reference\""), 1u)
      << "only the column's own curves";
  EXPECT_NE(svg.find(">Compare: insertion sort and " + escaped_name + "</text>"),
            std::string::npos);
  EXPECT_EQ(occurrences(svg, "data-work=\"" + escaped_name + "\" data-shape=\"sorted\""), 1u);
  EXPECT_EQ(svg.find("<\"sort\">"), std::string::npos) << "a name reached the SVG unescaped";
  EXPECT_EQ(svg.find("'more'"), std::string::npos) << "a name reached the SVG unescaped";

  // On logarithmic axes the size-1 point of n - 1 (0) has no place.
  auto const points_of = [](std::string const& text, std::string const& start) {
    std::size_t const at = text.find(start);
    std::size_t const from = text.find("points=\"", at) + 8;
    std::string const points = text.substr(from, text.find('"', from) - from);
    return occurrences(points, ",");
  };
  std::ostringstream log;
  counters::write_plot(log, fixture(), "Compare", options.log_log());
  EXPECT_EQ(points_of(svg, "class=\"reference\""), 3u);
  EXPECT_EQ(points_of(log.str(), "class=\"reference\""), 2u);
  EXPECT_EQ(points_of(log.str(), "class=\"work\""), 3u);
}

TEST(StudyReport, PageHoldsEverythingItShowsAndEscapesEveryName) {
  counters::study_data data = fixture();
  // Sum counts nothing anywhere: named once, neither drawn nor tabled.
  for (auto& sweep : data.sweeps)
    for (auto& point : sweep.points)
      for (auto& row : point.rows) row.columns[1] = row.columns_min[1] = row.columns_max[1] = 0;
  counters::study_options options;
  options.ratio_to("Compare", counters::reference::minimum());
  std::ostringstream out;
  counters::write_page(out, data, options);
  std::string const html = out.str();

  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(html.find("<title>Study of insertion sort and " + escaped_name + "</title>"),
            std::string::npos);
  EXPECT_EQ(occurrences(html, "<script"), 1u) << "the page's own script only";
  EXPECT_EQ(occurrences(html, "http"), occurrences(html, "xmlns=\"http://www.w3.org/2000/svg\""))
      << "the page fetches nothing";
  EXPECT_EQ(html.find("<\"sort\">"), std::string::npos) << "a name reached the page unescaped";
  EXPECT_EQ(html.find("'more'"), std::string::npos) << "a name reached the page unescaped";

  EXPECT_EQ(occurrences(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\""), 1u);
  EXPECT_EQ(occurrences(html, "<polyline class=\"work\""), 4u);
  EXPECT_EQ(occurrences(html, "<table class=\"wide sortable\""), 2u) << "one per shape of Compare";
  EXPECT_NE(html.find("Every work counted 0 at every size and on every shape in Sum."),
            std::string::npos);
  EXPECT_NE(html.find("<th data-type=\"number\">" + escaped_name + " / n - 1</th>"),
            std::string::npos);
  // Ratios to n - 1: none at n = 1, then the count divided by 1 and by 3.
  EXPECT_NE(html.find("<td class=\"number\" data-sort=\"\">-</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"number\" data-sort=\"2.667\">2.667</td>"), std::string::npos);
  // The spread is there to hover: from 3 to 5 for the median 4.
  EXPECT_NE(html.find("data-sort=\"4\" title=\"from 3 to 5 over 3 repetitions\">4</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td class=\"text\">Compare law of 1 on sorted (Total)</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<figcaption>random (changes with the seed)</figcaption>"),
            std::string::npos);
}

}  // namespace
