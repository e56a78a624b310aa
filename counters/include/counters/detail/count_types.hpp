#ifndef COUNTERS_DETAIL_COUNT_TYPES_HPP
#define COUNTERS_DETAIL_COUNT_TYPES_HPP

// The count types the library reports in, listed once: the standard integer
// types. What runs once per record or report is compiled into the library
// for each of them, by explicit instantiations, which must name their types
// one by one; so the list is a macro that applies its argument to every
// type, and everything that depends on the list is made from it: the
// compiled sources' instantiations, is_count_type, count_type_name and
// count_types. A type added here is added everywhere; a list kept by hand
// beside it would turn one missed edit into a link error in a user's build.

#include <type_traits>

// APPLY(type) for every count type.
#define COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(APPLY) \
  APPLY(signed char)                               \
  APPLY(short)                                     \
  APPLY(int)                                       \
  APPLY(long)                                      \
  APPLY(long long)                                 \
  APPLY(unsigned char)                             \
  APPLY(unsigned short)                            \
  APPLY(unsigned)                                  \
  APPLY(unsigned long)                             \
  APPLY(unsigned long long)

namespace counters::detail {

// What the library knows of a count type: whether it is one, and its name
// as written in C++ ("unsigned long"), for messages.
template <class U>
struct count_type_traits {
  static constexpr bool listed = false;
};

#define COUNTERS_DETAIL_COUNT_TYPE_TRAITS(U) \
  template <>                                \
  struct count_type_traits<U> {              \
    static constexpr bool listed = true;     \
    static constexpr char const* name = #U;  \
  };
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_COUNT_TYPE_TRAITS)
#undef COUNTERS_DETAIL_COUNT_TYPE_TRAITS

template <class... T>
struct type_list {};

template <class First, class... Rest>
struct without_first {
  using type = type_list<Rest...>;
};

// Every count type, in the order of the list: what code that walks them
// all (such as a test) reads.
#define COUNTERS_DETAIL_LISTED_COUNT_TYPE(U) , U
using count_types = typename without_first<void COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(
    COUNTERS_DETAIL_LISTED_COUNT_TYPE)>::type;
#undef COUNTERS_DETAIL_LISTED_COUNT_TYPE

// Whether U is one of the count types.
template <class U>
inline constexpr bool is_count_type = count_type_traits<U>::listed;

// The name of a count type, for messages.
template <class U>
constexpr char const* count_type_name() noexcept {
  static_assert(is_count_type<U>, "the count type must be a standard integer type");
  return count_type_traits<U>::name;
}

}  // namespace counters::detail

#endif  // COUNTERS_DETAIL_COUNT_TYPES_HPP
