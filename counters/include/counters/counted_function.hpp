#ifndef COUNTERS_COUNTED_FUNCTION_HPP
#define COUNTERS_COUNTED_FUNCTION_HPP

// The counted function object: wraps any callable (comparator, predicate,
// projection, hash, generator) and counts every call, as "op()" unless its
// name says what the calls are (see the roles below). Copies, moves,
// assignments and destructions of the function object itself count like
// those of a movable counted value, in its own row, so a report also shows
// how often an algorithm copies the caller's comparator.
//
// Arguments are forwarded as they come. A callable that cannot take a
// counted value but can take what it wraps (a comparator written for
// person const&, a pointer to a member, std::less<int>) is handed the
// wrapped values instead, as const: reading them is part of the call and
// counts nothing of its own. Which form is tried first:
// - a callable with one call operator that is not a template (a function
//   pointer, a pointer to a member, a lambda with typed parameters,
//   std::function): the wrapped values, when it takes them;
// - a generic callable (auto parameters, std::less<>, std::ranges::less):
//   the counted values, so that what it does with them counts too ("op<"
//   for a comparison). It gets the wrapped values only when it cannot take
//   the counted ones, which a generic lambda shows only through a
//   constraint: one whose body merely fails to compile for counted values
//   is an error in that body.
// A callable that takes the wrapped values only by non-const reference
// (int&, person&&, a member function that is not const) would change counted
// values without counting the change: it is refused at compile time, with a
// message that says to write it for the counted type or generically.

#include <counters/counting_options.hpp>
#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/registry.hpp>
#include <counters/value_counter.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace counters {
namespace detail {

struct counted_function_tag {
  static constexpr char const* name = "counted_function";
};

// The wrapped value of a counted argument, as const: a callable handed it
// may read it but not change it unseen. Any other argument as it is.
template <class A>
constexpr decltype(auto) unwrap(A&& a) noexcept {
  if constexpr (is_basic_value_counter<std::remove_cv_t<std::remove_reference_t<A>>>::value)
    return static_cast<typename std::remove_reference_t<A>::value_type const&>(a.value);
  else
    return std::forward<A>(a);
}

// The same keeping the argument's value category and constness: only to
// tell that a callable would take the wrapped values this way alone.
template <class A>
constexpr decltype(auto) unwrap_writable(A&& a) noexcept {
  if constexpr (is_basic_value_counter<std::remove_cv_t<std::remove_reference_t<A>>>::value)
    return (std::forward<A>(a).value);
  else
    return std::forward<A>(a);
}

template <class A>
using unwrapped_t = decltype(unwrap(std::declval<A>()));
template <class A>
using writable_t = decltype(unwrap_writable(std::declval<A>()));

// The class of a pointer to member.
template <class F>
struct member_pointer_class;
template <class M, class C>
struct member_pointer_class<M C::*> {
  using type = C;
};

// Whether T is a std::reference_wrapper, told by its members, so that
// <functional> need not be read.
template <class T, class = void>
struct is_reference_wrapper : std::false_type {};
template <class T>
struct is_reference_wrapper<T,
                            std::void_t<typename T::type, decltype(std::declval<T const&>().get())>>
    : std::is_same<decltype(std::declval<T const&>().get()), typename T::type&> {};

// Whether F has exactly one call operator that is not a template, so that
// asking whether it takes some arguments never instantiates its body.
template <class F, class = void>
struct has_plain_call : std::false_type {};
template <class F>
struct has_plain_call<F, std::void_t<decltype(&F::operator())>> : std::true_type {};

template <class F>
inline constexpr bool is_plain_callable =
    std::is_pointer_v<F> || std::is_member_pointer_v<F> || has_plain_call<F>::value;

template <class F, class... Args>
inline constexpr bool takes_counted = std::is_invocable_v<F, Args...>;
template <class F, class... Args>
inline constexpr bool takes_wrapped = std::is_invocable_v<F, unwrapped_t<Args>...>;
template <class F, class... Args>
inline constexpr bool takes_writable = std::is_invocable_v<F, writable_t<Args>...>;

// How a call is made: with the arguments as they come, with the wrapped
// values, or not at all (refused: the callable would write to the wrapped
// values).
enum class call_form { counted, wrapped, refused };

template <class F, class... Args>
constexpr call_form form_of() {
  if constexpr (is_plain_callable<std::remove_cv_t<std::remove_reference_t<F>>>) {
    if constexpr (takes_wrapped<F, Args...>)
      return call_form::wrapped;
    else if constexpr (!takes_counted<F, Args...> && takes_writable<F, Args...>)
      return call_form::refused;
    else
      return call_form::counted;
  } else if constexpr (takes_counted<F, Args...>) {
    return call_form::counted;
  } else if constexpr (takes_wrapped<F, Args...>) {
    return call_form::wrapped;
  } else {
    return call_form::refused;
  }
}

// Tried in this order, so that a generic callable that takes the counted
// values is never asked about the wrapped ones. The last admits the calls
// that are refused, so that the refusal is the message a user sees.
template <class F, class... Args>
inline constexpr bool callable_with =
    std::disjunction_v<std::is_invocable<F, Args...>, std::is_invocable<F, unwrapped_t<Args>...>,
                       std::is_invocable<F, writable_t<Args>...>>;

// What a call yields, told without instantiating the call itself.
template <call_form Form, class F, class... Args>
struct call_result;
template <class F, class... Args>
struct call_result<call_form::counted, F, Args...> : std::invoke_result<F, Args...> {};
template <class F, class... Args>
struct call_result<call_form::wrapped, F, Args...> : std::invoke_result<F, unwrapped_t<Args>...> {};
template <class F, class... Args>
struct call_result<call_form::refused, F, Args...> : std::invoke_result<F, writable_t<Args>...> {};

// f(args...), also for a pointer to a member (the first argument being the
// object, a pointer to it or a reference wrapper). What std::invoke does;
// written here because <functional> would double the time a user's
// translation unit takes to read the counting headers. Which calls are valid
// is decided by std::is_invocable, so the two cannot disagree.
template <class F, class A0, class... A>
constexpr decltype(auto) invoke_member(F f, A0&& object, A&&... args) {
  using member_of = typename member_pointer_class<F>::type;
  using object_type = std::remove_cv_t<std::remove_reference_t<A0>>;
  if constexpr (std::is_member_function_pointer_v<F>) {
    if constexpr (std::is_base_of_v<member_of, object_type>)
      return (std::forward<A0>(object).*f)(std::forward<A>(args)...);
    else if constexpr (is_reference_wrapper<object_type>::value)
      return (object.get().*f)(std::forward<A>(args)...);
    else
      return ((*std::forward<A0>(object)).*f)(std::forward<A>(args)...);
  } else {
    if constexpr (std::is_base_of_v<member_of, object_type>)
      return (std::forward<A0>(object).*f);
    else if constexpr (is_reference_wrapper<object_type>::value)
      return (object.get().*f);
    else
      return ((*std::forward<A0>(object)).*f);
  }
}

template <class F, class... Args>
constexpr decltype(auto) invoke(F&& f, Args&&... args) {
  if constexpr (std::is_member_pointer_v<std::decay_t<F>>)
    return invoke_member(f, std::forward<Args>(args)...);
  else
    return std::forward<F>(f)(std::forward<Args>(args)...);
}

template <class F, class... Args>
using call_result_t = typename call_result<form_of<F, Args...>(), F, Args...>::type;

template <class F, class... Args, std::enable_if_t<callable_with<F, Args...>, int> = 0>
constexpr call_result_t<F&&, Args&&...> call(F&& f, Args&&... args) {
  constexpr call_form form = form_of<F&&, Args&&...>();
  static_assert(form != call_form::refused,
                "a callable that takes the wrapped values only by non-const reference would change "
                "counted values without counting the change: write it for the counted type, whose "
                "assignment counts \"op=\" (for example [](counters::value_counter<int>& x) { x = "
                "counters::value_counter<int>(42); }), or with a generic parameter (auto& x)");
  if constexpr (form == call_form::wrapped)
    return detail::invoke(std::forward<F>(f), unwrap(std::forward<Args>(args))...);
  else if constexpr (form == call_form::counted)
    return detail::invoke(std::forward<F>(f), std::forward<Args>(args)...);
  else
    return detail::invoke(std::forward<F>(f), unwrap_writable(std::forward<Args>(args))...);
}

// The kind each call of a counted function counts: "op()", unless its name
// says call_kind (see the roles below).
template <class Name, class = void>
inline constexpr operator_type call_kind_of = operator_type::call;
template <class Name>
inline constexpr operator_type call_kind_of<Name, std::void_t<decltype(Name::call_kind)>> =
    Name::call_kind;

}  // namespace detail

// What the calls of a counted function are. Each is a name type: it names
// the function's row and says which kind each call counts, so that a table
// shows the calls in the column a reader looks for them:
//   std::sort(first, last, counters::count_calls<counters::role::comparison>(by_age));
// counts each call of by_age as "op<" (column "Compare") in the row
// "comparison". Derive from a role to give the row another name:
//   struct by_age_order : counters::role::comparison {
//     static constexpr char const* name = "by age";
//   };
// Options combine with roles: shared_counts<role::comparison>.
//
// Mark as comparisons the calls of a comparator that is handed the wrapped
// values (one written for the element type, as by_age above). A generic
// comparator handed the counted values counts its comparisons on the values
// already ("op<" in their row): marked as a comparison, each comparison
// would count twice in the "Total" line.
namespace role {
// A less-than comparator (sort, lower_bound, ...): each call counts "op<".
struct comparison {
  // The row it names, and the kind each call counts.
  static constexpr char const* name = "comparison";
  static constexpr operator_type call_kind = operator_type::less;
};
// An equality (unique, adjacent_find, search, ...): each call counts "op==".
struct equality {
  // The row it names, and the kind each call counts.
  static constexpr char const* name = "equality";
  static constexpr operator_type call_kind = operator_type::equal;
};
// A predicate (partition, find_if, count_if, ...): each call counts "op()".
struct predicate {
  // The row it names, and the kind each call counts.
  static constexpr char const* name = "predicate";
  static constexpr operator_type call_kind = operator_type::call;
};
// A projection (the ranges algorithms): each call counts "op()".
struct projection {
  // The row it names, and the kind each call counts.
  static constexpr char const* name = "projection";
  static constexpr operator_type call_kind = operator_type::call;
};
// A hash (unordered containers): each call counts "op()".
struct hash {
  // The row it names, and the kind each call counts.
  static constexpr char const* name = "hash";
  static constexpr operator_type call_kind = operator_type::call;
};
}  // namespace role

// Counts are registered under "counted_function" (or Name::name, a type with
// a static member name) in recorder<U>::registry, with the move kinds. Name
// may also carry options (counting_options.hpp) and say what the calls are
// (a role above). Each special member exists where F's does and is noexcept
// where F's is.
template <class F, class U = long long, class Name = detail::counted_function_tag>
class counted_function
    : public detail::counter_storage<counted_function<F, U, Name>, U, kind_count,
                                     detail::row_t<Name, detail::counted_function_tag>> {
  using row = detail::row_t<Name, detail::counted_function_tag>;
  using storage_type = detail::counter_storage<counted_function, U, kind_count, row>;
  using storage_type::count;
  using copy_source =
      std::conditional_t<std::is_copy_constructible_v<F>, counted_function, detail::not_offered>;
  using move_source =
      std::conditional_t<std::is_move_constructible_v<F>, counted_function, detail::not_offered>;
  using copy_assign_source =
      std::conditional_t<std::is_copy_assignable_v<F>, counted_function, detail::not_offered>;
  using move_assign_source =
      std::conditional_t<std::is_move_assignable_v<F>, counted_function, detail::not_offered>;

 public:
  using function_type = F;  // the wrapped callable's type

  // The kind each call counts: "op()", or what the name's role says.
  static constexpr operator_type call_kind = detail::call_kind_of<row>;

  // "x()": a value-initialised F, where F has one.
  template <class G = F, class = std::enable_if_t<std::is_default_constructible_v<G>>>
  counted_function() noexcept(std::is_nothrow_default_constructible_v<F>) : function() {
    count(operator_type::default_construct);
  }

  // "x(?)": wraps f, copied or moved in.
  template <class G = F, std::enable_if_t<std::is_copy_constructible_v<G>, int> = 0>
  explicit counted_function(F const& f) noexcept(std::is_nothrow_copy_constructible_v<F>)
      : function(f) {
    count(operator_type::convert_construct);
  }
  template <class G = F, std::enable_if_t<std::is_move_constructible_v<G>, int> = 0>
  explicit counted_function(F&& f) noexcept(std::is_nothrow_move_constructible_v<F>)
      : function(std::move(f)) {
    count(operator_type::convert_construct);
  }

  // "x(y)", raising "gen" as a copy of a value does.
  counted_function(copy_source const& source) noexcept(std::is_nothrow_copy_constructible_v<F>)
      : storage_type(source), function(source.function) {
    count(operator_type::copy_construct);
  }

  // "x(&&)"; the moved-to object takes the source's generation.
  counted_function(move_source&& source) noexcept(std::is_nothrow_move_constructible_v<F>)
      : storage_type(std::move(source)), function(std::move(source.function)) {
    count(operator_type::move_construct);
  }

  // "op=" and "op=(&&)", where F can be assigned.
  counted_function& operator=(copy_assign_source const& source) noexcept(
      std::is_nothrow_copy_assignable_v<F>) {
    count(operator_type::assign);
    function = source.function;
    storage_type::operator=(source);
    return *this;
  }
  counted_function& operator=(move_assign_source&& source) noexcept(
      std::is_nothrow_move_assignable_v<F>) {
    count(operator_type::move_assign);
    function = std::move(source.function);
    storage_type::operator=(std::move(source));
    return *this;
  }

  // "~x"
  ~counted_function() { count(operator_type::destroy); }

  // One count of call_kind, then the call (see the top of this file for
  // what it is handed).
  template <class... Args>
  auto operator()(Args&&... args) -> detail::call_result_t<F&, Args&&...> {
    count(call_kind);
    return detail::call(function, std::forward<Args>(args)...);
  }
  template <class... Args>
  auto operator()(Args&&... args) const -> detail::call_result_t<F const&, Args&&...> {
    count(call_kind);
    return detail::call(function, std::forward<Args>(args)...);
  }

  // The wrapped callable. Using it directly is not counted. (The
  // generation, where the type tracks generations, is the field generation
  // of the base.)
  F function;
};

// f as a counted function object: std::sort(first, last, count_calls(less)),
// or count_calls<int>(less) for counts in int.
template <class U = long long, class F, class = std::enable_if_t<std::is_integral_v<U>>>
counted_function<std::decay_t<F>, U> count_calls(F&& f) {
  return counted_function<std::decay_t<F>, U>(std::forward<F>(f));
}

// The same with a row of its own, a role or options:
// count_calls<key_order>(less), key_order being a type with a static member
// name; count_calls<counters::role::comparison>(less);
// count_calls<counters::shared_counts<>>(less).
template <class Name, class U = long long, class F,
          class = std::enable_if_t<detail::is_row_name<Name>>>
counted_function<std::decay_t<F>, U, Name> count_calls(F&& f) {
  return counted_function<std::decay_t<F>, U, Name>(std::forward<F>(f));
}

}  // namespace counters

#endif  // COUNTERS_COUNTED_FUNCTION_HPP
