#ifndef COUNTERS_SRC_CPP_TEXT_HPP
#define COUNTERS_SRC_CPP_TEXT_HPP

// Names put into generated C++ source (the reproducers the library and the
// conformance program write): as string literals and in comments, where no
// name can end the literal or the comment early.

#include <cstdio>
#include <string>

namespace counters::detail {

// A string as a C++ literal: quotes and backslashes escaped, control
// characters as octal escapes.
inline std::string cpp_literal(std::string const& s) {
  std::string out = "\"";
  for (char const c : s) {
    auto const u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A line comment's text: no line break can end the comment early.
inline std::string cpp_comment(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace counters::detail

#endif  // COUNTERS_SRC_CPP_TEXT_HPP
