#include <counters/study.hpp>
#include <counters/study_data.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace counters {

namespace {

// The first name that appears twice, or none.
std::string const* repeated(std::vector<std::string> const& names) {
  for (auto name = names.begin(); name != names.end(); ++name)
    if (std::find(std::next(name), names.end(), *name) != names.end()) return &*name;
  return nullptr;
}

}  // namespace

namespace detail {

void require_study(std::vector<std::string> const& works, std::vector<std::string> const& inputs) {
  if (works.empty())
    throw std::invalid_argument("study::run: no work to measure; add one with study::work");
  if (std::string const* name = repeated(works))
    throw std::invalid_argument("study::run: two works are named \"" + *name + "\"");
  if (inputs.empty()) throw std::invalid_argument("study::run: no input shape to measure on");
  if (std::find(inputs.begin(), inputs.end(), std::string()) != inputs.end())
    throw std::invalid_argument("study::run: inputs of the study's own need a name");
  if (std::string const* name = repeated(inputs))
    throw std::invalid_argument("study::run: the shape " + *name + " is listed twice");
}

}  // namespace detail

void study_data::require_whole(char const* operation) const {
  std::string const opening = std::string(operation) + ": ";
  if (works.empty()) throw std::invalid_argument(opening + "the study holds no work");
  if (shapes.empty()) throw std::invalid_argument(opening + "the study holds no shape");
  if (std::string const* name = repeated(works))
    throw std::invalid_argument(opening + "two works are named \"" + *name + "\"");
  if (std::string const* name = repeated(shapes))
    throw std::invalid_argument(opening + "the shape \"" + *name + "\" is listed twice");
  if (sweeps.size() != works.size() * shapes.size())
    throw std::invalid_argument(opening + "the study holds " + std::to_string(sweeps.size()) +
                                " sweeps for " + std::to_string(works.size()) + " works on " +
                                std::to_string(shapes.size()) + " shapes");
  sweep_data const& first = sweeps.front();
  for (std::size_t i = 0; i < sweeps.size(); ++i) {
    sweep_data const& s = sweeps[i];
    std::string const which =
        "the sweep of \"" + works[i / shapes.size()] + "\" on " + shapes[i % shapes.size()];
    if (s.points.size() != sizes.size())
      throw std::invalid_argument(opening + which + " holds " + std::to_string(s.points.size()) +
                                  " sizes, not " + std::to_string(sizes.size()));
    for (std::size_t p = 0; p < sizes.size(); ++p)
      if (s.points[p].size != sizes[p])
        throw std::invalid_argument(opening + which + " measured size " +
                                    std::to_string(s.points[p].size) + " where the study has " +
                                    std::to_string(sizes[p]));
    if (s.rows != first.rows || s.columns != first.columns)
      throw std::invalid_argument(opening + which +
                                  " has other rows or columns than the first sweep");
    for (auto const& point : s.points)
      if (point.rows.size() != s.rows.size())
        throw std::invalid_argument(opening + which + " lacks rows at size " +
                                    std::to_string(point.size));
  }
}

sweep_data const& study_data::at(std::string const& work, std::string const& shape) const {
  require_whole("study_data::at");
  auto const w = std::find(works.begin(), works.end(), work);
  if (w == works.end())
    throw std::out_of_range("study_data::at: there is no work \"" + work + "\"");
  auto const s = std::find(shapes.begin(), shapes.end(), shape);
  if (s == shapes.end())
    throw std::out_of_range("study_data::at: the study measured no \"" + shape + "\" inputs");
  return sweeps[static_cast<std::size_t>(w - works.begin()) * shapes.size() +
                static_cast<std::size_t>(s - shapes.begin())];
}

}  // namespace counters
