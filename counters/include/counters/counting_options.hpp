#ifndef COUNTERS_COUNTING_OPTIONS_HPP
#define COUNTERS_COUNTING_OPTIONS_HPP

// How a counted type counts, told by the type that names its row (the Name
// parameter of value_counter, movable_value_counter, iterator_counter and
// counted_function). A name type is any type with a static member name; it
// may also say
//   static constexpr bool generations = false;  // no "gen": see below
//   static constexpr bool shared = true;        // exact under threads
//   static constexpr bool counted = false;      // counting compiled out
// The templates below add one of these to a name, or to the type's own name
// when given none, and combine:
//   counters::value_counter<int, long long, counters::without_generations<>>
//   counters::count_calls<counters::shared_counts<key_order>>(less)
//
// Generations. By default a counted object carries its generation (the
// copies between it and the object first made from a plain value) and every
// copy raises the type's "gen" to the copy's. That costs an int beside each
// object and a compare and store on every copy. without_generations drops
// both: the object is exactly as large as what it wraps, a copy counts
// "x(y)" and nothing else, and the type's "gen" stays 0.
//
// Threads. By default a count is one plain increment: counting from several
// threads at once is a data race, and counts are lost. shared_counts makes
// every count of the type an atomic increment (and "gen" an atomic maximum),
// so counts made by any number of threads at once are exact. Read them (take
// a record) once the counting threads are done: after joining them, or after
// the parallel algorithm has returned.

#include <type_traits>

namespace counters {
namespace detail {

// Stands for the counted type's own row name in an option given no name.
struct own_row_name {};

template <class Name>
using option_base = std::conditional_t<std::is_void_v<Name>, own_row_name, Name>;

// Whether Name has a static member name convertible to char const*.
template <class Name, class = void>
inline constexpr bool has_row_name = false;
template <class Name>
inline constexpr bool
    has_row_name<Name, std::enable_if_t<std::is_convertible_v<decltype(Name::name), char const*>>> =
        true;

// Name with Default's name, for options given no name of their own.
template <class Name, class Default>
struct with_row_name : Name {
  static constexpr char const* name = Default::name;
};

// Whether Name can name a row or carry options for one.
template <class Name>
inline constexpr bool is_row_name = has_row_name<Name> || std::is_base_of_v<own_row_name, Name>;

// The type a counted type registers and reads its options from: Name itself
// where it has a name, else Name's options under Default's name.
template <class Name, class Default>
struct row_of {
  static_assert(is_row_name<Name>,
                "a row name is a type with a static member name (a string), or an option such as "
                "counters::without_generations<> or counters::shared_counts<>");
  using type = std::conditional_t<has_row_name<Name>, Name, with_row_name<Name, Default>>;
};
template <class Name, class Default>
using row_t = typename row_of<Name, Default>::type;

// Whether counting is left in (a name may say counted = false).
template <class Name, class = void>
inline constexpr bool is_counted = true;
template <class Name>
inline constexpr bool is_counted<Name, std::enable_if_t<!Name::counted>> = false;

// Whether objects carry generations and copies raise "gen".
template <class Name, class = void>
inline constexpr bool tracks_generations = true;
template <class Name>
inline constexpr bool tracks_generations<Name, std::enable_if_t<!Name::generations>> = false;

// Whether counts are atomic, for counting from several threads at once.
template <class Name, class = void>
inline constexpr bool is_shared = false;
template <class Name>
inline constexpr bool is_shared<Name, std::enable_if_t<Name::shared>> = true;

}  // namespace detail

// Objects of the type carry no generation: as large as what they wrap, a
// copy counts "x(y)" alone, and "gen" stays 0. Name names the row; without
// one, the type keeps its own row name.
template <class Name = void>
struct without_generations : detail::option_base<Name> {
  // What the option says.
  static constexpr bool generations = false;
};

// Every count of the type is atomic: exact when several threads count at
// once. Name names the row; without one, the type keeps its own row name.
template <class Name = void>
struct shared_counts : detail::option_base<Name> {
  // What the option says.
  static constexpr bool shared = true;
};

}  // namespace counters

#endif  // COUNTERS_COUNTING_OPTIONS_HPP
