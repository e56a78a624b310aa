// Catches a worst-case search that misses what it should find or reports
// what it cannot show again: enumerations that skip or repeat inputs,
// adversaries whose forced input does not replay their answers, a search
// that falls short of the textbook worst cases (a reduced version of the
// benchmark's targets), parameters left unsearched, results that change
// between runs of the same settings, and setups that would search nothing
// or the wrong thing.

#include <counters/worst_case.hpp>

#include <counters/counting_options.hpp>
#include <counters/study.hpp>
#include <counters/study_report.hpp>
#include <counters/sweep_json.hpp>
#include <counters/value_counter.hpp>
#include <counters/worst_case_report.hpp>

#include "textbook_sorts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using counters::input_family;
using counters::search_method;
using element = counters::value_counter<int, long long, counters::without_generations<>>;
using input = std::vector<element>;

// An int whose < counts: the plain input a reported worst case replays on,
// counted without the library.
long long plain_comparisons = 0;
// Every call to < adds one to the global plain_comparisons, so a sort run on these values can be
// counted with no library code involved.
struct plain {
  int value;
  friend bool operator<(plain a, plain b) {
    ++plain_comparisons;
    return a.value < b.value;
  }
};

// Resets the global counter just before sorting, so the returned number is exactly the count for
// this one sort. Each number becomes one plain element, in the same order.
template <class Sort>
long long comparisons_on(std::vector<std::uint64_t> const& numbers, Sort sort) {
  std::vector<plain> v;
  for (std::uint64_t const k : numbers) v.push_back({static_cast<int>(k)});
  plain_comparisons = 0;
  sort(v);
  return plain_comparisons;
}

// Computes in double, so for n = 4 it gives 4 * 3 / 2 = 6. The CSV row for n = 4 in the report
// test expects this 6 as its bound.
counters::bound const pairs("n(n-1)/2", [](std::uint64_t n) {
  return static_cast<double>(n) * static_cast<double>(n - 1) / 2;
});

// For each family and size, the enumeration must match input_count, come out in lexicographic
// order, and contain no duplicates. For repeats at n = 3: one all-equal input, six with one tied
// pair (three pairs, two orders each), and six permutations make 13.
TEST(Inputs, EveryInputOnceInLexicographicOrder) {
  struct {
    input_family family;
    std::size_t n;
    std::uint64_t count;
  } const cases[] = {{input_family::permutations, 0, 1},   {input_family::permutations, 1, 1},
                     {input_family::permutations, 5, 120}, {input_family::repeats, 0, 1},
                     {input_family::repeats, 1, 1},        {input_family::repeats, 3, 13},
                     {input_family::repeats, 6, 4683},     {input_family::binary, 0, 1},
                     {input_family::binary, 4, 16},        {input_family::binary, 11, 2048}};
  // Each case gets its own trace, so a failure names the family and the size.
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(to_string(c.family)) + " n = " + std::to_string(c.n));
    std::vector<std::vector<std::uint64_t>> seen;
    counters::for_each_input(c.family, c.n,
                             [&](std::vector<std::uint64_t> const& v) { seen.push_back(v); });
    EXPECT_EQ(seen.size(), c.count);
    EXPECT_EQ(counters::input_count(c.family, c.n), c.count);
    // Comparing vectors of vectors with < is lexicographic, so is_sorted checks the order of the
    // whole enumeration.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Putting the inputs in a set collapses duplicates, so equal sizes mean no input was repeated.
    EXPECT_EQ(std::set<std::vector<std::uint64_t>>(seen.begin(), seen.end()).size(), seen.size());
    for (auto const& v : seen) {
      ASSERT_EQ(v.size(), c.n);
      if (c.family == input_family::repeats && c.n > 0) {
        // Every value from 0 to the greatest is there: one input per order
        // with ties.
        std::set<std::uint64_t> const values(v.begin(), v.end());
        // The greatest value plus one equals the number of distinct values only when the values
        // are exactly 0, 1, …, greatest. For example, {0, 2, 2} fails this check.
        EXPECT_EQ(*values.rbegin() + 1, values.size());
      }
      // Permutations and repeats use values below n, and binary inputs use only 0 and 1.
      for (std::uint64_t const x : v) EXPECT_LT(x, c.family == input_family::binary ? 2 : c.n);
    }
  }
  // At n = 9 the repeats family is checked by its count alone; enumerating it would mean going
  // through over seven million inputs.
  EXPECT_EQ(counters::input_count(input_family::repeats, 9), 7087261u);
  // When the true count does not fit in 64 bits, input_count saturates at the largest uint64
  // value: 30! does, and so does 2^64 binary inputs.
  EXPECT_EQ(counters::input_count(input_family::permutations, 30), ~std::uint64_t{0});
  EXPECT_EQ(counters::input_count(input_family::repeats, 40), ~std::uint64_t{0});
  EXPECT_EQ(counters::input_count(input_family::binary, 64), ~std::uint64_t{0});
  // Even so, enumerating a family too large to count is refused rather than started.
  EXPECT_THROW(counters::for_each_input(input_family::binary, 64, [](auto const&) {}),
               std::invalid_argument);
}

// The order an adversary fixed, run as a plain input, makes exactly the
// comparisons it answered, and is a permutation.
TEST(Adversaries, TheirInputsReplayTheirAnswers) {
  using sort_function = std::function<void(std::vector<counters::decided>&)>;
  using plain_sort = std::function<void(std::vector<plain>&)>;
  // One sort written twice: once over decided elements, so the adversary can answer its
  // comparisons, and once over plain elements, to replay the result.
  struct {
    char const* name;
    sort_function decided_sort;
    plain_sort replay;
    std::size_t n;
  } const cases[] = {
      {"insertion sort", [](auto& v) { textbook::insertion_sort(v.begin(), v.end()); },
       [](auto& v) { textbook::insertion_sort(v.begin(), v.end()); }, 40},
      {"merge sort", [](auto& v) { textbook::merge_sort(v.begin(), v.end()); },
       [](auto& v) { textbook::merge_sort(v.begin(), v.end()); }, 100},
      {"median-of-3 quicksort",
       [](auto& v) { textbook::quicksort(v.begin(), v.end(), textbook::pivot::median_of_3); },
       [](auto& v) { textbook::quicksort(v.begin(), v.end(), textbook::pivot::median_of_3); }, 300},
      {"std::sort", [](auto& v) { std::sort(v.begin(), v.end()); },
       [](auto& v) { std::sort(v.begin(), v.end()); }, 200},
      {"std::stable_sort", [](auto& v) { std::stable_sort(v.begin(), v.end()); },
       [](auto& v) { std::stable_sort(v.begin(), v.end()); }, 100},
  };
  // Every sort meets both adversaries in turn.
  for (auto const& c : cases)
    for (bool const lazy : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (lazy ? ", lazy adversary" : ", quicksort killer"));
      // Both adversaries are built fresh on each pass, and the reference picks the one this pass
      // uses. The other is left untouched.
      counters::lazy_adversary lazy_one(c.n);
      counters::quicksort_killer killer(c.n);
      counters::comparison_adversary& adversary =
          lazy ? static_cast<counters::comparison_adversary&>(lazy_one) : killer;
      std::vector<counters::decided> v;
      // Element i is tied to the adversary, which settles each comparison as the sort asks it.
      for (std::size_t i = 0; i < c.n; ++i) v.emplace_back(i, adversary);
      c.decided_sort(v);
      // Once the sort is done, the adversary turns its answers into concrete values, one per
      // element.
      std::vector<std::uint64_t> const values = adversary.values();
      std::vector<std::uint64_t> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      std::vector<std::uint64_t> identity(c.n);
      std::iota(identity.begin(), identity.end(), std::uint64_t{0});
      // Sorted, the values must be exactly 0 … n-1, with no ties and no gaps.
      EXPECT_EQ(sorted, identity) << "a permutation";
      // Run as a plain input, the fixed order must make the same number of comparisons the
      // adversary answered. If it did not, a reported worst case could not be shown again.
      EXPECT_EQ(comparisons_on(values, c.replay), static_cast<long long>(adversary.comparisons()));
    }
}

// For n = 512 the quadratic floor is 512 * 512 / 4 = 65536 comparisons.
TEST(Adversaries, ForceTheKnownWorstCases) {
  // Median-of-3 quicksort goes quadratic against the killer (n^2 / 4 and
  // more); merge sort meets its worst case against the lazy adversary.
  counters::quicksort_killer killer(512);
  // The same vector is cleared and reused for the second adversary.
  std::vector<counters::decided> v;
  for (std::size_t i = 0; i < 512; ++i) v.emplace_back(i, killer);
  textbook::quicksort(v.begin(), v.end(), textbook::pivot::median_of_3);
  EXPECT_GE(killer.comparisons(), 512u * 512u / 4);

  counters::lazy_adversary lazy(64);
  v.clear();
  for (std::size_t i = 0; i < 64; ++i) v.emplace_back(i, lazy);
  textbook::merge_sort(v.begin(), v.end());
  // Against the lazy adversary, merge sort must reach its worst count exactly, not just come near
  // it.
  EXPECT_EQ(lazy.comparisons(), textbook::merge_sort_worst(64));

  // Relations stated in advance hold, and one against them is refused.
  counters::lazy_adversary related(3);
  // After relate(2, 0), that pair counts as known, and less(0, 2) must answer false.
  related.relate(2, 0);
  EXPECT_TRUE(related.known(2, 0));
  EXPECT_FALSE(related.less(0, 2));
  // A relation is refused if it reverses one already stated, relates an element to itself, or
  // names an index outside 0 … n-1 (3 is out of range for n = 3).
  EXPECT_THROW(related.relate(0, 2), std::invalid_argument);
  EXPECT_THROW(related.relate(1, 1), std::invalid_argument);
  EXPECT_THROW(related.relate(0, 3), std::invalid_argument);
}

// The textbook sorts, as a user would search them.
struct textbook_case {
  // Each case carries its sort three times, once for each element type: counted for the search,
  // decided for the adversaries, plain for the replay. It also carries the known worst count as a
  // function of n.
  char const* name;
  std::function<void(input&)> counted;
  std::function<void(std::vector<counters::decided>&)> decided;
  std::function<void(std::vector<plain>&)> replay;
  std::function<std::uint64_t(std::uint64_t)> worst;
};

// The one generic sort is copied into three std::function objects. Each one instantiates the sort
// for a different element type.
template <class Sort>
textbook_case sort_case(char const* name, Sort sort,
                        std::function<std::uint64_t(std::uint64_t)> worst) {
  return {name, [sort](input& v) { sort(v.begin(), v.end()); },
          [sort](std::vector<counters::decided>& v) { sort(v.begin(), v.end()); },
          [sort](std::vector<plain>& v) { sort(v.begin(), v.end()); }, std::move(worst)};
}

std::vector<textbook_case> textbook_cases() {
  // The worst count for insertion sort and bubble sort: at n = 7, 7 * 6 / 2 = 21 comparisons.
  auto const quadratic = [](std::uint64_t n) { return n * (n - 1) / 2; };
  return {
      sort_case(
          "insertion sort", [](auto f, auto l) { textbook::insertion_sort(f, l); }, quadratic),
      sort_case(
          "bubble sort", [](auto f, auto l) { textbook::bubble_sort(f, l); }, quadratic),
      sort_case(
          "binary insertion sort", [](auto f, auto l) { textbook::binary_insertion_sort(f, l); },
          textbook::binary_insertion_worst),
      sort_case(
          "merge sort", [](auto f, auto l) { textbook::merge_sort(f, l); },
          textbook::merge_sort_worst),
  };
}

// A generic work made of a case's two callables, so that the adversaries
// meet it.
struct either {
  // Holds a pointer, not a copy, so the textbook_case must outlive every call. The range-for loops
  // keep the returned vector alive for their whole body.
  textbook_case const* c;
  void operator()(input& v) const { c->counted(v); }
  void operator()(std::vector<counters::decided>& v) const { c->decided(v); }
};

// Repeats up to n = 7 are few enough to try every one, so each result must be exact and equal the
// known worst count. The evaluation count is pinned against input_count for each size.
TEST(Search, ExhaustiveWithTiesFindsTheExactWorstCount) {
  for (textbook_case const& c : textbook_cases()) {
    SCOPED_TRACE(c.name);
    auto const results = counters::worst_case_search<element>()
                             .work(c.name, either{&c})
                             .sizes({1, 2, 3, 4, 5, 6, 7})
                             .inputs(input_family::repeats)
                             .run();
    for (auto const& p : results.points) {
      EXPECT_TRUE(p.exact) << "n = " << p.size;
      EXPECT_EQ(p.count, static_cast<std::int64_t>(c.worst(p.size))) << "n = " << p.size;
      EXPECT_EQ(p.evaluations, counters::input_count(input_family::repeats, p.size) + 9);
    }
  }
}

// At n = 32 inputs are tried by climbing, not enumerated, so the result is not exact. It must
// still land within 1% of the known worst and never above it. For insertion sort that worst is
// 496, so at least 492.
TEST(Search, ComesWithinOnePercentOfTheKnownWorstCounts) {
  counters::search_budget budget;
  budget.climbing = 3000;
  for (textbook_case const& c : textbook_cases()) {
    SCOPED_TRACE(c.name);
    auto const results = counters::worst_case_search<element>()
                             .work(c.name, either{&c})
                             .sizes({32})
                             .budget(budget)
                             .run();
    // at(32) looks up the point for that size.
    auto const& p = results.at(32);
    EXPECT_FALSE(p.exact);
    EXPECT_GE(static_cast<double>(p.count), 0.99 * static_cast<double>(c.worst(32)));
    EXPECT_LE(p.count, static_cast<std::int64_t>(c.worst(32)));
    // The input alone replays the count, counted without the library.
    EXPECT_EQ(comparisons_on(p.input, c.replay), p.count);
  }
}

// Quicksorts and quickselects that pick their pivots by comparison, with no
// fallback, are quadratic at worst, and the search says so.
TEST(Search, ReportsQuadraticGrowthOfEveryQuicksortWithoutAFallback) {
  // A small climbing budget is enough here, because the adversaries reach the quadratic cases.
  counters::search_budget budget;
  budget.climbing = 200;
  for (auto const rule :
       {textbook::pivot::first, textbook::pivot::median_of_3, textbook::pivot::ninther})
    for (bool const select : {false, true}) {
      SCOPED_TRACE((select ? "quickselect, pivot " : "quicksort, pivot ") +
                   std::to_string(static_cast<int>(rule)));
      auto const results =
          counters::worst_case_search<element>()
              .work(select ? "quickselect" : "quicksort",
                    [rule, select](auto& v) {
                      // The select version asks for the middle element, nth = n / 2.
                      if (select)
                        textbook::quickselect(v.begin(), v.begin() + long(v.size() / 2), v.end(),
                                              rule);
                      else
                        textbook::quicksort(v.begin(), v.end(), rule);
                    })
              .sizes(counters::powers_of_two(64, 512))
              .shapes({counters::shape::random})
              .budget(budget)
              .bound(counters::bound(counters::term::n_log2_n()))
              .run();
      // Sizes 64, 128, 256 and 512 give four ratios against n log2 n. Quadratic growth makes each
      // ratio grow by n / log2 n: from 64 to 128 that is (128/7) / (64/6), about 1.71, well over
      // 1.25.
      EXPECT_EQ(results.growth, "n^2") << results.growth_law;
      auto const ratios = results.ratios();
      ASSERT_EQ(ratios.size(), 4u);
      for (std::size_t i = 1; i < ratios.size(); ++i)
        EXPECT_GT(ratios[i].second, 1.25 * ratios[i - 1].second) << "n = " << ratios[i].first;
      // Four times n log2 n must also be broken at some size.
      EXPECT_FALSE(
          counters::check(results, counters::bound(counters::term::n_log2_n()).times(4)).holds());
    }
}

// A stable sort over n log2 n by a third on some inputs: the shapes stay
// below that, the search catches it, with an input that replays.
TEST(Search, CatchesASortOverItsBoundOnSomeInputsOnly) {
  // At n = 64, n log2 n = 384, so 1.3 times it is 499.2.
  auto const work = [](auto& v) { textbook::twice_asking_merge_sort(v.begin(), v.end()); };
  counters::bound const over = counters::bound(counters::term::n_log2_n()).times(1.3);
  auto const results = counters::worst_case_search<element>()
                           .work("twice-asking merge sort", work)
                           .sizes({64})
                           .shapes({counters::shape::sorted, counters::shape::reversed,
                                    counters::shape::random, counters::shape::organ_pipe})
                           .bound(counters::bound(counters::term::n_log2_n()))
                           .run();
  auto const& p = results.at(64);
  // No fixed shape passes 499.2, so only the search itself can reach the violation this test looks
  // for.
  for (auto const& [shape, count] : p.shapes) EXPECT_LE(count, over(64)) << shape;
  EXPECT_GT(p.ratio, 1.3) << p.method;
  auto const verdict = counters::check(results, over);
  // There is one size, so there is exactly one violation, and it carries the worst count found.
  ASSERT_EQ(verdict.violations.size(), 1u);
  EXPECT_EQ(verdict.violations.front().count, p.count);
  // The input the search reports must replay to the same count on plain ints.
  EXPECT_EQ(comparisons_on(p.input,
                           [](std::vector<plain>& v) {
                             textbook::twice_asking_merge_sort(v.begin(), v.end());
                           }),
            p.count);
}

// The work's own parameters are searched with the input: exhaustively
// where they fit, by climbing and with the adversaries elsewhere.
TEST(Search, SearchesTheWorksParameters) {
  // The work reads its own nth from the parameters by name. The search chooses that value along
  // with the input.
  auto const select = [](auto& v, counters::parameters const& p) {
    textbook::quickselect(v.begin(), v.begin() + static_cast<long>(p["nth"]), v.end(),
                          textbook::pivot::first);
  };
  auto const search = counters::worst_case_search<element>()
                          .work("quickselect", select)
                          .parameter("nth",
                                     [](std::uint64_t n) {
                                       // nth may be any index in 0 … n-1. For n = 0 the range is
                                       // pinned at 0, so n - 1 is never taken on an unsigned zero.
                                       return counters::parameter_range{0, n == 0 ? 0 : n - 1};
                                     })
                          .shapes({});
  // Exhaustive: every input with every nth, the worst of all.
  auto const small = counters::worst_case_search<element>(search).sizes({6}).run();
  std::int64_t brute = 0;
  // The brute-force check: one search per fixed nth, with the largest count kept.
  for (std::uint64_t nth = 0; nth < 6; ++nth) {
    auto const fixed = counters::worst_case_search<element>()
                           .work("quickselect",
                                 [nth](auto& v) {
                                   textbook::quickselect(v.begin(), v.begin() + long(nth), v.end(),
                                                         textbook::pivot::first);
                                 })
                           .sizes({6})
                           .shapes({})
                           .run();
    brute = std::max(brute, fixed.at(6).count);
  }
  // The combined search must be exact, must match the brute-force maximum, and must report the nth
  // value it used.
  EXPECT_TRUE(small.at(6).exact);
  EXPECT_EQ(small.at(6).count, brute);
  EXPECT_EQ(small.parameters, std::vector<std::string>{"nth"});
  ASSERT_EQ(small.at(6).parameters.size(), 1u);

  // Beyond it: the killer with the last nth is quadratic.
  auto const large = counters::worst_case_search<element>(search).sizes({200}).run();
  // At n = 200, 200 * 199 / 2 = 19900 comparisons.
  EXPECT_GE(large.at(200).count, 200 * 199 / 2);
}

TEST(Search, IsTheSameForTheSameSettingsAndSeed) {
  // Only climbing runs, so the inputs come from the random generator alone and the seed decides
  // them.
  auto const search =
      counters::worst_case_search<element>()
          .work("merge sort", [](input& v) { textbook::merge_sort(v.begin(), v.end()); })
          .sizes({10, 20})
          .inputs(input_family::repeats)
          .methods({search_method::climbing});
  // Two runs with the same settings must agree on both the input and the count.
  auto const a = search.run();
  auto const b = search.run();
  // Seed 7 must lead somewhere else: at n = 20 the reported input differs.
  auto const other = counters::worst_case_search<element>(search).seed(7).run();
  for (std::uint64_t const n : {std::uint64_t{10}, std::uint64_t{20}}) {
    EXPECT_EQ(a.at(n).input, b.at(n).input);
    EXPECT_EQ(a.at(n).count, b.at(n).count);
    // Only climbing ran: from random inputs, nothing else.
    EXPECT_NE(a.at(n).method.find("random input"), std::string::npos) << a.at(n).method;
  }
  EXPECT_NE(a.at(20).input, other.at(20).input);
}

// What the search maximises: any column, a kind, a row of one counted type,
// the caller's own inputs and elements.
TEST(Search, MaximisesWhatItIsTold) {
  // With no inputs or shapes given, these searches use their defaults.
  auto const insertion = [](auto& v) { textbook::insertion_sort(v.begin(), v.end()); };
  // Maximises a kind of operation instead of a named column. The result reports the column's
  // label.
  auto const by_kind = counters::worst_case_search<element>()
                           .work("insertion sort", insertion)
                           .sizes({6})
                           .maximise(counters::operator_type::assign)
                           .run();
  // Each of the n(n-1)/2 swaps assigns twice (std::iter_swap through a
  // temporary) on the reversed input.
  EXPECT_EQ(by_kind.at(6).count, 30);
  EXPECT_EQ(by_kind.column, "op=");

  counters::columns reads;
  // The caller's own column adds < and == under one name. Maximising it, restricted to the
  // value_counter row, gives 6 * 5 / 2 = 15 at n = 6.
  reads.add("Reads", {counters::operator_type::less, counters::operator_type::equal});
  auto const own_column = counters::worst_case_search<element>()
                              .work("insertion sort", insertion)
                              .sizes({6})
                              .columns(reads)
                              .maximise("Reads")
                              .row("value_counter")
                              .run();
  EXPECT_EQ(own_column.at(6).count, 15);
  EXPECT_EQ(own_column.counts.columns.front(), "Reads");

  // The caller's own inputs: runs of one value, changed by moving a value.
  auto const own_inputs = counters::worst_case_search<element>()
                              .work("insertion sort", insertion)
                              .sizes({12})
                              .inputs(
                                  [](std::size_t n, counters::splitmix64& random) {
                                    // The generator draws each value from {0, 1, 2}.
                                    std::vector<std::uint64_t> v(n);
                                    for (auto& x : v) x = random.below(3);
                                    return v;
                                  },
                                  [](std::vector<std::uint64_t>& v, counters::splitmix64& random) {
                                    // The step changes one random position to another value below
                                    // 3, so every input stays in range.
                                    v[random.below(v.size())] = random.below(3);
                                  })
                              .shapes({})
                              .methods({search_method::exhaustive, search_method::climbing})
                              .run();
  // Exhaustive is requested, yet the result must not claim to be exact for inputs the caller
  // supplies.
  EXPECT_FALSE(own_inputs.at(12).exact);
  EXPECT_EQ(own_inputs.inputs, "the caller's own");
  for (std::uint64_t const x : own_inputs.at(12).input) EXPECT_LT(x, 3u);

  // Elements made by a mapping.
  struct mark {
    // A plain struct with only <. The mapping below turns each number k into mark{k}.
    int value;
    bool operator<(mark const& other) const { return value < other.value; }
  };
  using counted_mark = counters::value_counter<mark>;
  auto const mapped =
      counters::worst_case_search<counted_mark>()
          .work("insertion sort",
                [](std::vector<counted_mark>& v) { textbook::insertion_sort(v.begin(), v.end()); })
          .sizes({5})
          .elements([](std::uint64_t k) { return mark{static_cast<int>(k)}; })
          .run();
  // Mapped elements still reach the insertion sort worst: 5 * 4 / 2 = 10.
  EXPECT_EQ(mapped.at(5).count, 10);
}

TEST(Search, RefusesWhatWouldSearchNothingOrTheWrongThing) {
  // Each case below starts from a valid base and breaks one thing.
  auto const sort = [](input& v) { std::sort(v.begin(), v.end()); };
  auto const base = counters::worst_case_search<element>().work("sort", sort).sizes({4});
  // A search without a work, an empty size list, sizes out of increasing order, or an empty work
  // name is refused before any work is done.
  EXPECT_THROW(counters::worst_case_search<element>().sizes({4}).run(), std::invalid_argument);
  EXPECT_THROW(counters::worst_case_search<element>(base).sizes({}).run(), std::invalid_argument);
  EXPECT_THROW(counters::worst_case_search<element>(base).sizes({8, 4}).run(),
               std::invalid_argument);
  EXPECT_THROW(counters::worst_case_search<element>(base).work("", sort).run(),
               std::invalid_argument);
  // A parameter named twice, or one whose low end is above its high end, is refused too.
  EXPECT_THROW(
      counters::worst_case_search<element>(base).parameter("k", 0, 1).parameter("k", 0, 1).run(),
      std::invalid_argument);
  EXPECT_THROW(counters::worst_case_search<element>(base).parameter("k", 2, 1).run(),
               std::invalid_argument);
  // An unknown column throws out_of_range, and the message must name the column "Compare".
  try {
    counters::worst_case_search<element>(base).maximise("Comparisons").run();
    ADD_FAILURE() << "an unknown column was searched";
  } catch (std::out_of_range const& e) {
    EXPECT_NE(std::string(e.what()).find("\"Compare\""), std::string::npos) << e.what();
  }
  EXPECT_THROW(counters::worst_case_search<element>(base).row("no such row").run(),
               std::out_of_range);
  // A type whose < always answers false, searched with a work that does nothing, is refused with
  // logic_error.
  struct word {
    bool operator<(word const&) const { return false; }
  };
  EXPECT_THROW(counters::worst_case_search<counters::value_counter<word>>()
                   .work("sort", [](std::vector<counters::value_counter<word>>&) {})
                   .sizes({2})
                   .run(),
               std::logic_error);
  // A work whose counts depend on more than its input cannot be replayed.
  int calls = 0;
  EXPECT_THROW(counters::worst_case_search<element>()
                   .work("restless",
                         [&calls](input& v) {
                           // Every third call makes one extra comparison, whatever the input.
                           // Replaying an input can then give a different count, and the search
                           // must refuse it.
                           if (++calls % 3 == 0 && v.size() > 1) static_cast<void>(v[0] < v[1]);
                         })
                   .sizes({3})
                   .methods({search_method::climbing})
                   .run(),
               std::logic_error);
}

// A small search with a parameter whose name a CSV must quote.
counters::worst_case_search<element> small_setup() {
  // Parameter "k, 0-based" contains a comma, so the CSV header has to quote it.
  return counters::worst_case_search<element>()
      .work("quickselect",
            [](auto& v, counters::parameters const& p) {
              textbook::quickselect(v.begin(), v.begin() + static_cast<long>(p["k, 0-based"]),
                                    v.end(), textbook::pivot::first);
            })
      .parameter("k, 0-based",
                 [](std::uint64_t n) {
                   // The range uses n - 1 directly, which works here because the smallest size is
                   // 4.
                   return counters::parameter_range{0, n - 1};
                 })
      .sizes({4, 5, 6, 40})
      .shapes({counters::shape::sorted, counters::shape::random})
      .bound(pairs);
}

// Runs a fresh search each time. The report tests depend on repeated runs giving the same results.
counters::worst_case_results small_search() { return small_setup().run(); }

TEST(Reports, TableAndCsvHoldEverySizeBesideTheShapes) {
  // Searched sizes are 4, 5, 6 and 40. The table lists inputs only for sizes up to 32.
  auto const r = small_search();
  std::ostringstream table;
  counters::write_worst_case_table(table, r);
  std::string const text = table.str();
  // rfind with position 0 checks a prefix: the title line must begin the table.
  EXPECT_EQ(text.rfind("Compare, row Total: the worst input found for quickselect at each size "
                       "(permutations, with k, 0-based), against n(n-1)/2\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\n n  sorted  random  worst found  n(n-1)/2  ratio  how\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("exhaustive (exact)"), std::string::npos);
  EXPECT_NE(text.find("\n  n = 6: "), std::string::npos) << "inputs of up to 32 numbers";
  EXPECT_EQ(text.find("\n  n = 40: "), std::string::npos);
  EXPECT_NE(text.find("grows as "), std::string::npos);

  // CSV columns: the fixed ones, then one per parameter, then one per shape, then the input.
  std::ostringstream csv;
  counters::write_worst_case_csv(csv, r);
  std::istringstream lines(csv.str());
  std::string line;
  // The first line read is the header.
  std::getline(lines, line);
  EXPECT_EQ(line,
            "n,count,bound,ratio,method,exact,evaluations,\"k, 0-based\",sorted,random,input");
  std::getline(lines, line);
  auto const& p = r.at(4);
  std::string numbers;
  // The input is written as numbers separated by single spaces.
  for (std::uint64_t const x : p.input) numbers += (numbers.empty() ? "" : " ") + std::to_string(x);
  char ratio[16];
  // For n = 4 the bound is 6, so a count of 6 gives ratio "1.000".
  std::snprintf(ratio, sizeof ratio, "%.3f", static_cast<double>(p.count) / 6);
  EXPECT_EQ(line, "4," + std::to_string(p.count) + ",6," + ratio + ",exhaustive,yes," +
                      std::to_string(p.evaluations) + "," + std::to_string(p.parameters[0]) + "," +
                      std::to_string(p.shapes[0].second) + "," +
                      std::to_string(p.shapes[1].second) + "," + numbers);
  // Starts at 1 because the n = 4 row has already been read. The total must equal the number of
  // sizes.
  std::size_t count = 1;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, r.points.size());

  std::string const summary = counters::worst_found_line(r);
  // The summary names the largest size, 40, and its count.
  EXPECT_EQ(summary.rfind("quickselect: worst found at n = 40: " + std::to_string(r.at(40).count) +
                              " Compare, row Total (",
                          0),
            0u)
      << summary;
}

TEST(Reports, JsonReadsBackAsWrittenAndItsInputsReplay) {
  auto const r = small_search();
  std::stringstream file;
  counters::write_json(file, r);
  // Reads the JSON back from the same stream. "search.json" is the file name used in error
  // messages.
  auto const back = counters::read_worst_case_json(file, "search.json");
  EXPECT_EQ(back.work, r.work);
  EXPECT_EQ(back.column, r.column);
  EXPECT_EQ(back.kinds, r.kinds);
  EXPECT_EQ(back.parameters, r.parameters);
  EXPECT_EQ(back.bound, r.bound);
  EXPECT_EQ(back.growth_law, r.growth_law);
  ASSERT_EQ(back.points.size(), r.points.size());
  // Every point must survive the round trip: input, parameters, count, method, shape counts and
  // ratio.
  for (std::size_t i = 0; i < r.points.size(); ++i) {
    EXPECT_EQ(back.points[i].input, r.points[i].input);
    EXPECT_EQ(back.points[i].parameters, r.points[i].parameters);
    EXPECT_EQ(back.points[i].count, r.points[i].count);
    EXPECT_EQ(back.points[i].method, r.points[i].method);
    EXPECT_EQ(back.points[i].shapes, r.points[i].shapes);
    EXPECT_DOUBLE_EQ(back.points[i].ratio, r.points[i].ratio);
  }
  EXPECT_EQ(back.counts.points.size(), r.points.size());
  // Each input read back, run again, counts what the search counted.
  auto const search = small_setup();
  // Each stored input, with its stored k, is run through count_on and must give back the stored
  // count.
  for (auto const& p : back.points)
    EXPECT_EQ(search.count_on(p.input, p.parameters), p.count) << "n = " << p.size;
  // A search with a parameter cannot count an input if no value for that parameter is given.
  EXPECT_THROW(search.count_on(back.points.front().input), std::invalid_argument)
      << "no value for the parameter";
  // A document whose work field is a number is rejected with sweep_file_error.
  std::istringstream broken(R"({"schema": 1, "work": 3})");
  EXPECT_THROW(counters::read_worst_case_json(broken, "broken.json"), counters::sweep_file_error);
}

// Catches a writer of a search's results that lets through a name that is
// not UTF-8 (JSON cannot hold it; the sweep's and the study's writers refuse
// it): each refuses it alike, naming the field, and writes nothing.
TEST(Reports, EveryWriterRefusesANameThatIsNotUtf8) {
  auto r = small_search();
  // "quick" is five bytes, so the invalid byte 0xFF sits at byte 5.
  r.work = "quick\xffselect";
  using writer = std::pair<char const*, std::function<void(std::ostream&)>>;
  // The table, CSV and JSON writers are run one after another on the same bad results.
  for (auto const& [name, write] :
       {writer{"write_worst_case_table",
               [&](std::ostream& out) { counters::write_worst_case_table(out, r); }},
        writer{"write_worst_case_csv",
               [&](std::ostream& out) { counters::write_worst_case_csv(out, r); }},
        writer{"write_json", [&](std::ostream& out) { counters::write_json(out, r); }}}) {
    std::ostringstream out;
    try {
      write(out);
      ADD_FAILURE() << name << ": no exception";
    } catch (std::invalid_argument const& e) {
      // Each message names its writer and shows the bad byte escaped as \xFF.
      EXPECT_EQ(std::string(e.what()),
                std::string(name) + ": the work \"quick\\xFFselect\" is not UTF-8 (byte 5)");
    }
    // The check runs before any output, so the stream stays empty.
    EXPECT_EQ(out.str(), "") << name;
  }
}

TEST(Reports, ReproducerRefusesWhatItCannotRunAgain) {
  auto const r = small_search();
  // A reproducer needs both headers and a call. Without the call, nothing can be run again.
  counters::reproducer_code code;
  code.headers = {"textbook_sorts.hpp"};
  std::ostringstream out;
  EXPECT_THROW(counters::write_reproducer(out, r, code), std::invalid_argument) << "no call";
  code.call =
      "textbook::quickselect(v.begin(), v.begin() + long(p[\"k, 0-based\"]), v.end(), "
      "textbook::pivot::first);";
  // With a call, the output includes the header and lists the parameter name as a quoted string.
  counters::write_reproducer(out, r, code);
  EXPECT_NE(out.str().find("#include \"textbook_sorts.hpp\""), std::string::npos);
  EXPECT_NE(out.str().find("{\"k, 0-based\"}"), std::string::npos);
  // A header name containing a quote is refused.
  code.headers = {"a\"b.hpp"};
  EXPECT_THROW(counters::write_reproducer(out, r, code), std::invalid_argument);
  code.headers = {};
  auto arithmetic = r;
  // Counts that include arithmetic operations, or elements made by a mapping, are refused. A
  // plain-int reproducer could not reproduce either of them.
  arithmetic.kinds = {"op+"};
  EXPECT_THROW(counters::write_reproducer(out, arithmetic, code), std::invalid_argument);
  auto mapped = r;
  mapped.mapped_elements = true;
  EXPECT_THROW(counters::write_reproducer(out, mapped, code), std::invalid_argument);
}

TEST(Reports, TheStudyPageGivesTheWorstFoundPerWork) {
  // A two-size study of quickselect with nth fixed at 1. Its work name matches the search's.
  auto const data = counters::to_data(
      counters::study<element>()
          .sizes({4, 8})
          .work("quickselect",
                [](input& v) {
                  textbook::quickselect(v.begin(), v.begin() + 1, v.end(), textbook::pivot::first);
                })
          .run());
  counters::study_options options;
  // The search's worst result is shown on the page, listed under its work.
  options.worst_found(small_search());
  std::ostringstream page;
  counters::write_page(page, data, options);
  EXPECT_NE(page.str().find("<li>quickselect: worst found at n = 40: "), std::string::npos);
  auto other = small_search();
  // The second search's work is not in the study. write_page must refuse it, and its message must
  // name that work.
  other.work = "<script>";
  options.worst_found(other);
  try {
    counters::write_page(page, data, options);
    ADD_FAILURE() << "a search of another work was shown";
  } catch (std::out_of_range const& e) {
    EXPECT_NE(std::string(e.what()).find("<script>"), std::string::npos);
  }
}

TEST(Parameters, ReadByNameOrPosition) {
  // Names and values pair up by position: nth is 3 and k is 7.
  counters::parameters const p({"nth", "k"}, {3, 7});
  EXPECT_EQ(p["k"], 7u);
  EXPECT_EQ(p.at(0), 3u);
  // Asking for an unknown name or an index past the end throws out_of_range. Names and values of
  // different lengths are refused when the parameters are built.
  EXPECT_THROW(p["middle"], std::out_of_range);
  EXPECT_THROW(p.at(2), std::out_of_range);
  EXPECT_THROW(counters::parameters({"a"}, {}), std::invalid_argument);
}

}  // namespace
