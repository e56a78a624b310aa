// The search for a law: every exact form, tried in order of simplicity, the
// exact law of the longest range winning; else the law read from the
// largest sizes (fit_reading.cpp); and the law of one form on request.

#include "fit_fitter.hpp"
#include "fit_reading.hpp"
#include "fit_terms.hpp"
#include "fit_text.hpp"

#include <counters/fit.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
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
using detail::fitting::real;
using detail::fitting::rounded_value;

void require_samples(std::vector<data_point> const& samples, double tolerance) {
  if (samples.empty()) throw std::invalid_argument("fit: no sizes to fit");
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].size <= samples[i - 1].size)
      throw std::invalid_argument("fit: sizes must be strictly ascending (" +
                                  std::to_string(samples[i].size) + " follows " +
                                  std::to_string(samples[i - 1].size) + ")");
  if (!(tolerance >= 0))
    throw std::invalid_argument("fit: the tolerance must be a number of 0 or more, not " +
                                number_text(tolerance, 6));
}

void require_distinct_names(std::vector<term> const& terms) {
  for (auto t = terms.begin(); t != terms.end(); ++t)
    for (auto u = std::next(t); u != terms.end(); ++u)
      if (t->name() == u->name())
        throw std::invalid_argument("fit: two terms are named \"" + t->name() + "\"");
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
  std::size_t const last = columns.front().rounded.size() - 1;  // REQUIRES: defined there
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
        std::size_t step = 0;
        for (std::size_t c : f) {
          term_id const id = detail::term_access::id(*columns[c].source);
          if (id == term_id::floor_log2_n) step = 1;
          if (id == term_id::ceil_log2_n) step = 2;
        }
        forms.push_back({caller, step, std::move(ranks), std::move(f)});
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

// The sizes of a series from the caller's first size a law must explain.
std::vector<data_point> from_size(std::vector<data_point> const& samples,
                                  std::optional<std::uint64_t> from) {
  if (!from) return samples;
  auto const first = std::find_if(samples.begin(), samples.end(),
                                  [&](data_point const& p) { return p.size >= *from; });
  return std::vector<data_point>(first, samples.end());
}

// Every form's law over the points where its terms are defined: one fitter
// over every point, and one for each set of points that some forms leave
// out (forms with a log term leave out size 0).
class form_fitters {
 public:
  // The fitters read the terms through pointers: they live here.
  form_fitters(std::vector<data_point> const& samples, std::vector<term> terms)
      : terms_(std::move(terms)), all_(samples, terms_, samples.size()) {}

  struct fitted_on {
    fitter const* points;  // null when the form leaves fewer than two points
    std::vector<std::uint64_t> const* undefined_at;
  };

  fitted_on of(form const& f) {
    auto const& columns = all_.columns();
    if (std::all_of(f.begin(), f.end(), [&](std::size_t c) { return columns[c].defined; }))
      return {&all_, &none_};
    std::vector<std::size_t> undefined;
    auto const& samples = all_.samples();
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (std::any_of(f.begin(), f.end(),
                      [&](std::size_t c) { return !std::isfinite(all_.columns()[c].rounded[i]); }))
        undefined.push_back(i);
    if (undefined.empty()) return {&all_, &none_};
    if (samples.size() - undefined.size() < 2) return {nullptr, &none_};
    auto found = std::find_if(parts_.begin(), parts_.end(),
                              [&](part const& p) { return p.undefined == undefined; });
    if (found == parts_.end()) {
      std::vector<data_point> kept;
      std::vector<std::uint64_t> left_out;
      for (std::size_t i = 0, u = 0; i < samples.size(); ++i) {
        if (u < undefined.size() && undefined[u] == i) {
          left_out.push_back(samples[i].size);
          ++u;
        } else {
          kept.push_back(samples[i]);
        }
      }
      parts_.push_back({undefined, std::move(left_out),
                        std::make_unique<fitter>(std::move(kept), terms_, samples.size())});
      found = std::prev(parts_.end());
    }
    return {found->points.get(), &found->left_out};
  }

  fitter const& all() const noexcept { return all_; }

 private:
  struct part {
    std::vector<std::size_t> undefined;
    std::vector<std::uint64_t> left_out;
    std::unique_ptr<fitter> points;
  };
  std::vector<term> terms_;
  fitter all_;
  std::vector<part> parts_;
  std::vector<std::uint64_t> none_;
};

// A law found on some points, with what it leaves out.
law with_range(law found, std::vector<std::uint64_t> const& undefined_at, std::uint64_t first_size,
               double tolerance) {
  found.undefined_at = undefined_at;
  found.first_size = first_size;
  found.tolerance = tolerance;
  return found;
}

// The exact law of the longest range over the forms, the simplest among
// equals: a law exact over more points is the better-supported one
// (floor(log2 n) + 1 from n = 1 rather than ceil(log2 n) from the first size
// that is not a power of two), and extra terms cannot buy range by chance,
// since over the shorter range both laws agree and no combination of the
// terms that vanishes there is left.
//
// Of the many forms few are ever solved: the fits of all the columns on one
// set of points together bound every form there from below (more terms
// never fit worse), which rules most of them out at once when the counts
// follow no form exactly; a form's own fits from every start on come from
// one pass over its points (fitter::suffix_fits), made when it is tried.
std::optional<law> exact_law(form_fitters& fitters, std::vector<form> const& forms) {
  std::vector<data_point> const& series = fitters.all().samples();
  // Per set of points, whether every column together may hold an exact law
  // there: first on a few points, then on all of the run.
  std::vector<std::pair<fitter const*, bool>> screened;
  auto const may_hold = [&](fitter const& points) {
    for (auto const& s : screened)
      if (s.first == &points) return s.second;
    form const every = points.every_column();
    bool const may =
        points.sample_may_hold_exact(every) &&
        points.may_hold_exact(points.suffix_fits(every, false, points.screened_from()).residuals);
    screened.emplace_back(&points, may);
    return may;
  };
  std::optional<law> exact;
  for (form const& f : forms) {
    form_fitters::fitted_on const on = fitters.of(f);
    if (on.points == nullptr) continue;
    fitter const& points = *on.points;
    if (!may_hold(points)) continue;
    auto found = points.exact_fit(f, points.suffix_fits(f, false).residuals,
                                  exact ? exact->from : std::numeric_limits<std::uint64_t>::max());
    if (found && (!exact || found->from < exact->from)) {
      exact = std::move(found);
      exact->undefined_at = *on.undefined_at;
    }
    if (exact && exact->from == series.front().size) break;
  }
  return exact;
}

// The law of a series (cut at the caller's first size) over the forms of
// the built-in terms and the caller's: the exact law of the longest range,
// else the law read from the largest sizes.
law best_law(std::vector<data_point> const& series, std::vector<term> const& callers_terms,
             double tolerance, std::uint64_t first_size) {
  std::vector<term> terms;
  for (term_id id : builtin_ids) terms.push_back(detail::term_access::make(id, builtin_name(id)));
  terms.insert(terms.end(), callers_terms.begin(), callers_terms.end());
  form_fitters fitters(series, terms);
  std::optional<law> exact;
  if (callers_terms.empty()) {
    // Without a caller's term the forms and their order depend on the
    // built-in terms alone: the same for every series.
    static std::vector<form> const builtin_forms =
        automatic_forms(fitters.all().columns(), std::size(builtin_ids));
    exact = exact_law(fitters, builtin_forms);
  } else {
    exact = exact_law(fitters, automatic_forms(fitters.all().columns(), std::size(builtin_ids)));
  }
  if (!exact)
    return detail::fitting::read_law(series, fitters.all().columns(), tolerance, first_size);
  std::vector<std::uint64_t> const undefined_at = exact->undefined_at;
  law found = with_range(std::move(*exact), undefined_at, first_size, tolerance);
  found.ratios = detail::fitting::leading_ratios(found, series);
  return found;
}

law too_few_points_law(std::vector<term> terms, std::uint64_t from, std::size_t sizes,
                       std::uint64_t first_size, double tolerance) {
  law result;
  result.terms = std::move(terms);
  result.from = from;
  result.first_size = first_size;
  result.sizes = sizes;
  result.tolerance = tolerance;
  return result;
}

}  // namespace

law fit(std::vector<data_point> const& samples, fit_options const& options) {
  require_samples(samples, options.tolerance);
  for (term const& t : options.terms)
    if (detail::term_access::id(t) != term_id::named)
      throw std::invalid_argument("fit: \"" + t.name() + "\" is a built-in term, tried already");
  require_distinct_names(options.terms);
  std::vector<data_point> const series = from_size(samples, options.from);
  std::uint64_t const first_size = samples.front().size;
  if (series.size() < 2)
    return too_few_points_law({}, series.empty() ? *options.from : series.front().size,
                              series.size(), first_size, options.tolerance);

  return best_law(series, options.terms, options.tolerance, first_size);
}

law fit(std::vector<data_point> const& samples, std::vector<term> const& form_terms,
        double tolerance, std::optional<std::uint64_t> from) {
  require_samples(samples, tolerance);
  if (form_terms.empty()) throw std::invalid_argument("fit: a form needs one term at least");
  require_distinct_names(form_terms);
  std::vector<data_point> const series = from_size(samples, from);
  std::uint64_t const first_size = samples.front().size;
  if (series.empty()) return too_few_points_law(form_terms, *from, 0, first_size, tolerance);

  form all(form_terms.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  form_fitters fitters(series, form_terms);
  form_fitters::fitted_on const on = fitters.of(all);
  if (on.points == nullptr)
    return too_few_points_law(form_terms, series.front().size, series.size(), first_size,
                              tolerance);
  // The count over the form's leading term, as every law gives it.
  auto const finish = [&](law found) {
    found = with_range(std::move(found), *on.undefined_at, first_size, tolerance);
    found.ratios = detail::fitting::leading_ratios(found, series);
    return found;
  };
  fitter::suffix const fits = on.points->suffix_fits(all);
  if (auto exact = on.points->exact_fit(all, fits.residuals)) return finish(std::move(*exact));
  auto const& points = on.points->samples();
  if (!least_squares_testable(all.size(), points.size()))
    return with_range(on.points->empty_law(all, law_verdict::too_few_points), *on.undefined_at,
                      first_size, tolerance);
  least_squares_fit const fitted = on.points->least_squares(all, fits, 0);
  if (fitted.error > tolerance && !from)
    for (std::size_t start = 1; 2 * (points.size() - start) >= series.size(); ++start) {
      std::size_t const sizes = points.size() - start;
      if (!least_squares_testable(all.size(), sizes)) break;
      if (std::sqrt(fits.residuals[start] / static_cast<real>(sizes)) * (1 - real(1e-9)) >
          tolerance)
        continue;
      least_squares_fit const later = on.points->least_squares(all, fits, start);
      if (later.error <= tolerance)
        return finish(on.points->least_squares_law(all, later, tolerance, start));
    }
  return finish(on.points->least_squares_law(all, fitted, tolerance));
}

}  // namespace counters
