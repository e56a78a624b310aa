// The search over forms: every form a law may take, tried in order of
// simplicity, the exact law of the longest range, else the simplest
// least-squares law within the tolerance, else the closest candidate.

#include "fit_fitter.hpp"
#include "fit_terms.hpp"
#include "fit_text.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters {

namespace {

using detail::term_id;
using detail::fitting::builtin_ids;
using detail::fitting::builtin_name;
using detail::fitting::column;
using detail::fitting::fitter;
using detail::fitting::form;
using detail::fitting::least_squares_fit;
using detail::fitting::number_text;
using detail::fitting::rounded_value;

void require_samples(std::vector<sample> const& samples, double tolerance) {
  if (samples.empty()) throw std::invalid_argument("fit: no sizes to fit");
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].size <= samples[i - 1].size)
      throw std::invalid_argument("fit: sizes must be strictly ascending (" + std::to_string(samples[i].size) +
                                  " follows " + std::to_string(samples[i - 1].size) + ")");
  if (!(tolerance >= 0))
    throw std::invalid_argument("fit: the tolerance must be a number of 0 or more, not " +
                                number_text(tolerance, 6));
}

void require_distinct_names(std::vector<term> const& terms) {
  for (auto t = terms.begin(); t != terms.end(); ++t)
    for (auto u = std::next(t); u != terms.end(); ++u)
      if (t->name() == u->name()) throw std::invalid_argument("fit: two terms are named \"" + t->name() + "\"");
}


// Every form of the built-in terms (at most one of the three log terms) and
// of each caller's term with any of them, the simplest first: fewest terms,
// then the built-in terms alone, then log2 n or no log term before
// floor(log2 n) before ceil(log2 n) (steps explain a count only where smooth
// terms cannot: 7, 14, 21 at n = 3, 6, 9 is 7/3 n, though also
// 7 floor(log2 n)), then slowest growth, compared from the highest term down.
std::vector<form> automatic_forms(std::vector<column> const& columns, std::size_t builtin_count) {
  struct keyed {
    std::size_t caller;  // 0 for none, else 1 + the caller's term
    std::size_t step;    // 0 for log2 n or no log term, 1 for floor, 2 for ceil
    std::vector<int> ranks;
    form f;
  };
  std::vector<keyed> forms;
  // The built-in columns in the order of builtin_ids, grouped in slots.
  std::vector<std::vector<std::size_t>> const slots{{0}, {1, 2, 3}, {4}, {5}, {6}, {7}};
  std::size_t const last = columns.front().rounded.size() - 1;
  for (std::size_t caller = 0; caller <= columns.size() - builtin_count; ++caller) {
    for (unsigned mask = 0; mask < (1u << slots.size()); ++mask) {
      if (caller == 0 && mask == 0) continue;
      // Each choice of one variant per chosen slot.
      std::vector<form> partial{{}};
      for (std::size_t s = 0; s < slots.size(); ++s) {
        if ((mask & (1u << s)) == 0) continue;
        std::vector<form> extended;
        for (form const& p : partial)
          for (std::size_t c : slots[s]) {
            extended.push_back(p);
            extended.back().push_back(c);
          }
        partial = std::move(extended);
      }
      for (form f : partial) {
        std::reverse(f.begin(), f.end());  // highest first
        std::vector<int> ranks;
        for (std::size_t c : f) ranks.push_back(columns[c].rank);
        if (caller > 0) {
          // The caller's term goes before the first built-in term it
          // outgrows, judged at the largest size.
          std::size_t const own = builtin_count + caller - 1;
          auto const place = std::find_if(f.begin(), f.end(), [&](std::size_t c) {
            return columns[c].rounded[last] < columns[own].rounded[last];
          });
          f.insert(place, own);
        }
        bool const defined =
            std::all_of(f.begin(), f.end(), [&](std::size_t c) { return columns[c].defined; });
        std::size_t step = 0;
        for (std::size_t c : f) {
          term_id const id = detail::term_access::id(*columns[c].source);
          if (id == term_id::floor_log2_n) step = 1;
          if (id == term_id::ceil_log2_n) step = 2;
        }
        if (defined) forms.push_back({caller, step, std::move(ranks), std::move(f)});
      }
    }
  }
  std::stable_sort(forms.begin(), forms.end(), [](keyed const& a, keyed const& b) {
    if (a.f.size() != b.f.size()) return a.f.size() < b.f.size();
    if (a.caller != b.caller) return a.caller < b.caller;
    if (a.step != b.step) return a.step < b.step;
    return a.ranks < b.ranks;
  });
  std::vector<form> result;
  for (keyed& k : forms) result.push_back(std::move(k.f));
  return result;
}

// Least squares with as many terms as sizes passes through every point, and
// with nearly as many, one of the many forms comes close by chance: a
// least-squares law needs two sizes per term. (An exact law needs one size
// more than terms only: it must hit every point, not come near.)
bool least_squares_testable(std::size_t terms, std::size_t sizes) { return sizes >= 2 * terms; }

law too_few_points_law(std::vector<sample> const& samples, std::vector<term> terms, double tolerance) {
  law result;
  result.terms = std::move(terms);
  result.from = samples.front().size;
  result.sizes = samples.size();
  result.tolerance = tolerance;
  return result;
}

}  // namespace

law fit(std::vector<sample> const& samples, fit_options const& options) {
  require_samples(samples, options.tolerance);
  for (term const& t : options.terms)
    if (detail::term_access::id(t) != term_id::named)
      throw std::invalid_argument("fit: \"" + t.name() + "\" is a built-in term, tried already");
  require_distinct_names(options.terms);
  if (samples.size() < 2) return too_few_points_law(samples, {}, options.tolerance);

  std::vector<term> terms;
  for (term_id id : builtin_ids) terms.push_back(detail::term_access::make(id, builtin_name(id)));
  terms.insert(terms.end(), options.terms.begin(), options.terms.end());
  fitter const f(samples, terms);
  std::vector<form> const forms = automatic_forms(f.columns(), std::size(builtin_ids));

  // The exact law of the longest range, the simplest among equals: a law
  // exact over more points is the better-supported one (floor(log2 n) + 1
  // from n = 1 rather than ceil(log2 n) from the first size that is not a
  // power of two), and extra terms cannot buy range by chance, since over
  // the shorter range both laws agree and no combination of the terms that
  // vanishes there is left.
  std::optional<law> exact;
  for (form const& tried : forms) {
    auto found = f.exact_fit(tried);
    if (found && (!exact || found->from < exact->from)) exact = std::move(found);
    if (exact && exact->from == samples.front().size) break;
  }
  if (exact) {
    exact->tolerance = options.tolerance;
    return std::move(*exact);
  }

  // The simplest form within the tolerance; failing that, the closest
  // candidate: the closest form of fewest terms unless more terms halve its
  // error. Of the forms of one number of terms the closest is not taken
  // first: with few sizes to spare, an odd one ("0.09 n^2 + 2.7 log2 n" for
  // 3, 7, 10, 14 at n = 2, 4, 6, 8) always comes closest.
  struct candidate {
    form terms;
    least_squares_fit fitted;
  };
  // By number of terms: the closest of the forms that keep the sign of the
  // counts, and of all forms, for when none does.
  std::vector<std::optional<candidate>> closest;
  std::vector<std::optional<candidate>> closest_of_all;
  auto const keep = [](std::vector<std::optional<candidate>>& slots, form const& tried,
                        least_squares_fit const& fitted) {
    if (slots.size() < tried.size()) slots.resize(tried.size());
    auto& slot = slots[tried.size() - 1];
    if (!slot || fitted.error < slot->fitted.error) slot = candidate{tried, fitted};
  };
  auto const last = static_cast<long double>(samples.back().count);
  for (form const& tried : forms) {
    if (!least_squares_testable(tried.size(), samples.size())) continue;
    least_squares_fit const fitted = f.least_squares(tried);
    keep(closest_of_all, tried, fitted);
    // A highest term of the other sign than the last count takes the law
    // across zero beyond the sweep: it bends the curve to the sizes measured
    // ("-0.0003 n^2 + 1.5 n log2 n") rather than telling how the count grows.
    if (fitted.coefficients.front() * last < 0) continue;
    if (fitted.error <= options.tolerance) {
      law result = f.least_squares_law(tried, fitted, options.tolerance);
      result.tolerance = options.tolerance;
      return result;
    }
    keep(closest, tried, fitted);
  }
  // The constant alone is defined everywhere and has fewer terms than the
  // two sizes at least: there is always a candidate among all forms.
  auto const& slots = closest.empty() ? closest_of_all : closest;
  std::size_t chosen = slots.size();
  for (std::size_t k = 0; k < slots.size(); ++k)
    if (slots[k] && (chosen == slots.size() || slots[k]->fitted.error < slots[chosen]->fitted.error / 2)) chosen = k;
  candidate const& best = slots.at(chosen).value();
  law result = f.least_squares_law(best.terms, best.fitted, options.tolerance);
  result.tolerance = options.tolerance;
  return result;
}

law fit(std::vector<sample> const& samples, std::vector<term> const& form_terms, double tolerance) {
  require_samples(samples, tolerance);
  if (form_terms.empty()) throw std::invalid_argument("fit: a form needs one term at least");
  require_distinct_names(form_terms);
  for (term const& t : form_terms)
    for (sample const& point : samples)
      if (!std::isfinite(rounded_value(t, point.size)))
        throw std::domain_error("fit: the term \"" + t.name() + "\" is undefined at size " +
                                std::to_string(point.size));

  fitter const f(samples, form_terms);
  form all(form_terms.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  law result = [&] {
    if (auto exact = f.exact_fit(all)) return std::move(*exact);
    if (!least_squares_testable(all.size(), samples.size())) return f.empty_law(all, law_verdict::too_few_points);
    return f.least_squares_law(all, f.least_squares(all), tolerance);
  }();
  result.tolerance = tolerance;
  return result;
}

}  // namespace counters
