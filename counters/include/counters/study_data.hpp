#ifndef COUNTERS_STUDY_DATA_HPP
#define COUNTERS_STUDY_DATA_HPP

// A study as its reports read it: the sweep of every work on every input
// shape, with its laws, as sweep_data (the form CSV and JSON files hold).
// to_data (study.hpp) makes one from a study's results and fits every law
// once; the wide tables, wide CSV, plots and page (study_report.hpp) read
// it.

#include <counters/sweep_data.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace counters {

// The works, shapes and sizes of a study, and the data of every sweep.
struct study_data {
  // What the study asks ("Which algorithm does less?"); may be empty.
  std::string title;
  // The works in the order they were given, the shapes' names in the order
  // they were given, the sizes ascending.
  std::vector<std::string> works;
  std::vector<std::string> shapes;
  std::vector<std::uint64_t> sizes;
  // One per work and shape, work by work: sweeps[w * shapes.size() + s].
  // Each sweep's context names its work, shape and seed.
  std::vector<sweep_data> sweeps;

  // The sweep of one work on one shape.
  // REQUIRES: work is one of works and shape one of shapes (else
  // std::out_of_range naming them); the study is whole (see
  // require_whole).
  sweep_data const& at(std::string const& work, std::string const& shape) const;

  // Refuses a study whose parts do not fit together: no work or no shape,
  // a name twice, another number of sweeps than works times shapes, a sweep
  // over other sizes, rows or columns than the first (std::invalid_argument
  // naming what is wrong, opened by operation).
  void require_whole(char const* operation) const;
};

}  // namespace counters

#endif  // COUNTERS_STUDY_DATA_HPP
