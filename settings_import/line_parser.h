// The settings file, one line at a time: UTF-8 decoding, the keyword
// classifier and the value parsers, and the table of distinct fonts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shared/stored_values.h"

namespace kvarnel {

// The longest line the import takes is LINE_BUFFER_BYTES - 1 bytes (UTF-8)
// or units (UTF-16). A longer one is rejected as too long, unless it is a
// line the parser would ignore anyway (a comment, no keyword); the rest of it
// is read past, never taken for a line of its own.
constexpr std::size_t LINE_BUFFER_BYTES = 10240;

enum class LineKind {
  Blank,
  Invalid,
  Font,
  LeftText,
  CentreText,
  RightText,
  EndLine,
  EndLineSpaced,
  Above,
  Below,
  Left,
  Right,
  WeekDays,
  WeekDaysAbbr,
  Months,
  MonthsAbbr,
  CalendarWeekDays,
  Effect,
  Restart,
  WeekStart,
  CalendarOnTop,
  CalendarTransparency,
};

// Why a line is rejected: the parser's reasons, and the import's own for a
// line the parser accepts but the settings key cannot hold.
enum class RejectReason {
  None,
  UnknownKeyword,
  NumberExpected,
  ListItemEmpty,   // `item` is the empty one
  ListTooFew,      // `item` names were found
  ListExtraText,   // after the last name
  RowPastLimit,
  FontPastLimit,
  LineTooLong,
};

struct ClassifiedLine {
  LineKind kind = LineKind::Blank;
  bool hasNumber = false;  // only the kinds that carry a number set one
  int number = 0;
  std::u16string value;  // joined list, converted format or a font line's value
  // Where the keyword and its value start, as unit indexes into the text;
  // for a rejected line, its reason and where the fault starts.
  std::size_t keywordStart = 0;
  std::size_t valueStart = 0;
  RejectReason reason = RejectReason::None;
  std::size_t faultAt = 0;
  int item = 0;
};

// UTF-8 to UTF-16; malformed input gives "?" units. A NUL byte ends the text.
std::u16string decodeUtf8Line(const char* bytes, std::size_t size);
// The same into `out`, whose storage is reused from line to line; true when
// the text up to the end or a NUL byte was all ASCII.
bool decodeUtf8Line(const char* bytes, std::size_t size, std::u16string& out);

ClassifiedLine classifyLine(const std::u16string& text);
// The same into a line the caller keeps from line to line, so that its
// value's storage is reused; every field is set as for a fresh line.
void classifyLine(const std::u16string& text, ClassifiedLine& line);

// Decimal, clamped to 32 bits; true when at least one digit was read.
// `end`, when given, receives the index just past the last digit.
bool parseNumber(std::u16string_view text, int& number, std::size_t* end = nullptr);

// What parseNameList found wrong, for the settings checker.
struct NameListFault {
  RejectReason reason = RejectReason::None;
  std::size_t at = 0;  // index into the text
  int item = 0;
};

// `count` names joined by LIST_SEPARATOR; false for an empty name, too few
// names, or anything but a comment after them.
bool parseNameList(std::u16string_view text, int count, std::u16string& joined,
                   NameListFault* fault = nullptr);

// The keyword of the table that `word` matches when case is ignored, or null.
const char* keywordIgnoringCase(const std::u16string& word);

// The keywords of the table, for the checker's suggestions.
std::size_t keywordCount();
const char* keywordWord(std::size_t index);

// The four effect words, in the order of their numbers (none is 0).
extern const char16_t* const EFFECT_WORDS[EFFECT_LAST + 1];

// One unit or field of a clock-line text outside quotes, or one quoted run
// with its quotes, for the checker.
struct FormatToken {
  std::size_t start = 0;
  std::size_t length = 1;
  char16_t code = 0;  // the field code, 0 for a literal unit
  bool quoted = false;
  bool closed = true;  // a quoted run that its own quote ends
};

// A clock-line text to its stored format (fields as FIELD_MARKER + code).
// `tokens`, when given, receives what was found outside quotes, in order.
std::u16string convertLineFormat(std::u16string_view text, std::vector<FormatToken>* tokens = nullptr);
// The same into `out`, whose storage is reused.
void convertLineFormat(std::u16string_view text, std::u16string& out, std::vector<FormatToken>* tokens = nullptr);

struct FontEntry {
  std::u16string face;
  int size = 0;      // points
  int weight = 0;    // 700 bold, 400 normal, 0 unspecified
  int codePage = 0;  // 0 for none
};

class FontTable {
 public:
  // Index of the font the value names; a new entry is appended, so
  // an index equal to the former size() means the entry is new.
  std::size_t findOrAdd(std::u16string_view fontText);
  std::size_t size() const { return entries_.size(); }
  const FontEntry& operator[](std::size_t index) const { return entries_[index]; }

 private:
  std::vector<FontEntry> entries_;
  // Open addressing over the entries by a hash of their four values (index
  // + 1, 0 for a free slot), so that a file of many fonts is not searched
  // entry by entry for each font line.
  std::vector<std::size_t> slots_;
};

// The stored font value: size + 1, weight + 1, code page + 1, then the face.
std::u16string fontValue(const FontEntry& entry);

}  // namespace kvarnel
