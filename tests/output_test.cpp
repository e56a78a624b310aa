// Catches any byte of the distribute program's output that differs from the
// figures the experiment must produce, and a non-zero exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// A table line: label right-aligned in 20 characters, then TAB-separated.
std::string line(std::string const& label, std::string const& a, std::string const& b,
                 std::string const& c, std::string const& total) {
  std::string const padding(label.size() < 20 ? 20 - label.size() : 0, ' ');
  return padding + label + "\t" + a + "\t" + b + "\t" + c + "\t" + total + "\n";
}
std::string line(std::string const& label, long a, long b, long c) {
  return line(label, std::to_string(a), std::to_string(b), std::to_string(c),
              std::to_string(a + b + c));
}

// What one distribute pass costs per size, in the columns Assign, Other and
// Compare: the iterator pays s + 2, 2s, s + 1; the value 7s/2, 0, s (size 1:
// 3, 0, 1, as the first append has nothing to relocate).
std::string expected_output() {
  std::string out =
      "Test 3\nSimple Version of Distribute\nTesting N\nTiming distribute on integers.\n";
  for (long s = 1; s <= 1048576; s *= 2) {
    long const value_assign = s == 1 ? 3 : 7 * s / 2;
    out += std::to_string(s) + "\n";
    out += line("Type", "Assign", "Other", "Compare", "Total");
    out += line("iterator_counter", s + 2, 2 * s, s + 1);
    out += line("value_counter", value_assign, 0, s);
    out += line("Total", s + 2 + value_assign, 2 * s, 2 * s + 1);
  }
  return out;
}

TEST(DistributeProgram, WritesExactlyTheExpectedTables) {
  char const* program = std::getenv("DISTRIBUTE_PROGRAM");
  ASSERT_NE(program, nullptr) << "set DISTRIBUTE_PROGRAM to the distribute executable";
  FILE* pipe = popen(program, "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  int const status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::string const expected = expected_output();
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 109);
  EXPECT_EQ(output, expected);
}

}  // namespace
