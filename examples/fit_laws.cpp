#include <counters/fit.hpp>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

int main() {
  std::vector<counters::data_point> probes, roots;  // (size, count) of two sweeps
  for (std::uint64_t n = 1; n <= 1000; n = 3 * n + 1) {
    probes.push_back({n, std::int64_t(std::floor(std::log2(double(n)))) + 1});  // binary search
    roots.push_back({n * n, 2 * std::int64_t(n) + 5});                          // 2 sqrt(n) + 5
  }
  std::cout << counters::fit(probes) << '\n';  // every form
  std::cout << counters::fit(probes, {counters::term::n_squared(), counters::term::one()}) << '\n';
  counters::fit_options options;  // a term of your own
  options.terms.push_back(counters::term(
      "sqrt(n)", [](std::uint64_t n) { return std::sqrt(double(n)); },  // rounded values
      [](std::uint64_t n) -> std::optional<std::int64_t> {  // exact ones, where there are
        auto r = std::int64_t(std::llround(std::sqrt(double(n))));
        if (r * r == std::int64_t(n)) return r;
        return std::nullopt;
      }));
  std::cout << counters::fit(roots, options) << '\n';  // also sweep.fit(row, column, options)
}
