#include <counters/compare.hpp>

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace counters {

namespace {

std::size_t index_of(std::vector<std::string> const& names, std::string const& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

sweep_data::law_entry const* law_of(sweep_data const& data, std::string const& row,
                                    std::string const& column) {
  for (auto const& l : data.laws)
    if (l.row == row && l.column == column) return &l;
  return nullptr;
}

// How a law says the count grows: its leading term, or the terms the
// growth lies between; "" where it does not say.
std::string growth_of(sweep_data::law_entry const& l) {
  if (l.verdict == "growth_between") {
    if (l.terms.size() == 1) return "faster than " + l.terms[0];
    if (l.terms.size() == 2) return "between " + l.terms[0] + " and " + l.terms[1];
    return "";
  }
  if (l.verdict != "exact" && l.verdict != "least_squares" && l.verdict != "lower_terms_vary")
    return "";
  // A band of the leading term itself has a coefficient of 0.
  if (l.verdict == "lower_terms_vary" && !l.terms.empty()) return l.terms[0];
  for (std::size_t i = 0; i < l.terms.size() && i < l.coefficients.size(); ++i)
    if (l.coefficients[i] != 0) return l.terms[i];
  return l.verdict == "exact" ? "0" : "";
}

// "512, 1024 and 2048".
template <class T>
std::string listed(std::vector<T> const& items, std::string (*text)(T const&)) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + text(items[i]);
  return out;
}

std::string quoted(std::string const& name) { return "\"" + name + "\""; }
std::string size_text(std::uint64_t const& n) { return std::to_string(n); }

// "the row \"sort\"", "the columns \"Move\" and \"Sum\"".
template <class T>
std::string items_text(char const* one, char const* many, std::vector<T> const& items,
                       std::string (*text)(T const&)) {
  return std::string("the ") + (items.size() == 1 ? one : many) + " " + listed(items, text);
}

bool judged_column(threshold const& t, std::string const& column) {
  return t.columns.empty() ||
         std::find(t.columns.begin(), t.columns.end(), column) != t.columns.end();
}

}  // namespace

std::string change_text(count_change const& change) {
  double const percent = change.percent;
  if (std::isinf(percent)) return percent > 0 ? "+inf%" : "-inf%";
  // A change that rounds to nothing is still said to be one.
  if (change.after != change.before && std::fabs(percent) < 0.05)
    return change.after > change.before ? "+<0.1%" : "-<0.1%";
  std::ostringstream out;
  out << std::showpos << std::fixed << std::setprecision(1) << percent << '%';
  return out.str();
}

bool rose_above(std::int64_t before, std::int64_t after, double percent) {
  if (after <= before) return false;
  if (before <= 0) return true;
  if (percent < 0) return true;
  // (after - before) * 100 > percent * before, percent being m 2^e with m
  // a whole number of at most 53 bits: all in whole numbers.
  using boost::multiprecision::cpp_int;
  int exponent = 0;
  double const fraction = std::frexp(percent, &exponent);
  int const digits = std::numeric_limits<double>::digits;
  cpp_int const mantissa(std::ldexp(fraction, digits));
  exponent -= digits;
  cpp_int rise = (cpp_int(after) - cpp_int(before)) * 100;
  cpp_int allowed = mantissa * cpp_int(before);
  if (exponent >= 0)
    allowed <<= exponent;
  else
    rise <<= -exponent;
  return rise > allowed;
}

std::vector<comparison::rise> comparison::rises_above(threshold const& t) const {
  std::vector<rise> all;
  for (auto const& s : series)
    if (judged_column(t, s.column))
      for (auto const& c : s.changes)
        if (c.size >= t.from && rose_above(c.before, c.after, t.percent))
          all.push_back({s.row, s.column, c});
  // A rise of a total or a sum that a rise of one of its parts (at the same
  // size) accounts for is the same finding.
  auto const accounted = [&all](rise const& r) {
    for (auto const& other : all) {
      if (other.change.size != r.change.size || (other.row == r.row && other.column == r.column))
        continue;
      if (r.row == "Total" && other.column == r.column && other.row != "Total") return true;
      if (r.column == "Sum" && other.row == r.row && other.column != "Sum") return true;
    }
    return false;
  };
  std::vector<rise> rises;
  for (auto const& r : all)
    if (!accounted(r)) rises.push_back(r);
  return rises;
}

std::vector<comparison::rise> comparison::rises_above(double percent) const {
  return rises_above(threshold{percent, {}, 0});
}

std::vector<std::string> comparison::unjudged(threshold const& t) const {
  std::vector<std::string> missing;
  std::string const lacks = after + " lacks ";
  if (!rows_dropped.empty())
    missing.push_back(lacks + items_text("row", "rows", rows_dropped, &quoted));
  std::vector<std::string> columns;
  for (auto const& column : columns_dropped)
    if (judged_column(t, column)) columns.push_back(column);
  if (!columns.empty())
    missing.push_back(lacks + items_text("column", "columns", columns, &quoted));
  std::vector<std::uint64_t> sizes;
  for (std::uint64_t const n : sizes_dropped)
    if (n >= t.from) sizes.push_back(n);
  if (!sizes.empty()) missing.push_back(lacks + items_text("size", "sizes", sizes, &size_text));
  bool const any = std::any_of(series.begin(), series.end(), [&t](series_change const& s) {
    return judged_column(t, s.column) &&
           std::any_of(s.changes.begin(), s.changes.end(),
                       [&t](count_change const& c) { return c.size >= t.from; });
  });
  if (!any)
    missing.push_back("no size" +
                      (t.from > 0 ? " from " + std::to_string(t.from) + " on" : std::string()) +
                      " is in both runs");
  return missing;
}

comparison compare(sweep_data const& before, sweep_data const& after, std::string before_name,
                   std::string after_name, compare_options const& options) {
  std::string const both = before_name + " and " + after_name;
  run_context const& b = before.context;
  run_context const& a = after.context;
  if (b.work != a.work && !options.different_works)
    throw std::invalid_argument("compare: " + before_name + " measured \"" + b.work + "\", " +
                                after_name + " measured \"" + a.work + "\": not the same work");
  if (b.shape != a.shape)
    throw std::invalid_argument("compare: " + before_name + " measured on the shape \"" + b.shape +
                                "\", " + after_name + " on \"" + a.shape +
                                "\": not the same inputs");

  comparison result;
  result.before = std::move(before_name);
  result.after = std::move(after_name);
  result.context = b;
  if (a.work != b.work) result.after_work = a.work;
  std::pair<char const*, std::pair<std::string, std::string>> const fields[] = {
      {"seed", {std::to_string(b.seed), std::to_string(a.seed)}},
      {"repetitions", {std::to_string(b.repetitions), std::to_string(a.repetitions)}},
      {"count type", {b.count_type, a.count_type}},
      {"compiler", {b.compiler, a.compiler}},
      {"standard library", {b.standard_library, a.standard_library}},
      {"C++ standard", {b.cpp_standard, a.cpp_standard}},
      {"build type", {b.build_type, a.build_type}},
      {"library version", {b.library_version, a.library_version}},
  };
  for (auto const& [field, values] : fields)
    if (values.first != values.second)
      result.notes.push_back(std::string(field) + " differs: " + values.first + " against " +
                             values.second);

  // What the new run lacks is compared nowhere: said, so that a reader (and
  // a threshold) knows what was left out.
  for (auto const& row : before.rows)
    if (index_of(after.rows, row) == after.rows.size()) result.rows_dropped.push_back(row);
  for (auto const& column : before.columns)
    if (index_of(after.columns, column) == after.columns.size())
      result.columns_dropped.push_back(column);
  {
    auto next = after.points.begin();
    for (auto const& p : before.points) {
      while (next != after.points.end() && next->size < p.size) ++next;
      if (next == after.points.end() || next->size != p.size)
        result.sizes_dropped.push_back(p.size);
    }
  }
  if (!result.rows_dropped.empty())
    result.notes.push_back(result.after + " lacks " +
                           items_text("row", "rows", result.rows_dropped, &quoted));
  if (!result.columns_dropped.empty())
    result.notes.push_back(result.after + " lacks " +
                           items_text("column", "columns", result.columns_dropped, &quoted));
  if (!result.sizes_dropped.empty())
    result.notes.push_back(result.after + " lacks " +
                           items_text("size", "sizes", result.sizes_dropped, &size_text));

  for (std::size_t r = 0; r < before.rows.size(); ++r) {
    std::size_t const ar = index_of(after.rows, before.rows[r]);
    if (ar == after.rows.size()) continue;
    for (std::size_t c = 0; c < before.columns.size(); ++c) {
      std::size_t const ac = index_of(after.columns, before.columns[c]);
      if (ac == after.columns.size()) continue;
      series_change s{before.rows[r], before.columns[c], {}, {}, {}, {}, {}};
      auto next = after.points.begin();
      for (auto const& p : before.points) {
        while (next != after.points.end() && next->size < p.size) ++next;
        if (next == after.points.end() || next->size != p.size) continue;
        std::int64_t const old_count = p.rows.at(r).columns.at(c);
        std::int64_t const new_count = next->rows.at(ar).columns.at(ac);
        double percent = 0;
        if (old_count != 0)
          // The difference exact (counts are never below 0), multiplied
          // first, so that a rise of 4 on 20 is 20 percent exactly and one
          // of 1 on 2^53 is no rise of 0.
          percent = static_cast<double>(new_count - old_count) * 100 /
                    std::fabs(static_cast<double>(old_count));
        else if (new_count > 0)
          percent = std::numeric_limits<double>::infinity();
        else if (new_count < 0)
          percent = -std::numeric_limits<double>::infinity();
        s.changes.push_back({p.size, old_count, new_count, percent});
      }
      if (s.changes.empty()) continue;
      if (auto const* l = law_of(before, s.row, s.column)) {
        s.law_before = l->text;
        s.growth_before = growth_of(*l);
      }
      if (auto const* l = law_of(after, s.row, s.column)) {
        s.law_after = l->text;
        s.growth_after = growth_of(*l);
      }
      result.series.push_back(std::move(s));
    }
  }
  if (result.series.empty())
    throw std::invalid_argument("compare: " + both +
                                " have no row, column and size in common: nothing to compare");
  return result;
}

std::ostream& operator<<(std::ostream& os, comparison const& c) {
  // Formatted in a stream of its own (the caller's settings stay as they
  // are), one block at a time, so that a long comparison is never held
  // whole as text.
  std::ostringstream out;
  out << "work: " << c.context.work;
  if (!c.after_work.empty()) out << " against " << c.after_work;
  if (!c.context.shape.empty()) out << ", on " << c.context.shape << " inputs";
  out << "\nold: " << c.before << "\nnew: " << c.after << '\n';
  for (auto const& note : c.notes) out << "note: " << note << '\n';
  for (auto const& s : c.series) {
    os << out.str();
    out.str("");
    out << '\n' << s.row << '\t' << s.column << '\n';
    // Two spaces at least between figures, however many digits they have.
    std::size_t size_width = 12;
    std::size_t count_width = 16;
    std::size_t change_width = 10;
    for (auto const& change : s.changes) {
      size_width = std::max(size_width, std::to_string(change.size).size() + 2);
      count_width = std::max({count_width, std::to_string(change.before).size() + 2,
                              std::to_string(change.after).size() + 2});
      change_width = std::max(change_width, change_text(change).size() + 2);
    }
    auto const width = [](std::size_t w) { return std::setw(static_cast<int>(w)); };
    out << width(size_width) << "n" << width(count_width) << "old" << width(count_width) << "new"
        << width(change_width) << "change" << '\n';
    for (auto const& change : s.changes)
      out << width(size_width) << change.size << width(count_width) << change.before
          << width(count_width) << change.after << width(change_width) << change_text(change)
          << '\n';
    out << "  laws: old " << (s.law_before.empty() ? "-" : s.law_before) << "  |  new "
        << (s.law_after.empty() ? "-" : s.law_after) << '\n';
    if (s.growth_before != s.growth_after && !s.growth_before.empty() && !s.growth_after.empty())
      out << "  growth: old " << s.growth_before << "  |  new " << s.growth_after << '\n';
  }
  return os << out.str();
}

}  // namespace counters
