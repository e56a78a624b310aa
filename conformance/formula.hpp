#ifndef CONFORMANCE_FORMULA_HPP
#define CONFORMANCE_FORMULA_HPP

// A bound's formula: the text the report prints and the value it judges by,
// built together from one expression, so that "3 N" cannot print while the
// program computes 2 N.
//
//   formula const f = 2 * (N1 + N2) - 1;
//   f.text();           // "2 (N1 + N2) - 1"
//   f(extent{3, 2});    // 9
//
// Arithmetic is on real numbers; `floor` is written out where the wording
// rounds. log2 x of x below 1 is 0: the wording's log has no value at the
// sizes 0 and 1 where nothing is left to compare.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace conformance {

// The sizes a bound is a function of, for one call.
struct extent {
  double n1 = 0;      // size of the first range
  double n2 = 0;      // size of the second range (pattern, second input, output)
  double k = 0;       // a count: middle - first, shift distance, run length
  double result = 0;  // position of the returned iterator, where a bound uses it
};

// How a formula grows when every size grows as n: n^power (log n)^logs.
struct order {
  int power = 0;
  int logs = 0;
  friend bool operator==(order a, order b) noexcept {
    return a.power == b.power && a.logs == b.logs;
  }
  friend bool operator!=(order a, order b) noexcept { return !(a == b); }
  friend bool operator<(order a, order b) noexcept {
    return a.power != b.power ? a.power < b.power : a.logs < b.logs;
  }
  friend bool operator>(order a, order b) noexcept { return b < a; }
};

// "1", "log n", "n", "n log n", "n^2", "n (log n)^2"
std::string to_string(order o);

class formula {
 public:
  // A constant: "2".
  formula(double constant);  // NOLINT: numbers take part in formulas as they are

  // A size named as the wording names it, read from one field of the extent:
  // variable("M", &extent::k).
  static formula variable(std::string name, double extent::*field);
  // A function the operators cannot spell, named by its text and growing as
  // grows: the fewest swaps of any permutation step, found exhaustively. A
  // text with a + or - outside parentheses is a sum: a product
  // parenthesizes it ("2 (N - 1 + ...)").
  static formula function(std::string text, order grows,
                          std::function<double(extent const&)> value);

  std::string const& text() const noexcept { return text_; }
  double operator()(extent const& e) const { return (*value_)(e); }
  // Its order when every size grows as n (a constant: 1).
  order growth() const noexcept { return order_; }

  friend formula operator+(formula const& a, formula const& b);
  friend formula operator-(formula const& a, formula const& b);
  friend formula operator*(formula const& a, formula const& b);
  friend formula operator/(formula const& a, formula const& b);
  friend formula log2(formula const& x);
  friend formula floor(formula const& x);
  friend formula ceil(formula const& x);
  // "log2 x!": the information in an order of x things.
  friend formula log2_factorial(formula const& x);
  friend formula squared(formula const& x);
  friend formula min(formula const& a, formula const& b);
  friend formula max(formula const& a, formula const& b);
  // "x (0 if N1 ≠ N2)": the value of x where both ranges have one length,
  // else 0.
  friend formula zero_unless_equal_lengths(formula const& x);

 private:
  // How tightly the text binds: a sum, a product, a prefix such as
  // "log2 N", or an atom (a number, a name, a call, a parenthesis).
  enum class binding { sum, product, prefix, atom };
  using evaluation = std::function<double(extent const&)>;

  formula(std::string text, binding b, evaluation value, order grows);
  std::string operand(binding at_least) const;

  std::string text_;
  binding binding_ = binding::atom;
  std::shared_ptr<evaluation const> value_;
  order order_;
  // Numbers fold: 2 (3 N) prints "6 N". Set for a number, and for a
  // product of a number and the rest.
  std::optional<double> number_;
  std::optional<double> coefficient_;
  std::shared_ptr<formula const> rest_;
};

// log2 x! for the whole part of x; 0 below 2.
double log2_factorial_of(double x);

// The sizes the table's formulas use.
namespace sizes {
extern formula const N;   // last - first: the first range's size
extern formula const N1;  // the first range's size where there are two
extern formula const N2;  // the second range's size
extern formula const M;   // the second range's size: pattern, needles, output
extern formula const k;   // a count in the first range: middle - first, n of shift
extern formula const i;   // the returned iterator's position
}  // namespace sizes

}  // namespace conformance

#endif  // CONFORMANCE_FORMULA_HPP
