// Catches public names that break a user's GoogleTest and Google Benchmark
// code under `using namespace counters;`: a namespace or name of the
// library's own called `testing` or `benchmark` makes `testing::...` or
// `benchmark::...` ambiguous. This file failing to compile is the fault it
// catches.

#include <counters/analysis.hpp>
#include <counters/benchmark.hpp>
#include <counters/counters.hpp>
#include <counters/gtest.hpp>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace counters;  // NOLINT: the directive is what is tested

namespace {

// A user's own assertion, spelt as GoogleTest's documentation spells it.
testing::AssertionResult is_even(int n) {
  if (n % 2 == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << n << " is odd";
}

// A user's own benchmark, spelt likewise; registered, never run here.
void user_benchmark(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.range(0));
}
[[maybe_unused]] auto const* const registered =
    benchmark::RegisterBenchmark("user", &user_benchmark);

class UsersFixture : public testing::Test {};

TEST_F(UsersFixture, GoogleTestAndGoogleBenchmarkNamesStayUnambiguousUnderTheDirective) {
  EXPECT_TRUE(is_even(4));
  EXPECT_FALSE(is_even(3));
  bound_check const within = counters::check("s", {{1, 1}, {2, 2}}, bound(term::n()));
  EXPECT_TRUE(gtest::holds(within));
}

}  // namespace
