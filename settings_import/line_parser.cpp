#include "settings_import/line_parser.h"

#include <cstdint>
#include <cstring>

#include "settings_import/ascii_text.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

std::size_t skipBlanks(std::u16string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

std::u16string_view withoutTrailingSpaces(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

std::u16string_view withoutSpaces(std::u16string_view text) {
  text = withoutTrailingSpaces(text);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

// --- UTF-8 -----------------------------------------------------------------

void appendCodePoint(std::u16string& out, std::uint32_t codePoint) {
  if (codePoint > 0x10FFFF) {
    out.push_back(REPLACEMENT);
  } else if (codePoint > 0xFFFF) {
    // Beyond the basic plane a single unit would lose the high bits and could
    // even turn into NUL or a field marker; a surrogate pair keeps the text.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(codePoint));
  }
}

// Continuation bytes that follow a lead byte, or -1 for a byte that cannot
// lead (a continuation byte, 0xFE, 0xFF).
int continuationCount(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF7) return 3;
  if (lead >= 0xF8 && lead <= 0xFB) return 4;
  if (lead >= 0xFC && lead <= 0xFD) return 5;
  return -1;
}

// A lead byte without payload bits only ever starts an over-long form, except
// 0xE0 and 0xF0, whose first continuation byte may carry enough bits for a
// character that needs three or four bytes (U+0800 to U+0FFF: Samaritan,
// Devanagari, Thai, ...; U+10000 to U+3FFFF: most emoji).
bool overlongLead(unsigned char lead, const unsigned char* next, const unsigned char* end) {
  switch (lead) {
    case 0xE0:
      return !(next < end && *next >= 0xA0 && *next <= 0xBF);
    case 0xF0:
      return !(next < end && *next >= 0x90 && *next <= 0xBF);
    case 0xC0:
    case 0xF8:
    case 0xFC:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string decodeUtf8Line(const char* bytes, std::size_t size) {
  std::u16string out;
  decodeUtf8Line(bytes, size, out);
  return out;
}

bool decodeUtf8Line(const char* bytes, std::size_t size, std::u16string& out) {
  out.clear();
  if (bytes == nullptr) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + size;
  // The ASCII start of a line, usually all of it, in one go.
  const unsigned char* ascii = p;
  while (ascii < end && *ascii != 0 && *ascii < 0x80) ++ascii;
  out.assign(p, ascii);
  if (ascii == end || *ascii == 0) return true;
  // The line is a C string to the stream functions that read it: whatever
  // follows a NUL byte on the same line is not part of its text.
  const void* nul = std::memchr(ascii, 0, static_cast<std::size_t>(end - ascii));
  if (nul != nullptr) end = static_cast<const unsigned char*>(nul);
  p = ascii;
  out.reserve(size);
  while (p < end) {
    unsigned char lead = *p++;
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    int count = continuationCount(lead);
    if (count < 0) {
      out.push_back(REPLACEMENT);
      continue;
    }
    if (overlongLead(lead, p, end)) {
      out.push_back(REPLACEMENT);
      std::size_t skip = static_cast<std::size_t>(count);
      p += skip < static_cast<std::size_t>(end - p) ? skip : static_cast<std::size_t>(end - p);
      continue;
    }
    std::uint32_t codePoint = lead & (0x3Fu >> count);
    bool complete = true;
    for (int i = 0; i < count; ++i) {
      if (p == end) {
        complete = false;  // cut off by the end of the line
        break;
      }
      unsigned char next = *p;
      if (next < 0x80) {
        complete = false;  // decoded on its own by the next round
        break;
      }
      if (next >= 0xC0) {
        // A new lead inside the sequence: the sequence's remaining bytes,
        // this one first, are dropped together.
        std::size_t skip = static_cast<std::size_t>(count - i);
        p += skip < static_cast<std::size_t>(end - p) ? skip : static_cast<std::size_t>(end - p);
        complete = false;
        break;
      }
      codePoint = (codePoint << 6) | (next & 0x3F);
      ++p;
    }
    if (!complete || count > 3) {
      // Five- and six-byte forms name nothing that UTF-16 can carry.
      out.push_back(REPLACEMENT);
    } else {
      appendCodePoint(out, codePoint);
    }
  }
  return false;
}

// --- Values ----------------------------------------------------------------

namespace {

// The run-time's wide conversion skips more white space than our blanks:
// besides tab to CR and the space, the no-break spaces and the typographic
// spaces (measured against msvcrt's wcstol).
bool isNumberSpace(char16_t c) {
  return isBlank(c) || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool parseNumber(std::u16string_view text, int& number, std::size_t* end) {
  std::size_t pos = 0;
  while (pos < text.size() && isNumberSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  // Like the run-time's conversion to a 32-bit long: out-of-range values
  // settle on the nearest limit, and whatever follows the digits is ignored.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  bool digits = false;
  while (pos < text.size() && isDigit(text[pos])) {
    digits = true;
    if (magnitude < limit) {
      magnitude = magnitude * 10 + (text[pos] - u'0');
      if (magnitude > limit) magnitude = limit;
    }
    ++pos;
  }
  if (!digits) return false;
  number = static_cast<int>(negative ? -magnitude : magnitude);
  if (end != nullptr) *end = pos;
  return true;
}

bool parseNameList(std::u16string_view text, int count, std::u16string& joined,
                   NameListFault* fault) {
  NameListFault unused;
  NameListFault& found = fault != nullptr ? *fault : unused;
  std::u16string out;
  std::size_t pos = 0;
  for (int item = 0; item < count; ++item) {
    pos = skipBlanks(text, pos);
    std::size_t stop = text.find(u';', pos);
    if (stop == std::u16string::npos) stop = text.size();
    std::u16string_view name = withoutTrailingSpaces(text.substr(pos, stop - pos));
    if (name.empty()) {
      // An empty piece at the very end means the names ran out.
      bool ranOut = stop == text.size();
      found = {ranOut ? RejectReason::ListTooFew : RejectReason::ListItemEmpty, pos,
               ranOut ? item : item + 1};
      return false;
    }
    if (item > 0) out.push_back(LIST_SEPARATOR);
    out += name;
    pos = stop < text.size() ? stop + 1 : stop;
  }
  pos = skipBlanks(text, pos);
  if (pos < text.size() && text[pos] == u';') pos = skipBlanks(text, pos + 1);
  if (pos < text.size() && text[pos] != u'#') {
    found = {RejectReason::ListExtraText, pos, count};
    return false;
  }
  joined = out;
  return true;
}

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
  for (char c : {'d', 'M', 'y', 'w', 'h', 'H', 'm', 's', 'P', 'p', '\'', '"', ' '}) {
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

// --- Fonts -----------------------------------------------------------------

namespace {

// The next field of a font line's value, taken off the front of `rest`.
std::u16string_view takeField(std::u16string_view& rest) {
  std::size_t stop = rest.find(u';');
  std::u16string_view field = rest.substr(0, stop);
  rest = stop == std::u16string_view::npos ? std::u16string_view() : rest.substr(stop + 1);
  return field;
}

int fieldNumber(std::u16string_view field) {
  int number = 0;
  if (field.empty() || !parseNumber(field, number)) return 0;
  return number;
}

// A font line's four values, the face still a view into the line: a font
// already in the table costs no allocation.
struct FontKey {
  std::u16string_view face;
  int size = 0;
  int weight = 0;
  int codePage = 0;
};

FontKey parseFont(std::u16string_view fontText) {
  std::u16string_view rest = fontText;
  FontKey key;
  key.face = withoutSpaces(takeField(rest));
  key.size = fieldNumber(takeField(rest));
  std::u16string_view weight = withoutSpaces(takeField(rest));
  key.weight = equalsIgnoringCase(weight, "bold") ? 700 : equalsIgnoringCase(weight, "normal") ? 400 : 0;
  key.codePage = fieldNumber(takeField(rest));
  return key;
}

FontKey keyOf(const FontEntry& entry) { return {entry.face, entry.size, entry.weight, entry.codePage}; }

std::size_t hashOf(const FontKey& key) {
  std::size_t hash = std::hash<std::u16string_view>()(key.face);
  for (int number : {key.size, key.weight, key.codePage}) {
    // The 64-bit FNV prime; cut to size_t in a 32-bit build, it still mixes.
    hash = (hash ^ static_cast<std::size_t>(static_cast<std::uint32_t>(number))) *
           static_cast<std::size_t>(1099511628211ull);
  }
  return hash;
}

bool sameFont(const FontEntry& a, const FontKey& b) {
  return a.size == b.size && a.weight == b.weight && a.codePage == b.codePage && std::u16string_view(a.face) == b.face;
}

// The slot of `key`'s index in a table of a power-of-two size: where it
// is, or the free slot where it belongs.
std::size_t slotOf(const std::vector<std::size_t>& slots, const std::vector<FontEntry>& entries,
                   const FontKey& key) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = hashOf(key) & mask;
  while (slots[slot] != 0 && !sameFont(entries[slots[slot] - 1], key)) slot = (slot + 1) & mask;
  return slot;
}

}  // namespace

// Entries are only added when no equal one exists, so the one found is the
// one a search from the last entry to the first would find.
std::size_t FontTable::findOrAdd(std::u16string_view fontText) {
  const FontKey key = parseFont(fontText);
  if (slots_.size() < 2 * (entries_.size() + 1)) {
    // At most half full, so that every search ends at a free slot soon.
    std::vector<std::size_t> grown(slots_.empty() ? 16 : 2 * slots_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) grown[slotOf(grown, entries_, keyOf(entries_[i]))] = i + 1;
    slots_ = std::move(grown);
  }
  const std::size_t slot = slotOf(slots_, entries_, key);
  if (slots_[slot] != 0) return slots_[slot] - 1;
  FontEntry entry;
  entry.face = std::u16string(key.face);
  entry.size = key.size;
  entry.weight = key.weight;
  entry.codePage = key.codePage;
  entries_.push_back(std::move(entry));
  slots_[slot] = entries_.size();
  return entries_.size() - 1;
}

std::u16string fontValue(const FontEntry& entry) {
  return encodeFontValue(entry.size, entry.weight, entry.codePage, entry.face);
}

// --- Lines -----------------------------------------------------------------

namespace {

enum class ValueSyntax { List7, List12, Number, Text, EndLine, Font, Restart, Ignored, Effect };

struct Keyword {
  const char* word;
  ValueSyntax syntax;
  LineKind kind;
  int number;  // for the kinds whose number is fixed
};

// Compared in this order; nline and restart take either nothing or a number.
const Keyword KEYWORDS[] = {
    {"weekDaysAbbr", ValueSyntax::List7, LineKind::WeekDaysAbbr, 0},
    {"weekDaysCal", ValueSyntax::List7, LineKind::CalendarWeekDays, 0},
    {"weekDays", ValueSyntax::List7, LineKind::WeekDays, 0},
    {"months", ValueSyntax::List12, LineKind::Months, 0},
    {"monthsAbbr", ValueSyntax::List12, LineKind::MonthsAbbr, 0},
    {"above", ValueSyntax::Number, LineKind::Above, 0},
    {"below", ValueSyntax::Number, LineKind::Below, 0},
    {"left", ValueSyntax::Number, LineKind::Left, 0},
    {"right", ValueSyntax::Number, LineKind::Right, 0},
    {"vspace", ValueSyntax::Number, LineKind::EndLineSpaced, 0},
    {"lline", ValueSyntax::Text, LineKind::LeftText, 0},
    {"cline", ValueSyntax::Text, LineKind::CentreText, 0},
    {"rline", ValueSyntax::Text, LineKind::RightText, 0},
    {"nline", ValueSyntax::EndLine, LineKind::EndLine, 0},
    {"font", ValueSyntax::Font, LineKind::Font, 0},
    {"restart", ValueSyntax::Restart, LineKind::Restart, 1},
    {"weekMo", ValueSyntax::Ignored, LineKind::WeekStart, 1},
    {"transparentCalendar", ValueSyntax::Number, LineKind::CalendarTransparency, 0},
    {"topCalendar", ValueSyntax::Ignored, LineKind::CalendarOnTop, -1},
    {"weekSu", ValueSyntax::Ignored, LineKind::WeekStart, 0},
    {"fx", ValueSyntax::Effect, LineKind::Effect, 0},
};

constexpr std::size_t KEYWORD_COUNT = sizeof(KEYWORDS) / sizeof(KEYWORDS[0]);

// The table's keywords by their first letter, in table order, with their
// lengths: a line's keyword is compared with the two or three that could be
// it. Keywords are distinct, so the first match is the only one.
struct KeywordIndex {
  std::size_t length[KEYWORD_COUNT];
  unsigned char byLetter[128][KEYWORD_COUNT + 1];  // indexes + 1, 0 ends the list
};

const KeywordIndex& keywordIndex() {
  static const KeywordIndex index = [] {
    KeywordIndex built{};
    for (std::size_t k = 0; k < KEYWORD_COUNT; ++k) {
      built.length[k] = std::strlen(KEYWORDS[k].word);
      unsigned char* slot = built.byLetter[static_cast<unsigned char>(KEYWORDS[k].word[0]) & 0x7F];
      while (*slot != 0) ++slot;
      *slot = static_cast<unsigned char>(k + 1);
    }
    return built;
  }();
  return index;
}

const Keyword* findKeyword(const std::u16string& text, std::size_t start, std::size_t length) {
  const KeywordIndex& index = keywordIndex();
  // The keyword is a run of ASCII letters, so its first unit indexes the table.
  for (const unsigned char* k = index.byLetter[text[start] & 0x7F]; *k != 0; ++k) {
    const Keyword& keyword = KEYWORDS[*k - 1];
    if (index.length[*k - 1] != length) continue;
    std::size_t i = 1;
    while (i < length && text[start + i] == static_cast<unsigned char>(keyword.word[i])) ++i;
    if (i == length) return &keyword;
  }
  return nullptr;
}

bool emptyOrComment(std::u16string_view value) { return value.empty() || value[0] == u'#'; }

void setNumber(ClassifiedLine& line, int number) {
  line.hasNumber = true;
  line.number = number;
}

void reject(ClassifiedLine& line, RejectReason reason, std::size_t at, int item = 0) {
  line.kind = LineKind::Invalid;
  line.reason = reason;
  line.faultAt = at;
  line.item = item;
}

void applyNumber(ClassifiedLine& line, std::u16string_view value) {
  int number = 0;
  if (parseNumber(value, number)) {
    setNumber(line, number);
  } else {
    reject(line, RejectReason::NumberExpected, line.valueStart);
  }
}

// The effect word runs to the first ";"; an unknown word sets no number.
void applyEffect(ClassifiedLine& line, std::u16string_view value) {
  std::size_t start = skipBlanks(value, 0);
  std::u16string_view word = withoutTrailingSpaces(value.substr(start, value.find(u';', start) - start));
  for (int effect = EFFECT_NONE; effect <= EFFECT_LAST; ++effect) {
    if (word == EFFECT_WORDS[effect]) setNumber(line, effect);
  }
}

}  // namespace

const char16_t* const EFFECT_WORDS[EFFECT_LAST + 1] = {u"none", u"shadow", u"engrave", u"emboss"};

std::size_t keywordCount() { return KEYWORD_COUNT; }

const char* keywordWord(std::size_t index) { return index < KEYWORD_COUNT ? KEYWORDS[index].word : nullptr; }

const char* keywordIgnoringCase(const std::u16string& word) {
  for (const Keyword& k : KEYWORDS) {
    if (equalsIgnoringCase(word, k.word)) return k.word;
  }
  return nullptr;
}

ClassifiedLine classifyLine(const std::u16string& text) {
  ClassifiedLine line;
  classifyLine(text, line);
  return line;
}

void classifyLine(const std::u16string& text, ClassifiedLine& line) {
  // Everything as a fresh line has it, except the value's storage.
  line.kind = LineKind::Blank;
  line.hasNumber = false;
  line.number = 0;
  line.value.clear();
  line.keywordStart = 0;
  line.valueStart = 0;
  line.reason = RejectReason::None;
  line.faultAt = 0;
  line.item = 0;
  std::size_t pos = skipBlanks(text, 0);
  std::size_t start = pos;
  while (pos < text.size() && isLetter(text[pos])) ++pos;
  std::size_t length = pos - start;
  if (length == 0) return;  // empty, a comment, or no keyword at all

  pos = skipBlanks(text, pos);
  if (pos < text.size() && text[pos] == u'=') pos = skipBlanks(text, pos + 1);
  const std::u16string_view value = std::u16string_view(text).substr(pos);
  line.keywordStart = start;
  line.valueStart = pos;

  const Keyword* keyword = findKeyword(text, start, length);
  if (keyword == nullptr) {
    reject(line, RejectReason::UnknownKeyword, start);
    return;
  }

  line.kind = keyword->kind;
  switch (keyword->syntax) {
    case ValueSyntax::List7:
    case ValueSyntax::List12: {
      NameListFault fault;
      if (!parseNameList(value, keyword->syntax == ValueSyntax::List7 ? 7 : 12, line.value, &fault)) {
        reject(line, fault.reason, pos + fault.at, fault.item);
      }
      break;
    }
    case ValueSyntax::Number:
      applyNumber(line, value);
      break;
    case ValueSyntax::Text:
      convertLineFormat(value, line.value);
      break;
    case ValueSyntax::EndLine:
      if (!emptyOrComment(value)) {
        line.kind = LineKind::EndLineSpaced;
        applyNumber(line, value);
      }
      break;
    case ValueSyntax::Font:
      line.value.assign(value.data(), value.size());
      break;
    case ValueSyntax::Restart:
      if (emptyOrComment(value)) {
        setNumber(line, keyword->number);
      } else {
        applyNumber(line, value);
      }
      break;
    case ValueSyntax::Ignored:
      if (keyword->number >= 0) setNumber(line, keyword->number);
      break;
    case ValueSyntax::Effect:
      applyEffect(line, value);
      break;
  }
}

}  // namespace kvarnel
