#ifndef COUNTERS_SRC_UTF8_HPP
#define COUNTERS_SRC_UTF8_HPP

// Whether a name is UTF-8, for the writers and readers of files (JSON must
// be UTF-8; CSV, the plots and the pages follow it), a name shown safely in
// a message whatever its bytes, and one shown on a page or in a table
// whatever characters it holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace counters::detail {

// The offset of the first byte where text stops being well-formed UTF-8
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, a code point beyond U+10FFFF), or npos when all of it is.
inline std::size_t invalid_utf8_at(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    auto const lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The range the second byte must fall in: narrower than 80..BF after
    // the leads whose full range would allow overlong forms, surrogates or
    // code points beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (text.size() - i < length) return i;
    auto const second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      auto const next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// UTF-8 text as a page, a picture or a table shows it: each control
// character U+0000 to U+001F and U+007F as its picture (U+2400 to U+241F,
// U+2421), which a line of a table and an XML document can hold (XML holds
// no control character but the tab and the line breaks, not even escaped,
// and those would break a table's lines); U+FFFE and U+FFFF, which no XML
// document holds, as U+FFFD. The rest is kept.
inline std::string visible_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto const byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      unsigned const picture = byte == 0x7F ? 0x2421u : 0x2400u + byte;
      shown += static_cast<char>(0xE0 | (picture >> 12));
      shown += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (picture & 0x3F));
    } else if (byte == 0xEF && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
      shown += "\xEF\xBF\xBD";  // U+FFFE and U+FFFF are EF BF BE and EF BF BF
      i += 2;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

// text between double quotes, every byte outside printable ASCII (and the
// quote and backslash) written as \xHH, so that a message naming it is
// plain text whatever it holds.
inline std::string quoted_bytes(std::string_view text) {
  char const* const digits = "0123456789ABCDEF";
  std::string shown = "\"";
  for (char const c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 0xF];
    }
  }
  return shown + '"';
}

}  // namespace counters::detail

#endif  // COUNTERS_SRC_UTF8_HPP
