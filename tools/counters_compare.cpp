// counters-compare OLD.json NEW.json [--threshold PERCENT]: compares two runs
// of a sweep written by write_json (see counters::compare_command).

#include <counters/sweep_json.hpp>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> const arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return counters::compare_command(arguments, std::cout, std::cerr);
}
