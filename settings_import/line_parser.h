// The settings file, one line at a time: the keyword classifier
// (line_parser.cpp) and the value parsers (line_values.cpp) declared here;
// UTF-8 decoding, the clock-line format conversion and the table of
// distinct fonts in headers of their own, included here for the callers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings_import/font_table.h"
#include "settings_import/format_conversion.h"
#include "settings_import/utf8_decode.h"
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
  Zone,
  OverlayOffset,
  OverlayWidth,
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
  ZonePastLimit,
  LineTooLong,
};

struct ClassifiedLine {
  LineKind kind = LineKind::Blank;
  bool hasNumber = false;  // only the kinds that carry a number set one
  int number = 0;
  // Joined list, converted format, a font line's value, or a zone's name
  // (empty for the computer's own time).
  std::u16string value;
  // Where the keyword and its value start, as unit indexes into the text;
  // for a rejected line, its reason and where the fault starts.
  std::size_t keywordStart = 0;
  std::size_t valueStart = 0;
  RejectReason reason = RejectReason::None;
  std::size_t faultAt = 0;
  int item = 0;
};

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

// The word of "zone local", which goes back to the computer's own time.
extern const char ZONE_LOCAL_WORD[];

// The four effect words, in the order of their numbers (none is 0).
extern const char16_t* const EFFECT_WORDS[EFFECT_LAST + 1];

}  // namespace kvarnel
