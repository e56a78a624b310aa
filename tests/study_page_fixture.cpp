// Writes the page of a small study whose names hold what a page must
// escape, and what the browser test expects of it:
//
//   study_page_fixture OUT.html EXPECTED.json
//
// EXPECTED.json: {"title", "works", "shapes", "focus": the column the page
// opens with, "plotted": [columns drawn, in order], "curves": {column:
// [names]}, "twins": [[work, the earlier work it counts exactly as]]}.

#include <counters/columns.hpp>
#include <counters/reference.hpp>
#include <counters/runner.hpp>
#include <counters/study.hpp>
#include <counters/study_report.hpp>
#include <counters/value_counter.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using value = counters::value_counter<int>;
using input = std::vector<value>;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: study_page_fixture OUT.html EXPECTED.json\n", stderr);
    return 2;
  }
  std::string const title = "Which sort does less? <script>alert(\"x\")</script> & ü";
  auto const results =
      counters::study<value>()
          .title(title)
          .sizes(counters::powers_of_two(1, 256))
          .shapes({counters::shape::random, counters::nearly_sorted(0.05)})
          .inputs("measured <data> & 'more'",
                  [](std::uint64_t n, std::uint64_t seed) {
                    std::vector<int> v;
                    for (std::uint64_t k = 0; k < n; ++k) v.push_back(int((k * 7 + seed) % n));
                    return v;
                  })
          .repetitions(2)
          .columns(counters::columns()
                       .add(counters::column::copies)
                       .add(counters::column::moves)
                       .add(counters::column::assignments)
                       .add(counters::column::comparisons)
                       .add(counters::column::destructions))
          .work("std::sort", [](input& v) { std::sort(v.begin(), v.end()); })
          .work("merge \"v2\", <fast> & 'ü'",
                [](input& v) { std::stable_sort(v.begin(), v.end()); })
          .work("</td></tr></table>", [](input& v) { std::make_heap(v.begin(), v.end()); })
          // Counts exactly what std::sort counts: its lines lie on std::sort's.
          .work("std::sort again", [](input& v) { std::sort(v.begin(), v.end()); })
          .run();
  counters::study_data const data = counters::to_data(results);
  counters::study_options options;
  options.ratio_to("Compare", counters::reference::comparison_sort()).log_log();
  counters::write_page(argv[1], data, options);

  nlohmann::json expected;
  expected["title"] = title;
  expected["works"] = data.works;
  expected["shapes"] = data.shapes;
  // Compare has a reference, so the page opens with it. Moves:
  // value_counter has none, so that column is named, not drawn.
  expected["focus"] = "Compare";
  expected["plotted"] = {"Compare", "Copy", "Assign", "Destroy", "Sum"};
  expected["curves"] = {{"Compare", {"ceil(log2 n!)"}}};
  expected["twins"] =
      nlohmann::json::array({nlohmann::json::array({"std::sort again", "std::sort"})});
  std::ofstream(argv[2]) << expected.dump(2) << '\n';
  return 0;
}
