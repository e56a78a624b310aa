#include <counters/compare.hpp>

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

std::string percent_text(double percent) {
  if (std::isinf(percent)) return percent > 0 ? "+inf%" : "-inf%";
  std::ostringstream out;
  out << std::showpos << std::fixed << std::setprecision(1) << percent << '%';
  return out.str();
}

}  // namespace

std::vector<comparison::rise> comparison::rises_above(threshold const& t) const {
  auto const judged = [&t](std::string const& column) {
    return t.columns.empty() ||
           std::find(t.columns.begin(), t.columns.end(), column) != t.columns.end();
  };
  std::vector<rise> all;
  for (auto const& s : series)
    if (judged(s.column))
      for (auto const& c : s.changes)
        if (c.size >= t.from && c.after > c.before && c.percent > t.percent)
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
          // Multiplied first, so that a rise of 4 on 20 is 20 percent exactly.
          percent = (static_cast<double>(new_count) - static_cast<double>(old_count)) * 100 /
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
    out << std::setw(12) << "n" << std::setw(16) << "old" << std::setw(16) << "new" << std::setw(10)
        << "change" << '\n';
    for (auto const& change : s.changes)
      out << std::setw(12) << change.size << std::setw(16) << change.before << std::setw(16)
          << change.after << std::setw(10) << percent_text(change.percent) << '\n';
    out << "  laws: old " << (s.law_before.empty() ? "-" : s.law_before) << "  |  new "
        << (s.law_after.empty() ? "-" : s.law_after) << '\n';
    if (s.growth_before != s.growth_after && !s.growth_before.empty() && !s.growth_after.empty())
      out << "  growth: old " << s.growth_before << "  |  new " << s.growth_after << '\n';
  }
  return os << out.str();
}

}  // namespace counters
