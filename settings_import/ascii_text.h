#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// The ASCII character classes of the settings file, one home for the reader,
// the parser, the import rules and the checker. The file's syntax (keywords,
// blanks, digits) is ASCII; anything else is text that is carried as it is.
namespace kvarnel {

// What stands in for a byte or unit that cannot be decoded.
constexpr char16_t REPLACEMENT = u'?';

// A blank is any control character or a space, as the file's lines mean it.
inline bool isBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }
inline bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text is word, ASCII letters compared without regard to case.
inline bool equalsIgnoringCase(std::u16string_view text, const char* word) {
  std::size_t n = std::strlen(word);
  if (text.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (lowerAscii(text[i]) != lowerAscii(static_cast<char16_t>(static_cast<unsigned char>(word[i])))) return false;
  }
  return true;
}

// Two texts equal when ASCII case is ignored.
inline bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// The first unit at or after pos that is no blank.
inline std::size_t skipBlanks(std::u16string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

inline std::u16string_view withoutTrailingSpaces(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

inline std::u16string_view withoutSpaces(std::u16string_view text) {
  text = withoutTrailingSpaces(text);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

}  // namespace kvarnel
