// Catches a study report that puts a count under the wrong work or size,
// divides by the wrong reference or by zero, loses a law, lets a name
// through unescaped into a CSV, a plot or the page, or reports on a study
// whose parts do not fit together.

#include <counters/reference.hpp>
#include <counters/study_data.hpp>
#include <counters/study_report.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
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
            "  n  insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1               1                              2      0\n"
            "  2               2                              4      1\n"
            "  4               4                              8      3\n"
            "law  insertion sort                 Compare law of 0 on random (Total)\n"
            "     merge <\"sort\">, v2 & 'more' ü  Compare law of 1 on random (Total)\n"
            "\n"
            "Compare, row Total, sorted inputs (median of 3 repetitions)\n"
            "  n  insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1               2                              3      0\n"
            "  2               3                              5      1\n"
            "  4               5                              9      3\n"
            "law  insertion sort                 Compare law of 0 on sorted (Total)\n"
            "     merge <\"sort\">, v2 & 'more' ü  Compare law of 1 on sorted (Total)\n");
}

// Catches a wide table that counts a name's width in characters: a CJK
// character or an emoji takes two columns of a terminal, a combining accent
// none, and the columns below the name must line up with it.
TEST(StudyReport, WideTableAlignsNamesByTheColumnsTheyTake) {
  counters::study_data data = fixture();
  // 8 columns in 4 code points; 4 columns in 5 code points.
  std::string const names[] = {"日本語🚀", "so\u0301rt"};
  for (std::size_t w = 0; w < 2; ++w) {
    data.works[w] = names[w];
    for (std::size_t s = 0; s < data.shapes.size(); ++s)
      data.sweeps[w * data.shapes.size() + s].context.work = names[w];
  }
  std::istringstream lines(table(data, "Compare", {}));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  EXPECT_EQ(line, "  n  " + names[0] + "  " + names[1]);
  // The counts below are as wide as the names above them.
  std::getline(lines, line);
  EXPECT_EQ(line, "  1  " + std::string(7, ' ') + "1  " + std::string(3, ' ') + "2");
}

// Catches a ratio that takes the first reference of a column given twice:
// the last one given counts, in the heading and in every ratio.
TEST(StudyReport, TheLastRatioGivenForAColumnCounts) {
  counters::study_options options;
  options.ratio_to("Compare", counters::reference::minimum())
      .ratio_to("Compare",
                counters::reference("half n", [](std::uint64_t n) { return double(n) / 2; }));
  std::string const text = table(fixture(), "Compare", options);
  EXPECT_EQ(text.rfind("Compare / half n, row Total, random inputs", 0), 0u) << text;
  // insertion sort on random inputs at n = 4 counts 4: 4 / 2, not 4 / 3.
  EXPECT_NE(text.find("\n  4  " + std::string(9, ' ') + "2.000"), std::string::npos) << text;
}

TEST(StudyReport, WideTableOfRatiosToAReference) {
  counters::study_options options;
  options.row("value_counter").ratio_to("Sum", counters::reference::minimum());
  std::string const text = table(fixture(), "Sum", options);
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 1),
            "Sum / n - 1, row value_counter, random inputs (median of 3 repetitions)\n"
            "  n  insertion sort  merge <\"sort\">, v2 & 'more' ü  n - 1\n"
            "  1               -                              -      0\n"
            "  2           4.000                          8.000      1\n"
            "  4           2.667                          5.333      3\n"
            "law  insertion sort                 Sum law of 0 on random\n"
            "                                    (value_counter)\n"
            "     merge <\"sort\">, v2 & 'more' ü  Sum law of 1 on random\n"
            "                                    (value_counter)\n");
  // A ratio for another column changes nothing here.
  counters::study_options other;
  other.ratio_to("Sum", counters::reference::minimum());
  EXPECT_EQ(table(fixture(), "Compare", other), table(fixture(), "Compare", {}));
}

TEST(StudyReport, WideTableBreaksALawOnlyBetweenItsTermsAndClauses) {
  counters::study_data data = fixture();
  // Row Total, column Compare, of each work on random inputs.
  data.sweeps[0].laws[2].text =
      "1.543e-07 n^3 - 0.00101 n^2 + 1.326 n log2 n - 2.522 n + 0.884 log2 n + 2.52 (least "
      "squares, largest relative error 0.047)";
  data.sweeps[2].laws[2].text = "";
  std::string const text = table(data, "Compare", {});
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 1),
            "Compare, row Total, random inputs (median of 3 repetitions)\n"
            "  n  insertion sort  merge <\"sort\">, v2 & 'more' ü\n"
            "  1               1                              2\n"
            "  2               2                              4\n"
            "  4               4                              8\n"
            "law  insertion sort                 1.543e-07 n^3 - 0.00101 n^2\n"
            "                                    + 1.326 n log2 n - 2.522 n\n"
            "                                    + 0.884 log2 n + 2.52\n"
            "                                    (least squares,\n"
            "                                    largest relative error 0.047)\n"
            "     merge <\"sort\">, v2 & 'more' ü  -\n");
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

// Catches a study writer that lets through a name that is not UTF-8 (an
// SVG or a page holding one is not well-formed; write_csv and write_json
// refuse it): every writer of a study refuses it alike, naming the field,
// and writes nothing.
TEST(StudyReport, EveryWriterRefusesANameThatIsNotUtf8) {
  struct bad_name {
    char const* what;
    char const* field;  // as the message names it
    std::function<void(counters::study_data&, counters::study_options&)> spoil;
  };
  bad_name const cases[] = {
      {"a work", "the work",
       [](auto& d, auto&) {
         d.works[1] = "merge\xffsort";
         for (std::size_t s = 0; s < d.shapes.size(); ++s)
           d.sweeps[d.shapes.size() + s].context.work = d.works[1];
       }},
      {"a shape cut short", "the shape", [](auto& d, auto&) { d.shapes[0] = "random\xe2\x82"; }},
      {"a title", "the title", [](auto& d, auto&) { d.title = "Which\xc0\xaf?"; }},
      {"a row of one sweep", "the row name",
       [](auto& d, auto&) { d.sweeps[3].points[2].rows[0].name = "value\xed\xa0\x80"; }},
      {"a curve", "the curve",
       [](auto&, auto& o) {
         o.curve("Compare",
                 counters::reference("half\xffn", [](std::uint64_t n) { return double(n); }));
       }},
  };
  using writer = std::function<void(std::ostream&, counters::study_data const&,
                                    counters::study_options const&)>;
  std::pair<char const*, writer> const writers[] = {
      {"write_wide_table", [](auto& out, auto const& d,
                              auto const& o) { counters::write_wide_table(out, d, "Compare", o); }},
      {"write_wide_csv", [](auto& out, auto const& d,
                            auto const& o) { counters::write_wide_csv(out, d, "Compare", o); }},
      {"write_plot",
       [](auto& out, auto const& d, auto const& o) { counters::write_plot(out, d, "Compare", o); }},
      {"write_page",
       [](auto& out, auto const& d, auto const& o) { counters::write_page(out, d, o); }},
  };
  for (auto const& c : cases)
    for (auto const& [name, write] : writers) {
      counters::study_data data = fixture();
      counters::study_options options;
      c.spoil(data, options);
      std::ostringstream out;
      try {
        write(out, data, options);
        ADD_FAILURE() << c.what << ", " << name << ": no exception";
      } catch (std::invalid_argument const& e) {
        std::string const lead = std::string(name) + ": " + c.field + " \"";
        EXPECT_EQ(std::string(e.what()).substr(0, lead.size()), lead) << e.what();
        EXPECT_NE(std::string(e.what()).find("\" is not UTF-8 (byte "), std::string::npos)
            << e.what();
      }
      EXPECT_EQ(out.str(), "") << c.what << ", " << name << ": wrote before refusing";
    }
}

// Catches a control character written as it is where it breaks the output:
// an SVG holding one is not XML, a line break splits a table's line. Each is
// shown as its picture (a line break as U+240A): the table, plot and page
// are those of a study named with the pictures. The CSV keeps the name.
TEST(StudyReport, ControlCharactersInNamesAreShownAsTheirPictures) {
  auto const named = [](std::string const& work, std::string const& title,
                        std::string const& curve) {
    counters::study_data data = fixture();
    data.works[1] = work;
    for (std::size_t s = 0; s < data.shapes.size(); ++s)
      data.sweeps[data.shapes.size() + s].context.work = work;
    data.title = title;
    counters::study_options options;
    options.curve("Compare", counters::reference(curve, [](std::uint64_t n) { return double(n); }));
    return std::pair(data, options);
  };
  std::string const work = "merge\nsort\x01\x7f";
  auto const [data, options] = named(work, "Which\tone?", "half\x1bn");
  auto const [pictured, pictured_options] =
      named("merge\u240Asort\u2401\u2421", "Which\u2409one?", "half\u241Bn");
  auto const written = [](counters::study_data const& d, counters::study_options const& o) {
    std::ostringstream table, svg, page;
    counters::write_wide_table(table, d, "Compare", o);
    counters::write_plot(svg, d, "Compare", o);
    counters::write_page(page, d, o);
    return std::vector<std::string>{table.str(), svg.str(), page.str()};
  };
  auto const texts = written(data, options);
  EXPECT_EQ(texts, written(pictured, pictured_options));
  for (auto const& text : texts)
    EXPECT_EQ(std::count_if(text.begin(), text.end(),
                            [](char c) {
                              auto const byte = static_cast<unsigned char>(c);
                              return (byte < 0x20 && c != '\n') || byte == 0x7F;
                            }),
              0);

  std::ostringstream csv;
  counters::write_wide_csv(csv, data, "Compare", options);
  EXPECT_NE(csv.str().find("\"" + work + "\""), std::string::npos) << "CSV keeps the name as it is";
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

// Catches the answer-first table marking the greatest, or both: on each
// shape only the cell of the smaller median at the largest size is marked
// "least" (never in Sum), and none where the works count alike.
TEST(StudyReport, ThePageMarksTheLeastAtTheLargestSizeOnly) {
  auto const findings = [](counters::study_data const& data) {
    std::ostringstream out;
    counters::write_page(out, data, {});
    std::string const html = out.str();
    std::size_t const from = html.find("<section id=\"findings\">");
    return html.substr(from, html.find("</section>", from) - from);
  };
  // At n = 4 insertion sort counts 4 and 5 in Compare (random, sorted); the
  // other work 8 and 9.
  std::string const marked = findings(fixture());
  std::vector<std::string> least;
  std::string const lead = "class=\"number least\" data-sort=\"";
  for (std::size_t at = marked.find(lead); at != std::string::npos; at = marked.find(lead, at + 1))
    least.push_back(
        marked.substr(at + lead.size(), marked.find('"', at + lead.size()) - at - lead.size()));
  EXPECT_EQ(least, (std::vector<std::string>{"4", "5"})) << marked;
  // The same counts for both works: nothing is least.
  counters::study_data alike = fixture();
  for (std::size_t s = 0; s < alike.shapes.size(); ++s)
    alike.sweeps[alike.shapes.size() + s].points = alike.sweeps[s].points;
  EXPECT_EQ(occurrences(findings(alike), "class=\"number least\""), 0u);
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

  // Compare, which has a ratio, opens the page: its ratios, then its counts.
  EXPECT_EQ(occurrences(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot ratio\""),
            1u);
  EXPECT_EQ(occurrences(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\""), 1u);
  EXPECT_EQ(occurrences(html, "<polyline class=\"work\""), 8u);
  EXPECT_EQ(occurrences(html, "<table class=\"wide sortable\""), 2u) << "one per shape of Compare";
  EXPECT_NE(html.find("Every work counted 0 at every size and on every shape in Sum."),
            std::string::npos);
  EXPECT_NE(
      html.find("<th data-type=\"number\" class=\"ratio\">" + escaped_name + "<br>/ n - 1</th>"),
      std::string::npos);
  // Ratios to n - 1: none at n = 1, then the count divided by 1 and by 3.
  EXPECT_NE(html.find("<td class=\"number\" data-sort=\"\">-</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"number\" data-sort=\"2.667\">2.667</td>"), std::string::npos);
  // The spread is there to hover: from 3 to 5 for the median 4.
  EXPECT_NE(html.find("data-sort=\"4\" title=\"from 3 to 5 over 3 repetitions\">4</td>"),
            std::string::npos);
  // Laws break between their clauses only.
  EXPECT_NE(
      html.find(
          "<td class=\"text\">Compare&#160;law&#160;of&#160;1&#160;on&#160;sorted (Total)</td>"),
      std::string::npos);
  EXPECT_NE(html.find("<li><span class=\"work\">" + escaped_name +
                      "</span> Compare&#160;law&#160;of&#160;1&#160;on&#160;random (Total)</li>"),
            std::string::npos);
  EXPECT_NE(html.find("<figcaption>random (changes with the seed)</figcaption>"),
            std::string::npos);
}

// The points of the first polyline after start, as drawn: (x, y) in the
// picture, y downwards.
std::vector<std::pair<double, double>> drawn_points(std::string const& svg,
                                                    std::string const& start) {
  std::size_t const at = svg.find(start);
  if (at == std::string::npos) return {};
  std::size_t const from = svg.find("points=\"", at) + 8;
  std::istringstream in(svg.substr(from, svg.find('"', from) - from));
  std::vector<std::pair<double, double>> points;
  double x = 0;
  double y = 0;
  char comma = 0;
  while (in >> x >> comma >> y) points.emplace_back(x, y);
  return points;
}

// Whether every point of a line lies at one height, that of at.
bool level(std::vector<std::pair<double, double>> const& points, double at) {
  return !points.empty() &&
         std::all_of(points.begin(), points.end(), [at](auto const& p) { return p.second == at; });
}

std::string ratio_plot(counters::study_data const& data, counters::study_options const& options,
                       std::string const& column = "Compare") {
  std::ostringstream out;
  counters::write_ratio_plot(out, data, column, options);
  return out.str();
}

TEST(StudyReport, RatioPlotDividesByTheReferenceOrElseTheFirstWork) {
  // Compare of insertion sort on random inputs is n: divided by n it is the
  // reference's own level; the other work's, 2n, lies above it.
  counters::study_options by_n;
  by_n.ratio_to("Compare", counters::reference("n", [](std::uint64_t n) { return double(n); }));
  std::string const svg = ratio_plot(fixture(), by_n);
  auto const reference = drawn_points(svg, "class=\"reference\" data-reference=\"n\"");
  auto const first = drawn_points(svg, "data-work=\"insertion sort\" data-shape=\"random\"");
  auto const second = drawn_points(svg, "data-work=\"" + escaped_name + "\" data-shape=\"random\"");
  ASSERT_EQ(reference.size(), 3u);
  EXPECT_TRUE(level(first, reference[0].second)) << svg;
  EXPECT_TRUE(level(second, second[0].second));
  EXPECT_LT(second[0].second, reference[0].second) << "2 lies above 1";
  EXPECT_NE(svg.find(">Compare / n: insertion sort and " + escaped_name + "</text>"),
            std::string::npos);
  EXPECT_EQ(svg.find(">0</text>"), std::string::npos)
      << "the axis of the ratios runs over their range, not from 0";

  // Without a reference, by the first work: its own lines lie at 1, and at
  // n = 1, where n - 1 is 0, no work has a point.
  std::string const by_first = ratio_plot(fixture(), {});
  auto const own = drawn_points(by_first, "data-work=\"insertion sort\" data-shape=\"sorted\"");
  EXPECT_TRUE(level(own, own.at(0).second));
  EXPECT_EQ(occurrences(by_first, "class=\"reference\""), 0u);
  counters::study_options by_minimum;
  by_minimum.curve("Compare", counters::reference::minimum());
  EXPECT_EQ(drawn_points(ratio_plot(fixture(), by_minimum), "class=\"work\"").size(), 2u);
}

TEST(StudyReport, PlotsDrawEveryLineThatLiesOnAnotherApartAndSaySo) {
  // The second work counts what the first does on sorted inputs.
  counters::study_data data = fixture();
  data.sweeps[3].points = data.sweeps[1].points;
  std::ostringstream out;
  counters::write_plot(out, data, "Compare", {});
  std::string const svg = out.str();
  std::string const same = "(same counts as insertion sort, sorted)";
  EXPECT_EQ(occurrences(svg, same), 2u) << "in the line's title and in the legend";
  EXPECT_EQ(occurrences(svg, "data-same-as=\"1\""), 1u) << svg;
  EXPECT_EQ(occurrences(svg, "(same counts as"), 2u) << "no other line is another's";
  // Drawn dashed over the other, its markers aside.
  std::size_t const line = svg.find("data-same-as=\"1\"");
  EXPECT_NE(svg.find("stroke-dasharray=\"6 6\"", line), std::string::npos);
  EXPECT_EQ(drawn_points(svg, "data-same-as"), drawn_points(svg, "data-shape=\"sorted\""));
  // Every line and its legend entry share a number, for highlighting.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(occurrences(svg, "data-line=\"" + std::to_string(i) + "\""), 2u) << i;
  // Divided by the first work, lines at 1 have the same ratios.
  EXPECT_NE(ratio_plot(fixture(), {}).find("(same ratios as insertion sort, random)"),
            std::string::npos);
}

TEST(StudyReport, PageOpensWithTheColumnItIsAskedAboutAndMarksNoLeastSum) {
  auto const page = [](counters::study_options const& options) {
    std::ostringstream out;
    counters::write_page(out, fixture(), options);
    return out.str();
  };
  auto const first_section = [](std::string const& html) {
    std::size_t const at = html.find("<section");
    return html.substr(at, html.find('>', at) + 1 - at);
  };
  // No reference anywhere: the summary first.
  EXPECT_EQ(first_section(page({})), "<section id=\"findings\">");
  counters::study_options curve;
  curve.curve("Sum", counters::reference::minimum());
  EXPECT_EQ(first_section(page(curve)), "<section class=\"column focus\" id=\"column-0\">");
  EXPECT_NE(page(curve).find("<h2>Sum</h2>\n<p class=\"note\">Each work's Sum divided by n - 1"),
            std::string::npos);
  counters::study_options named;
  named.curve("Sum", counters::reference::minimum()).focus("Compare");
  std::string const html = page(named);
  EXPECT_NE(html.find("<h2>Compare</h2>\n<p class=\"note\">Each work's Compare divided by "
                      "insertion sort's count"),
            std::string::npos);
  EXPECT_LT(html.find("<h2>Compare</h2>"), html.find("<section id=\"findings\">"));
  EXPECT_LT(html.find("<section id=\"findings\">"), html.find("<h2>Sum</h2>"));

  counters::study_options missing;
  missing.focus("Copy");
  EXPECT_THROW(page(missing), std::out_of_range);

  // At the largest size (4) insertion sort does less in both columns: its
  // Compare is marked, never its Sum.
  EXPECT_NE(html.find("<tr><td class=\"text\">insertion sort</td><td class=\"number least\" "
                      "data-sort=\"4\" title=\"from 3 to 5 over 3 repetitions\">4</td><td "
                      "class=\"number\" data-sort=\"8\""),
            std::string::npos);
  EXPECT_EQ(occurrences(html, "class=\"number least\""), 2u) << "one per shape";
}

TEST(StudyReport, PageDrawsEveryShapeAndNamesTheStudysOwnInputs) {
  counters::study_data data = fixture();
  data.shapes = {"nearly_sorted_12.5%", "<measured> & more"};
  std::ostringstream out;
  counters::write_page(out, data, {});
  std::string const html = out.str();
  EXPECT_NE(html.find("aria-label=\"nearly_sorted_12.5%\""), std::string::npos);
  EXPECT_NE(html.find("<figcaption>nearly_sorted_12.5% (changes with the seed)</figcaption>"),
            std::string::npos);
  EXPECT_NE(
      html.find("<figcaption>&lt;measured&gt; &amp; more: the study's own inputs, made by its "
                "generator</figcaption>"),
      std::string::npos);
  EXPECT_EQ(occurrences(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"shape\""), 1u);
}

}  // namespace
