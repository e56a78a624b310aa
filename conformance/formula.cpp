#include "formula.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace conformance {

formula::formula(std::string text, binding b, evaluation value, order grows)
    : text_(std::move(text)),
      binding_(b),
      value_(std::make_shared<evaluation const>(std::move(value))),
      order_(grows) {}

std::string to_string(order o) {
  std::string const logs = o.logs == 0   ? ""
                           : o.logs == 1 ? "log n"
                                         : "(log n)^" + std::to_string(o.logs);
  std::string const power = o.power == 0 ? "" : o.power == 1 ? "n" : "n^" + std::to_string(o.power);
  if (power.empty()) return logs.empty() ? "1" : logs;
  return logs.empty() ? power : power + " " + logs;
}

namespace {

order larger(order a, order b) { return a < b ? b : a; }

}  // namespace

formula::formula(double constant)
    : formula(
          [constant] {
            std::ostringstream out;
            out << constant;
            return out.str();
          }(),
          binding::atom, [constant](extent const&) { return constant; }, order{}) {
  number_ = constant;
}

formula formula::variable(std::string name, double extent::*field) {
  return {std::move(name), binding::atom, [field](extent const& e) { return e.*field; },
          order{1, 0}};
}

formula formula::function(std::string text, order grows,
                          std::function<double(extent const&)> value) {
  int depth = 0;
  bool sum = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    if (depth == 0 && i > 0 && i + 1 < text.size() && text[i - 1] == ' ' && text[i + 1] == ' ' &&
        (text[i] == '+' || text[i] == '-'))
      sum = true;
  }
  return {std::move(text), sum ? binding::sum : binding::atom, std::move(value), grows};
}

// The text, parenthesized where it binds more loosely than the place it
// goes to needs.
std::string formula::operand(binding at_least) const {
  return binding_ < at_least ? "(" + text_ + ")" : text_;
}

formula operator+(formula const& a, formula const& b) {
  auto const x = a.value_, y = b.value_;
  return {a.text_ + " + " + b.text_, formula::binding::sum,
          [x, y](extent const& e) { return (*x)(e) + (*y)(e); }, larger(a.order_, b.order_)};
}

formula operator-(formula const& a, formula const& b) {
  auto const x = a.value_, y = b.value_;
  return {a.text_ + " - " + b.operand(formula::binding::product), formula::binding::sum,
          [x, y](extent const& e) { return (*x)(e) - (*y)(e); }, larger(a.order_, b.order_)};
}

// Juxtaposed: "3 N", "M (N - M + 1)", "N log2 N". A left operand that ends
// in an open "log2 x" is parenthesized ("(log2 N) M" is not log2 (N M)); a
// product ending in one stays open to the right. Numbers fold.
formula operator*(formula const& a, formula const& b) {
  if (a.number_ && b.number_) return formula(*a.number_ * *b.number_);
  if (a.number_ && b.coefficient_) return formula(*a.number_ * *b.coefficient_) * *b.rest_;
  auto const x = a.value_, y = b.value_;
  std::string const left = a.binding_ == formula::binding::prefix
                               ? "(" + a.text_ + ")"
                               : a.operand(formula::binding::product);
  formula product(
      left + " " + b.operand(formula::binding::product),
      b.binding_ == formula::binding::prefix ? formula::binding::prefix : formula::binding::product,
      [x, y](extent const& e) { return (*x)(e) * (*y)(e); },
      order{a.order_.power + b.order_.power, a.order_.logs + b.order_.logs});
  if (a.number_) {
    product.coefficient_ = a.number_;
    product.rest_ = std::make_shared<formula const>(b);
  }
  return product;
}

formula operator/(formula const& a, formula const& b) {
  auto const x = a.value_, y = b.value_;
  std::string const left = a.binding_ == formula::binding::prefix
                               ? "(" + a.text_ + ")"
                               : a.operand(formula::binding::product);
  return {left + " / " + b.operand(formula::binding::atom), formula::binding::product,
          [x, y](extent const& e) { return (*x)(e) / (*y)(e); },
          order{a.order_.power - b.order_.power, a.order_.logs - b.order_.logs}};
}

formula log2(formula const& x) {
  auto const v = x.value_;
  bool const bare = x.binding_ == formula::binding::atom;
  return {bare ? "log2 " + x.text_ : "log2(" + x.text_ + ")",
          bare ? formula::binding::prefix : formula::binding::atom,
          [v](extent const& e) { return std::log2(std::max((*v)(e), 1.0)); },
          x.order_.power > 0 ? order{0, 1} : order{}};
}

formula floor(formula const& x) {
  auto const v = x.value_;
  return {"floor(" + x.text_ + ")", formula::binding::atom,
          [v](extent const& e) { return std::floor((*v)(e)); }, x.order_};
}

formula ceil(formula const& x) {
  auto const v = x.value_;
  return {"ceil(" + x.text_ + ")", formula::binding::atom,
          [v](extent const& e) { return std::ceil((*v)(e)); }, x.order_};
}

double log2_factorial_of(double x) {
  double const n = std::floor(x);
  if (n < 2) return 0;
  // lgamma loses the last bits for large n, which could lift a whole log2 (a
  // power of two of orders) over a step: sum the logarithms while that is
  // cheap.
  if (n <= 4096) {
    double sum = 0;
    for (double i = 2; i <= n; ++i) sum += std::log2(i);
    return sum;
  }
  return std::lgamma(n + 1) / std::log(2.0);
}

formula log2_factorial(formula const& x) {
  auto const v = x.value_;
  return {"log2 " + x.operand(formula::binding::atom) + "!", formula::binding::prefix,
          [v](extent const& e) { return log2_factorial_of((*v)(e)); },
          x.order_.power > 0 ? order{x.order_.power, 1} : order{}};
}

formula squared(formula const& x) {
  auto const v = x.value_;
  return {x.operand(formula::binding::atom) + "^2", formula::binding::atom,
          [v](extent const& e) {
            double const y = (*v)(e);
            return y * y;
          },
          order{2 * x.order_.power, 2 * x.order_.logs}};
}

formula min(formula const& a, formula const& b) {
  auto const x = a.value_, y = b.value_;
  return {"min(" + a.text_ + ", " + b.text_ + ")", formula::binding::atom,
          [x, y](extent const& e) { return std::min((*x)(e), (*y)(e)); },
          larger(a.order_, b.order_)};
}

formula max(formula const& a, formula const& b) {
  auto const x = a.value_, y = b.value_;
  return {"max(" + a.text_ + ", " + b.text_ + ")", formula::binding::atom,
          [x, y](extent const& e) { return std::max((*x)(e), (*y)(e)); },
          larger(a.order_, b.order_)};
}

formula zero_unless_equal_lengths(formula const& x) {
  auto const v = x.value_;
  return {x.text_ + " (0 if N1 ≠ N2)", formula::binding::sum,
          [v](extent const& e) { return e.n1 == e.n2 ? (*v)(e) : 0.0; }, x.order_};
}

namespace sizes {
formula const N = formula::variable("N", &extent::n1);
formula const N1 = formula::variable("N1", &extent::n1);
formula const N2 = formula::variable("N2", &extent::n2);
formula const M = formula::variable("M", &extent::n2);
formula const k = formula::variable("k", &extent::k);
formula const i = formula::variable("i", &extent::result);
}  // namespace sizes

}  // namespace conformance
