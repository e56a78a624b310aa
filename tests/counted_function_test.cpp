// Catches a counted function object that misses or adds calls against a plain
// counting one under the same standard library, miscounts its own copies and
// moves, cannot serve a callable written for what the counted values wrap,
// hands a generic callable the wrapped values, lets a callable change them
// unseen, or counts a role's calls as another kind than the role says.

#include "count_watch.hpp"

#include <counters/columns.hpp>
#include <counters/counted_function.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using value = counters::value_counter<int>;

// A plain callable that counts its own calls, copies and moves: what a
// counted function object must agree with.
template <class F>
struct tallied_call {
  // Totals kept outside the callable, so every copy and move of a tallied_call adds to the same
  // counts through the shared pointer t.
  struct tally {
    long calls = 0, copies = 0, moves = 0;
  };
  F f;
  tally* t;

  tallied_call(F function, tally* counts) : f(std::move(function)), t(counts) {}
  // Only copy and move construction add to the tally; the defaulted assignments count nothing,
  // which matches expect_same_as_plain comparing just calls, copy constructions and move
  // constructions.
  tallied_call(tallied_call const& other) : f(other.f), t(other.t) { ++t->copies; }
  tallied_call(tallied_call&& other) noexcept : f(std::move(other.f)), t(other.t) { ++t->moves; }
  tallied_call& operator=(tallied_call const&) = default;
  tallied_call& operator=(tallied_call&&) = default;
  ~tallied_call() = default;

  // Forwards the arguments unchanged and counts one call; decltype(auto) keeps the wrapped
  // callable's return type, references included.
  template <class... A>
  decltype(auto) operator()(A&&... a) const {
    ++t->calls;
    return f(std::forward<A>(a)...);
  }
};

// The callables the algorithms get: generic, so that on counted elements
// they receive the counted values, as the plain counting one does.
constexpr auto less = [](auto const& a, auto const& b) { return a < b; };
constexpr auto equal = [](auto const& a, auto const& b) { return a == b; };
// The constants are built as T, so the same lambda serves plain ints and counted values, and on
// counted values the arithmetic stays on counted values.
constexpr auto is_odd = [](auto const& a) {
  using T = std::decay_t<decltype(a)>;
  return a % T(2) != T(0);
};

// Produces 300 values in 0..99 from a linear congruential step, so one seed always gives one
// sequence and many values repeat. Example for seed 1: x becomes 1103527590, shifted right by 16
// that is 16838, and 16838 % 100 gives a first element of 38.
template <class T>
std::vector<T> input(int seed) {
  std::vector<T> v;
  unsigned x = static_cast<unsigned>(seed);
  for (int i = 0; i < 300; ++i) {
    x = x * 1103515245u + 12345u;  // fixed, so both runs see the same input
    v.push_back(T(static_cast<int>((x >> 16) % 100)));
  }
  return v;
}

// The ranges forms are tested wherever the library has them and the compiler
// can compile them: clang 14 cannot compile the range algorithms of GNU's
// library 12, so that pair leaves them out.

// One algorithm run with the callable comp over v (and a sorted copy where
// it needs one). What the callable is: an ordering, an equality, a
// predicate.
enum class role { order, equality, predicate };

// The role decides both which runner handles the name and which generic callable
// expect_all_same_as_plain hands it.
struct algorithm_case {
  char const* name;
  role kind;
};

// w is a sorted copy for the algorithms that need sorted input; it is sorted with the default
// operator<, not comp, so that sort adds no calls to the callable under test. The positions 100,
// 50 and 77 all fall inside the 300 elements, and an unknown name fails the test.
template <class T, class Comp>
void run_order(std::string const& n, std::vector<T>& v, Comp comp) {
  std::vector<T> w = v;
  std::sort(w.begin(), w.end());
  std::vector<T> out;
  if (n == "sort")
    std::sort(v.begin(), v.end(), comp);
  else if (n == "stable_sort")
    std::stable_sort(v.begin(), v.end(), comp);
  else if (n == "nth_element")
    std::nth_element(v.begin(), v.begin() + 100, v.end(), comp);
  else if (n == "partial_sort")
    std::partial_sort(v.begin(), v.begin() + 50, v.end(), comp);
  else if (n == "lower_bound")
    static_cast<void>(std::lower_bound(w.begin(), w.end(), w[77], comp));
  else if (n == "equal_range")
    static_cast<void>(std::equal_range(w.begin(), w.end(), w[77], comp));
  else if (n == "merge")
    std::merge(w.begin(), w.end(), w.begin(), w.end(), std::back_inserter(out), comp);
  else if (n == "set_union")
    std::set_union(w.begin(), w.end(), w.begin() + 50, w.end(), std::back_inserter(out), comp);
  else if (n == "min_element")
    static_cast<void>(std::min_element(v.begin(), v.end(), comp));
  else if (n == "minmax_element")
    static_cast<void>(std::minmax_element(v.begin(), v.end(), comp));
#if defined(__cpp_lib_ranges) && \
    !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ < 15)
  else if (n == "ranges::sort")
    std::ranges::sort(v, comp);
  else if (n == "ranges::stable_sort")
    std::ranges::stable_sort(v, comp);
  else if (n == "ranges::nth_element")
    std::ranges::nth_element(v, v.begin() + 100, comp);
  else if (n == "ranges::partial_sort")
    std::ranges::partial_sort(v, v.begin() + 50, comp);
  else if (n == "ranges::lower_bound")
    static_cast<void>(std::ranges::lower_bound(w, w[77], comp));
  else if (n == "ranges::equal_range")
    static_cast<void>(std::ranges::equal_range(w, w[77], comp));
  else if (n == "ranges::merge")
    std::ranges::merge(w, w, std::back_inserter(out), comp);
  else if (n == "ranges::set_union")
    std::ranges::set_union(w, std::vector<T>(w.begin() + 50, w.end()), std::back_inserter(out),
                           comp);
  else if (n == "ranges::min_element")
    static_cast<void>(std::ranges::min_element(v, comp));
  else if (n == "ranges::minmax_element")
    static_cast<void>(std::ranges::minmax_element(v, comp));
#endif
  else
    FAIL() << "no ordering algorithm " << n;
}

template <class T, class Comp>
void run_equality(std::string const& n, std::vector<T>& v, Comp comp) {
  // Sorting first with the default operator< puts equal values next to each other, so unique and
  // adjacent_find have runs to find; this sort does not go through comp and adds none of its
  // calls.
  std::sort(v.begin(), v.end());
  if (n == "unique")
    static_cast<void>(std::unique(v.begin(), v.end(), comp));
  else if (n == "adjacent_find")
    static_cast<void>(std::adjacent_find(v.begin(), v.end(), comp));
#if defined(__cpp_lib_ranges) && \
    !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ < 15)
  else if (n == "ranges::unique")
    static_cast<void>(std::ranges::unique(v, comp));
  else if (n == "ranges::adjacent_find")
    static_cast<void>(std::ranges::adjacent_find(v, comp));
#endif
  else
    FAIL() << "no equality algorithm " << n;
}

template <class T, class Pred>
void run_predicate(std::string const& n, std::vector<T>& v, Pred pred) {
  // The predicate algorithms work on the unsorted input as made.
  if (n == "partition")
    static_cast<void>(std::partition(v.begin(), v.end(), pred));
  else if (n == "stable_partition")
    static_cast<void>(std::stable_partition(v.begin(), v.end(), pred));
  else if (n == "count_if")
    static_cast<void>(std::count_if(v.begin(), v.end(), pred));
  else if (n == "find_if")
    static_cast<void>(std::find_if(v.begin(), v.end(), pred));
#if defined(__cpp_lib_ranges) && \
    !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ < 15)
  else if (n == "ranges::partition")
    static_cast<void>(std::ranges::partition(v, pred));
  else if (n == "ranges::stable_partition")
    static_cast<void>(std::ranges::stable_partition(v, pred));
  else if (n == "ranges::count_if")
    static_cast<void>(std::ranges::count_if(v, pred));
  else if (n == "ranges::find_if")
    static_cast<void>(std::ranges::find_if(v, pred));
#endif
  else
    FAIL() << "no predicate algorithm " << n;
}

// The role is chosen at compile time, so each runner is instantiated only with the callable that
// fits it; a plain if would also instantiate run_order with the one-argument is_odd, which
// std::sort cannot call with two.
template <role R, class T, class F>
void run(algorithm_case const& a, std::vector<T>& v, F f) {
  if constexpr (R == role::order)
    run_order(a.name, v, f);
  else if constexpr (R == role::equality)
    run_equality(a.name, v, f);
  else
    run_predicate(a.name, v, f);
}

// Every name here has a branch in its role's runner, and the ranges entries sit under the same
// condition as those branches, so no listed case reaches FAIL.
std::vector<algorithm_case> const algorithms {
  {"sort", role::order}, {"stable_sort", role::order}, {"nth_element", role::order},
      {"partial_sort", role::order}, {"lower_bound", role::order}, {"equal_range", role::order},
      {"merge", role::order}, {"set_union", role::order}, {"min_element", role::order},
      {"minmax_element", role::order}, {"unique", role::equality},
      {"adjacent_find", role::equality}, {"partition", role::predicate},
      {"stable_partition", role::predicate}, {"count_if", role::predicate},
      {"find_if", role::predicate},
#if defined(__cpp_lib_ranges) && \
    !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ < 15)
      {"ranges::sort", role::order}, {"ranges::stable_sort", role::order},
      {"ranges::nth_element", role::order}, {"ranges::partial_sort", role::order},
      {"ranges::lower_bound", role::order}, {"ranges::equal_range", role::order},
      {"ranges::merge", role::order}, {"ranges::set_union", role::order},
      {"ranges::min_element", role::order}, {"ranges::minmax_element", role::order},
      {"ranges::unique", role::equality}, {"ranges::adjacent_find", role::equality},
      {"ranges::partition", role::predicate}, {"ranges::stable_partition", role::predicate},
      {"ranges::count_if", role::predicate}, {"ranges::find_if", role::predicate},
#endif
};

// Calls, copies and moves of the counted function object against the plain
// tallying one, the same algorithm on the same elements.
template <class T, role R, class F>
void expect_same_as_plain(algorithm_case const& a, F f, int seed) {
  // Both runs start from equal copies of one input, so a difference in counts comes from the
  // callable, not from the data.
  std::vector<T> plain_input = input<T>(seed);
  std::vector<T> counted_input = plain_input;
  typename tallied_call<F>::tally t;
  run<R>(a, plain_input, tallied_call<F>(f, &t));

  using counted = counters::counted_function<F>;
  // The watch is taken right before the counted run, so only that run's calls, copies, moves and
  // destructions show in its changes.
  auto const w = watch<counted>();
  run<R>(a, counted_input, counters::count_calls(f));
  auto const moved = w.changes();
  // changes() leaves out kinds that did not move, so a missing kind reads as 0 here.
  auto const at = [&](operator_type k) { return moved.count(k) ? moved.at(k) : 0; };
  EXPECT_EQ(at(operator_type::call), t.calls) << a.name;
  EXPECT_EQ(at(operator_type::copy_construct), t.copies) << a.name;
  EXPECT_EQ(at(operator_type::move_construct), t.moves) << a.name;
  // The made object, its copies and moves are all destroyed again.
  EXPECT_EQ(at(operator_type::destroy), 1 + t.copies + t.moves) << a.name;
}

template <class T>
void expect_all_same_as_plain() {
  // Each algorithm runs with seeds 1 and 2, with is_odd for predicates, equal for equalities and
  // less for orderings.
  for (auto const& a : algorithms)
    for (int seed : {1, 2}) {
      if (a.kind == role::predicate)
        expect_same_as_plain<T, role::predicate>(a, is_odd, seed);
      else if (a.kind == role::equality)
        expect_same_as_plain<T, role::equality>(a, equal, seed);
      else
        expect_same_as_plain<T, role::order>(a, less, seed);
    }
}

TEST(CountedFunction, CallsCopiesAndMovesEqualAPlainCountingCallableOnPlainInts) {
  expect_all_same_as_plain<int>();
}

// On counted values the generic callables receive the counted values themselves, as the plain
// tallying one does.
TEST(CountedFunction, CallsCopiesAndMovesEqualAPlainCountingCallableOnCountedValues) {
  expect_all_same_as_plain<value>();
}

// A generic comparator gets the counted values, so each of its calls also
// counts the comparison it makes; handed the wrapped values instead, "op<"
// would stay 0 while "op()" still counts.
template <class Comparator>
void expect_each_call_compares_counted_values(char const* what, Comparator comp) {
  // Keeps the first 100 of the 300 inputs; the fill value is not used, since the vector shrinks.
  std::vector<value> v = input<value>(3);
  v.resize(100, value(0));
  using counted = counters::counted_function<Comparator>;
  auto const calls = watch<counted>();
  auto const values = watch<value>();
  std::sort(v.begin(), v.end(), counters::count_calls(comp));
  auto const made = calls.changes().at(operator_type::call);
  // Sorting 100 elements takes at least 99 comparisons, the n - 1 any comparison sort needs to
  // confirm an order.
  EXPECT_GT(made, 99) << what;
  // Each call makes exactly one counted <, so the counted comparisons must equal the calls one for
  // one.
  EXPECT_EQ(values.changes().at(operator_type::less), made) << what;
}

TEST(CountedFunction, AGenericComparatorComparesTheCountedValues) {
  expect_each_call_compares_counted_values("std::less<>", std::less<>{});
  expect_each_call_compares_counted_values("auto parameters", less);
  // Taking the arguments by value copies the counted values, but only the count of < is checked.
  expect_each_call_compares_counted_values("auto parameters, by value",
                                           [](auto a, auto b) { return a < b; });
}

struct person {
  int age;
  std::string name;
};
using counted_person = counters::value_counter<person>;

std::vector<counted_person> people() {
  std::vector<counted_person> v;
  // Since 37 and 90 share no factor, i from 0 to 89 gives each age once and the 200 people repeat
  // ages; for example i = 1 gives 37 and i = 3 gives 111 % 90 = 21.
  for (int i = 0; i < 200; ++i) v.push_back(counted_person(person{(i * 37) % 90, "p"}));
  return v;
}

auto const by_age = [](person const& a, person const& b) { return a.age < b.age; };
// Reads .value directly, so the plain reference sort calls no counted operator on the persons.
auto const by_counted_age = [](counted_person const& a, counted_person const& b) {
  return a.value.age < b.value.age;
};

// The calls a plain counting comparator makes sorting people().
long plain_sort_calls() {
  std::vector<counted_person> u = people();
  typename tallied_call<decltype(by_counted_age)>::tally t;
  std::sort(u.begin(), u.end(), tallied_call<decltype(by_counted_age)>(by_counted_age, &t));
  return t.calls;
}

TEST(CountedFunction, ACallableWrittenForTheWrappedTypeIsHandedTheWrappedValues) {
  std::vector<counted_person> v = people();
  long const plain_calls = plain_sort_calls();
  auto const values = watch<counted_person>();
  // The counted function's type is spelled with decay_t, matching the type count_calls builds its
  // counter from.
  auto const calls = watch<counters::counted_function<std::decay_t<decltype(by_age)>>>();
  std::sort(v.begin(), v.end(), counters::count_calls(by_age));
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), by_counted_age));
  EXPECT_EQ(calls.changes().at(operator_type::call), plain_calls);
  EXPECT_EQ(values.changes().count(operator_type::base), 0u) << "reading for the call is no base";
}

TEST(CountedFunction, MemberPointersAndCallablesWithNoArguments) {
  // A member pointer is callable too; it must read the member from a plain person and from a
  // counted one, counting one call each.
  auto const age = counters::count_calls(&person::age);
  person const p{42, "x"};
  counted_person const cp(p);
  auto const w = watch<counters::counted_function<int person::*>>();
  EXPECT_EQ(age(p), 42);
  EXPECT_EQ(age(cp), 42);
  // Exactly two calls and nothing else: reading the age of the counted person adds no other kind
  // to the counted function's counts.
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::call, 2}}));

  int next = 0;
  auto generate = counters::count_calls([&next] { return next++; });
  std::vector<int> made(5);
  // std::ref hands std::generate this object by reference, so the calls land on the object made
  // here rather than on a copy.
  std::generate(made.begin(), made.end(), std::ref(generate));
  EXPECT_EQ(made, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(CountedFunction, ACallableForTheWrappedTypeReadsButAGenericOneWritesCounted) {
  std::vector<value> v(5, value(1));
  long long sum = 0;
  auto const reads = watch<value>();
  // Callables taking int or int const& are handed the wrapped ints, so reading them counts nothing
  // on value; two passes over five ones give a sum of 10.
  std::for_each(v.begin(), v.end(), counters::count_calls([&sum](int x) { sum += x; }));
  std::for_each(v.begin(), v.end(), counters::count_calls([&sum](int const& x) { sum += x; }));
  EXPECT_EQ(sum, 10);
  EXPECT_TRUE(reads.changes().empty()) << "reading the wrapped values counts nothing";

  // A callable that writes gets the counted values, and the write counts.
  auto const writes = watch<value>();
  // Assigning value(42) to each of the five elements builds a temporary, assigns it and destroys
  // it, hence five of each kind below.
  std::for_each(v.begin(), v.end(), counters::count_calls([](auto& x) {
                  x = std::remove_reference_t<decltype(x)>(42);
                }));
  EXPECT_EQ(v[4].value, 42);
  EXPECT_EQ(writes.changes(), (kind_counts{{operator_type::convert_construct, 5},
                                           {operator_type::assign, 5},
                                           {operator_type::destroy, 5}}));
}

// One call of a role's counted function, and the kind it must count.
struct role_case {
  char const* row;
  // Makes two identical calls per case through the role's counted function.
  std::function<void()> call;
  operator_type kind;
};

// Each role's function is called twice with counted persons; its row, named after the role, must
// hold 2 in the role's kind and 0 in every other slot. Here 1 < 2 is true, ages 1 and 2 differ,
// age 1 is not adult, and projection and hash both give 2.
TEST(CountedFunction, ARoleCountsEachCallAsItsKindInARowOfItsName) {
  namespace role = counters::role;
  person const a{1, "a"}, b{2, "b"};
  counted_person const ca(a), cb(b);
  auto const same_age = [](person const& x, person const& y) { return x.age == y.age; };
  auto const adult = [](person const& x) { return x.age >= 18; };
  auto const hash = [](person const& x) { return static_cast<std::size_t>(x.age); };
  auto const comparison = counters::count_calls<role::comparison>(by_age);
  auto const equality = counters::count_calls<role::equality>(same_age);
  auto const predicate = counters::count_calls<role::predicate>(adult);
  auto const projection = counters::count_calls<role::projection>(&person::age);
  auto const hashing = counters::count_calls<role::hash>(hash);
  std::vector<role_case> const cases{
      {"comparison", [&] { EXPECT_TRUE(comparison(ca, cb)); }, operator_type::less},
      {"equality", [&] { EXPECT_FALSE(equality(ca, cb)); }, operator_type::equal},
      {"predicate", [&] { EXPECT_FALSE(predicate(ca)); }, operator_type::call},
      {"projection", [&] { EXPECT_EQ(projection(cb), 2); }, operator_type::call},
      {"hash", [&] { EXPECT_EQ(hashing(cb), 2u); }, operator_type::call},
  };
  for (auto const& c : cases) {
    // Each case gets its own recorder and reads the last record that recorder made.
    counters::recorder<> r;
    auto const values = watch<counted_person>();
    c.call();
    c.call();
    r.record();
    auto const& record = r.records().back();
    ASSERT_TRUE(record.count(c.row)) << c.row;
    auto const& row = record.at(c.row);
    for (std::size_t k = 0; k < row.size(); ++k)
      EXPECT_EQ(row[k], k == counters::slot(c.kind) ? 2 : 0)
          << c.row << ", kind " << counters::kind_names[k];
    // The callables are written for person, so reading the counted persons counts nothing on
    // counted_person.
    EXPECT_TRUE(values.changes().empty()) << c.row;
  }
}

// Deriving from role::comparison makes the calls count as comparisons, and name gives the row its
// label.
struct by_age_order : counters::role::comparison {
  static constexpr char const* name = "by age";
};

TEST(CountedFunction, AComparatorsCallsShowInTheCompareColumnOfItsOwnRow) {
  std::vector<counted_person> v = people();
  long const plain_calls = plain_sort_calls();

  counters::columns view;
  view.add(counters::column::comparisons).add(counters::column::calls);
  counters::recorder<> r;
  // by_age reads the wrapped persons, so the comparisons show only under "by age" and the row
  // value_counter stays all zeros.
  std::sort(v.begin(), v.end(), counters::count_calls<by_age_order>(by_age));
  r.record();
  std::ostringstream table;
  r.report_table(table, view, "\t");
  std::string const comparisons = std::to_string(plain_calls);
  // Row names are right-aligned to 20 characters: fourteen spaces before "by age" (six letters),
  // as seven spaces precede "value_counter" (thirteen).
  EXPECT_NE(table.str().find("              by age\t" + comparisons + "\t0\t" + comparisons + "\n"),
            std::string::npos)
      << table.str();
  EXPECT_NE(table.str().find("       value_counter\t0\t0\t0\n"), std::string::npos) << table.str();
}

// A name with no role: the row is labelled "by_key" and the calls count as plain calls.
struct by_key {
  static constexpr char const* name = "by_key";
};

TEST(CountedFunction, ItsOwnRowInTheRecordsUnderItsNameIfGiven) {
  counters::recorder<> r;
  std::vector<int> v{3, 1, 2};
  std::sort(v.begin(), v.end(), counters::count_calls<by_key>(std::less<int>()));
  r.record();
  auto const& record = r.records().back();
  ASSERT_TRUE(record.count("by_key"));
  EXPECT_GT(record.at("by_key")[counters::slot(operator_type::call)], 0);
  // The row has a slot for every kind, kind_count in all.
  EXPECT_EQ(record.at("by_key").size(), counters::kind_count) << "a function object moves";
}

// counted_function offers assignment only where the wrapped callable has it; a capturing closure
// has no copy assignment, yet its counted wrapper still moves without throwing.
TEST(CountedFunction, AssignmentCountsOnlyWhereTheCallableHasOne) {
  using assignable = counters::counted_function<std::less<int>>;
  static_assert(std::is_copy_assignable_v<assignable> && std::is_move_assignable_v<assignable>);
  auto lambda = [bias = 0](int a, int b) { return a + bias < b; };
  using closure = counters::counted_function<decltype(lambda)>;
  static_assert(!std::is_copy_assignable_v<closure>, "a capturing closure has no assignment");
  static_assert(std::is_nothrow_move_constructible_v<closure>);

  assignable a(std::less<int>{});
  assignable b(a);
  // The watch is taken after a and b are built, so only the two assignments show: one copy
  // assignment and one move assignment.
  auto const w = watch<assignable>();
  a = b;
  a = std::move(b);
  EXPECT_EQ(w.changes(),
            (kind_counts{{operator_type::assign, 1}, {operator_type::move_assign, 1}}));
}

}  // namespace
