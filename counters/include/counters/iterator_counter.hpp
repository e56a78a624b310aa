#ifndef COUNTERS_ITERATOR_COUNTER_HPP
#define COUNTERS_ITERATOR_COUNTER_HPP

// The counted iterator: wraps a base iterator and adds 1 to one count of its
// type's count vector for every operation it performs.
//
// It models the category of its base iterator, from input to random access:
// the operations of a stronger category exist only when the base has that
// category. Its traits are the base's (category, value type, pointer,
// reference) but for the difference type, which is Difference.
//
// The operators count as value_counter's do (see value_counter.hpp): each
// adds 1 to the kind that spells it; == and != count "op=="; <, >, <= and >=
// count "op<" once; it + n, n + it and it - n build their result in the
// return statement as part of the operation (no "x(?)", generation 0);
// postfix ++ and -- count the copy they return ("x(y)", "gen") and then
// "op++" or "op--".
//
// Difference. Steps (it + n, it += n, it[n] ...) take a Difference and move
// the base iterator by its plain value; for a counted difference that value
// is read without counting, since the step is the iterator's operation, not
// the difference's. it - it counts "op-" and builds a Difference from the
// base difference by Difference's construction from a value, which a counted
// difference counts as its "x(?)". Whatever an algorithm then does with that
// difference (halving it, comparing it) counts on the difference's own count
// vector.

#include <counters/counting_options.hpp>
#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/registry.hpp>
#include <counters/value_counter.hpp>

#include <iterator>
#include <type_traits>

namespace counters {

namespace detail {

// The plain value of a step n, as the base iterator's difference type.
template <class BaseDifference, class Difference>
BaseDifference plain_difference(Difference const& n) {
  if constexpr (is_basic_value_counter<Difference>::value)
    return static_cast<BaseDifference>(n.value);
  else
    return static_cast<BaseDifference>(n);
}

// A Difference holding the base difference d.
template <class Difference, class BaseDifference>
Difference make_difference(BaseDifference d) {
  if constexpr (is_basic_value_counter<Difference>::value)
    return Difference(static_cast<typename Difference::value_type>(d));
  else
    return static_cast<Difference>(d);
}

// What the base iterator's -> yields: the pointer itself for a pointer.
template <class T>
T* arrow(T* const& p) noexcept {
  return p;
}
template <class Iterator>
auto arrow(Iterator const& it) -> decltype(it.operator->()) {
  return it.operator->();
}

template <class Iterator, class Category>
inline constexpr bool has_category =
    std::is_base_of_v<Category, typename std::iterator_traits<Iterator>::iterator_category>;

}  // namespace detail

// Counts are registered under "iterator_counter" (or Name::name) in
// recorder<U>::registry. Difference is the difference type the iterator
// reports. Name is a row name as for value_counter, with the same options
// (counting_options.hpp): without_generations<> makes the counted iterator
// exactly as large as its base, shared_counts<> counts exactly from several
// threads, and a name that says static constexpr bool counted = false
// compiles the iterator's counting out (what a benchmark of the wrappers'
// own cost needs).
//
// There are deliberately no move operations, as for value_counter.
namespace detail {
struct iterator_counter_tag {
  static constexpr char const* name = "iterator_counter";
};
}  // namespace detail

// A counted iterator: it behaves as Iterator, of the same category, and
// counts each of its operations (see the top of this file).
template <class Iterator,
          class Difference = typename std::iterator_traits<Iterator>::difference_type,
          class U = long long, class Name = detail::iterator_counter_tag>
class iterator_counter
    : public detail::position_field<Iterator>,
      public detail::counter_storage<iterator_counter<Iterator, Difference, U, Name>, U,
                                     basic_kind_count,
                                     detail::row_t<Name, detail::iterator_counter_tag>> {
  using field_type = detail::position_field<Iterator>;
  using storage_type = detail::counter_storage<iterator_counter, U, basic_kind_count,
                                               detail::row_t<Name, detail::iterator_counter_tag>>;
  using storage_type::count;
  using base_traits = std::iterator_traits<Iterator>;
  using base_difference = typename base_traits::difference_type;

  struct computed {};
  struct post_increment_step {};
  struct post_decrement_step {};

 public:
  // The base iterator's traits, with Difference as the difference type.
  using iterator_category = typename base_traits::iterator_category;
  using value_type = typename base_traits::value_type;
  using difference_type = Difference;
  using pointer = typename base_traits::pointer;
  using reference = typename base_traits::reference;

  static_assert(std::is_base_of_v<std::input_iterator_tag, iterator_category>,
                "iterator_counter wraps input, forward, bidirectional or random-access iterators");

  // This instantiation's counts are storage_type::instance_counts, and
  // storage_type::counters says where they are.

  // "x()": a value-initialised base iterator, as singular as the base's own.
  template <class I = Iterator, class = std::enable_if_t<std::is_default_constructible_v<I>>>
  iterator_counter() : field_type(std::in_place) {
    count(operator_type::default_construct);
  }

  // "x(?)"
  explicit iterator_counter(Iterator base) : field_type(std::in_place, base) {
    count(operator_type::convert_construct);
  }

  // A base iterator does not convert to a counted one unseen. This
  // constructor exists only to say so where the compiler would otherwise
  // report a missing conversion.
  template <class I, class = std::enable_if_t<std::is_same_v<I, Iterator>>>
  iterator_counter(I const& base) : field_type(std::in_place, base) {
    static_assert(detail::dependent_false<I>,
                  "a plain iterator was given where a counted iterator is expected: construct "
                  "it explicitly, counters::iterator_counter<It>(it), for both ends of a range");
  }

  // "x(y)", and "gen" raised to the copy's generation (where the type
  // tracks generations).
  iterator_counter(iterator_counter const& source)
      : field_type(std::in_place, source.current), storage_type(source) {
    count(operator_type::copy_construct);
  }

  // "op="; the generation is taken over unchanged, as for value_counter.
  iterator_counter& operator=(iterator_counter const& source) {
    count(operator_type::assign);
    current = source.current;
    storage_type::operator=(source);
    return *this;
  }

  // "~x"
  ~iterator_counter() { count(operator_type::destroy); }

  // "*op": a reference to the element, not a copy.
  reference operator*() const {
    count(operator_type::dereference);
    return *current;
  }

  // "op->": what the base iterator's -> gives.
  template <class I = Iterator, class = decltype(detail::arrow(std::declval<I const&>()))>
  auto operator->() const {
    count(operator_type::arrow);
    return detail::arrow(current);
  }

  // "++op"
  iterator_counter& operator++() {
    count(operator_type::pre_increment);
    ++current;
    return *this;
  }

  // A copy of the iterator as it was ("x(y)"), then "op++" and one step.
  // The copy is made in the return statement so that no optional elision of
  // a named result can change the count.
  iterator_counter operator++(int) { return iterator_counter(*this, post_increment_step()); }

  // "op==", for == and != alike; generations play no part.
  friend bool operator==(iterator_counter const& a, iterator_counter const& b) {
    count(operator_type::equal);
    return a.current == b.current;
  }
  friend bool operator!=(iterator_counter const& a, iterator_counter const& b) {
    count(operator_type::equal);
    return a.current != b.current;
  }

  // Bidirectional: "--op"; postfix as for ++, counting "op--".
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::bidirectional_iterator_tag>>>
  iterator_counter& operator--() {
    count(operator_type::pre_decrement);
    --current;
    return *this;
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::bidirectional_iterator_tag>>>
  iterator_counter operator--(int) {
    return iterator_counter(*this, post_decrement_step());
  }

  // Random access: "op+=", "op-=", "op+", "op-", "op[]" and the orderings,
  // which count "op<" once each.
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  iterator_counter& operator+=(difference_type const& n) {
    count(operator_type::plus_assign);
    current += detail::plain_difference<base_difference>(n);
    return *this;
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  iterator_counter& operator-=(difference_type const& n) {
    count(operator_type::minus_assign);
    current -= detail::plain_difference<base_difference>(n);
    return *this;
  }

  // it + n, n + it and it - n: a new iterator, counting "op+" or "op-" and
  // nothing else; a - b: the distance, counting "op-".
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend iterator_counter operator+(iterator_counter const& it, difference_type const& n) {
    return result(operator_type::plus, it.current + detail::plain_difference<base_difference>(n));
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend iterator_counter operator+(difference_type const& n, iterator_counter const& it) {
    return result(operator_type::plus, it.current + detail::plain_difference<base_difference>(n));
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend iterator_counter operator-(iterator_counter const& it, difference_type const& n) {
    return result(operator_type::minus, it.current - detail::plain_difference<base_difference>(n));
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend difference_type operator-(iterator_counter const& a, iterator_counter const& b) {
    count(operator_type::minus);
    return detail::make_difference<difference_type>(a.current - b.current);
  }

  // it[n]: the element n steps on, counting "op[]".
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  reference operator[](difference_type const& n) const {
    count(operator_type::subscript);
    return current[detail::plain_difference<base_difference>(n)];
  }

  // The orderings of the base iterators; each counts "op<" once.
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend bool operator<(iterator_counter const& a, iterator_counter const& b) {
    count(operator_type::less);
    return a.current < b.current;
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend bool operator>(iterator_counter const& a, iterator_counter const& b) {
    return b < a;
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend bool operator<=(iterator_counter const& a, iterator_counter const& b) {
    return !(b < a);
  }
  template <class I = Iterator,
            class = std::enable_if_t<detail::has_category<I, std::random_access_iterator_tag>>>
  friend bool operator>=(iterator_counter const& a, iterator_counter const& b) {
    return !(a < b);
  }

  // The wrapped iterator is the field current, and the generation (where
  // the type tracks generations) the field generation, both of the bases.
  // Reading either directly is not counted.
  using field_type::current;

 private:
  // The result of it + n, n + it or it - n: counts kind and nothing else.
  static iterator_counter result(operator_type kind, Iterator const& position) {
    count(kind);
    return iterator_counter(position, computed());
  }
  iterator_counter(Iterator const& position, computed) : field_type(std::in_place, position) {}

  // Copies of source that then step source: the bodies of postfix ++ and --.
  iterator_counter(iterator_counter& source, post_increment_step) : iterator_counter(source) {
    count(operator_type::post_increment);
    ++source.current;
  }
  iterator_counter(iterator_counter& source, post_decrement_step) : iterator_counter(source) {
    count(operator_type::post_decrement);
    --source.current;
  }
};

}  // namespace counters

#endif  // COUNTERS_ITERATOR_COUNTER_HPP
