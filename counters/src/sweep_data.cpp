/*
 * Turns a sweep of any count type into sweep_data, a plain record of its context, names, measured
 * points and fitted laws, with every count held as 64 signed bits. to_data copies each point row
 * by row through widened, which refuses counts too large for int64_t. It then adds one law_entry
 * per row and column through entry, which flattens a law into names, numbers and text. Laws are
 * added only for two sizes or more. to_data is instantiated once for each type that
 * COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE names.
 */
#include <counters/sweep_data.hpp>

#include <counters/fit.hpp>
#include <counters/sweep.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace counters {

namespace {

// Copies the counts in order into int64_t. Only an unsigned type of 64 bits or more can hold a
// count above the int64_t maximum, so only such a type is checked: a uint64_t count of 2^63 throws
// overflow_error, while one of 2^63 - 1 is kept.
template <class U>
std::vector<std::int64_t> widened(counts_view<U> counts) {
  std::vector<std::int64_t> result;
  result.reserve(counts.size());
  for (U const count : counts) {
    // The check is compiled only for those types; every other type converts without loss.
    if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t))
      if (count > static_cast<U>(std::numeric_limits<std::int64_t>::max()))
        throw std::overflow_error("to_data: the count " + std::to_string(count) +
                                  " does not fit 64 signed bits");
    result.push_back(static_cast<std::int64_t>(count));
  }
  return result;
}

// Flattens one law for its row and column: the verdict and each term become their names, and the
// exact fractions are kept as text only when the law is exact, else that list stays empty.
sweep_data::law_entry entry(std::string const& row, std::string const& column, law const& l) {
  sweep_data::law_entry e;
  e.row = row;
  e.column = column;
  e.verdict = to_string(l.verdict);
  for (term const& t : l.terms) e.terms.push_back(t.name());
  e.coefficients = l.coefficients;
  if (l.exact())
    for (fraction const& c : l.exact_coefficients) e.exact_coefficients.push_back(to_string(c));
  e.from = l.from;
  e.largest_relative_error = l.largest_relative_error;
  e.tolerance = l.tolerance;
  e.text = to_string(l);
  return e;
}

}  // namespace

template <class U>
sweep_data to_data(sweep<U> const& s, fit_options const& options) {
  // An empty sweep is refused before anything is copied.
  if (s.empty()) throw std::logic_error("to_data: the sweep holds no sizes");
  sweep_data data;
  data.context = s.context();
  data.kinds.assign(std::begin(kind_names), std::end(kind_names));
  data.columns = s.columns();
  data.rows = s.rows();
  for (auto const& p : s.points()) {
    sweep_data::point point;
    point.size = p.size;
    point.repetitions = p.repetitions;
    // Row r of every point is labelled with s.rows()[r], so a point's rows must come in the order
    // of the sweep's row names.
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      auto const& counts = p.rows[r];
      point.rows.push_back({s.rows()[r], widened(counts.kinds), widened(counts.columns),
                            widened(counts.kinds_min), widened(counts.kinds_max),
                            widened(counts.columns_min), widened(counts.columns_max)});
    }
    data.points.push_back(std::move(point));
  }
  // One size cannot fit a law, so a sweep of one point carries an empty list of laws.
  if (s.points().size() >= 2) {
    // The laws the sweep keeps, fitted once for every writer, unless other
    // options ask for others.
    bool const kept = detail::default_options(options);
    // i walks s.laws() row by row and, within a row, column by column: with 3 columns, row 1
    // column 0 is s.laws()[3].
    std::size_t i = 0;
    for (auto const& row : s.rows())
      for (auto const& column : s.columns()) {
        // With options other than the defaults, each row and column is fitted afresh instead of
        // taking the kept law.
        data.laws.push_back(entry(row, column, kept ? s.laws()[i] : s.fit(row, column, options)));
        ++i;
      }
  }
  return data;
}

#define COUNTERS_INSTANTIATE(U) template sweep_data to_data(sweep<U> const&, fit_options const&);
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters
