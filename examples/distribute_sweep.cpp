// Runs the distribute experiment through a sweep: one pass per size from 1 to
// 2^20, recorded alone. Prints the law of every column of every row, then the
// operations per element at each size, and writes the counts as CSV and JSON.
//
//   distribute_sweep [CSV [JSON]]
//
// Without paths the files go beside the program, as distribute_sweep.csv and
// distribute_sweep.json. `make plot` draws the CSV (tools/counters-plot).
// Exits 2, naming what could not be written, when a file or standard output
// cannot be.

#include <counters/sweep_json.hpp>
#include <counters/sweep_report.hpp>
#include <experiment.hpp>

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc > 3) {
    std::cerr << "usage: distribute_sweep [CSV [JSON]]\n";
    return 2;
  }
  try {
    // Beside the program, which lives in the build tree, never in the sources.
    fs::path const beside = argc > 0 ? fs::absolute(argv[0]).parent_path() : fs::current_path();
    fs::path const csv = argc > 1 ? fs::path(argv[1]) : beside / "distribute_sweep.csv";
    fs::path const json = argc > 2 ? fs::path(argv[2]) : beside / "distribute_sweep.json";

    auto const sweep = driver::sweep_distribute();
    std::cout << "Operations of one distribute pass over n elements:\n";
    counters::write_laws(std::cout, sweep);
    std::cout << "\nOperations per element:\n";
    counters::write_sweep_table(std::cout, sweep, counters::cell_scale::per_n());

    counters::write_csv(csv, sweep);
    counters::write_json(json, sweep);
    std::cout << "\nWrote " << csv.string() << " and " << json.string() << '\n';
  } catch (fs::filesystem_error const& e) {
    // Names the file or directory that could not be written.
    std::cerr << "distribute_sweep: " << e.what() << '\n';
    return 2;
  } catch (std::exception const& e) {
    std::cerr << "distribute_sweep: " << e.what() << '\n';
    return 1;
  }
  if (!std::cout.flush()) {
    std::cerr << "distribute_sweep: cannot write to standard output\n";
    return 2;
  }
  return 0;
}
