#ifndef COUNTERS_COUNTED_FUNCTION_HPP
#define COUNTERS_COUNTED_FUNCTION_HPP

// The counted function object: wraps any callable (comparator, predicate,
// projection, hash, generator) and counts every call as "op()". Copies,
// moves, assignments and destructions of the function object itself count
// like those of a movable counted value, in its own row, so a report also
// shows how often an algorithm copies the caller's comparator.
//
// Arguments are forwarded as they come. A callable that cannot take a
// counted value but can take what it wraps (a comparator written for
// person const&, a pointer to a member, std::less<int>) is handed the
// wrapped values instead; reading them is part of the call and counts
// nothing of its own. Which form is tried first:
// - a callable with one call operator that is not a template (a function
//   pointer, a pointer to a member, a lambda with typed parameters,
//   std::function): the wrapped values, when it takes them;
// - a generic callable (auto parameters, std::less<>, std::ranges::less):
//   the counted values, so that what it does with them counts too ("op<"
//   for a comparison). It gets the wrapped values only when it cannot take
//   the counted ones, which a generic lambda shows only through a
//   constraint: one whose body merely fails to compile for counted values
//   is an error in that body.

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

// The wrapped value of a counted argument, keeping its value category and
// constness; any other argument as it is.
template <class A>
constexpr decltype(auto) unwrap(A&& a) noexcept {
  if constexpr (is_counted_value<std::remove_cv_t<std::remove_reference_t<A>>>::value)
    return (std::forward<A>(a).value);
  else
    return std::forward<A>(a);
}

template <class A>
using unwrapped_t = decltype(unwrap(std::declval<A>()));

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
struct is_reference_wrapper<T, std::void_t<typename T::type, decltype(std::declval<T const&>().get())>>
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

// True: call with the wrapped values; false: as the arguments come.
template <class F, class... Args>
constexpr bool calls_wrapped() {
  if constexpr (is_plain_callable<std::remove_cv_t<std::remove_reference_t<F>>>)
    return takes_wrapped<F, Args...>;
  else if constexpr (takes_counted<F, Args...>)
    return false;
  else
    return takes_wrapped<F, Args...>;
}

// Tried in this order, so that a generic callable that takes the counted
// values is never asked about the wrapped ones.
template <class F, class... Args>
inline constexpr bool callable_with =
    std::disjunction_v<std::is_invocable<F, Args...>, std::is_invocable<F, unwrapped_t<Args>...>>;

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

template <class F, class... Args, std::enable_if_t<callable_with<F, Args...>, int> = 0>
constexpr decltype(auto) call(F&& f, Args&&... args) {
  if constexpr (calls_wrapped<F, Args...>())
    return detail::invoke(std::forward<F>(f), unwrap(std::forward<Args>(args))...);
  else
    return detail::invoke(std::forward<F>(f), std::forward<Args>(args)...);
}

template <class F, class... Args>
using call_result_t = decltype(call(std::declval<F>(), std::declval<Args>()...));

// Stands in for the parameter of an assignment that F does not have (a
// lambda's closure type has none): no argument ever converts to it.
struct no_assignment {
  no_assignment() = delete;
};

}  // namespace detail

// Counts are registered under "counted_function" (or Name::name, a type with
// a static member name) in recorder<U>::registry, with the move kinds.
template <class F, class U = long long, class Name = detail::counted_function_tag>
class counted_function
    : public detail::counter_storage<counted_function<F, U, Name>, U, kind_count, Name> {
  using storage_type = detail::counter_storage<counted_function, U, kind_count, Name>;
  using storage_type::count;
  using storage_type::copy_of;
  using copy_source = std::conditional_t<std::is_copy_assignable_v<F>, counted_function,
                                         detail::no_assignment>;
  using move_source = std::conditional_t<std::is_move_assignable_v<F>, counted_function,
                                         detail::no_assignment>;

 public:
  using function_type = F;  // the wrapped callable's type

  // "x()": a value-initialised F, where F has one.
  template <class G = F, class = std::enable_if_t<std::is_default_constructible_v<G>>>
  counted_function() : function(), generation(0) {
    count(operator_type::default_construct);
  }

  // "x(?)": wraps f.
  explicit counted_function(F f) : function(std::move(f)), generation(0) {
    count(operator_type::convert_construct);
  }

  // "x(y)", raising "gen" as a copy of a value does.
  counted_function(counted_function const& source)
      : function(source.function),
        generation(copy_of(source.generation)) {
    count(operator_type::copy_construct);
  }

  // "x(&&)"; the moved-to object takes the source's generation.
  counted_function(counted_function&& source) noexcept(std::is_nothrow_move_constructible_v<F>)
      : function(std::move(source.function)), generation(source.generation) {
    count(operator_type::move_construct);
  }

  // "op=" and "op=(&&)", where F can be assigned.
  counted_function& operator=(copy_source const& source) {
    count(operator_type::assign);
    function = source.function;
    generation = source.generation;
    return *this;
  }
  counted_function& operator=(move_source&& source) noexcept(std::is_nothrow_move_assignable_v<F>) {
    count(operator_type::move_assign);
    function = std::move(source.function);
    generation = source.generation;
    return *this;
  }

  // "~x"
  ~counted_function() { count(operator_type::destroy); }

  // "op()", then the call (see the top of this file for what it is handed).
  template <class... Args>
  auto operator()(Args&&... args) -> detail::call_result_t<F&, Args...> {
    count(operator_type::call);
    return detail::call(function, std::forward<Args>(args)...);
  }
  template <class... Args>
  auto operator()(Args&&... args) const -> detail::call_result_t<F const&, Args...> {
    count(operator_type::call);
    return detail::call(function, std::forward<Args>(args)...);
  }

  // The wrapped callable. Using it directly is not counted.
  F function;
  // Successive copy constructions since the object made from F.
  int generation;

};

// f as a counted function object: std::sort(first, last, count_calls(less)),
// or count_calls<int>(less) for counts in int.
template <class U = long long, class F, class = std::enable_if_t<std::is_integral_v<U>>>
counted_function<std::decay_t<F>, U> count_calls(F&& f) {
  return counted_function<std::decay_t<F>, U>(std::forward<F>(f));
}

// The same with a row of its own: count_calls<key_order>(less), key_order
// being a type with a static member name.
template <class Name, class U = long long, class F,
          class = std::enable_if_t<detail::is_row_name<Name>>>
counted_function<std::decay_t<F>, U, Name> count_calls(F&& f) {
  return counted_function<std::decay_t<F>, U, Name>(std::forward<F>(f));
}

}  // namespace counters

#endif  // COUNTERS_COUNTED_FUNCTION_HPP
