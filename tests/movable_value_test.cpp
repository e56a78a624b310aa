// Catches a movable counted value whose moves count as copies (or not at
// all), that takes the wrong generation on a move, that claims a special
// member its T lacks or a noexcept its T's lacks (or the reverse), or that
// leads a standard algorithm or a growing vector to other copies and moves
// than a plain type with the same operations under the same standard
// library.

#include "count_watch.hpp"

#include <counters/counted_function.hpp>
#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using movable = counters::movable_value_counter<int>;

// int's moves are noexcept, so the counted value's must be too; std::vector relocates a copyable
// element by moves only when its move constructor is noexcept, and by copies otherwise.
static_assert(std::is_nothrow_move_constructible_v<movable> &&
              std::is_nothrow_move_assignable_v<movable>);

// The copy is made before the watch starts and has generation 1. Each move must carry that
// generation across unchanged and count as its own kind, never as a copy.
TEST(MovableValue, MovesCountTheirOwnKindsAndKeepTheGeneration) {
  movable const original(7);
  movable copy(original);
  // The watch starts after original and copy exist, so only what follows shows in changes(). No
  // destroy is expected because copy, moved and target are all still alive when changes() is read.
  auto const w = watch<movable>();
  movable moved(std::move(copy));
  EXPECT_EQ(moved.value, 7);
  EXPECT_EQ(moved.generation, 1) << "a move relocates; it does not copy";
  movable target(0);
  target = std::move(moved);
  EXPECT_EQ(target.generation, 1);
  EXPECT_EQ(w.changes(), (kind_counts{{operator_type::move_construct, 1},
                                      {operator_type::convert_construct, 1},
                                      {operator_type::move_assign, 1}}));
  EXPECT_EQ(w.gen_rise(), 0);
}

// Each push_back of an lvalue copies once; a push_back that finds the vector full also moves every
// existing element to new storage and destroys the old ones.
TEST(MovableValue, AVectorRelocatesByMovesAlone) {
  std::vector<movable> v;
  for (int i = 0; i < 16; ++i) {
    // The test reads capacity instead of assuming a growth factor, which is the standard library's
    // choice. When size equals capacity the append reallocates: at size 4 and capacity 4 that
    // means 4 moves and 4 destroys beside the one copy. An empty vector has size 0 and capacity 0,
    // so its first append relocates nothing.
    std::size_t const relocated = v.size() == v.capacity() ? v.size() : 0;
    movable x(i);
    // The watch is made after x, so x's conversion from int is not counted, and x's destruction
    // falls after changes() at the end of the iteration.
    auto const w = watch<movable>();
    v.push_back(x);
    kind_counts expected{{operator_type::copy_construct, 1}};
    if (relocated > 0) {
      expected[operator_type::move_construct] = static_cast<long long>(relocated);
      expected[operator_type::destroy] = static_cast<long long>(relocated);
    }
    EXPECT_EQ(w.changes(), expected) << "append " << i;
  }
}

// What the plain element below tallies.
struct tally {
  // One field per kind the counted value reports. Less and equal share comparisons because the
  // test checks their sum.
  long long copies = 0, moves = 0, copy_assignments = 0, move_assignments = 0, destructions = 0,
            comparisons = 0;
};

// A plain element with the same operations, tallying its own.
struct tallied {
  // One tally is shared by every tallied object; the test resets it before each algorithm so
  // earlier runs do not leak in.
  static inline tally t;

  explicit tallied(int v) : value(v) {}
  tallied(tallied const& s) : value(s.value) { ++t.copies; }
  // The noexcept matches the counted value's move, so algorithms and vectors take the same path
  // for both types.
  tallied(tallied&& s) noexcept : value(s.value) { ++t.moves; }
  tallied& operator=(tallied const& s) {
    ++t.copy_assignments;
    value = s.value;
    return *this;
  }
  tallied& operator=(tallied&& s) noexcept {
    ++t.move_assignments;
    value = s.value;
    return *this;
  }
  ~tallied() { ++t.destructions; }
  // Both operators count into the same field, matched against the counted less plus equal.
  friend bool operator<(tallied const& a, tallied const& b) {
    ++t.comparisons;
    return a.value < b.value;
  }
  friend bool operator==(tallied const& a, tallied const& b) {
    ++t.comparisons;
    return a.value == b.value;
  }

  int value;
};

// Both element types get the same 500 values from the same seed, so the two runs see identical
// inputs. Values fall in 0 to 63, so duplicates are plentiful, which gives unique, stable_sort and
// inplace_merge equal elements to deal with.
template <class T>
std::vector<T> input() {
  std::vector<T> v;
  // Reserving first keeps the vector from relocating while it fills, so only constructions from
  // int happen here.
  v.reserve(500);
  unsigned x = 7;
  for (int i = 0; i < 500; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform with a
    // 32-bit unsigned.
    x = x * 1103515245u + 12345u;
    v.emplace_back(static_cast<int>((x >> 16) % 64));
  }
  return v;
}

template <class T>
void run(std::string const& name, std::vector<T>& v) {
  // Dispatches one algorithm by name; an unknown name records a failure.
  if (name == "sort")
    std::sort(v.begin(), v.end());
  else if (name == "stable_sort")
    std::stable_sort(v.begin(), v.end());
  else if (name == "rotate")
    std::rotate(v.begin(), v.begin() + 123, v.end());
  else if (name == "reverse")
    std::reverse(v.begin(), v.end());
  else if (name == "unique") {
    // std::unique only drops adjacent duplicates, so the range is sorted first to make every
    // duplicate adjacent.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  } else if (name == "remove_if")
    v.erase(std::remove_if(v.begin(), v.end(), [](T const& e) { return e.value % 3 == 0; }),
            v.end());
  else if (name == "inplace_merge") {
    // inplace_merge needs two sorted runs, here [0, 200) and [200, 500).
    std::sort(v.begin(), v.begin() + 200);
    std::sort(v.begin() + 200, v.end());
    std::inplace_merge(v.begin(), v.begin() + 200, v.end());
  } else
    FAIL() << "no such algorithm " << name;
}

// For each algorithm the plain type is run and tallied, then the counted type is run under a
// watch. Every kind must match, and so must the resulting values, position by position.
TEST(MovableValue, AlgorithmsCopyAndMoveAsAPlainTypeWithTheSameOperations) {
  for (std::string const name :
       {"sort", "stable_sort", "rotate", "reverse", "unique", "remove_if", "inplace_merge"}) {
    auto plain = input<tallied>();
    // The reset comes after input() so that building the input does not enter the tally.
    tallied::t = tally();
    run(name, plain);
    auto const t = tallied::t;

    auto counted = input<movable>();
    auto const w = watch<movable>();
    run(name, counted);
    auto const c = w.changes();
    // A kind that never changed is absent from c, and c.at would throw on it, so it reads as 0.
    auto const at = [&](operator_type k) { return c.count(k) ? c.at(k) : 0; };
    EXPECT_EQ(at(operator_type::copy_construct), t.copies) << name;
    EXPECT_EQ(at(operator_type::move_construct), t.moves) << name;
    // assign is the counted kind for copy assignment.
    EXPECT_EQ(at(operator_type::assign), t.copy_assignments) << name;
    EXPECT_EQ(at(operator_type::move_assign), t.move_assignments) << name;
    EXPECT_EQ(at(operator_type::destroy), t.destructions) << name;
    EXPECT_EQ(at(operator_type::less) + at(operator_type::equal), t.comparisons) << name;
    // ASSERT_EQ stops the whole test at the first mismatch, skipping the algorithms still to run.
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(counted[i].value, plain[i].value) << name << " at " << i;
  }
}

// Element types whose special members differ: the counted value must offer
// each exactly where T does, noexcept exactly where T's is.
struct throwing_move {
  throwing_move() = default;
  throwing_move(throwing_move const&) = default;
  // Copyable but with moves that may throw, so the counted wrapper must not claim noexcept moves
  // for it.
  throwing_move(throwing_move&&) noexcept(false) {}
  throwing_move& operator=(throwing_move const&) = default;
  throwing_move& operator=(throwing_move&&) noexcept(false) { return *this; }
};
struct no_default {
  // No default constructor, so the wrapper must not offer one either.
  explicit no_default(int) {}
};

// The special members of X, and its constructions from a T, in one row.
constexpr std::array<char const*, 14> trait_names{
    "default",     "nothrow default",     "copy",          "nothrow copy",
    "move",        "nothrow move",        "copy assign",   "nothrow copy assign",
    "move assign", "nothrow move assign", "from T const&", "nothrow from T const&",
    "from T&&",    "nothrow from T&&"};

// Fourteen flags in the order of trait_names. The last four ask whether X can be made from a T
// lvalue and from a T rvalue.
template <class X, class T>
std::array<bool, 14> traits_of() {
  return {std::is_default_constructible_v<X>,   std::is_nothrow_default_constructible_v<X>,
          std::is_copy_constructible_v<X>,      std::is_nothrow_copy_constructible_v<X>,
          std::is_move_constructible_v<X>,      std::is_nothrow_move_constructible_v<X>,
          std::is_copy_assignable_v<X>,         std::is_nothrow_copy_assignable_v<X>,
          std::is_move_assignable_v<X>,         std::is_nothrow_move_assignable_v<X>,
          std::is_constructible_v<X, T const&>, std::is_nothrow_constructible_v<X, T const&>,
          std::is_constructible_v<X, T&&>,      std::is_nothrow_constructible_v<X, T&&>};
}

// What a counted function object wraps: a callable whose special members are
// T's.
template <class T>
struct callable_holding {
  // Holding a T gives the callable T's special members and noexcept-ness.
  T held;
  bool operator()() const { return true; }
};

template <class T>
void expect_traits_of_t(char const* type) {
  // Compares T with itself: T from T const& is T's copy constructor, which is what the wrapper's
  // construction from T const& must match. For std::unique_ptr<int> both are false.
  auto const expected = traits_of<T, T>();
  auto const counted = traits_of<counters::movable_value_counter<T>, T>();
  using F = callable_holding<T>;
  auto const function_expected = traits_of<F, F>();
  // The counted function object is held to the same rule, against the callable it wraps.
  auto const function = traits_of<counters::counted_function<F>, F>();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(counted[i], expected[i])
        << "movable_value_counter<" << type << ">: " << trait_names[i];
    EXPECT_EQ(function[i], function_expected[i])
        << "counted_function over a callable holding " << type << ": " << trait_names[i];
  }
}

TEST(SpecialMembers, ExistAndAreNoexceptExactlyAsTheWrappedTypes) {
  expect_traits_of_t<int>("int");
  expect_traits_of_t<std::string>("std::string");
  expect_traits_of_t<std::unique_ptr<int>>("std::unique_ptr<int>");
  expect_traits_of_t<throwing_move>("throwing_move");
  expect_traits_of_t<no_default>("no_default");
}

// A plain element that tallies its own copies and moves; whether its move
// may throw and whether it copies at all are what a growing vector chooses
// its path by.
struct not_copyable {
  // Parameter type of probe's constructor when Copyable is false. probe then has no copy
  // constructor, because its user-declared move constructor deletes the implicit one.
  not_copyable() = delete;
};

template <bool NothrowMove, bool Copyable>
struct probe {
  struct tally {
    long long copies = 0, moves = 0;
  };
  // One tally per probe specialisation, reset by grow().
  static inline tally t;

  explicit probe(int v) : value(v) {}
  // The copy constructor where Copyable, else a constructor nothing calls.
  probe(std::conditional_t<Copyable, probe, not_copyable> const& s) : value(s.value) { ++t.copies; }
  // noexcept(NothrowMove), together with Copyable, picks the vector's relocation path: moves when
  // the move is noexcept or no copy exists, copies otherwise.
  probe(probe&& s) noexcept(NothrowMove) : value(s.value) { ++t.moves; }
  // Assignment is not tallied; only constructions are compared.
  probe& operator=(probe&& s) noexcept(NothrowMove) {
    value = s.value;
    return *this;
  }
  int value;
};

// Appends 100 elements, each made beforehand and handed over as an rvalue;
// returns the probe's copies and moves and the values in order.
template <class Element, class Probe>
std::pair<typename Probe::tally, std::vector<int>> grow() {
  std::vector<Element> v;
  // Cleared here so each run's tally covers only its own appends.
  Probe::t = {};
  for (int i = 0; i < 100; ++i) {
    // For the plain probe the prvalue initialises e directly with no move. For the counted value,
    // building from the probe rvalue moves the probe once.
    Element e(Probe{i});
    v.push_back(std::move(e));
  }
  std::vector<int> values;
  for (auto const& e : v) {
    // The plain probe holds its int directly; the counted value wraps the probe in its value
    // member.
    if constexpr (std::is_same_v<Element, Probe>)
      values.push_back(e.value);
    else
      values.push_back(e.value.value);
  }
  return {Probe::t, values};
}

template <bool NothrowMove, bool Copyable>
void expect_growth_as_plain(char const* what) {
  using plain = probe<NothrowMove, Copyable>;
  using counted = counters::movable_value_counter<plain>;
  // The plain run comes first and outside the watch, so its work is not seen by the counted tally.
  auto const [plain_tally, plain_values] = grow<plain, plain>();
  auto const w = watch<counted>();
  auto const [counted_tally, counted_values] = grow<counted, plain>();
  auto const c = w.changes();
  auto const at = [&](operator_type k) { return c.count(k) ? c.at(k) : 0; };
  // The counted run also makes each element from a plain one: one more move
  // each, and nothing else.
  EXPECT_EQ(counted_tally.copies, plain_tally.copies) << what;
  // Each element moves once in push_back, plus whatever relocation moves happen. With 100 appends
  // the counted run adds exactly 100 probe moves for the construction from Probe{i}.
  EXPECT_EQ(counted_tally.moves, plain_tally.moves + 100) << what;
  // The counted value's own copy and move kinds must equal the plain probe's tallies, meaning its
  // appends and relocations copy and move exactly where the plain type's do.
  EXPECT_EQ(at(operator_type::copy_construct), plain_tally.copies) << what;
  EXPECT_EQ(at(operator_type::move_construct), plain_tally.moves) << what;
  EXPECT_EQ(counted_values, plain_values) << what;
}

TEST(SpecialMembers, AVectorGrowsAsForTheWrappedType) {
  // All four combinations of a noexcept move and copyability.
  expect_growth_as_plain<true, true>("copyable, nothrow move: relocates by moves");
  expect_growth_as_plain<false, true>("copyable, throwing move: relocates by copies");
  expect_growth_as_plain<true, false>("move-only");
  expect_growth_as_plain<false, false>("move-only, throwing move");
}

// A move-only T must still be made from an rvalue, appended and sorted. The descending comparator
// leaves 19 first and 0 last.
TEST(SpecialMembers, MoveOnlyValuesAreMadeFromAnRvalueAndMoved) {
  using counted = counters::movable_value_counter<std::unique_ptr<int>>;
  std::vector<counted> v;
  for (int i = 0; i < 20; ++i) v.push_back(counted(std::make_unique<int>(i)));
  std::sort(v.begin(), v.end(),
            [](counted const& a, counted const& b) { return *a.value > *b.value; });
  for (int i = 0; i < 20; ++i) EXPECT_EQ(*v[static_cast<std::size_t>(i)].value, 19 - i);
}

struct key {
  // The name that becomes this type's row in a recorder's records.
  static constexpr char const* name = "key";
};
struct payload {
  static constexpr char const* name = "payload";
};

// value_counter rows hold only the basic kinds, while movable_value_counter rows hold every kind,
// as the two size checks show.
TEST(NamedRows, TwoElementTypesReportAsTwoRows) {
  using counted_key = counters::value_counter<int, long long, key>;
  using counted_payload = counters::movable_value_counter<std::string, long long, payload>;
  counters::recorder<> r;
  // The two convert constructions are counted_key(2) and counted_key(1). The initializer list then
  // copies them, which counts as copies, not conversions.
  std::vector<counted_key> keys{counted_key(2), counted_key(1)};
  std::vector<counted_payload> payloads;
  payloads.emplace_back(std::string("b"));
  payloads.emplace_back(std::string("a"));
  std::sort(keys.begin(), keys.end());
  std::sort(payloads.begin(), payloads.end());
  r.record();
  // A record maps a row name to its counts, indexed by slot(kind).
  auto const& record = r.records().back();
  ASSERT_TRUE(record.count("key") && record.count("payload"));
  EXPECT_EQ(record.at("key").size(), counters::basic_kind_count);
  EXPECT_EQ(record.at("payload").size(), counters::kind_count);
  // Sorting the two strings, and possibly the second emplace_back's reallocation, moves payloads,
  // so the move count must be above 0.
  EXPECT_GT(record.at("payload")[counters::slot(operator_type::move_construct)], 0);
  EXPECT_EQ(record.at("key")[counters::slot(operator_type::convert_construct)], 2);
}

#if defined(__cpp_nontype_template_args) && __cpp_nontype_template_args >= 201911L
// A string literal as a template argument needs class-type non-type template parameters, hence the
// feature test around this test.
TEST(NamedRows, ANameWrittenInPlace) {
  using counted = counters::value_counter<int, long long, counters::named<"in place">>;
  counters::recorder<> r;
  counted const a(1);
  r.record();
  EXPECT_EQ(r.records().back().at("in place")[counters::slot(operator_type::convert_construct)], 1);
}
#endif

TEST(Defaults, CountsAre64BitUnlessAskedOtherwise) {
  // With no count type given, the recorder counts in long long.
  static_assert(std::is_same_v<counters::recorder<>::count_type, long long>);
  counters::recorder<> r;
  counters::value_counter<int> const v(1);
  r.record();
  // With no name tag, the row is called value_counter.
  EXPECT_EQ(
      r.records().back().at("value_counter")[counters::slot(operator_type::convert_construct)], 1);
}

}  // namespace
