/*
 * Builds the pieces of a checker message from UTF-16 text and numbers, keeping no state between
 * calls. Text is converted one code point at a time, while columns are counted over the original
 * units, so replacements in the output do not shift them.
 */
#include "settings_import/check_text.h"

#include <cstdint>

namespace kvarnel {
namespace check_text {

void appendUtf8(std::string& out, const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i
      // consumes the low half, which would otherwise come round again as an unpaired "?".
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = u'?';
    }
    // Tab and line feed are replaced here too.
    if (c < 0x20) {
      out += '?';  // control units (field markers among them) stay out of the terminal
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string utf8(const std::u16string& text) {
  std::string out;
  appendUtf8(out, text);
  return out;
}

std::string number(long long value) { return std::to_string(value); }

// A surrogate pair is one character to the user.
std::size_t column(const std::u16string& text, std::size_t at) {
  std::size_t characters = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    // A low half completing a pair adds nothing: after one pair, unit 2 is column 2.
    if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)) {
      ++characters;
    }
  }
  return characters;
}

std::string ordinal(int n) {
  // 11 to 13 are tested before the last digit: 112 gives "112th", 122 "122nd".
  int tens = n % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return number(n) + suffix;
}

// Line and column are printed exactly as passed.
std::string located(const std::string& fileName, int line, std::size_t column, const char* level,
                    const std::string& text) {
  return fileName + ":" + number(line) + ":" + number(static_cast<long long>(column)) + ": " + level + ": " + text;
}

}  // namespace check_text
}  // namespace kvarnel
