/*
 * Runs the distribute experiment, printing its tables to standard output.
 */
#include "experiment.hpp"

int main() {
  driver::test();
  return 0;
}
