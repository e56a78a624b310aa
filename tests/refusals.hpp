#ifndef TESTS_REFUSALS_HPP
#define TESTS_REFUSALS_HPP

// A table of calls that must be refused, each with the message that names
// the caller's mistake.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace test_support {

struct refusal {
  char const* what;
  std::function<void()> call;
  char const* message;
};

inline void expect_refusals(std::vector<refusal> const& cases) {
  for (auto const& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (std::logic_error const& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

}  // namespace test_support

#endif  // TESTS_REFUSALS_HPP
