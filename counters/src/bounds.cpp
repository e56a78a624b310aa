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

}  // namespace counters
