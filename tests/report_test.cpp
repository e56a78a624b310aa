// Catches report tables that pick the wrong median, sum the wrong cells, lose
// or invent lines, mis-lay a line, or print half a table on a bad record.

#include "count_watch.hpp"

#include <counters/columns.hpp>
#include <counters/operator_type.hpp>
#include <counters/projections.hpp>
#include <counters/recorder.hpp>
#include <counters/report.hpp>
#include <counters/value_counter.hpp>
#include <counters/visitors.hpp>

#include <gtest/gtest.h>

#include <iomanip>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using counters::operator_type;
using record = std::map<std::string, std::vector<int>>;
using records = std::vector<record>;
using visitor_type = counters::group_recorder_visitor<counters::default_recorder_visitor>;

// Slot positions of the two kinds these tests fill; every count vector below is basic_kind_count
// wide and zero except at these two slots.
constexpr std::size_t copies = counters::slot(operator_type::copy_construct);
constexpr std::size_t gen = counters::slot(operator_type::generation);

// Builds one tag's counts for a record: copy_count copies and the given gen, every other kind
// zero, so a line's cells can be read off directly.
std::vector<int> counts(int copy_count, int generation = 0) {
  std::vector<int> c(counters::basic_kind_count, 0);
  c[copies] = copy_count;
  c[gen] = generation;
  return c;
}

// Shows only "x(y)" and "gen", so that a line reads: label, x(y), gen, sum.
visitor_type two_columns() {
  visitor_type visitor;
  // Collects every basic kind except copies and gen; passing them to show with false hides them,
  // leaving the two columns the expected strings are written against.
  std::vector<operator_type> hidden;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    if (k != copies && k != gen) hidden.push_back(static_cast<operator_type>(k));
  visitor.show(hidden.begin(), hidden.end(), false);
  return visitor;
}

// Renders one line per tag with a tab separator, so each expectation can compare the whole output
// as one string.
std::string table(records const& rs, visitor_type const& visitor = two_columns()) {
  std::ostringstream out;
  counters::report_table(out, rs, visitor, "\t");
  return out.str();
}
// Renders only the "Total" line of the same records, with the same visitor and separator as table.
std::string totals(records const& rs, visitor_type const& visitor = two_columns()) {
  std::ostringstream out;
  counters::report_totals(out, rs, visitor, "\t");
  return out.str();
}

// For an even count the upper of the two middle values is taken: {4, 1, 3, 2} sorts to 1 2 3 4,
// giving 3 rather than 2 or 2.5. Order of input does not matter, and an empty vector is refused.
TEST(Median, IsTheUpperMiddleOfTheSortedValues) {
  struct median_case {
    std::vector<int> values;
    int expected;
  };
  for (auto const& c :
       {median_case{{7}, 7}, median_case{{7, 9}, 9}, median_case{{9, 7}, 9},
        median_case{{5, 1, 3}, 3}, median_case{{4, 1, 3, 2}, 3}, median_case{{-2, -8}, -2}}) {
    EXPECT_EQ(counters::median(c.values), c.expected) << ::testing::PrintToString(c.values);
  }
  EXPECT_THROW(counters::median(std::vector<int>{}), std::invalid_argument);
}

TEST(ReportTable, EachCellIsTheMedianOverTheRecords) {
  struct cell_case {
    std::vector<int> per_record;
    int expected;
  };
  for (auto const& c : {cell_case{{7}, 7}, cell_case{{7, 9}, 9}, cell_case{{5, 1, 3}, 3},
                        cell_case{{4, 1, 3, 2}, 3}}) {
    records rs;
    // One record per value, each holding the single tag "alpha", so the cell is the median over
    // records of that tag's copies.
    for (int v : c.per_record) rs.push_back({{"alpha", counts(v)}});
    std::string const m = std::to_string(c.expected);
    // The label is right-aligned in 20 characters (15 spaces then "alpha"); the last cell equals
    // the copies cell because gen is shown but not summed.
    EXPECT_EQ(table(rs), "               alpha\t" + m + "\t0\t" + m + "\n");
    EXPECT_EQ(totals(rs), "               Total\t" + m + "\t0\t" + m + "\n");
  }
}

// "gen" is shown but never added into a line's total: it is no count.
TEST(ReportTable, OneLinePerTagInNameOrderAndTotalsWithTheHighestGen) {
  // One record with two tags: lines come out in map order by name, so "iterator_counter" precedes
  // "value_counter". Totals add copies 5 + 2 = 7 but take gen as the larger, 3.
  records const rs{{{"value_counter", counts(5, 1)}, {"iterator_counter", counts(2, 3)}}};
  EXPECT_EQ(table(rs),
            "    iterator_counter\t2\t3\t2\n"
            "       value_counter\t5\t1\t5\n");
  EXPECT_EQ(totals(rs), "               Total\t7\t3\t7\n");
}

// "gen" of the line "Total" is the largest over the tags within each record,
// then the median of those over the records: neither the largest of the
// tags' medians (2 here) nor a median of sums (6).
TEST(ReportTable, TotalGenIsTheMedianOfEachRecordsLargest) {
  // Each record's largest gen is 5, 6 and 2; their median is 5. Each tag's own gen median is 2 (a:
  // 5 1 2, b: 1 6 2), which the per-tag lines show.
  records const rs{{{"a", counts(0, 5)}, {"b", counts(0, 1)}},
                   {{"a", counts(0, 1)}, {"b", counts(0, 6)}},
                   {{"a", counts(0, 2)}, {"b", counts(0, 2)}}};
  EXPECT_EQ(table(rs),
            "                   a\t0\t2\t0\n"
            "                   b\t0\t2\t0\n");
  EXPECT_EQ(totals(rs), "               Total\t0\t5\t0\n");
}

TEST(ReportTable, VisitorKeepingNoColumnLeavesLabelAndZero) {
  visitor_type none;
  std::vector<operator_type> all;
  for (std::size_t k = 0; k < counters::basic_kind_count; ++k)
    all.push_back(static_cast<operator_type>(k));
  // Hiding every basic kind leaves no count column, so a line is just its label and a sum of 0.
  none.show(all.begin(), all.end(), false);
  records const rs{{{"a", counts(4)}}};
  EXPECT_EQ(table(rs, none), "                   a\t0\n");
  EXPECT_EQ(totals(rs, none), "               Total\t0\n");
}

// A group that takes "gen" in shows it in its column; the line's total
// leaves it out all the same, as a sweep's "Sum" does.
TEST(ReportTable, LineTotalLeavesOutAGenMergedIntoAGroup) {
  visitor_type visitor = two_columns();
  // The group replaces both the x(y) and gen columns with one column "Both" of 4 + 2 = 6, while
  // the line's total stays at 4, the copies alone.
  visitor.add_group("Both", {operator_type::copy_construct, operator_type::generation});
  records const rs{{{"a", counts(4, 2)}}};
  EXPECT_EQ(table(rs, visitor), "                   a\t6\t4\n");
}

TEST(ReportTable, LabelLayout) {
  records const rs{{{"a_tag_longer_than_twenty", counts(1)}}};
  // A label longer than 20 characters is neither cut nor padded.
  EXPECT_EQ(table(rs), "a_tag_longer_than_twenty\t1\t0\t1\n");
  std::ostringstream out;
  // With std::left set by the caller, "Total" is padded on the right to 20 characters: the report
  // follows the stream's adjustment flag.
  out << std::left;
  counters::report_totals(out, rs, two_columns(), "\t");
  EXPECT_EQ(out.str(), "Total               \t1\t0\t1\n");
}

TEST(ReportTable, MistakesAreRefusedBeforeAnythingIsWritten) {
  struct mistake {
    char const* what;
    records rs;
    bool table_refuses, totals_refuses;
    char const* message;  // of the first refusal
  };
  // Only the report_table message is compared exactly; for report_totals the case only requires
  // some logic_error.
  std::vector<mistake> const cases{
      {"no records", {}, true, true, "report_table: there are no records to report"},
      {"later record lacks a tag",
       {{{"a", counts(1)}, {"b", counts(1)}}, {{"a", counts(1)}}},
       true,
       true,
       "report_table: a record lacks the tag \"b\" of the first record"},
      {"later record holds a tag the first lacks (it would count in no line but Total)",
       {{{"a", counts(1)}}, {{"a", counts(2)}, {"b", counts(10)}}},
       true,
       true,
       "report_table: a record holds the tag \"b\", which the first record lacks"},
      {"a tag named Total",
       {{{"Total", counts(1)}}},
       true,
       true,
       "report_table: no tag may be named \"Total\", the label of the row that combines them"},
      {"a count vector without a count per kind",
       {{{"a", std::vector<int>(3)}}},
       true,
       true,
       "report_table: the count vector of \"a\" holds fewer counts than there are kinds"},
      {"later record holds fewer counts",
       {{{"a", counts(1)}}, {{"a", std::vector<int>(3)}}},
       true,
       true,
       "report_table: a record holds fewer counts for \"a\" than the first record"},
      {"record without tags",
       {{{"a", counts(1)}}, {}},
       true,
       true,
       "report_table: a record lacks the tag \"a\" of the first record"},
  };
  for (auto const& c : cases) {
    std::ostringstream out;
    if (c.table_refuses) {
      try {
        counters::report_table(out, c.rs, two_columns(), "\t");
        ADD_FAILURE() << c.what << ": no exception";
      } catch (std::logic_error const& e) {
        EXPECT_STREQ(e.what(), c.message) << c.what;
      }
    }
    if (c.totals_refuses) {
      EXPECT_THROW(counters::report_totals(out, c.rs, two_columns(), "\t"), std::logic_error)
          << c.what;
    }
    // Both calls share one stream, so an empty result proves neither wrote a partial table before
    // refusing.
    EXPECT_EQ(out.str(), "") << c.what;
  }
}

TEST(ReportTable, RowsOfOtherLengthsAreRefusedByTheVisitor) {
  // A row of 40 counts is refused by the visitor with std::invalid_argument, and still nothing is
  // written.
  records const rs{{{"a", std::vector<int>(40)}}};
  std::ostringstream out;
  EXPECT_THROW(counters::report_table(out, rs, two_columns(), "\t"), std::invalid_argument);
  EXPECT_EQ(out.str(), "");
}

TEST(ReportTable, SumsBeyondTheCountTypeAreRefusedNamingRowAndKind) {
  struct overflow_case {
    char const* what;
    records rs;
    bool table;  // else totals
    char const* message;
  };
  // 2,000,000,000 fits int (largest 2,147,483,647), but any two of them summed, 4,000,000,000,
  // does not.
  int const big = 2'000'000'000;
  std::vector<int> copies_and_conversions = counts(big);
  // Copies and conversions both at big: each cell fits, their line total overflows.
  copies_and_conversions[counters::slot(operator_type::convert_construct)] = big;
  std::vector<overflow_case> const cases{
      {"line total",
       {{{"a", copies_and_conversions}}},
       true,
       "report_table: row \"a\": the total of \"a\" does not fit the count type int"},
      {"total over the tags",
       {{{"a", counts(big)}, {"b", counts(big)}}},
       false,
       "report_totals: row \"Total\": the sum of \"x(y)\" over the tags does not fit the count "
       "type int"},
      {"line total of the totals",
       {{{"a", copies_and_conversions}}},
       false,
       "report_totals: row \"Total\": the total of \"Total\" does not fit the count type int"},
  };
  // x(y) and x(?), two counts that each fit and together do not.
  visitor_type copies_and_converts = two_columns();
  operator_type const converts[] = {operator_type::convert_construct};
  // Shows x(?) in addition to x(y) and gen, so a line has two summed columns that can overflow
  // together.
  copies_and_converts.show(std::begin(converts), std::end(converts), true);
  for (auto const& c : cases) {
    std::ostringstream out;
    try {
      if (c.table)
        counters::report_table(out, c.rs, copies_and_converts, "\t");
      else
        counters::report_totals(out, c.rs, copies_and_converts, "\t");
      ADD_FAILURE() << c.what << ": no exception";
    } catch (std::overflow_error const& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    EXPECT_EQ(out.str(), "") << c.what;
  }

  // A sum of exactly the type's largest is printed.
  EXPECT_EQ(totals({{{"a", counts(big)}, {"b", counts(147'483'647)}}}),
            "               Total\t2147483647\t0\t2147483647\n");

  // The same near the top of a 64-bit count type.
  using wide = std::map<std::string, std::vector<long long>>;
  std::vector<long long> near_top(counters::basic_kind_count, 0);
  // 3 << 61 fits long long, but two of them make 3 << 62, above 2^63 - 1, so summing the tags must
  // be refused.
  near_top[copies] = 3LL << 61;
  std::ostringstream out;
  EXPECT_THROW(counters::report_totals(out, std::vector<wide>{{{"a", near_top}, {"b", near_top}}},
                                       two_columns(), "\t"),
               std::overflow_error);
  EXPECT_EQ(out.str(), "");
}

// The columns visitor's report code is compiled into the library for each
// standard integer count type: every one must link and print the same lines,
// and a column's sum must be checked against its own type.
template <class U>
void report_through_columns() {
  // Names the count type in any failure, since one test body runs for every type in the list.
  SCOPED_TRACE(counters::detail::count_type_name<U>());
  std::vector<U> row(counters::basic_kind_count, U(0));
  row[copies] = U(3);
  // The comparisons column combines less and equal, 2 + 1 = 3, and the line's total is copies 3 +
  // comparisons 3 = 6.
  row[counters::slot(operator_type::less)] = U(2);
  row[counters::slot(operator_type::equal)] = U(1);
  counters::records_of<U> const rs{{{"a", row}}};
  counters::columns view;
  view.add(counters::column::copies).add(counters::column::comparisons);

  std::ostringstream out;
  counters::report_table(out, rs, view, "\t");
  counters::report_totals(out, rs, view, "\t");
  EXPECT_EQ(out.str(),
            "                   a\t3\t3\t6\n"
            "               Total\t3\t3\t6\n");

  // Two comparison kinds that each fit U but whose column does not.
  row[counters::slot(operator_type::less)] = std::numeric_limits<U>::max();
  std::ostringstream refused;
  EXPECT_THROW(counters::report_table(refused, counters::records_of<U>{{{"a", row}}}, view, "\t"),
               std::overflow_error);
  EXPECT_EQ(refused.str(), "");
}

// Expands the type list with a comma fold, running the body once per count type in order.
template <class... U>
void report_through_columns_for_every(counters::detail::type_list<U...>) {
  (report_through_columns<U>(), ...);
}

TEST(ColumnsReport, EveryCountTypePrintsTheSameLines) {
  report_through_columns_for_every(counters::detail::count_types{});
}

TEST(RecorderReports, PrintTheRecordsWithoutCountingAnything) {
  using value = counters::value_counter<int, int>;
  counters::recorder<int> recorder;
  {
    // One construction, one copy and one comparison, recorded before the watch starts; the
    // expected line shows x(y) 1 and gen 1, with the sum 1 leaving gen out.
    value const a(1);
    value const b(a);
    static_cast<void>(a < b);
  }
  recorder.record();
  // Watching value from here on checks that producing the report constructs, copies or compares no
  // counted value.
  auto const w = test_support::watch<value>();
  std::ostringstream out;
  recorder.report_table(out, two_columns(), "\t");
  recorder.report_totals(out, two_columns(), "\t");
  EXPECT_EQ(w.changes(), test_support::kind_counts{});
  EXPECT_EQ(w.gen_rise(), 0);
  EXPECT_EQ(out.str(),
            "       value_counter\t1\t1\t1\n"
            "               Total\t1\t1\t1\n");

  // With the records cleared there is nothing to report, so the table is refused.
  recorder.clear_records();
  EXPECT_THROW(recorder.report_table(out, two_columns(), "\t"), std::logic_error);
}

// A visitor that names its columns but refuses every row of counts: what a
// table whose rows are refused after its header looks like.
struct refuses_counts {
  template <class RandomIt>
  RandomIt transmute(RandomIt first, RandomIt last) const {
    // Header names arrive as strings and pass; any numeric row is refused, so a report fails only
    // after its header would have been formed.
    if constexpr (!std::is_same_v<typename std::iterator_traits<RandomIt>::value_type, std::string>)
      throw std::invalid_argument("refuses_counts: no counts");
    static_cast<void>(first);
    // Returning last keeps every name as a column.
    return last;
  }
};

TEST(RecorderReport, OneCallWritesTheThreeCallsLinesInTheStreamsFormat) {
  using value = counters::value_counter<int, int>;
  counters::recorder<int> recorder;
  // Three records of the same operations, so the table takes medians over more than one record.
  for (int run = 0; run < 3; ++run) {
    value const a(run);
    value const b(a);
    static_cast<void>(a < b);
    recorder.record();
  }
  struct format_case {
    char const* what;
    void (*set)(std::ostream&);
  };
  std::vector<format_case> const cases{
      {"default", [](std::ostream&) {}},
      {"left adjusted, filled with dots",
       [](std::ostream& os) { os << std::left << std::setfill('.'); }},
      {"hexadecimal", [](std::ostream& os) { os << std::hex << std::showbase; }},
      {"a width left over from the caller", [](std::ostream& os) { os.width(30); }},
  };
  // Each stream format is set on both streams before writing, so report must match header, table
  // and totals written one after another, including when a leftover width of 30 is pending.
  for (auto const& c : cases) {
    std::ostringstream three_calls;
    c.set(three_calls);
    recorder.report_header(three_calls, two_columns(), ";");
    recorder.report_table(three_calls, two_columns(), ";");
    recorder.report_totals(three_calls, two_columns(), ";");
    std::ostringstream one_call;
    c.set(one_call);
    recorder.report(one_call, two_columns(), ";");
    EXPECT_EQ(one_call.str(), three_calls.str()) << c.what;
  }

  // The separator is a tab unless given.
  std::ostringstream tab;
  // No separator given: the header must start with the right-aligned "Type" followed by a tab.
  recorder.report(tab, counters::columns::everyday());
  EXPECT_EQ(tab.str().rfind("                Type\tConstruct\t", 0), 0u) << tab.str();
}

TEST(RecorderReport, WritesNothingWhenALineIsRefused) {
  counters::recorder<int> recorder;
  std::ostringstream out;
  // Without any record the whole report is refused.
  EXPECT_THROW(recorder.report(out, two_columns()), std::logic_error) << "no records";
  recorder.record();
  // The header could be formed but a row is refused, and report writes nothing at all.
  EXPECT_THROW(recorder.report(out, refuses_counts{}), std::invalid_argument);
  EXPECT_EQ(out.str(), "") << "not even the header";
  recorder.report_header(out, refuses_counts{}, "\t");
  EXPECT_NE(out.str(), "") << "the header alone is written: the visitor does name its columns";
}

// The classic function objects: a projection that copied, a subscript that
// inserted an absent key or read past a sequence's end, a snapshot entry that
// still pointed to the live counts.
TEST(Projections, PickTheirPartWithoutCopyingInsertingOrAliasing) {
  record const entries{{"a", {1, 2}}};
  auto const& entry = *entries.begin();
  // Equal addresses show the projection returns a reference into the map entry, not a copy of its
  // vector.
  EXPECT_EQ(&counters::myselect2nd<record::value_type>()(entry), &entry.second);

  EXPECT_EQ(counters::subscript<record>("a")(entries), (std::vector<int>{1, 2}));
  // An absent key throws std::out_of_range; the size check after it shows lookup did not insert
  // the key as operator[] on a map would.
  EXPECT_THROW(counters::subscript<record>("b")(entries), std::out_of_range);
  EXPECT_EQ(entries.size(), 1u) << "an absent key was inserted";
  std::vector<int> const sequence{7, 8};
  EXPECT_EQ(counters::subscript<std::vector<int>>(1)(sequence), 8);
  // Index 2 is one past the end of a two-element vector and must throw, not read past it.
  EXPECT_THROW(counters::subscript<std::vector<int>>(2)(sequence), std::out_of_range);

  std::vector<counters::raw_count> live{3, 4};
  std::pair<std::string const, counters::count_span> const registered{
      "t", counters::count_span(live.data(), live.size())};
  auto const snapshot = counters::iter_ref_2nd<decltype(registered)>()(registered);
  // Changed after the projection ran: the snapshot must keep 3, showing it copied the counts out
  // of the span rather than keeping a view of them.
  live[0] = 9;
  EXPECT_EQ(snapshot.first, "t");
  EXPECT_EQ(snapshot.second, (std::vector<counters::raw_count>{3, 4}));
}

}  // namespace
