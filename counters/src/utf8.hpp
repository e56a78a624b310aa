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

// How many columns of a terminal a character takes: 0 for the marks that
// combine with the character before (accents, variation selectors, the
// zero-width joiner), 2 for the wide characters of East Asian scripts and
// for emoji, 1 for the rest. Ranges after Unicode's East Asian Width (W
// and F) and its nonspacing marks, the blocks a name is likely to hold.
inline std::size_t character_width(char32_t c) noexcept {
  struct range {
    char32_t first, last;
  };
  static constexpr range zero[] = {
      {0x0300, 0x036F},  {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
      {0x064B, 0x065F},  {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
      {0x0E47, 0x0E4E},  {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E},
      {0x2060, 0x2064},  {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
      {0xE0100, 0xE01EF}};
  static constexpr range wide[] = {
      {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
      {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
      {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
      {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
      {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
      {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
      {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
      {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
      {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
      {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
      {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F004, 0x1F004},
      {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
      {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF},
      {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
  auto const within = [c](auto const& ranges) {
    for (range const& r : ranges)
      if (c >= r.first && c <= r.last) return true;
    return false;
  };
  if (within(zero)) return 0;
  return within(wide) ? 2 : 1;
}

// How many columns of a terminal well-formed UTF-8 text takes (see
// character_width); a byte that is no UTF-8 takes one.
inline std::size_t terminal_width(std::string_view text) noexcept {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto const lead = static_cast<unsigned char>(text[i]);
    std::size_t const length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x80 || (lead & 0xC0) == 0x80 || i + length > text.size()) {
      ++width;
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    width += character_width(c);
    i += length;
  }
  return width;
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
