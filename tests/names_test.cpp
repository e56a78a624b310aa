// Catches public names that a user's code meets by accident: with
// `using namespace counters;` and `using namespace std;` together, a user's
// own `copies`, `calls` or `comparisons` must stay unambiguous. This file
// failing to compile is the fault it catches.

#include <counters/analysis.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace counters;  // NOLINT: the directives are what is tested
using namespace std;       // NOLINT

namespace {

// A user's own names, spelt as the ready-made columns are.
int copies = 0;
int calls = 0;
int comparisons = 0;

TEST(Names, AUsersOwnStayUnambiguousUnderUsingDirectives) {
  vector<int> const from{1, 2, 3};
  copies += static_cast<int>(count(from.begin(), from.end(), 2)) + 2;
  calls += 1;
  comparisons += 2;
  EXPECT_EQ(copies + calls + comparisons, 6);

  columns view;  // the ready-made columns, named where they live
  view.add(column::copies).add(column::calls).add(column::comparisons);
  EXPECT_EQ(view.names(), (vector<string>{"Copy", "Call", "Compare"}));
}

}  // namespace
