#include <counters/counters.hpp>
#include <counters/study.hpp>
#include <counters/study_report.hpp>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

struct student {
  std::string name;
  int mark;
  bool operator<(student const& other) const { return mark < other.mark; }
};
using element = counters::value_counter<student>;
using input = std::vector<element>;

int main() try {
  auto const results =
      counters::study<element>()
          .title("Which algorithm does less?")
          .sizes(counters::powers_of_two(1, 1024))
          .shapes({counters::shape::random, counters::shape::sorted})
          .repetitions(3)
          .elements([](std::uint64_t k) {
            return student{"student " + std::to_string(k), int(k)};
          })
          .work("sort", [](input& v) { std::sort(v.begin(), v.end()); })
          .work("stable_sort", [](input& v) { std::stable_sort(v.begin(), v.end()); })
          .work("partial_sort", [](input& v) { std::partial_sort(v.begin(), v.end(), v.end()); })
          .work("nth_element",
                [](input& v) {
                  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
                })
          .run();
  auto const data = counters::to_data(results);  // every law fitted once, here
  counters::study_options options;
  options.curve("Compare", counters::reference::comparison_sort()).log_log();
  counters::write_wide_table(std::cout, data, "Compare", options);
  counters::write_wide_csv("which_does_less.csv", data, "Compare", options);
  counters::write_plot("which_does_less.svg", data, "Compare", options);
  counters::write_ratio_plot("which_does_less_ratio.svg", data, "Compare", options);
  counters::write_page("which_does_less.html", data, options);
  if (!std::cout.flush()) throw std::runtime_error("cannot write to standard output");
} catch (std::exception const& e) {  // names what could not be written
  std::cerr << "which_does_less: " << e.what() << '\n';
  return 2;
}
