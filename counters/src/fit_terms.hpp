#ifndef COUNTERS_SRC_FIT_TERMS_HPP
#define COUNTERS_SRC_FIT_TERMS_HPP

// The values of the terms of a law: the built-in ones computed here, exactly
// (unbounded) and rounded; the caller's through their functions.

#include "fit_numbers.hpp"

#include <counters/fit.hpp>

#include <cstdint>
#include <optional>

namespace counters::detail {

// What the fitting code reads of a term besides its public face.
struct term_access {
  static term_id id(term const& t) noexcept { return t.id_; }
  static term make(term_id id, char const* name) { return term(id, name); }
};

namespace fitting {

// Every built-in term, slowest growth first.
inline constexpr term_id builtin_ids[] = {
    term_id::one, term_id::log2_n,   term_id::floor_log2_n, term_id::ceil_log2_n,
    term_id::n,   term_id::n_log2_n, term_id::n_squared,    term_id::n_cubed};

// "1", "log2 n", ...; "" for a caller's term.
char const* builtin_name(term_id id);

// The term's value at n, rounded: not finite where it is undefined.
long double rounded_value(term const& t, std::uint64_t n);

// The term's exact value at n, where it has one.
std::optional<big> exact_value(term const& t, std::uint64_t n);

// The same where it fits in 64 bits, computed without unbounded integers
// for the built-in terms; none where there is no value or it does not fit.
std::optional<std::int64_t> exact_small(term const& t, std::uint64_t n);

}  // namespace fitting
}  // namespace counters::detail

#endif  // COUNTERS_SRC_FIT_TERMS_HPP
