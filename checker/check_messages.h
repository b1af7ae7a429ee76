// Every message the settings checker can print, in one table, and how a
// message is shown: the one-line form ("FILE:LINE:COLUMN: error: ...") that
// editors, scripts and Kvarnel's own rejection box quote, and the full form
// with the source line and a caret under the fault. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvarnel {

enum class Severity { Error, Warning, Note };

// A new message is one row here and one in MESSAGES (check_messages.cpp);
// docs/settings.md lists each text, which the docs test holds it to.
enum class MessageId {
  // Errors: lines the import rejects, and the file itself.
  UnknownKeyword,
  KeywordCase,
  NumberExpected,
  ListTooFew,
  ListItemEmpty,
  ListExtraText,
  RowPastLimit,
  FontPastLimit,
  ZonePastLimit,
  LineTooLong,
  LineRejected,
  ReadFailed,
  CannotOpen,
  IsFolder,
  FileTooLarge,
  // Warnings: lines the import takes that probably mean something else.
  TimeFieldInWord,
  UnknownEffect,
  EffectCase,
  EffectComment,
  ListComment,
  FontComment,
  TextAfterNumber,
  TransparencyRange,
  TransparencyRangeKept,
  OverlayOffsetRange,
  OverlayWidthRange,
  NoKeyword,
  InvisibleStart,
  NotUtf8,
  BrokenUtf16,
  TextComment,
  UnclosedQuote,
  WholeTextQuoted,
  MonthAfterHour,
  PercentField,
  PercentUnknown,
  AmPmField,
  LettersMeantField,
  LettersNoField,
  SeparatorShown,
  SeparatorInValue,
  Ampersand,
  FontCommas,
  FaceSubstituted,
  FontPath,
  FontFaceLong,
  FontFaceNotAscii,
  FontSizeNotNumber,
  FontSizeLow,
  FontSizeHigh,
  FontWeightUnknown,
  FontCodePageNotNumber,
  FontCodePageLow,
  FontCodePageHigh,
  MarginLarge,
  UnknownZone,
  NothingToImport,
  NoClockRows,
  TextCut,
  ClockTextsCut,
  ClockTooTallRows,
  ClockTooTallMargin,
  // Notes: a suggestion under a message, and the report's own lines.
  DidYouMean,
  NumberClamped,
  ListCommas,
  RowsPastLimit,
  RowPastLimitOne,
  MoreMessages,
  MoreMessagesOne,
  ReadAsAnsi,
  MarkSkipped,
  HeightNotMeasured,
  HeightFailed,
  ZoneNotComputed,
  FacesNotChecked,
  // The command line and the program itself.
  UnknownOption,
  SecondFile,
  BadMoment,
  InternalFailure,
};

struct MessageText {
  MessageId id;
  Severity severity;
  // "{1}", "{2}", ... are filled in: words, numbers and quoted text of the
  // file. Each placeholder stands for what docs/settings.md says it does.
  const char* text;
};

extern const MessageText MESSAGES[];
extern const std::size_t MESSAGE_COUNT;

const MessageText& messageText(MessageId id);

// The message's text with its placeholders filled (UTF-8).
std::string fillMessage(MessageId id, const std::vector<std::string>& args);

// One finding: where in its line (unit indexes into the decoded text) and
// what; `length` units are underlined with "~" after the caret.
struct Diagnostic {
  MessageId id = MessageId::LineRejected;
  std::vector<std::string> args;
  std::size_t at = 0;
  std::size_t length = 1;
  struct Note {
    MessageId id;
    std::vector<std::string> args;
  };
  std::vector<Note> notes;
};

const char* severityWord(Severity severity);

// The 1-based column of unit `at`: a surrogate pair is one character.
std::size_t characterColumn(const std::u16string& text, std::size_t at);

// "FILE:LINE:COLUMN: error: TEXT" (no line end). `lineNumber` 0 gives
// "FILE: error: TEXT", for what belongs to no line.
std::string briefLine(const std::string& fileName, int lineNumber, const std::u16string& lineText,
                      const Diagnostic& diagnostic);
// The note's line in the same form, at the diagnostic's column.
std::string noteLine(const std::string& fileName, int lineNumber, const std::u16string& lineText,
                     const Diagnostic& diagnostic, const Diagnostic::Note& note);

// The code point at text[i] (a surrogate pair is one), and how many units
// it takes.
char32_t codePointAt(const std::u16string& text, std::size_t i, std::size_t& units);

// UTF-8 of text from the file, with every character that must not reach a
// terminal raw (C0 and C1 controls, DEL, bidirectional controls, other
// invisible format characters) written as <U+XXXX>.
std::string visibleUtf8(const std::u16string& text);
// The same for one code point, appended.
void appendVisible(std::string& out, char32_t codePoint);
// Characters a terminal does not show as themselves.
bool isInvisible(char32_t codePoint);

Diagnostic makeDiagnostic(MessageId id, std::vector<std::string> args, std::size_t at, std::size_t length = 1);
void addNote(Diagnostic& diagnostic, MessageId id, std::vector<std::string> args = {});
// A "did you mean" note when one of `candidates` is near `word`.
void suggestNearest(Diagnostic& diagnostic, const std::u16string& word, const std::vector<const char*>& candidates);

// "1 name", "3 names": a count with its noun.
std::string countOf(long long count, const char* one, const char* many);

// 1st, 2nd, 3rd, 4th, ... 11th, 12th, 13th, 21st.
std::string ordinalNumber(int n);

// Levenshtein distance with adjacent transpositions, ASCII case folded.
std::size_t editDistance(const std::string& a, const std::string& b);
// The one candidate nearest to `word` within the distance allowed for its
// length (1 up to 4 letters, 2 beyond), or null when none or several are.
// A candidate equal to `word` apart from case is not a suggestion.
const char* nearestWord(const std::string& word, const std::vector<const char*>& candidates);

}  // namespace kvarnel
