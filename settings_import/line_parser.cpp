/*
 * Splits a settings line into keyword and value and fills a ClassifiedLine from them. classifyLine
 * finds the keyword through an index by first letter, and its table entry gives the line's kind
 * and the syntax that picks how the value is read. The small apply functions store a number or a
 * text in the line, or turn it into an Invalid one with a reason and a position. Nothing is kept
 * between calls but the index, so the meaning of a line never depends on the lines before it.
 */
#include "settings_import/line_parser.h"

#include <cstdint>
#include <cstring>

#include "settings_import/ascii_text.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

// How the value after a keyword is read; several keywords share one syntax, and classifyLine has a
// case for each.
enum class ValueSyntax { List7, List12, Number, Text, EndLine, Font, Restart, Ignored, Effect, Zone };

// Different words may give one kind and differ in the number alone: weekMo and weekSu are both
// WeekStart, with 1 and 0.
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
    {"zone", ValueSyntax::Zone, LineKind::Zone, 0},
    {"overlayOffset", ValueSyntax::Number, LineKind::OverlayOffset, 0},
    {"overlayWidth", ValueSyntax::Number, LineKind::OverlayWidth, 0},
};

constexpr std::size_t KEYWORD_COUNT = sizeof(KEYWORDS) / sizeof(KEYWORDS[0]);

// The table's keywords by their first letter, in table order, with their
// lengths: a line's keyword is compared with the two or three that could be
// it. Keywords are distinct, so the first match is the only one.
struct KeywordIndex {
  std::size_t length[KEYWORD_COUNT];
  // The extra place keeps a 0 at the end even if all keywords began with one letter. An entry is a
  // byte, so index + 1 must not exceed 255.
  unsigned char byLetter[128][KEYWORD_COUNT + 1];  // indexes + 1, 0 ends the list
};

// Built on the first call and shared from then on. The letter r, for example, lists 9, 13, 16 and
// then 0, for right, rline and restart.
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

// Needs a length of at least 1 and a run that lies inside the text. Case counts here: "Months"
// finds nothing.
const Keyword* findKeyword(const std::u16string& text, std::size_t start, std::size_t length) {
  const KeywordIndex& index = keywordIndex();
  // The keyword is a run of ASCII letters, so its first unit indexes the table.
  for (const unsigned char* k = index.byLetter[text[start] & 0x7F]; *k != 0; ++k) {
    const Keyword& keyword = KEYWORDS[*k - 1];
    // Equal length is required first, so weekDays is not taken for the beginning of weekDaysAbbr.
    if (index.length[*k - 1] != length) continue;
    // The list already fixes the first letter, so comparing starts at the second.
    std::size_t i = 1;
    while (i < length && text[start + i] == static_cast<unsigned char>(keyword.word[i])) ++i;
    if (i == length) return &keyword;
  }
  return nullptr;
}

// Expects leading blanks to be skipped already, as the first unit alone decides.
bool emptyOrComment(std::u16string_view value) { return value.empty() || value[0] == u'#'; }

void setNumber(ClassifiedLine& line, int number) {
  line.hasNumber = true;
  line.number = number;
}

// Overwrites the kind the keyword gave, so it has to come after that kind is set. The keyword and
// value positions stay as they were.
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
  // Without a ";" find gives npos, and substr then stops at the end of the value. "shadow ; soft"
  // leaves the word "shadow".
  std::u16string_view word = withoutTrailingSpaces(value.substr(start, value.find(u';', start) - start));
  for (int effect = EFFECT_NONE; effect <= EFFECT_LAST; ++effect) {
    if (word == EFFECT_WORDS[effect]) setNumber(line, effect);
  }
}

// A zone's name is the rest of the line without its trailing blanks; "local"
// in any case, or nothing, is the computer's own time.
void applyZone(ClassifiedLine& line, std::u16string_view value) {
  std::u16string_view name = value;
  while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
  // Both cases end as an empty value, which the import's own applyZone takes as local time.
  if (equalsIgnoringCase(name, ZONE_LOCAL_WORD)) name = {};
  line.value.assign(name.data(), name.size());
}

}  // namespace

const char ZONE_LOCAL_WORD[] = "local";

// Indexed by effect number, so the order of the words must follow the effect constants.
const char16_t* const EFFECT_WORDS[EFFECT_LAST + 1] = {u"none", u"shadow", u"engrave", u"emboss"};

std::size_t keywordCount() { return KEYWORD_COUNT; }

const char* keywordWord(std::size_t index) { return index < KEYWORD_COUNT ? KEYWORDS[index].word : nullptr; }

// Gives the table's own spelling for a word that findKeyword refuses over its case: "Months" gives
// "months". Null when no keyword fits.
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
  // A field added to ClassifiedLine needs its reset here as well, or a reused line would carry it
  // over from the line before.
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
  // One "=" is optional, so "above 5" and "above = 5" mean the same; in the second the value
  // starts at 8.
  if (pos < text.size() && text[pos] == u'=') pos = skipBlanks(text, pos + 1);
  // A view into the caller's text; what has to outlast the call is copied into line.value.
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
        // The fault's position counts from the start of the value, so pos is added to make it one
        // in the whole line.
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
        // "nline 4" becomes the same as "vspace 4". The kind is set before the number is read, so
        // that a bad number can still make the line Invalid.
        line.kind = LineKind::EndLineSpaced;
        applyNumber(line, value);
      }
      break;
    case ValueSyntax::Font:
      line.value.assign(value.data(), value.size());
      break;
    case ValueSyntax::Restart:
      // A bare "restart" means 1; "restart 0" turns it off.
      if (emptyOrComment(value)) {
        setNumber(line, keyword->number);
      } else {
        applyNumber(line, value);
      }
      break;
    case ValueSyntax::Ignored:
      // Whatever follows the keyword is not looked at. The -1 of topCalendar leaves the line
      // without a number, as its kind says enough.
      if (keyword->number >= 0) setNumber(line, keyword->number);
      break;
    case ValueSyntax::Effect:
      applyEffect(line, value);
      break;
    case ValueSyntax::Zone:
      applyZone(line, value);
      break;
  }
}

}  // namespace kvarnel
