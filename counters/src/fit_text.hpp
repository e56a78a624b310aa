#ifndef COUNTERS_SRC_FIT_TEXT_HPP
#define COUNTERS_SRC_FIT_TEXT_HPP

// How laws read: numbers, forms and whole laws as text.

#include <counters/fit.hpp>

#include <string>
#include <vector>

namespace counters::detail::fitting {

// value with precision significant digits, as a stream writes a double.
std::string number_text(long double value, int precision);

// The terms joined by " + ": "n^2 + n + 1".
std::string form_name(std::vector<term> const& terms);

}  // namespace counters::detail::fitting

#endif  // COUNTERS_SRC_FIT_TEXT_HPP
