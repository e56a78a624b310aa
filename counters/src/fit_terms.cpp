// The terms of laws: the built-in terms' values, exact and rounded, and the
// term class.

#include "fit_terms.hpp"

#include <counters/fit.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace counters {

namespace detail::fitting {

namespace {

// The value every rounded lookup gives where a term has none. A NaN is not finite, so callers can
// spot these sizes with std::isfinite.
constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

// REQUIRES: n > 0.
unsigned floor_log2(std::uint64_t n) {
  unsigned power = 0;
  // Counts halvings until n reaches 1. For n = 12 the loop goes 12, 6, 3, 1, which is three
  // shifts, so the result is 3.
  for (; n > 1; n >>= 1) ++power;
  return power;
}

// log2(n) when n is a power of two; no other size has an exact log2.
std::optional<unsigned> exact_log2(std::uint64_t n) {
  // n & (n - 1) clears the lowest set bit, so it is zero only for a power of two: 8 & 7 = 0 gives
  // 3, while 12 & 11 = 8 gives none. Zero is tested first because 0 & (0 - 1) is also 0.
  if (n == 0 || (n & (n - 1)) != 0) return std::nullopt;
  return floor_log2(n);
}

// REQUIRES: n > 0.
unsigned ceil_log2(std::uint64_t n) { return n == 1 ? 0 : floor_log2(n - 1) + 1; }

// The log terms give NaN at n = 0. A caller's term has no built-in value, so it falls through to
// NaN. The powers are formed in long double rather than double.
long double builtin_rounded(term_id id, std::uint64_t n) {
  auto const size = static_cast<long double>(n);
  switch (id) {
    case term_id::one:
      return 1;
    case term_id::log2_n:
      return n == 0 ? undefined : std::log2(size);
    case term_id::floor_log2_n:
      return n == 0 ? undefined : floor_log2(n);
    case term_id::ceil_log2_n:
      return n == 0 ? undefined : ceil_log2(n);
    case term_id::n:
      return size;
    case term_id::n_log2_n:
      return n == 0 ? undefined : size * std::log2(size);
    case term_id::n_squared:
      return size * size;
    case term_id::n_cubed:
      return size * size * size;
    case term_id::named:
      break;
  }
  return undefined;
}

// Values come as unbounded integers, so the powers never overflow. log2 n and n log2 n have exact
// values only at powers of two: n = 8 gives 3 and 24, while n = 6 gives none. The floor and
// ceiling forms have a value at every n above 0.
std::optional<big> builtin_exact(term_id id, std::uint64_t n) {
  switch (id) {
    case term_id::one:
      return big(1);
    case term_id::log2_n:
      if (auto const power = exact_log2(n)) return big(*power);
      return std::nullopt;
    case term_id::floor_log2_n:
      if (n == 0) return std::nullopt;
      return big(floor_log2(n));
    case term_id::ceil_log2_n:
      if (n == 0) return std::nullopt;
      return big(ceil_log2(n));
    case term_id::n:
      return big(n);
    case term_id::n_log2_n:
      if (auto const power = exact_log2(n)) return big(n) * *power;
      return std::nullopt;
    case term_id::n_squared:
      return big(n) * n;
    case term_id::n_cubed:
      return big(n) * n * n;
    case term_id::named:
      break;
  }
  return std::nullopt;
}

// The built-in term's exact value at n where it and every product on the
// way fit in 64 bits (n below 2^21 for n^3); none elsewhere.
std::optional<std::int64_t> builtin_small(term_id id, std::uint64_t n) {
  // (2^21 - 1)^3 is below 2^63, but 2^21 cubed is 2^63, which is past the int64 range. Every
  // built-in term, even 1, gives none from 2^21 on.
  if (n >= (std::uint64_t{1} << 21)) return std::nullopt;
  // n is below 2^21 here, so the conversion keeps its value.
  auto const size = static_cast<std::int64_t>(n);
  switch (id) {
    case term_id::one:
      return 1;
    case term_id::log2_n:
      if (auto const power = exact_log2(n)) return static_cast<std::int64_t>(*power);
      return std::nullopt;
    case term_id::floor_log2_n:
      if (n == 0) return std::nullopt;
      return static_cast<std::int64_t>(floor_log2(n));
    case term_id::ceil_log2_n:
      if (n == 0) return std::nullopt;
      return static_cast<std::int64_t>(ceil_log2(n));
    case term_id::n:
      return size;
    case term_id::n_log2_n:
      if (auto const power = exact_log2(n)) return size * static_cast<std::int64_t>(*power);
      return std::nullopt;
    case term_id::n_squared:
      return size * size;
    case term_id::n_cubed:
      return size * size * size;
    case term_id::named:
      break;
  }
  return std::nullopt;
}

}  // namespace

// These strings are also the names a caller's term may not take. The text code recognises the
// constant term by the name "1".
char const* builtin_name(term_id id) {
  switch (id) {
    case term_id::one:
      return "1";
    case term_id::log2_n:
      return "log2 n";
    case term_id::floor_log2_n:
      return "floor(log2 n)";
    case term_id::ceil_log2_n:
      return "ceil(log2 n)";
    case term_id::n:
      return "n";
    case term_id::n_log2_n:
      return "n log2 n";
    case term_id::n_squared:
      return "n^2";
    case term_id::n_cubed:
      return "n^3";
    case term_id::named:
      break;
  }
  return "";
}

// A built-in term is computed in long double directly, keeping the precision that term::rounded
// would narrow away to double.
long double rounded_value(term const& t, std::uint64_t n) {
  term_id const id = term_access::id(t);
  return id == term_id::named ? static_cast<long double>(t.rounded(n)) : builtin_rounded(id, n);
}

// A caller's exact function gives at most 64 bits, widened here to big. A built-in term is
// computed unbounded.
std::optional<big> exact_value(term const& t, std::uint64_t n) {
  term_id const id = term_access::id(t);
  if (id != term_id::named) return builtin_exact(id, n);
  if (auto const value = t.exact(n)) return big(*value);
  return std::nullopt;
}

// Built-in terms skip big entirely. A caller's term answers through its own exact function
// unchanged.
std::optional<std::int64_t> exact_small(term const& t, std::uint64_t n) {
  term_id const id = term_access::id(t);
  if (id != term_id::named) return builtin_small(id, n);
  return t.exact(n);
}

}  // namespace detail::fitting

using detail::term_id;
using detail::fitting::big;
using detail::fitting::builtin_exact;
using detail::fitting::builtin_ids;
using detail::fitting::builtin_name;
using detail::fitting::builtin_rounded;
using detail::fitting::fits_64_bits;

// The name must be non-empty and must differ from every built-in name, since text output treats a
// term named "1" as the constant. The rounded function is required and the exact one is optional.
// The checks read the members after the arguments are moved into them.
term::term(std::string name, rounded_function rounded, exact_function exact)
    : name_(std::move(name)), rounded_(std::move(rounded)), exact_(std::move(exact)) {
  if (name_.empty()) throw std::invalid_argument("term: a term needs a name");
  for (term_id id : builtin_ids)
    if (name_ == builtin_name(id))
      throw std::invalid_argument("term: \"" + name_ + "\" is the name of a built-in term");
  if (!rounded_)
    throw std::invalid_argument("term: the term \"" + name_ + "\" has no rounded values");
}

// Used by the factories below and by term_access::make. No name check is done, since the name
// comes from builtin_name.
term::term(detail::term_id id, char const* name) : id_(id), name_(name) {}

// Each factory pairs an id with builtin_name of that id, so a built-in term's name always matches
// the table.
term term::one() { return term(term_id::one, builtin_name(term_id::one)); }
term term::log2_n() { return term(term_id::log2_n, builtin_name(term_id::log2_n)); }
term term::floor_log2_n() {
  return term(term_id::floor_log2_n, builtin_name(term_id::floor_log2_n));
}
term term::ceil_log2_n() { return term(term_id::ceil_log2_n, builtin_name(term_id::ceil_log2_n)); }
term term::n() { return term(term_id::n, builtin_name(term_id::n)); }
term term::n_log2_n() { return term(term_id::n_log2_n, builtin_name(term_id::n_log2_n)); }
term term::n_squared() { return term(term_id::n_squared, builtin_name(term_id::n_squared)); }
term term::n_cubed() { return term(term_id::n_cubed, builtin_name(term_id::n_cubed)); }

double term::rounded(std::uint64_t n) const {
  // Built-in values are narrowed from long double; a NaN stays NaN.
  return id_ == term_id::named ? rounded_(n) : static_cast<double>(builtin_rounded(id_, n));
}

std::optional<std::int64_t> term::exact(std::uint64_t n) const {
  // A caller's term without an exact function has no exact values.
  if (id_ == term_id::named) return exact_ ? exact_(n) : std::nullopt;
  auto const value = builtin_exact(id_, n);
  // The value is computed unbounded and kept only where it fits. For n_cubed, n = 2^22 gives 2^66
  // and so none.
  if (!value || !fits_64_bits(*value)) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

}  // namespace counters
