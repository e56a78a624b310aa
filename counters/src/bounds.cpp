#include "fit_reading.hpp"

#include <counters/bounds.hpp>

#include <cmath>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace counters {

namespace {

std::string number_text(double value) {
  std::ostringstream out;
  out.precision(6);
  out << value;
  return out.str();
}

}  // namespace

bound::bound(std::string name, std::function<double(std::uint64_t)> f)
    : name_(std::move(name)), f_(std::move(f)) {
  if (name_.empty()) throw std::invalid_argument("bound: a bound needs a name");
  if (!f_) throw std::invalid_argument("bound: the bound \"" + name_ + "\" has no function");
}

bound::bound(term const& t) : bound(t.name(), [t](std::uint64_t n) { return t.rounded(n); }) {}

bound bound::times(double c) const {
  if (!(std::isfinite(c) && c > 0))
    throw std::invalid_argument("bound::times: the factor of \"" + name_ +
                                "\" must be a number above 0, not " + number_text(c));
  bound result = *this;
  result.factor_ *= c;
  return result;
}

bound bound::from(std::uint64_t n) const {
  bound result = *this;
  result.from_ = n;
  return result;
}

std::string bound::name() const {
  std::string text = factor_ == 1 ? name_ : number_text(factor_) + " " + name_;
  if (from_ > 0) text += " from n = " + std::to_string(from_);
  return text;
}

double bound::operator()(std::uint64_t n) const { return factor_ * f_(n); }

namespace {

// Whether count > limit, exactly: a double holds integers up to 2^53 only,
// and long double may be no wider, so the count is never converted.
bool exceeds(std::int64_t count, double limit) {
  if (std::isnan(limit)) return false;
  constexpr double two_to_63 = 9223372036854775808.0;
  if (limit >= two_to_63) return false;
  if (limit < -two_to_63) return true;
  // floor(limit) fits 64 signed bits here; count > limit exactly when
  // count > floor(limit), whether limit is whole or not.
  return count > static_cast<std::int64_t>(std::floor(limit));
}

}  // namespace

bound_check check(std::string series_name, std::vector<data_point> const& series, bound const& b) {
  bound_check result;
  result.series = std::move(series_name);
  result.bound = b.name();
  for (data_point const& point : series) {
    if (point.size < b.first_size()) continue;
    double const limit = b(point.size);
    if (std::isnan(limit))
      throw std::domain_error("check: the bound " + result.bound +
                              " has no value at n = " + std::to_string(point.size));
    ++result.sizes;
    if (exceeds(point.count, limit))
      result.violations.push_back(
          {point.size, point.count, limit,
           static_cast<double>(static_cast<long double>(point.count) / limit)});
  }
  if (result.sizes == 0)
    throw std::invalid_argument("check: no size of " + result.series + " is checked against " +
                                result.bound + " (" + std::to_string(series.size()) +
                                " sizes, none from n = " + std::to_string(b.first_size()) + " on)");
  return result;
}

std::string to_string(bound_check const& c) {
  std::string text = c.series + " ≤ " + c.bound + ": ";
  if (c.holds())
    return text + "holds at " + std::to_string(c.sizes) + (c.sizes == 1 ? " size" : " sizes");
  text += "exceeded at " + std::to_string(c.violations.size()) + " of " + std::to_string(c.sizes) +
          " sizes";
  for (std::size_t i = 0; i < c.violations.size(); ++i) {
    bound_violation const& v = c.violations[i];
    text += (i == 0 ? ": " : "; ") + std::string("n = ") + std::to_string(v.size) + ": " +
            std::to_string(v.count) + " > " + number_text(v.bound) + " (" + number_text(v.ratio) +
            "x)";
  }
  return text;
}

std::ostream& operator<<(std::ostream& os, bound_check const& c) { return os << to_string(c); }

char const* to_string(growth_verdict verdict) {
  switch (verdict) {
    case growth_verdict::no_faster:
      return "no_faster";
    case growth_verdict::faster:
      return "faster";
    case growth_verdict::unjudged:
      return "unjudged";
  }
  return "unknown";
}

// A rise of the ratio as steep as log2 n's, in share: at most `settles`, the
// ratio settles; at least `keeps_rising`, it never does.
constexpr double settles = 0.25;
constexpr double keeps_rising = 0.75;

growth_check check_growth(std::string series_name, std::vector<data_point> const& series,
                          bound const& b) {
  growth_check result;
  result.series = std::move(series_name);
  result.bound = b.name();
  result.over = b.from(0).name();
  std::vector<data_point> checked;
  for (data_point const& point : series)
    if (point.size >= b.first_size()) checked.push_back(point);
  if (checked.size() < 2)
    throw std::invalid_argument("check_growth: " + std::to_string(checked.size()) + " size" +
                                (checked.size() == 1 ? "" : "s") + " of " + result.series +
                                " to read against " + result.bound + "; two at least are needed");
  detail::fitting::ratio_rise const read =
      detail::fitting::read_ratio(checked, [&b](std::uint64_t n) { return b(n); });
  result.ratios = read.ratios;
  result.rise = read.rise;
  law const l = fit(checked);
  result.law = to_string(l);
  auto const judge = [&result](double rise, bool steadily) {
    if (rise <= settles)
      result.verdict = growth_verdict::no_faster;
    else if (rise >= keeps_rising && steadily)
      result.verdict = growth_verdict::faster;
  };
  // A law within the tolerance tells a rise that its lower terms make,
  // which settles, from a faster leading term: its leading term against the
  // bound decides.
  std::size_t leading = 0;
  while (leading < l.coefficients.size() && l.coefficients[leading] == 0) ++leading;
  if (l.fits() && leading < l.terms.size()) {
    term const& t = l.terms[leading];
    result.by_law = true;
    result.leading = t.name();
    judge(detail::fitting::rise_over(checked, [&](std::uint64_t n) { return t.rounded(n) / b(n); }),
          true);
    return result;
  }
  // Otherwise the ratio, rising at every doubling too: the scatter of the
  // counts of random inputs tilts a few ratios as much as a factor of log2
  // n does, never all of them one way.
  bool steadily = read.ratios.size() >= 2;
  for (std::size_t i = 1; i < read.ratios.size(); ++i)
    steadily = steadily && read.ratios[i].ratio > read.ratios[i - 1].ratio;
  judge(read.rise, steadily);
  return result;
}

std::string to_string(growth_check const& c) {
  std::string ratios;
  std::string sizes;
  for (growth_ratio const& r : c.ratios) {
    std::ostringstream out;
    out.precision(3);
    out << r.ratio;
    ratios += (ratios.empty() ? "" : ", ") + out.str();
    sizes += (sizes.empty() ? "" : ", ") + std::to_string(r.size);
  }
  std::string const over = "count / " + c.over;
  std::string const series = ratios.empty() ? "" : ": " + ratios + " at n = " + sizes;
  std::string const law = c.law.empty() ? "" : " (law " + c.law + ")";
  // What the verdict rests on: the law's leading term, or the ratios alone.
  std::string const grounds = c.by_law ? "its law leads with " + c.leading + "; " + over : over;
  switch (c.verdict) {
    case growth_verdict::no_faster:
      return c.series + " grows no faster than " + c.bound + ": " + grounds +
             (c.by_law ? "" : " settles") + series + law;
    case growth_verdict::faster:
      return c.series + " grows faster than " + c.bound + ": " + grounds +
             (c.by_law ? "" : " keeps rising") + series + law;
    case growth_verdict::unjudged:
      break;
  }
  if (c.ratios.empty())
    return c.series + ": growth against " + c.bound +
           " not judged: no positive count over a positive bound at every size read" + law;
  return c.series + ": growth against " + c.bound + " not judged: " + grounds +
         (c.by_law ? "" : " neither settles nor keeps rising") + series + law;
}

std::ostream& operator<<(std::ostream& os, growth_check const& c) { return os << to_string(c); }

}  // namespace counters
