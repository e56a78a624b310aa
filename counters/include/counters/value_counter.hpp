#ifndef COUNTERS_VALUE_COUNTER_HPP
#define COUNTERS_VALUE_COUNTER_HPP

// The counted value: wraps a T, behaves like it, and adds 1 to one count of
// its type's count vector for every operation it performs.
//
// How the operators count (the same rules hold for iterator_counter):
// - Every operator adds 1 to the one kind whose display name spells it:
//   a + b "op+", a += b "op+=", -a "op-()", ~a "op~", ++a "++op", and so on.
// - == and != both count "op==" (!= is built on one counted ==); <, >, <=
//   and >= all count "op<" once (each is built on one counted <).
// - An operator that computes a new value (binary arithmetic, shifts and
//   bitwise operators, unary +, - and ~) builds its result in the return
//   statement, and that construction is part of the operation: it counts
//   no "x(?)". The result has generation 0, like a value constructed from a
//   T, and its destruction counts "~x" like any other. So over a stretch,
//   "~x" may exceed the constructions by the number of such results.
// - Postfix ++ and -- return a copy of the operand as it was: that copy is a
//   real copy construction, so they count "x(y)" (raising "gen") and then
//   "op++" or "op--".
// - An operator exists only where T has it (each is a constrained template),
//   so value_counter<std::string, int> offers what a string offers.
// - Reading the public fields value and generation (where the type tracks
//   generations) is never counted; base() is the counted read.

#include <counters/counting_options.hpp>
#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/registry.hpp>

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

namespace counters {

namespace detail {

struct value_counter_tag {
  static constexpr char const* name = "value_counter";
};
struct movable_value_counter_tag {
  static constexpr char const* name = "movable_value_counter";
};
struct difference_counter_tag {
  static constexpr char const* name = "difference_counter";
};

template <class>
inline constexpr bool dependent_false = false;

// Stands in for the parameter of a special member that a type does not
// offer (a move for a type that relocates by copies, a copy for a move-only
// T): no argument ever converts to it, so the member is simply not there.
struct not_offered {
  not_offered() = delete;
};

// Operands in unevaluated expressions that test whether T has an operator:
// each operator of basic_value_counter exists only where T's does.
template <class T>
T const& operand() noexcept;
template <class T>
T& target() noexcept;

// One implementation for the counted value, the movable counted value and
// the counted difference; Row::name names the registry entry their counts go
// to, and Row's options (counting_options.hpp) say whether objects carry
// generations and whether counts are shared between threads.
//
// Without Movable there are deliberately no move operations: a sequence
// must relocate its elements by counted copies, so an rvalue binds to the
// copy constructor. With Movable, moves are counted as kinds of their own,
// and each special member exists exactly where T's does, noexcept exactly
// where T's is, so that the standard library takes the paths it takes for T.
template <class T, class U, class Row, bool Movable = false>
class basic_value_counter : public value_field<T>,
                            public counter_storage<basic_value_counter<T, U, Row, Movable>, U,
                                                   Movable ? kind_count : basic_kind_count, Row> {
  using field_type = value_field<T>;
  using storage_type =
      counter_storage<basic_value_counter, U, Movable ? kind_count : basic_kind_count, Row>;
  using storage_type::count;
  using copy_source =
      std::conditional_t<std::is_copy_constructible_v<T>, basic_value_counter, not_offered>;
  using move_source = std::conditional_t<Movable && std::is_move_constructible_v<T>,
                                         basic_value_counter, not_offered>;
  using copy_assign_source =
      std::conditional_t<std::is_copy_assignable_v<T>, basic_value_counter, not_offered>;
  using move_assign_source =
      std::conditional_t<Movable && std::is_move_assignable_v<T>, basic_value_counter, not_offered>;

  // Marks the constructor that builds the result of a computing operator:
  // the operator's own kind is then the only count.
  struct computed {};
  struct post_increment_step {};
  struct post_decrement_step {};

 public:
  using value_type = T;

  // This instantiation's counts are storage_type::instance_counts, and
  // storage_type::counters says where they are.

  // "x()"; the wrapped value is value-initialised (0 for arithmetic types).
  template <class V = T, class = std::enable_if_t<std::is_default_constructible_v<V>>>
  basic_value_counter() noexcept(std::is_nothrow_default_constructible_v<T>)
      : field_type(std::in_place) {
    count(operator_type::default_construct);
  }

  // "x(?)", from a T copied or moved in. Explicit, so that no construction
  // is counted unseen.
  template <class V = T, std::enable_if_t<std::is_copy_constructible_v<V>, int> = 0>
  explicit basic_value_counter(T const& t) noexcept(std::is_nothrow_copy_constructible_v<T>)
      : field_type(std::in_place, t) {
    count(operator_type::convert_construct);
  }
  template <class V = T, std::enable_if_t<std::is_move_constructible_v<V>, int> = 0>
  explicit basic_value_counter(T&& t) noexcept(std::is_nothrow_move_constructible_v<T>)
      : field_type(std::in_place, std::move(t)) {
    count(operator_type::convert_construct);
  }

  // "x(y)"; the copy is one generation further from the original and may
  // raise "gen" (where the type tracks generations).
  basic_value_counter(copy_source const& source) noexcept(std::is_nothrow_copy_constructible_v<T>)
      : field_type(std::in_place, source.value), storage_type(source) {
    count(operator_type::copy_construct);
  }

  // "x(&&)", for a movable counted value only. A move relocates: the new
  // object takes the source's generation, and "gen" is not raised.
  basic_value_counter(move_source&& source) noexcept(std::is_nothrow_move_constructible_v<T>)
      : field_type(std::in_place, std::move(source.value)), storage_type(std::move(source)) {
    count(operator_type::move_construct);
  }

  // "op=", counted before the value changes. The generation is taken over
  // unchanged: it came from a copy that already raised "gen".
  basic_value_counter& operator=(copy_assign_source const& source) noexcept(
      std::is_nothrow_copy_assignable_v<T>) {
    count(operator_type::assign);
    value = source.value;
    storage_type::operator=(source);
    return *this;
  }

  // "op=(&&)", for a movable counted value only; the generation is taken
  // over as by a copy assignment.
  basic_value_counter& operator=(move_assign_source&& source) noexcept(
      std::is_nothrow_move_assignable_v<T>) {
    count(operator_type::move_assign);
    value = std::move(source.value);
    storage_type::operator=(std::move(source));
    return *this;
  }

  // "~x", also during exception unwinding.
  ~basic_value_counter() { count(operator_type::destroy); }

  // "base": the counted read of the wrapped value.
  T const& base() const {
    count(operator_type::base);
    return value;
  }

  // "cast()": static_cast<T>(v) copies the wrapped value through this. It
  // yields a reference, as the conversion below does, so that an explicit
  // cast always chooses this one (a template loses a tie).
  explicit operator T const&() const {
    count(operator_type::cast);
    return value;
  }

  // A counted value does not convert to T, so that no read goes uncounted.
  // This conversion exists only to say so where the compiler would otherwise
  // report a missing conversion deep inside an algorithm.
  template <class V, class = std::enable_if_t<std::is_same_v<V, T>>>
  operator V const&() const {
    static_assert(dependent_false<V>,
                  "a counted value does not convert to the type it wraps: hand a callable "
                  "written for T to an algorithm as counters::count_calls(f), which passes it "
                  "the wrapped values, or read them with .base() (counted) or .value");
    return value;
  }

  // Stream output writes the wrapped value; reading it counts "base". It is
  // there for diagnostics (a test framework printing a value), and keeps
  // them from reaching for the conversion above.
  template <
      class Stream,
      class = std::enable_if_t<std::is_base_of_v<
          std::basic_ostream<typename Stream::char_type, typename Stream::traits_type>, Stream>>,
      class = decltype(std::declval<Stream&>() << std::declval<T const&>())>
  friend Stream& operator<<(Stream& os, basic_value_counter const& v) {
    os << v.base();
    return os;
  }

  // Comparisons. < counts "op<"; >, <= and >= are each built on one counted
  // <, so they count "op<" once too. != is built on one counted ==.

  template <class V = T, class = decltype(static_cast<bool>(operand<V>() < operand<V>()))>
  friend bool operator<(basic_value_counter const& a, basic_value_counter const& b) {
    count(operator_type::less);
    return a.value < b.value;
  }
  template <class V = T, class = decltype(static_cast<bool>(operand<V>() < operand<V>()))>
  friend bool operator>(basic_value_counter const& a, basic_value_counter const& b) {
    return b < a;
  }
  template <class V = T, class = decltype(static_cast<bool>(operand<V>() < operand<V>()))>
  friend bool operator<=(basic_value_counter const& a, basic_value_counter const& b) {
    return !(b < a);
  }
  template <class V = T, class = decltype(static_cast<bool>(operand<V>() < operand<V>()))>
  friend bool operator>=(basic_value_counter const& a, basic_value_counter const& b) {
    return !(a < b);
  }

  template <class V = T, class = decltype(static_cast<bool>(operand<V>() == operand<V>()))>
  friend bool operator==(basic_value_counter const& a, basic_value_counter const& b) {
    count(operator_type::equal);
    return a.value == b.value;
  }
  template <class V = T, class = decltype(static_cast<bool>(operand<V>() == operand<V>()))>
  friend bool operator!=(basic_value_counter const& a, basic_value_counter const& b) {
    return !(a == b);
  }

  // Unary operators: "op+()", "op-()", "op~"; the result is computed (see
  // the top of this file).

  template <class V = T, class = decltype(static_cast<V>(+operand<V>()))>
  friend basic_value_counter operator+(basic_value_counter const& a) {
    return result(operator_type::unary_plus, static_cast<T>(+a.value));
  }
  template <class V = T, class = decltype(static_cast<V>(-operand<V>()))>
  friend basic_value_counter operator-(basic_value_counter const& a) {
    return result(operator_type::unary_minus, static_cast<T>(-a.value));
  }
  template <class V = T, class = decltype(static_cast<V>(~operand<V>()))>
  friend basic_value_counter operator~(basic_value_counter const& a) {
    return result(operator_type::complement, static_cast<T>(~a.value));
  }

  // Binary operators: each counts its own kind once ("op+", "op-", "op*",
  // "op/", "op%", "op<<", "op>>", "op&", "op|", "op^") and nothing else;
  // the result is computed (see the top of this file).

  template <class V = T, class = decltype(static_cast<V>(operand<V>() + operand<V>()))>
  friend basic_value_counter operator+(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::plus, static_cast<T>(a.value + b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() - operand<V>()))>
  friend basic_value_counter operator-(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::minus, static_cast<T>(a.value - b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() * operand<V>()))>
  friend basic_value_counter operator*(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::multiplies, static_cast<T>(a.value * b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() / operand<V>()))>
  friend basic_value_counter operator/(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::divides, static_cast<T>(a.value / b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() % operand<V>()))>
  friend basic_value_counter operator%(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::modulus, static_cast<T>(a.value % b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() << operand<V>()))>
  friend basic_value_counter operator<<(basic_value_counter const& a,
                                        basic_value_counter const& b) {
    return result(operator_type::shift_left, static_cast<T>(a.value << b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() >> operand<V>()))>
  friend basic_value_counter operator>>(basic_value_counter const& a,
                                        basic_value_counter const& b) {
    return result(operator_type::shift_right, static_cast<T>(a.value >> b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() & operand<V>()))>
  friend basic_value_counter operator&(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::bit_and, static_cast<T>(a.value & b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() | operand<V>()))>
  friend basic_value_counter operator|(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::bit_or, static_cast<T>(a.value | b.value));
  }
  template <class V = T, class = decltype(static_cast<V>(operand<V>() ^ operand<V>()))>
  friend basic_value_counter operator^(basic_value_counter const& a, basic_value_counter const& b) {
    return result(operator_type::bit_xor, static_cast<T>(a.value ^ b.value));
  }

  // Compound assignments: each counts its own kind once ("op+=" ...
  // "op^="), applies T's own compound operator and returns the target. The
  // generation stays: nothing is copied.

  template <class V = T, class = decltype(target<V>() += operand<V>())>
  basic_value_counter& operator+=(basic_value_counter const& b) {
    count(operator_type::plus_assign);
    value += b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() -= operand<V>())>
  basic_value_counter& operator-=(basic_value_counter const& b) {
    count(operator_type::minus_assign);
    value -= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() *= operand<V>())>
  basic_value_counter& operator*=(basic_value_counter const& b) {
    count(operator_type::multiplies_assign);
    value *= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() /= operand<V>())>
  basic_value_counter& operator/=(basic_value_counter const& b) {
    count(operator_type::divides_assign);
    value /= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() %= operand<V>())>
  basic_value_counter& operator%=(basic_value_counter const& b) {
    count(operator_type::modulus_assign);
    value %= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() <<= operand<V>())>
  basic_value_counter& operator<<=(basic_value_counter const& b) {
    count(operator_type::shift_left_assign);
    value <<= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() >>= operand<V>())>
  basic_value_counter& operator>>=(basic_value_counter const& b) {
    count(operator_type::shift_right_assign);
    value >>= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() &= operand<V>())>
  basic_value_counter& operator&=(basic_value_counter const& b) {
    count(operator_type::bit_and_assign);
    value &= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() |= operand<V>())>
  basic_value_counter& operator|=(basic_value_counter const& b) {
    count(operator_type::bit_or_assign);
    value |= b.value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>() ^= operand<V>())>
  basic_value_counter& operator^=(basic_value_counter const& b) {
    count(operator_type::bit_xor_assign);
    value ^= b.value;
    return *this;
  }

  // Increment and decrement. Prefix: "++op" or "--op" and the operand
  // itself. Postfix: a copy of the operand as it was ("x(y)", "gen"), then
  // "op++" or "op--", then the step; the copy is made in the return
  // statement so that no optional elision can change the count.

  template <class V = T, class = decltype(++target<V>())>
  basic_value_counter& operator++() {
    count(operator_type::pre_increment);
    ++value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>()++)>
  basic_value_counter operator++(int) {
    return basic_value_counter(*this, post_increment_step());
  }
  template <class V = T, class = decltype(--target<V>())>
  basic_value_counter& operator--() {
    count(operator_type::pre_decrement);
    --value;
    return *this;
  }
  template <class V = T, class = decltype(target<V>()--)>
  basic_value_counter operator--(int) {
    return basic_value_counter(*this, post_decrement_step());
  }

  // The wrapped value is the field value, and the generation (where the
  // type tracks generations) the field generation, both of the bases.
  // Reading either directly is not counted.
  using field_type::value;

 private:
  // The result of a computing operator: counts kind and nothing else.
  static basic_value_counter result(operator_type kind, T const& t) {
    count(kind);
    return basic_value_counter(t, computed());
  }
  basic_value_counter(T const& t, computed) : field_type(std::in_place, t) {}

  // Copies of source that then step source: the bodies of postfix ++ and --.
  basic_value_counter(basic_value_counter& source, post_increment_step)
      : basic_value_counter(source) {
    count(operator_type::post_increment);
    source.value++;
  }
  basic_value_counter(basic_value_counter& source, post_decrement_step)
      : basic_value_counter(source) {
    count(operator_type::post_decrement);
    source.value--;
  }
};

template <class T>
struct is_basic_value_counter : std::false_type {};
template <class T, class U, class Row, bool Movable>
struct is_basic_value_counter<basic_value_counter<T, U, Row, Movable>> : std::true_type {};

}  // namespace detail

// A counted T whose counts are registered under "value_counter" (or Name::name)
// in recorder<U>::registry. U is the type the counts are reported in; Name,
// a type with a static member name (a string), gives the type a row of its
// own, for example struct key { static constexpr char const* name = "key"; },
// and may carry options (counting_options.hpp): without_generations<> for
// objects as small as T, shared_counts<> for counting from several threads.
// It has no move operations: see movable_value_counter for a type that moves.
template <class T, class U = long long, class Name = detail::value_counter_tag>
using value_counter =
    detail::basic_value_counter<T, U, detail::row_t<Name, detail::value_counter_tag>>;

// A counted T that also moves: everything value_counter offers, plus move
// construction "x(&&)" and move assignment "op=(&&)", each counted as its own
// kind. Each special member exists where T's does and is noexcept where T's
// is. Counts are registered under "movable_value_counter" (or Name::name).
template <class T, class U = long long, class Name = detail::movable_value_counter_tag>
using movable_value_counter =
    detail::basic_value_counter<T, U, detail::row_t<Name, detail::movable_value_counter_tag>, true>;

// A counted difference type for iterator_counter; its counts are registered
// under "difference_counter", and only once one of its operations is used.
// It offers the operations of value_counter; see iterator_counter.hpp for
// what a counted iterator does with it.
template <class T, class U = long long>
using difference_counter = detail::basic_value_counter<T, U, detail::difference_counter_tag>;

}  // namespace counters

#endif  // COUNTERS_VALUE_COUNTER_HPP
