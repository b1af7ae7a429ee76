#include "settings_import/format_conversion.h"

#include "shared/settings_key.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

// The longest token at text[pos] when it begins a field: its code, and the
// number of units it takes; code 0 for a literal unit.
struct Token {
  char16_t code = 0;
  std::size_t length = 1;
};

std::size_t runLength(std::u16string_view text, std::size_t pos, char16_t letter,
                      std::size_t most) {
  std::size_t n = 0;
  while (pos + n < text.size() && n < most && text[pos + n] == letter) ++n;
  return n;
}

// d and M: one to four letters, and after two or three a suffix letter that
// picks the English table or the user's list.
Token nameToken(std::u16string_view text, std::size_t pos, char16_t letter, char16_t english,
                char16_t user, const char16_t (&codes)[4], const char16_t (&twoSuffix)[2],
                const char16_t (&threeSuffix)[2]) {
  std::size_t n = runLength(text, pos, letter, 4);
  if (n == 2 || n == 3) {
    std::size_t next = pos + n;
    if (next < text.size() && (text[next] == english || text[next] == user)) {
      const char16_t(&suffix)[2] = n == 2 ? twoSuffix : threeSuffix;
      return {suffix[text[next] == english ? 0 : 1], n + 1};
    }
  }
  return {codes[n - 1], n};
}

Token tokenAt(std::u16string_view text, std::size_t pos) {
  static const char16_t dayCodes[4] = {FIELD_DAY, FIELD_DAY_2, FIELD_WEEK_DAY_SHORT_RUNTIME, FIELD_WEEK_DAY_LONG_RUNTIME};
  static const char16_t dayTwo[2] = {FIELD_WEEK_DAY_SHORT_ENGLISH, FIELD_WEEK_DAY_SHORT_USER};
  static const char16_t dayThree[2] = {FIELD_WEEK_DAY_LONG_ENGLISH, FIELD_WEEK_DAY_LONG_USER};
  static const char16_t monthCodes[4] = {FIELD_MONTH, FIELD_MONTH_2, FIELD_MONTH_SHORT_RUNTIME, FIELD_MONTH_LONG_RUNTIME};
  static const char16_t monthTwo[2] = {FIELD_MONTH_SHORT_ENGLISH, FIELD_MONTH_SHORT_USER};
  static const char16_t monthThree[2] = {FIELD_MONTH_LONG_ENGLISH, FIELD_MONTH_LONG_USER};
  char16_t c = text[pos];
  switch (c) {
    case u'd':
      return nameToken(text, pos, u'd', u'e', u'x', dayCodes, dayTwo, dayThree);
    case u'M':
      return nameToken(text, pos, u'M', u'E', u'X', monthCodes, monthTwo, monthThree);
    case u'y': {
      std::size_t n = runLength(text, pos, u'y', 4);
      if (n == 4) return {FIELD_YEAR_4, 4};
      if (n >= 2) return {FIELD_YEAR_2, 2};
      return {0, 1};
    }
    case u'w':
    case u'h':
    case u'H':
    case u'm':
    case u's': {
      char16_t once = c == u'w' ? FIELD_WEEK : c == u'h' ? FIELD_HOUR_12 : c == u'H' ? FIELD_HOUR : c == u'm' ? FIELD_MINUTE : FIELD_SECOND;
      std::size_t n = runLength(text, pos, c, 2);
      return {static_cast<char16_t>(once + (n - 1)), n};
    }
    case u'z': {
      std::size_t n = runLength(text, pos, u'z', 3);
      return {static_cast<char16_t>(FIELD_OFFSET_HOURS + (n - 1)), n};
    }
    case u'P':
      return {FIELD_DESIGNATOR, 1};
    case u'p':
      return {FIELD_DESIGNATOR_LETTER, 1};
    default:
      return {0, 1};
  }
}

}  // namespace

namespace {

// The units that may start something other than literal text outside
// quotes: field letters, quotes and the space (held, dropped at the end).
struct FormatLetters {
  bool special[128];
};

constexpr FormatLetters formatLetters() {
  FormatLetters letters{};
  for (char c : {'d', 'M', 'y', 'w', 'h', 'H', 'm', 's', 'z', 'P', 'p', '\'', '"', ' '}) {
    letters.special[static_cast<unsigned char>(c)] = true;
  }
  return letters;
}

constexpr FormatLetters FORMAT_LETTERS = formatLetters();

bool isSpecialInFormat(char16_t c) { return c < 128 && FORMAT_LETTERS.special[c]; }

}  // namespace

void convertLineFormat(std::u16string_view text, std::u16string& out, std::vector<FormatToken>* tokens) {
  // Written through a pointer into room for the longest result: a unit
  // becomes at most two (a field of one letter), so twice the text holds it.
  out.resize(text.size() * 2);
  char16_t* const first = &out[0];
  char16_t* w = first;
  std::size_t heldSpaces = 0;
  auto flushSpaces = [&]() {
    for (; heldSpaces > 0; --heldSpaces) *w++ = u' ';
  };
  std::size_t pos = 0;
  const std::size_t size = text.size();
  const char16_t* const units = text.data();
  while (pos < size) {
    char16_t c = units[pos];
    if (c == u' ') {
      ++heldSpaces;
      ++pos;
    } else if (c == u'\'' || c == u'"') {
      flushSpaces();
      std::size_t open = pos;
      ++pos;
      // Quoted text goes across up to the closing quote; a backslash copies
      // the unit after it.
      while (pos < size && units[pos] != c) {
        if (units[pos] == u'\\') {
          if (pos + 1 < size) *w++ = units[pos + 1];
          pos += 2;
        } else {
          *w++ = units[pos++];
        }
      }
      bool closed = pos < size;
      if (closed) ++pos;  // the closing quote
      if (pos > size) pos = size;  // a backslash at the very end
      if (tokens != nullptr) tokens->push_back({open, pos - open, 0, true, closed});
    } else if (!isSpecialInFormat(c)) {
      // Literal text outside quotes, up to the next unit that may be more.
      flushSpaces();
      const std::size_t start = pos;
      do {
        *w++ = units[pos++];
      } while (pos < size && !isSpecialInFormat(units[pos]));
      if (tokens != nullptr) {
        for (std::size_t i = start; i < pos; ++i) tokens->push_back({i, 1, 0});
      }
    } else {
      flushSpaces();
      Token token = tokenAt(text, pos);
      if (tokens != nullptr) tokens->push_back({pos, token.length, token.code});
      if (token.code != 0) {
        *w++ = FIELD_MARKER;
        *w++ = token.code;
      } else {
        *w++ = c;
      }
      pos += token.length;
    }
  }
  // Spaces still held at the end are dropped.
  out.resize(static_cast<std::size_t>(w - first));
}

std::u16string convertLineFormat(std::u16string_view text, std::vector<FormatToken>* tokens) {
  std::u16string out;
  convertLineFormat(text, out, tokens);
  return out;
}

}  // namespace kvarnel
