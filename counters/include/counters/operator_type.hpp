#ifndef COUNTERS_OPERATOR_TYPE_HPP
#define COUNTERS_OPERATOR_TYPE_HPP

#include <counters/detail/precondition.hpp>

#include <cstddef>

namespace counters {

// The operation kinds. Each enumerator's value is its slot: the index of its
// count in a count vector and of its display name in recorder<U>::counter_tags.
enum class operator_type : int {
  default_construct,   // "x()"
  copy_construct,      // "x(y)"
  convert_construct,   // "x(?)"  from a wrapped value or a base iterator
  base,                // "base"  access to the wrapped value
  destroy,             // "~x"
  generation,          // "gen"   not a count: the longest chain of copies seen
  assign,              // "op="
  cast,                // "cast()"
  less,                // "op<"
  equal,               // "op=="  also counts !=
  post_increment,      // "op++"
  pre_increment,       // "++op"
  post_decrement,      // "op--"
  pre_decrement,       // "--op"
  unary_plus,          // "op+()"
  unary_minus,         // "op-()"
  plus,                // "op+"
  minus,               // "op-"
  multiplies,          // "op*"
  divides,             // "op/"
  modulus,             // "op%"
  shift_left,          // "op<<"
  shift_right,         // "op>>"
  plus_assign,         // "op+="
  minus_assign,        // "op-="
  multiplies_assign,   // "op*="
  divides_assign,      // "op/="
  modulus_assign,      // "op%="
  shift_left_assign,   // "op<<="
  shift_right_assign,  // "op>>="
  dereference,         // "*op"
  arrow,               // "op->"
  subscript,           // "op[]"
  call,                // "op()"
  complement,          // "op~"
  bit_and,             // "op&"
  bit_and_assign,      // "op&="
  bit_or,              // "op|"
  bit_or_assign,       // "op|="
  bit_xor,             // "op^"
  bit_xor_assign,      // "op^="
  move_construct,      // "x(&&)" counted only by types that can move
  move_assign,         // "op=(&&)"
};

// Number of kinds: the length of the count vector of a type that can move,
// and of a row that holds the move kinds.
inline constexpr std::size_t kind_count = 43;

// The kinds of a type that relocates by copies alone ("x()" to "op^="): the
// length of its count vector and of the rows made from it. Such rows keep
// the 41 columns they always had.
inline constexpr std::size_t basic_kind_count = 41;

// Display name of each kind, by slot.
inline constexpr char const* kind_names[kind_count] = {
    "x()",  "x(y)", "x(?)", "base",  "~x",    "gen",  "op=",   "cast()", "op<",   "op==",   "op++",
    "++op", "op--", "--op", "op+()", "op-()", "op+",  "op-",   "op*",    "op/",   "op%",    "op<<",
    "op>>", "op+=", "op-=", "op*=",  "op/=",  "op%=", "op<<=", "op>>=",  "*op",   "op->",   "op[]",
    "op()", "op~",  "op&",  "op&=",  "op|",   "op|=", "op^",   "op^=",   "x(&&)", "op=(&&)"};

// The slot of a kind, for indexing count vectors and rows.
constexpr std::size_t slot(operator_type kind) noexcept { return static_cast<std::size_t>(kind); }

// The display name of a kind. REQUIRES: kind is one of the enumerators
// (checked unless NDEBUG).
constexpr char const* kind_name(operator_type kind) noexcept {
  detail::expects(slot(kind) < kind_count, "kind_name", "kind is one of the enumerators");
  return kind_names[slot(kind)];
}

static_assert(slot(operator_type::move_assign) + 1 == kind_count, "one enumerator per kind");
static_assert(slot(operator_type::bit_xor_assign) + 1 == basic_kind_count,
              "the move kinds come after every other kind");

}  // namespace counters

#endif  // COUNTERS_OPERATOR_TYPE_HPP
