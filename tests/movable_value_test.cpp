// Catches a movable counted value whose moves count as copies (or not at
// all), that takes the wrong generation on a move, or that leads a standard
// algorithm to other copies and moves than a plain type with the same
// operations under the same standard library.

#include "count_watch.hpp"

#include <counters/recorder.hpp>
#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using movable = counters::movable_value_counter<int>;

static_assert(std::is_nothrow_move_constructible_v<movable> && std::is_nothrow_move_assignable_v<movable>);
static_assert(!std::is_nothrow_move_constructible_v<counters::value_counter<int>>,
              "the plain counted value still relocates by copies");

TEST(MovableValue, MovesCountTheirOwnKindsAndKeepTheGeneration) {
  movable const original(7);
  movable copy(original);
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

TEST(MovableValue, AVectorRelocatesByMovesAlone) {
  std::vector<movable> v;
  for (int i = 0; i < 16; ++i) {
    std::size_t const relocated = v.size() == v.capacity() ? v.size() : 0;
    movable x(i);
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
  long long copies = 0, moves = 0, copy_assignments = 0, move_assignments = 0, destructions = 0,
            comparisons = 0;
};

// A plain element with the same operations, tallying its own.
struct tallied {
  static inline tally t;

  explicit tallied(int v) : value(v) {}
  tallied(tallied const& s) : value(s.value) { ++t.copies; }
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

template <class T>
std::vector<T> input() {
  std::vector<T> v;
  v.reserve(500);
  unsigned x = 7;
  for (int i = 0; i < 500; ++i) {
    x = x * 1103515245u + 12345u;
    v.emplace_back(static_cast<int>((x >> 16) % 64));
  }
  return v;
}

template <class T>
void run(std::string const& name, std::vector<T>& v) {
  if (name == "sort") std::sort(v.begin(), v.end());
  else if (name == "stable_sort") std::stable_sort(v.begin(), v.end());
  else if (name == "rotate") std::rotate(v.begin(), v.begin() + 123, v.end());
  else if (name == "reverse") std::reverse(v.begin(), v.end());
  else if (name == "unique") {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  } else if (name == "remove_if")
    v.erase(std::remove_if(v.begin(), v.end(), [](T const& e) { return e.value % 3 == 0; }), v.end());
  else if (name == "inplace_merge") {
    std::sort(v.begin(), v.begin() + 200);
    std::sort(v.begin() + 200, v.end());
    std::inplace_merge(v.begin(), v.begin() + 200, v.end());
  } else FAIL() << "no such algorithm " << name;
}

TEST(MovableValue, AlgorithmsCopyAndMoveAsAPlainTypeWithTheSameOperations) {
  for (std::string const name :
       {"sort", "stable_sort", "rotate", "reverse", "unique", "remove_if", "inplace_merge"}) {
    auto plain = input<tallied>();
    tallied::t = tally();
    run(name, plain);
    auto const t = tallied::t;

    auto counted = input<movable>();
    auto const w = watch<movable>();
    run(name, counted);
    auto const c = w.changes();
    auto const at = [&](operator_type k) { return c.count(k) ? c.at(k) : 0; };
    EXPECT_EQ(at(operator_type::copy_construct), t.copies) << name;
    EXPECT_EQ(at(operator_type::move_construct), t.moves) << name;
    EXPECT_EQ(at(operator_type::assign), t.copy_assignments) << name;
    EXPECT_EQ(at(operator_type::move_assign), t.move_assignments) << name;
    EXPECT_EQ(at(operator_type::destroy), t.destructions) << name;
    EXPECT_EQ(at(operator_type::less) + at(operator_type::equal), t.comparisons) << name;
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(counted[i].value, plain[i].value) << name << " at " << i;
  }
}

struct key {
  static constexpr char const* name = "key";
};
struct payload {
  static constexpr char const* name = "payload";
};

TEST(NamedRows, TwoElementTypesReportAsTwoRows) {
  using counted_key = counters::value_counter<int, long long, key>;
  using counted_payload = counters::movable_value_counter<std::string, long long, payload>;
  counters::recorder<> r;
  std::vector<counted_key> keys{counted_key(2), counted_key(1)};
  std::vector<counted_payload> payloads;
  payloads.emplace_back(std::string("b"));
  payloads.emplace_back(std::string("a"));
  std::sort(keys.begin(), keys.end());
  std::sort(payloads.begin(), payloads.end());
  r.record();
  auto const& record = r.records().back();
  ASSERT_TRUE(record.count("key") && record.count("payload"));
  EXPECT_EQ(record.at("key").size(), counters::basic_kind_count);
  EXPECT_EQ(record.at("payload").size(), counters::kind_count);
  EXPECT_GT(record.at("payload")[counters::slot(operator_type::move_construct)], 0);
  EXPECT_EQ(record.at("key")[counters::slot(operator_type::convert_construct)], 2);
}

#if defined(__cpp_nontype_template_args) && __cpp_nontype_template_args >= 201911L
TEST(NamedRows, ANameWrittenInPlace) {
  using counted = counters::value_counter<int, long long, counters::named<"in place">>;
  counters::recorder<> r;
  counted const a(1);
  r.record();
  EXPECT_EQ(r.records().back().at("in place")[counters::slot(operator_type::convert_construct)], 1);
}
#endif

TEST(Defaults, CountsAre64BitUnlessAskedOtherwise) {
  static_assert(std::is_same_v<counters::recorder<>::count_type, long long>);
  counters::recorder<> r;
  counters::value_counter<int> const v(1);
  r.record();
  EXPECT_EQ(r.records().back().at("value_counter")[counters::slot(operator_type::convert_construct)], 1);
}

}  // namespace
