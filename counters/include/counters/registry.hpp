#ifndef COUNTERS_REGISTRY_HPP
#define COUNTERS_REGISTRY_HPP

// The registry of count vectors: where every counted-type instantiation's
// live counts are, by tag name, for each count type U. recorder<U> reads it
// (and offers these members as its own: recorder<U>::registry,
// recorder<U>::counter_tags, recorder<U>::register_counters).

#include <counters/counting_options.hpp>
#include <counters/detail/counts.hpp>
#include <counters/detail/precondition.hpp>
#include <counters/operator_type.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {
namespace detail {

// Which tag registered with which count type, over all count types: what a
// recorder that finds none of its own count type names in its refusal.
struct registration {
  std::string count_type;
  std::string tag;
};

// Every registration so far, in the order they ran.
std::vector<registration>& registrations();

// Tag name to the live counts of one counted-type instantiation.
using registry_entries = std::multimap<std::string, count_span>;

// Enters storage (width kinds) under name in *registry, creating the map on
// first use, and notes that it counts in count_type; returns storage.
// Compiled into the library, so that no map code is made where counted types
// are used.
raw_count* register_entry(registry_entries*& registry, char const* count_type, char const* name,
                          raw_count* storage, std::size_t width);

// The widest count vector in registry (null: none), at least
// basic_kind_count.
std::size_t widest_entry(registry_entries const* registry) noexcept;

// The first kinds' display names as a table of their own.
template <class Slots>
struct classic_kind_names;
template <std::size_t... Slot>
struct classic_kind_names<std::index_sequence<Slot...>> {
  static constexpr char const* names[sizeof...(Slot)] = {kind_names[Slot]...};
};

// The members of recorder<U> that the counted types need, apart from the
// recorder itself so that counting pulls in nothing of the reports.
template <class U>
class registry_holder {
 public:
  // Tag name to the live counts of one counted-type instantiation.
  using registry_type = registry_entries;

  // Display name of each of the 41 kinds a type without moves counts, by
  // slot: a header built from the whole table has as many names as such a
  // row has counts. kind_names holds all 43, the move kinds included.
  static constexpr auto const& counter_tags =
      classic_kind_names<std::make_index_sequence<basic_kind_count>>::names;

  // Every count vector registered for the count type U. Null until the
  // first registration; constant-initialised, so registrations may run in
  // any order during static initialisation. Neither the map nor any count
  // vector is ever released.
  static inline registry_type* registry = nullptr;

  // Enters the counts at storage, of width kinds, in the registry under name
  // (after any entries already there under that name) and returns storage.
  // Called once per counted-type instantiation, by the initialiser of its
  // static member that registers it.
  // REQUIRES: width is basic_kind_count or kind_count (checked unless
  // NDEBUG).
  static raw_count* register_counters(char const* name, raw_count* storage, std::size_t width) {
    detail::expects(width == basic_kind_count || width == kind_count, "register_counters",
                    "width is basic_kind_count or kind_count");
    return register_entry(registry, count_type_name<U>(), name, storage, width);
  }

  // Creates a zeroed count vector of width kinds, enters it under name, and
  // returns it: for counts kept by hand rather than by a counted type.
  static raw_count* register_counters(char const* name, std::size_t width = basic_kind_count) {
    // Never released, as the counted types' counts are not.
    return register_counters(name, new raw_count[width](), width);
  }

  // The widest count vector registered for U: kind_count once a type that can
  // move has registered, else basic_kind_count. Rows of a report are this
  // wide, so that every line of a table has the same columns.
  static std::size_t registered_width() noexcept { return widest_entry(registry); }
};

// The generation an object carries, where its type tracks generations
// (see counting_options.hpp); nothing where it does not.
template <bool Tracked>
struct generation_field {
  // Successive copy constructions between this object and the one first
  // made from a plain value (or a base iterator).
  int generation;
};
template <>
struct generation_field<false> {};

// What a counted type wraps, in a base of its own that the counted type
// lists ahead of its counter_storage: the wrapped object then comes first in
// memory and the generation after it. The other order measured about 6%
// more instructions over the distribute experiment (g++ -O3), in every
// comparison and copy of a sort. value_field holds a counted value's value,
// position_field a counted iterator's current position.
template <class T>
struct value_field {
  // value constructed from args (value-initialised from none).
  template <class... Args>
  explicit value_field(std::in_place_t,
                       Args&&... args) noexcept(std::is_nothrow_constructible_v<T, Args...>)
      : value(std::forward<Args>(args)...) {}
  // The wrapped value.
  T value;
};
template <class Iterator>
struct position_field {
  // current constructed from args (value-initialised from none).
  template <class... Args>
  explicit position_field(std::in_place_t, Args&&... args) noexcept(
      std::is_nothrow_constructible_v<Iterator, Args...>)
      : current(std::forward<Args>(args)...) {}
  // The wrapped iterator.
  Iterator current;
};

// The counts of one counted-type instantiation, Owner, registered under
// Name::name with count type U: Width kinds (basic_kind_count, or kind_count
// for a type that can move). The counted types derive from it, and take
// from it the generation rule: its copy constructor makes a copy one
// generation further (raising "gen"), its move constructor and assignment
// take the source's generation over, and its default constructor starts at
// 0. Name's options (counting_options.hpp) say whether there are
// generations at all and whether counts are shared between threads.
template <class Owner, class U, std::size_t Width, class Name>
class counter_storage : public generation_field<tracks_generations<Name>> {
  using field = generation_field<tracks_generations<Name>>;

 public:
  // The counts: zero before any code runs, so that objects made during
  // static initialisation count too.
  static inline raw_count instance_counts[Width]{};
  // Where they are, as entered in recorder<U>::registry.
  static constexpr count_span counters{&instance_counts[0], Width};

 protected:
  counter_storage() noexcept : field{} {}
  counter_storage(counter_storage const& source) noexcept : field(copied(source)) {}
  counter_storage(counter_storage&& source) noexcept = default;
  counter_storage& operator=(counter_storage const& source) noexcept = default;
  counter_storage& operator=(counter_storage&& source) noexcept = default;
  ~counter_storage() = default;

  // One count of kind. Taking the address of registered makes every
  // instantiation that counts also register.
  static void count(operator_type kind) noexcept {
    static_cast<void>(&registered);
    if constexpr (!is_counted<Name>)
      return;
    else if constexpr (is_shared<Name>)
      shared_tally(live, kind);
    else
      tally(live, kind);
  }

 private:
  // The generation field of a copy of source; may raise "gen".
  static field copied(field const& source) noexcept {
    if constexpr (!tracks_generations<Name>)
      return field{};
    else if constexpr (!is_counted<Name>)
      return field{static_cast<int>(static_cast<unsigned>(source.generation) + 1u)};
    else if constexpr (is_shared<Name>)
      return field{shared_copy_generation(live, source.generation)};
    else
      return field{copy_generation(live, source.generation)};
  }

  // Counting goes through this pointer rather than to instance_counts by name: with
  // the address in plain sight the compiler keeps counts in registers and
  // writes them back on every path, which measured more instructions per
  // operation than one increment through a pointer. It is constant-
  // initialised, so it is valid before any code runs.
  static inline raw_count* live = &instance_counts[0];

  // Registering at static initialisation is the point: the counts of every
  // counted type are found without the user listing them.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wglobal-constructors"
#endif
  static inline bool const registered =
      registry_holder<U>::register_counters(Name::name, instance_counts, Width) != nullptr;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
};

}  // namespace detail

#if defined(__cpp_nontype_template_args) && __cpp_nontype_template_args >= 201911L
// A row name written in place, under C++20:
// counters::value_counter<int, long long, counters::named<"key">>.
template <std::size_t N>
struct row_name {
  // REQUIRES: text is a string literal.
  constexpr row_name(char const (&text)[N]) noexcept {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  char chars[N]{};  // the name, with its terminating null
};

// The row name Text, as a type: what a counted type takes as its Name.
template <row_name Text>
struct named {
  static constexpr char const* name = Text.chars;  // the name a row is reported under
};
#endif

}  // namespace counters

#endif  // COUNTERS_REGISTRY_HPP
