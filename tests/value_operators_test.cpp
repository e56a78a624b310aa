// Catches a value_counter operator that counts the wrong kind, counts twice,
// computes something other than T's operator, breaks the generation rule, or
// exists for a T that lacks the operation.

#include "count_watch.hpp"

#include <counters/value_counter.hpp>

#include <gtest/gtest.h>

#if __cplusplus > 201703L
#include <concepts>
#endif
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using counters::operator_type;
using test_support::kind_counts;
using test_support::watch;
using value = counters::value_counter<int, int>;
using text = counters::value_counter<std::string, int>;

// Whether the compound, increment and decrement operators exist for T.
template <class T, class = void>
struct has_plus_assign : std::false_type {};
template <class T>
struct has_plus_assign<T, std::void_t<decltype(std::declval<T&>() += std::declval<T const&>())>>
    : std::true_type {};
template <class T, class = void>
struct has_pre_increment : std::false_type {};
template <class T>
struct has_pre_increment<T, std::void_t<decltype(++std::declval<T&>())>> : std::true_type {};
template <class T, class = void>
struct has_post_decrement : std::false_type {};
template <class T>
struct has_post_decrement<T, std::void_t<decltype(std::declval<T&>()--)>> : std::true_type {};
template <class T, class = void>
struct has_shift_left : std::false_type {};
template <class T>
struct has_shift_left<T,
                      std::void_t<decltype(std::declval<T const&>() << std::declval<T const&>())>>
    : std::true_type {};

template <class T>
constexpr bool binary = std::is_invocable_v<T, text const&, text const&>;

// A string has +, +=, the orderings and equality, and nothing else.
static_assert(binary<std::plus<>> && binary<std::less<>> && binary<std::greater_equal<>> &&
              binary<std::equal_to<>> && binary<std::not_equal_to<>>);
static_assert(!binary<std::minus<>> && !binary<std::multiplies<>> && !binary<std::modulus<>> &&
              !binary<std::bit_and<>> && !binary<std::bit_xor<>>);
static_assert(!std::is_invocable_v<std::negate<>, text const&> &&
              !std::is_invocable_v<std::bit_not<>, text const&>);
static_assert(has_plus_assign<text>::value && !has_pre_increment<text>::value &&
              !has_post_decrement<text>::value && !has_shift_left<text>::value);
static_assert(has_plus_assign<value>::value && has_pre_increment<value>::value &&
              has_post_decrement<value>::value && has_shift_left<value>::value);

// Default construction only where T has it; no move operations, and no
// construction from a T that is not asked for.
struct no_default {
  explicit no_default(int) {}
};
static_assert(std::is_default_constructible_v<value> && std::is_default_constructible_v<text>);
static_assert(!std::is_default_constructible_v<counters::value_counter<no_default>>);
// An rvalue binds to the copy constructor, noexcept exactly where T's copy
// is: a vector of counted ints grows as a vector of ints does, without a
// strict -Wnoexcept build flagging the copy.
static_assert(std::is_nothrow_move_constructible_v<value> &&
              std::is_nothrow_copy_assignable_v<value>);
static_assert(!std::is_nothrow_copy_constructible_v<text> &&
              !std::is_nothrow_move_constructible_v<text>);
// No construction from a T unasked. The conversion to T exists only to fail
// with a message that says what to do, so no conversion to another type does.
static_assert(!std::is_convertible_v<int, value> && !std::is_convertible_v<value, long>);
static_assert(std::is_constructible_v<int, value>, "explicit cast() to T");

#if __cplusplus > 201703L
// What the constrained algorithms ask of an element type.
static_assert(std::regular<value> && std::totally_ordered<value> && std::totally_ordered<text>);
#endif

// One operation on a = 13 and b = 3: what it yields (as an int), what a
// holds afterwards, and every count it moves. Temporaries die inside act, so
// their "~x" is part of the case.
struct operation_case {
  char const* name;
  std::function<int(value&, value const&)> act;
  int result;
  int a_after;
  kind_counts counts;
};

constexpr auto computed = [](operator_type kind) {
  return kind_counts{{kind, 1}, {operator_type::destroy, 1}};
};
constexpr auto only = [](operator_type kind) { return kind_counts{{kind, 1}}; };
constexpr auto postfix = [](operator_type kind) {
  return kind_counts{{operator_type::copy_construct, 1}, {kind, 1}, {operator_type::destroy, 1}};
};

std::vector<operation_case> const int_cases = {
    {"x()",
     [](value&, value const&) { return value().value; },
     0,
     13,
     {{operator_type::default_construct, 1}, {operator_type::destroy, 1}}},
    {"base", [](value& a, value const&) { return a.base(); }, 13, 13, only(operator_type::base)},
    {"cast()", [](value& a, value const&) { return static_cast<int>(a); }, 13, 13,
     only(operator_type::cast)},
    {"a < b", [](value& a, value const& b) { return int{a < b}; }, 0, 13,
     only(operator_type::less)},
    {"a > b", [](value& a, value const& b) { return int{a > b}; }, 1, 13,
     only(operator_type::less)},
    {"a <= b", [](value& a, value const& b) { return int{a <= b}; }, 0, 13,
     only(operator_type::less)},
    {"a >= b", [](value& a, value const& b) { return int{a >= b}; }, 1, 13,
     only(operator_type::less)},
    {"a == b", [](value& a, value const& b) { return int{a == b}; }, 0, 13,
     only(operator_type::equal)},
    {"a != b", [](value& a, value const& b) { return int{a != b}; }, 1, 13,
     only(operator_type::equal)},
    {"+a", [](value& a, value const&) { return (+a).value; }, 13, 13,
     computed(operator_type::unary_plus)},
    {"-a", [](value& a, value const&) { return (-a).value; }, -13, 13,
     computed(operator_type::unary_minus)},
    {"~a", [](value& a, value const&) { return (~a).value; }, ~13, 13,
     computed(operator_type::complement)},
    {"a + b", [](value& a, value const& b) { return (a + b).value; }, 16, 13,
     computed(operator_type::plus)},
    {"a - b", [](value& a, value const& b) { return (a - b).value; }, 10, 13,
     computed(operator_type::minus)},
    {"a * b", [](value& a, value const& b) { return (a * b).value; }, 39, 13,
     computed(operator_type::multiplies)},
    {"a / b", [](value& a, value const& b) { return (a / b).value; }, 4, 13,
     computed(operator_type::divides)},
    {"a % b", [](value& a, value const& b) { return (a % b).value; }, 1, 13,
     computed(operator_type::modulus)},
    {"a << b", [](value& a, value const& b) { return (a << b).value; }, 104, 13,
     computed(operator_type::shift_left)},
    {"a >> b", [](value& a, value const& b) { return (a >> b).value; }, 1, 13,
     computed(operator_type::shift_right)},
    {"a & b", [](value& a, value const& b) { return (a & b).value; }, 1, 13,
     computed(operator_type::bit_and)},
    {"a | b", [](value& a, value const& b) { return (a | b).value; }, 15, 13,
     computed(operator_type::bit_or)},
    {"a ^ b", [](value& a, value const& b) { return (a ^ b).value; }, 14, 13,
     computed(operator_type::bit_xor)},
    {"a += b", [](value& a, value const& b) { return (a += b).value; }, 16, 16,
     only(operator_type::plus_assign)},
    {"a -= b", [](value& a, value const& b) { return (a -= b).value; }, 10, 10,
     only(operator_type::minus_assign)},
    {"a *= b", [](value& a, value const& b) { return (a *= b).value; }, 39, 39,
     only(operator_type::multiplies_assign)},
    {"a /= b", [](value& a, value const& b) { return (a /= b).value; }, 4, 4,
     only(operator_type::divides_assign)},
    {"a %= b", [](value& a, value const& b) { return (a %= b).value; }, 1, 1,
     only(operator_type::modulus_assign)},
    {"a <<= b", [](value& a, value const& b) { return (a <<= b).value; }, 104, 104,
     only(operator_type::shift_left_assign)},
    {"a >>= b", [](value& a, value const& b) { return (a >>= b).value; }, 1, 1,
     only(operator_type::shift_right_assign)},
    {"a &= b", [](value& a, value const& b) { return (a &= b).value; }, 1, 1,
     only(operator_type::bit_and_assign)},
    {"a |= b", [](value& a, value const& b) { return (a |= b).value; }, 15, 15,
     only(operator_type::bit_or_assign)},
    {"a ^= b", [](value& a, value const& b) { return (a ^= b).value; }, 14, 14,
     only(operator_type::bit_xor_assign)},
    {"++a", [](value& a, value const&) { return (++a).value; }, 14, 14,
     only(operator_type::pre_increment)},
    {"--a", [](value& a, value const&) { return (--a).value; }, 12, 12,
     only(operator_type::pre_decrement)},
    {"a++", [](value& a, value const&) { return (a++).value; }, 13, 14,
     postfix(operator_type::post_increment)},
    {"a--", [](value& a, value const&) { return (a--).value; }, 13, 12,
     postfix(operator_type::post_decrement)},
};

TEST(ValueOperators, EachCountsItsOwnKindAndComputesWhatTDoes) {
  for (auto const& c : int_cases) {
    value a(13);
    value const b(3);
    auto const w = watch<value>();
    EXPECT_EQ(c.act(a, b), c.result) << c.name;
    EXPECT_EQ(a.value, c.a_after) << c.name;
    EXPECT_EQ(b.value, 3) << c.name;
    EXPECT_EQ(w.changes(), c.counts) << c.name;
  }
}

// A computed result is a new value, not a copy; a postfix result is a copy;
// compound and prefix operators keep the operand's generation.
TEST(ValueOperators, GenerationsFollowWhatWasCopied) {
  value const original(13);
  value a(original);  // generation 1
  value const b(3);
  auto const w = watch<value>();

  value const sum = a + b;
  EXPECT_EQ(sum.generation, 0);
  value const negated = -a;
  EXPECT_EQ(negated.generation, 0);
  a += b;
  ++a;
  EXPECT_EQ(a.generation, 1);
  EXPECT_EQ(w.gen_rise(), 0);

  value const old = a--;
  EXPECT_EQ(old.generation, 2);
  EXPECT_EQ(old.value, 17);
  EXPECT_EQ(a.value, 16);
  EXPECT_EQ(a.generation, 1);
  EXPECT_GE(w.gen(), 2);
}

TEST(ValueOperators, DefaultConstructionIsGenerationZero) {
  value const v;
  EXPECT_EQ(v.value, 0);
  EXPECT_EQ(v.generation, 0);
}

TEST(ValueOperators, StringsOfferWhatAStringOffers) {
  struct text_case {
    char const* name;
    std::function<std::string(text&, text const&)> act;
    std::string result;
    kind_counts counts;
  };
  std::vector<text_case> const cases = {
      {"x()",
       [](text&, text const&) { return text().value; },
       "",
       {{operator_type::default_construct, 1}, {operator_type::destroy, 1}}},
      {"a + b", [](text& a, text const& b) { return (a + b).value; }, "ab",
       computed(operator_type::plus)},
      {"a += b", [](text& a, text const& b) { return (a += b).value; }, "ab",
       only(operator_type::plus_assign)},
      {"a < b", [](text& a, text const& b) { return std::string(a < b ? "yes" : "no"); }, "yes",
       only(operator_type::less)},
      {"a >= b", [](text& a, text const& b) { return std::string(a >= b ? "yes" : "no"); }, "no",
       only(operator_type::less)},
      {"a != b", [](text& a, text const& b) { return std::string(a != b ? "yes" : "no"); }, "yes",
       only(operator_type::equal)},
      {"cast()", [](text& a, text const&) { return static_cast<std::string>(a); }, "a",
       only(operator_type::cast)},
  };
  for (auto const& c : cases) {
    text a(std::string("a"));
    text const b(std::string("b"));
    auto const w = watch<text>();
    EXPECT_EQ(c.act(a, b), c.result) << c.name;
    EXPECT_EQ(w.changes(), c.counts) << c.name;
  }
}

}  // namespace
