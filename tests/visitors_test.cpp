// Catches visitors that drop, duplicate or misplace columns, merge groups in
// the wrong order, or accept a kind or row they cannot handle.

#include "refusals.hpp"

#include <counters/columns.hpp>
#include <counters/operator_type.hpp>
#include <counters/recorder.hpp>
#include <counters/visitors.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using counters::basic_kind_count;
using counters::operator_type;
using group_visitor = counters::group_recorder_visitor<counters::default_recorder_visitor>;

// Any int is cast without a check, so the refusal tests can build kinds such as -1, 43 and 50 that
// lie outside the enumeration's range.
operator_type kind(int k) { return static_cast<operator_type>(k); }

// Rows of the 41 kinds of a type without moves, unless asked for more.
std::vector<std::string> name_row(std::size_t width = basic_kind_count) {
  // Takes the first width entries of kind_names. kind_names holds all kind_count names, so a width
  // of kind_count also yields the two move kinds at the end.
  auto const& names = counters::kind_names;
  return {std::begin(names), std::begin(names) + static_cast<std::ptrdiff_t>(width)};
}

// Element k holds 100 + k, so every sum names its members.
std::vector<int> value_row(std::size_t width = basic_kind_count) {
  std::vector<int> row(width);
  // Element k becomes 100 + k. For example, a group of kinds 1 and 3 sums to 101 + 103 = 204, and
  // that number shows which members were added.
  std::iota(row.begin(), row.end(), 100);
  return row;
}

// Takes the row by value, so the caller's row is never changed. Only the prefix up to the end that
// transmute returns is copied out, which drops any leftovers past that end.
template <class Row, class Visitor>
Row kept(Visitor const& visitor, Row row) {
  // transmute rewrites the columns in place and returns the new end of the kept part.
  auto const end = visitor.transmute(row.begin(), row.end());
  return Row(row.begin(), end);
}

void hide(group_visitor& visitor, std::vector<operator_type> const& kinds) {
  // Hiding is show with false; the same call with true brings kinds back.
  visitor.show(kinds.begin(), kinds.end(), false);
}

TEST(FilterVisitor, FreshVisitorKeepsTheWholeRowUntouched) {
  group_visitor const visitor;
  auto row = value_row();
  // With nothing hidden or grouped, transmute must return the original end and leave every element
  // as it was.
  EXPECT_EQ(visitor.transmute(row.begin(), row.end()), row.end());
  EXPECT_EQ(row, value_row());
}

TEST(FilterVisitor, AllHiddenKeepsNothing) {
  group_visitor visitor;
  std::vector<operator_type> all;
  // Covers kinds 0 to 40, every kind of a row without moves, so the kept range is empty and
  // transmute returns begin.
  for (int k = 0; k < 41; ++k) all.push_back(kind(k));
  hide(visitor, all);
  auto row = value_row();
  EXPECT_EQ(visitor.transmute(row.begin(), row.end()), row.begin());
}

TEST(FilterVisitor, HidingKindZeroShiftsTheRestForward) {
  group_visitor visitor;
  hide(visitor, {kind(0)});
  auto row = value_row();
  auto const end = visitor.transmute(row.begin(), row.end());
  // Kept columns are packed toward the front in their original order: the 40 kinds after kind 0
  // move up one slot.
  EXPECT_EQ(end - row.begin(), 40);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(row[static_cast<std::size_t>(k)], 101 + k);
  // Nothing past the new end is cleared, so slot 40 still holds its old value, 140.
  EXPECT_EQ(row[40], 140);  // the leftover stays as it was
}

TEST(FilterVisitor, ShowingAgainBringsAKindBack) {
  group_visitor visitor;
  hide(visitor, {kind(3), kind(7)});
  operator_type const again[] = {kind(7)};
  // Showing kind 7 again undoes only that kind; kind 3 stays hidden. That leaves 41 - 1 = 40 kept
  // columns.
  visitor.show(std::begin(again), std::end(again), true);
  EXPECT_TRUE(visitor.is_shown(kind(7)));
  EXPECT_FALSE(visitor.is_shown(kind(3)));
  EXPECT_EQ(kept(visitor, value_row()).size(), 40u);
}

// The three-column configuration of the distribute program.
group_visitor three_columns() {
  group_visitor visitor;
  // Every kind 0 to 40 ends up either in one of the three groups or hidden, so exactly three
  // columns remain.
  visitor.add_group("Compare", {kind(8), kind(9)});
  visitor.add_group("Assign", {kind(0), kind(1), kind(2), kind(6)});
  std::vector<operator_type> other{kind(7)};
  for (int k = 10; k < 41; ++k) other.push_back(kind(k));
  visitor.add_group("Other", other);
  // Kinds 3, 4 and 5 are in no group and are hidden, so they add to no column.
  hide(visitor, {kind(3), kind(4), kind(5)});
  return visitor;
}

TEST(GroupVisitor, ThreeColumnsOfTheExperiment) {
  auto const visitor = three_columns();
  // Groups come out in the order of their leading member's slot, not the order they were added:
  // Assign leads at 0, Other at 7 and Compare at 8.
  EXPECT_EQ(kept(visitor, name_row()), (std::vector<std::string>{"Assign", "Other", "Compare"}));
  int other = 107;
  // The Other sum is kind 7's 107 plus 100 + k for each k from 10 to 40.
  for (int k = 10; k < 41; ++k) other += 100 + k;
  EXPECT_EQ(kept(visitor, value_row()),
            (std::vector<int>{100 + 101 + 102 + 106, other, 108 + 109}));
}

// A fresh visitor is built for each case. Groups are named G0, G1 and so on by index, and each
// group's column takes the slot of its leading member.
struct group_case {
  char const* what;
  std::vector<std::vector<int>> groups;  // each group's members, leading member first
  std::vector<int> hidden_after;         // hidden after the groups were added
  std::vector<int> shown_after;          // shown again after that
  std::vector<std::string> names;        // expected kept names
  std::vector<int> values;               // expected kept values
};

// Expected kept names and values for a few kinds, the rest all shown as is.
std::vector<std::string> names_with(std::vector<std::pair<int, std::string>> const& renamed,
                                    std::vector<int> const& dropped) {
  // A group's name replaces its leading member's name. Dropped slots are left out entirely, and
  // only the 41 slots of a row without moves are considered.
  auto row = name_row();
  for (auto const& [k, name] : renamed) row[static_cast<std::size_t>(k)] = name;
  std::vector<std::string> out;
  for (int k = 0; k < 41; ++k)
    if (std::find(dropped.begin(), dropped.end(), k) == dropped.end())
      out.push_back(row[static_cast<std::size_t>(k)]);
  return out;
}
std::vector<int> values_with(std::vector<std::pair<int, int>> const& changed,
                             std::vector<int> const& dropped) {
  // Same layout as names_with, but for the value row: changed slots get the expected sums, and
  // dropped slots are removed.
  auto row = value_row();
  for (auto const& [k, v] : changed) row[static_cast<std::size_t>(k)] = v;
  std::vector<int> out;
  for (int k = 0; k < 41; ++k)
    if (std::find(dropped.begin(), dropped.end(), k) == dropped.end())
      out.push_back(row[static_cast<std::size_t>(k)]);
  return out;
}

TEST(GroupVisitor, Cases) {
  // In the second case, kind 3 belongs to both groups, so it is added into both leads (101 + 103
  // and 102 + 103) and loses its own column. In the third case, G1 (lead 0) takes in kind 1's
  // column after G0 has already added 102 into it, giving 100 + 101 + 102.
  std::vector<group_case> const cases{
      {"single member renames only", {{12}}, {}, {}, names_with({{12, "G0"}}, {}), value_row()},
      {"kind in two groups adds into both leads",
       {{1, 3}, {2, 3}},
       {},
       {},
       names_with({{1, "G0"}, {2, "G1"}}, {3}),
       values_with({{1, 101 + 103}, {2, 102 + 103}}, {3})},
      {"later group takes in an earlier group's sum",
       {{1, 2}, {0, 1}},
       {},
       {},
       names_with({{1, "G0"}, {0, "G1"}}, {1, 2}),
       values_with({{0, 100 + 101 + 102}}, {1, 2})},
      {"hidden leading member drops the group",
       {{1, 2}},
       {1},
       {},
       names_with({}, {1, 2}),
       values_with({}, {1, 2})},
      {"member shown again keeps its own count",
       {{1, 2}},
       {},
       {2},
       names_with({{1, "G0"}}, {}),
       values_with({{1, 101 + 102}}, {})},
  };
  for (auto const& c : cases) {
    group_visitor visitor;
    // Groups are added in the listed order, because a later group can take in an earlier group's
    // sum.
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      std::vector<operator_type> members;
      for (int k : c.groups[i]) members.push_back(kind(k));
      // Appended rather than "G" + ...: g++ 12 at -O3 takes the prepending
      // insert for an overlapping copy (-Wrestrict).
      std::string name("G");
      name += std::to_string(i);
      visitor.add_group(name, members);
    }
    // Hiding and showing happen after every group is added. This checks that changes to visibility
    // still apply to kinds that already belong to groups.
    for (int k : c.hidden_after) hide(visitor, {kind(k)});
    std::vector<operator_type> shown;
    for (int k : c.shown_after) shown.push_back(kind(k));
    // An empty range is passed when a case shows nothing again; this must change nothing.
    visitor.show(shown.begin(), shown.end(), true);
    EXPECT_EQ(kept(visitor, name_row()), c.names) << c.what;
    EXPECT_EQ(kept(visitor, value_row()), c.values) << c.what;
  }
}

TEST(GroupVisitor, HiddenLeadStaysHiddenWhenItLeadsAGroup) {
  group_visitor visitor;
  // The kind is hidden before the group exists. The group it then leads stays hidden, and so does
  // its other member, kind 5, so two columns go and none is named G.
  hide(visitor, {kind(4)});
  visitor.add_group("G", {kind(4), kind(5)});
  EXPECT_FALSE(visitor.is_shown(kind(4)));
  EXPECT_FALSE(visitor.is_shown(kind(5)));
  auto row = name_row();
  auto const end = visitor.transmute(row.begin(), row.end());
  EXPECT_EQ(end - row.begin(), 39);
  EXPECT_EQ(std::count(row.begin(), end, "G"), 0);
}

TEST(GroupVisitor, RejectsMistakesAndStaysUnchanged) {
  group_visitor visitor;
  visitor.add_group("Compare", {kind(8), kind(9)});
  // Kind 2 comes before the out-of-range 43. After the throw, kind 2 must still be shown, so show
  // checks every kind before it changes any.
  operator_type const outside[] = {kind(2), kind(43)};
  operator_type const negative[] = {kind(-1)};
  EXPECT_THROW(visitor.show(std::begin(outside), std::end(outside), false), std::out_of_range);
  EXPECT_THROW(visitor.show(std::begin(negative), std::end(negative), false), std::out_of_range);
  EXPECT_THROW(visitor.add_group("Bad", {kind(1), kind(43)}), std::out_of_range);
  EXPECT_THROW(visitor.add_group("Empty", {}), std::invalid_argument);
  // A repeat is refused whether it comes first in the list or later.
  EXPECT_THROW(visitor.add_group("Twice", {kind(1), kind(1), kind(2)}), std::invalid_argument);
  EXPECT_THROW(visitor.add_group("Twice", {kind(1), kind(2), kind(2)}), std::invalid_argument);
  EXPECT_TRUE(visitor.is_shown(kind(1)));
  EXPECT_TRUE(visitor.is_shown(kind(2)));
  // After all the refused calls, only the group added before them remains.
  EXPECT_EQ(visitor.group_names(), std::vector<std::string>{"Compare"});
  EXPECT_EQ(visitor.groups().size(), 1u);

  std::vector<int> short_row(40);
  std::vector<std::string> long_names(42);
  // Only rows of 41 or of all kind_count columns are accepted. A row of 40 or 42 is refused and
  // left as it was.
  EXPECT_THROW(visitor.transmute(short_row.begin(), short_row.end()), std::invalid_argument);
  EXPECT_THROW(visitor.transmute(long_names.begin(), long_names.end()), std::invalid_argument);
  EXPECT_EQ(short_row, std::vector<int>(40));
  counters::default_recorder_visitor const plain;
  // The plain visitor with no groups checks the width too.
  EXPECT_THROW(plain.transmute(short_row.begin(), short_row.end()), std::invalid_argument);
}

TEST(GroupVisitor, ErrorMessagesNameTheMistake) {
  group_visitor visitor;
  try {
    visitor.add_group("Empty", {});
    FAIL() << "no exception";
  } catch (std::invalid_argument const& e) {
    // The message names the group, and for a repeat it gives the kind's name rather than its
    // number: kind 8 is "op<".
    EXPECT_STREQ(e.what(), "add_group: the group \"Empty\" has no members");
  }
  try {
    visitor.add_group("Bad", {kind(50)});
    FAIL() << "no exception";
  } catch (std::out_of_range const& e) {
    EXPECT_STREQ(e.what(), "add_group: kind 50 is outside 0 to 42");
  }
  try {
    visitor.add_group("Compare", {kind(8), kind(8), kind(9)});
    FAIL() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "add_group: the group \"Compare\" lists the kind \"op<\" twice");
  }
}

// A kind read from a stream, as a single-pass range yields it.
struct streamed_kind {
  // Starts as the zero value of operator_type. A failed read leaves it unchanged.
  operator_type kind{};
  // This implicit conversion lets show accept a range whose elements are streamed_kind.
  operator operator_type() const { return kind; }  // NOLINT: the range's elements convert
  friend std::istream& operator>>(std::istream& in, streamed_kind& k) {
    int slot = 0;
    // Any int that reads is cast without a check, so 99 reaches show and can be refused there.
    if (in >> slot) k.kind = static_cast<operator_type>(slot);
    return in;
  }
};

TEST(FilterVisitor, ShowReadsItsRangeOnceSoSinglePassRangesServe) {
  // Kinds 3, 4 and 5 read from a stream: a second pass would find nothing.
  std::istringstream text("3 4 5");
  std::istream_iterator<streamed_kind> first(text), last;
  group_visitor visitor;
  // An istream_iterator range can be walked only once. If show walked it twice, the second pass
  // would see no kinds.
  visitor.show(first, last, false);
  for (int k : {3, 4, 5}) EXPECT_FALSE(visitor.is_shown(kind(k))) << k;
  EXPECT_TRUE(visitor.is_shown(kind(6)));

  std::istringstream bad("3 99");
  std::istream_iterator<streamed_kind> bad_first(bad);
  group_visitor unchanged;
  // 3 is read before 99 fails. Kind 3 staying shown means show reads the range once and still
  // applies nothing until every kind has passed.
  EXPECT_THROW(unchanged.show(bad_first, last, false), std::out_of_range);
  EXPECT_TRUE(unchanged.is_shown(kind(3)));
}

TEST(GroupVisitor, RowsWithTheMoveKindsKeepThemAsColumnsOfTheirOwn) {
  group_visitor visitor;
  // Kind 41 is one of the move kinds, past the 41 slots of a basic row.
  visitor.add_group("Copies", {kind(1), kind(41)});  // "x(y)" and "x(&&)"
  auto names = name_row(counters::kind_count);
  auto values = value_row(counters::kind_count);
  auto const kept_names = kept(visitor, names);
  // The 43 columns minus the absorbed kind 41 leave 42. Kind 42, op=(&&), keeps its own column at
  // the end.
  EXPECT_EQ(kept_names.size(), 42u);
  EXPECT_EQ(kept_names[1], "Copies");
  EXPECT_EQ(kept_names.back(), "op=(&&)");
  EXPECT_EQ(kept(visitor, values)[1], 101 + 141);
  // A row without the move kinds: the group adds only what the row has.
  EXPECT_EQ(kept(visitor, value_row())[1], 101);
  EXPECT_EQ(kept(visitor, value_row()).size(), 41u);
}

// A caller's own count type: anything with +=.
struct tally {
  long n = 0;
  // This is the only operation transmute needs from a count type to add a group.
  tally& operator+=(tally const& other) {
    n += other.n;
    return *this;
  }
};

TEST(GroupVisitor, SumsAnyCountTypeWithPlusAssign) {
  group_visitor visitor;
  visitor.add_group("Compare", {kind(8), kind(9)});
  std::vector<tally> row(basic_kind_count);
  // Each element holds its own index, so Compare at slot 8 becomes 8 + 9 = 17.
  for (std::size_t k = 0; k < row.size(); ++k) row[k].n = static_cast<long>(k);
  auto const end = visitor.transmute(row.begin(), row.end());
  EXPECT_EQ(end - row.begin(), 40);
  EXPECT_EQ(row[8].n, 8 + 9);
}

TEST(GroupVisitor, ASumBeyondTheCountTypeIsRefusedNamingTheGroup) {
  group_visitor visitor;
  visitor.add_group("Compare", {kind(8), kind(9)});
  std::vector<short> row(basic_kind_count, 0);
  // 30000 + 30000 = 60000, which is past the largest short value of 32767. The sum must be
  // refused, not wrapped.
  row[8] = 30000;
  row[9] = 30000;
  try {
    visitor.transmute(row.begin(), row.end());
    FAIL() << "no exception";
  } catch (std::overflow_error const& e) {
    // The message names both the group and the count type.
    EXPECT_STREQ(e.what(), "the group \"Compare\" does not fit the count type short");
  }
}

TEST(Columns, ShowExactlyWhatWasAddedInThatOrder) {
  // Unlike group_visitor, columns starts with nothing shown: only added columns appear, and in the
  // order they were added.
  counters::columns view;
  view.add(counters::column::comparisons)
      .add(counters::column::copies)
      .add("Moved", {kind(41), kind(42)});
  // kind 5 is "gen", which gets a column of its own; its value here is 105.
  view.add(operator_type::generation);
  EXPECT_EQ(kept(view, name_row(counters::kind_count)),
            (std::vector<std::string>{"Compare", "Copy", "Moved", "gen"}));
  EXPECT_EQ(kept(view, value_row(counters::kind_count)),
            (std::vector<int>{108 + 109, 101, 141 + 142, 105}));
  // On a row without moves, Moved has none of its kinds present, so it yields 0 rather than being
  // dropped.
  EXPECT_EQ(kept(view, value_row()), (std::vector<int>{108 + 109, 101, 0, 105}));
  auto row = value_row();
  auto const end = view.transmute(row.begin(), row.end());
  // total adds the kept columns except gen: 217 + 101 + 0.
  EXPECT_EQ(view.total(row.begin(), end), 108 + 109 + 101) << "gen is never summed";
}

TEST(Columns, TheReadyMadeColumnsShareNoKind) {
  auto const everyday = counters::columns::everyday();
  std::vector<int> seen(counters::kind_count, 0);
  for (auto const& kinds : everyday.kinds())
    for (operator_type k : kinds) ++seen[counters::slot(k)];
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 0);
  EXPECT_EQ(everyday.names(),
            (std::vector<std::string>{"Construct", "Copy", "Move", "Assign", "Compare", "Call",
                                      "Step", "Access", "Destroy"}));
}

// Each ready-made column adds up exactly the kinds its documentation lists:
// a kind lost or added changes the sum of a row in which kind k holds 2^k.
TEST(Columns, EachReadyMadeColumnAddsUpExactlyItsKinds) {
  struct expected_column {
    counters::column_kinds const& column;
    char const* name;
    std::vector<std::string> kinds;
  };
  // Each entry pairs a ready-made column with its expected name and the kind names it should add
  // up.
  std::vector<expected_column> const table{
      {counters::column::constructions, "Construct", {"x()", "x(?)"}},
      {counters::column::copies, "Copy", {"x(y)"}},
      {counters::column::moves, "Move", {"x(&&)"}},
      {counters::column::assignments, "Assign", {"op=", "op=(&&)"}},
      {counters::column::comparisons, "Compare", {"op<", "op=="}},
      {counters::column::calls, "Call", {"op()"}},
      {counters::column::steps,
       "Step",
       {"op++", "++op", "op--", "--op", "op+=", "op-=", "op+", "op-"}},
      {counters::column::accesses, "Access", {"*op", "op->", "op[]", "base", "cast()"}},
      {counters::column::destructions, "Destroy", {"~x"}},
      {counters::column::all_copies, "Copies", {"x(y)", "op="}},
      {counters::column::all_moves, "Moves", {"x(&&)", "op=(&&)"}},
  };
  std::vector<long long> row(counters::kind_count);
  // Kind k holds 2^k, so each column's sum is a bit mask of its members. 1LL << 42 still fits in
  // long long.
  for (std::size_t k = 0; k < row.size(); ++k) row[k] = 1LL << k;
  auto const bit_of = [](std::string const& name) {
    auto const& names = counters::kind_names;
    auto const found = std::find(std::begin(names), std::end(names), name);
    // A kind's bit is its index in kind_names.
    return 1LL << (found - std::begin(names));
  };
  for (auto const& c : table) {
    long long expected = 0;
    // The members are ORed together. Since the bits are distinct, this equals their sum.
    for (auto const& kind : c.kinds) expected |= bit_of(kind);
    counters::columns view;
    view.add(c.column);
    EXPECT_EQ(kept(view, name_row(counters::kind_count)), std::vector<std::string>{c.name});
    EXPECT_EQ(kept(view, row), std::vector<long long>{expected}) << c.name;
  }
}

TEST(KindNames, CounterTagsNameTheKindsOfARowWithoutMovesAndKindNamesAllOfThem) {
  auto const& tags = counters::recorder<int>::counter_tags;
  // counter_tags covers only the basic kinds, which the compile-time check fixes at
  // basic_kind_count.
  static_assert(std::size(counters::recorder<int>::counter_tags) == basic_kind_count);
  std::vector<std::string> const header(std::begin(tags), std::end(tags));
  EXPECT_EQ(header.size(), value_row().size()) << "a header of the whole table fits a row of 41";
  EXPECT_EQ(header, name_row());
  EXPECT_EQ(header.back(), "op^=");
  auto const& all = counters::kind_names;
  EXPECT_EQ(std::size(all), counters::kind_count);
  // The two move kinds are the last entries of kind_names, after the 41 basic ones.
  EXPECT_EQ(std::vector<std::string>(std::end(all) - 2, std::end(all)),
            (std::vector<std::string>{"x(&&)", "op=(&&)"}));
}

TEST(Columns, RefuseMistakesAndStayUnchanged) {
  counters::columns view;
  view.add(counters::column::copies);
  using test_support::refusal;
  // Each entry gives a label, an action that should be refused, and the exact message expected.
  test_support::expect_refusals({
      {"empty name", [&] { view.add("", {kind(1)}); }, "columns::add: a column needs a name"},
      {"name twice", [&] { view.add(counters::column::copies); },
       "columns::add: the column \"Copy\" is there already"},
      {"no kinds", [&] { view.add("None", std::vector<operator_type>{}); },
       "columns::add: the column \"None\" has no kinds"},
      {"kind twice",
       [&] {
         view.add("Twice", {kind(8), kind(8)});
       },
       "columns::add: the column \"Twice\" lists \"op<\" twice"},
      {"gen in a sum",
       [&] {
         // Kind 5 is gen, which holds a generation and not a count, so it cannot be summed with
         // kind 1.
         view.add("Mixed", {kind(1), kind(5)});
       },
       "columns::add: the column \"Mixed\" adds \"gen\" to counts; \"gen\" is the highest copy "
       "generation, not a count: give it a column of its own"},
      {"no such kind", [&] { view.add("Far", {kind(43)}); },
       "columns::add: the column \"Far\" lists kind 43, outside 0 to 42"},
  });
  // After every refusal, the view still holds only the column added before them.
  EXPECT_EQ(view.names(), std::vector<std::string>{"Copy"});
}

}  // namespace
