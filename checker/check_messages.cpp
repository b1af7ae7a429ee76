/*
 * Builds the checker's messages and renders them as text lines. A diagnostic starts as an id,
 * arguments and a position, gains notes such as a spelling suggestion, and becomes a printed line
 * when its id is looked up in one constant table for severity and wording and the arguments are
 * put in the wording's numbered gaps. UTF-16 text becomes UTF-8 with invisible characters spelled
 * out, and positions in it become columns a reader can count. Suggestions come from an edit
 * distance that ignores case and gives no answer when two candidates are equally near. The code
 * keeps no changing state, so its functions can be called in any order.
 */
#include "checker/check_messages.h"

#include <algorithm>

#include "settings_import/ascii_text.h"
#include "settings_import/import_plan.h"

namespace kvarnel {

// Written for the user who reads them on the line they name: what is wrong,
// what the clock then does, and what to write instead.
const MessageText MESSAGES[] = {
    {MessageId::UnknownKeyword, Severity::Error, "unknown keyword \"{1}\""},
    {MessageId::KeywordCase, Severity::Error, "unknown keyword \"{1}\"; keywords are case-sensitive: write \"{2}\""},
    {MessageId::NumberExpected, Severity::Error, "a number is expected after \"{1}\""},
    {MessageId::ListTooFew, Severity::Error, "the list has {1} where \"{2}\" needs {3}, separated by \";\""},
    {MessageId::ListItemEmpty, Severity::Error, "the {1} name of the list is empty; \"{2}\" needs {3} names"},
    {MessageId::ListExtraText, Severity::Error,
     "extra text after the {1} names of \"{2}\" (a comment after the list needs \";\" before it)"},
    {MessageId::RowPastLimit, Severity::Error, "this would be clock row {1}, past the limit of {2} rows"},
    {MessageId::FontPastLimit, Severity::Error,
     "a font past the limit of {1} different fonts (the clock reads font_0 to font_{2})"},
    {MessageId::ZonePastLimit, Severity::Error,
     "a zone past the limit of {1} different zones (the clock reads zone_0 to zone_{2})"},
    {MessageId::LineTooLong, Severity::Error, "the line is longer than {1} bytes; only a comment may be that long"},
    {MessageId::LineRejected, Severity::Error, "the line is rejected"},
    {MessageId::ReadFailed, Severity::Error, "the file cannot be read past here"},
    {MessageId::CannotOpen, Severity::Error, "the file cannot be opened"},
    {MessageId::IsFolder, Severity::Error, "this is a folder, not a file; name the settings file in it (Kvarnel.ini)"},
    {MessageId::FileTooLarge, Severity::Error,
     "the file is {1} bytes, past the limit of {2} bytes for a settings file (a settings file is a few kilobytes)"},

    {MessageId::TimeFieldInWord, Severity::Warning,
     "\"{1}\" in \"{2}\" is a time field, not a letter; put literal words in quotes ('{2}')"},
    {MessageId::UnknownEffect, Severity::Warning,
     "unknown effect \"{1}\" (shadow, engrave, emboss or none); the effect stays as it was"},
    {MessageId::EffectCase, Severity::Warning,
     "unknown effect \"{1}\" (shadow, engrave, emboss or none); the effect stays as it was; effect words are "
     "case-sensitive: write \"{2}\""},
    {MessageId::EffectComment, Severity::Warning,
     "a comment on an fx line needs \";\" before it; the effect stays as it was"},
    {MessageId::ListComment, Severity::Warning,
     "\"{1}\" becomes part of the {2} name; a comment after a list needs \";\" before it"},
    {MessageId::FontComment, Severity::Warning,
     "\"{1}\" becomes part of the font's face name; a font line has no comments"},
    {MessageId::TextAfterNumber, Severity::Warning, "text after the number is ignored: \"{1}\""},
    {MessageId::TransparencyRange, Severity::Warning,
     "transparentCalendar takes 1 to 99; {1} leaves the calendar as it is (opaque)"},
    {MessageId::TransparencyRangeKept, Severity::Warning,
     "transparentCalendar takes 1 to 99; {1} leaves the calendar as it is (the earlier value stays)"},
    {MessageId::OverlayOffsetRange, Severity::Warning,
     "overlayOffset takes 0 to 1000 pixels; {1} is ignored and the clock keeps its place beside the bell"},
    {MessageId::OverlayWidthRange, Severity::Warning,
     "overlayWidth takes 0 to 2000 pixels; {1} is ignored and the clock is as wide as it needs"},
    {MessageId::NoKeyword, Severity::Warning,
     "the line is ignored: it starts with no keyword (a comment starts with \"#\" or \";\")"},
    {MessageId::InvisibleStart, Severity::Warning,
     "the line is ignored: it starts with the invisible character {1}; delete it"},
    {MessageId::NotUtf8, Severity::Warning,
     "the line is not valid UTF-8 (saved in an ANSI code page?); such bytes read as \"?\""},
    {MessageId::BrokenUtf16, Severity::Warning, "a broken UTF-16 character reads as \"?\""},
    {MessageId::TextComment, Severity::Warning,
     "a text line has no comments: \"{1}\" shows on the clock, its letters as time fields; put the comment on a "
     "line of its own"},
    {MessageId::UnclosedQuote, Severity::Warning,
     "this quote is not closed, so the rest of the line shows as written: \"{1}\"; close it with another {2}"},
    {MessageId::WholeTextQuoted, Severity::Warning,
     "the whole text is in quotes, so it shows as written: \"{1}\"; write the fields without quotes and quote "
     "only literal words"},
    {MessageId::MonthAfterHour, Severity::Warning, "{1} is the month ({2}); minutes are {3}"},
    {MessageId::PercentField, Severity::Warning, "Kvarnel's fields have no %: write {1}"},
    {MessageId::PercentUnknown, Severity::Warning,
     "Kvarnel's fields have no %: \"{1}\" shows as it stands; the fields are letters such as HH, mm, dd"},
    {MessageId::AmPmField, Severity::Warning,
     "\"{1}\" is no field and shows as written; the AM/PM field is P (p for A or P)"},
    {MessageId::LettersMeantField, Severity::Warning, "\"{1}\" is no field and shows as written; {2}"},
    {MessageId::LettersNoField, Severity::Warning,
     "\"{1}\" is no field and shows as written; put literal text in quotes ('{1}')"},
    {MessageId::SeparatorShown, Severity::Warning,
     "\"{1}\" after the keyword shows on the clock; a keyword and its value are separated by a blank or \"=\": "
     "write \"{2}\""},
    {MessageId::SeparatorInValue, Severity::Warning,
     "\"{1}\" after the keyword becomes part of the value; a keyword and its value are separated by a blank or "
     "\"=\": write \"{2}\""},
    {MessageId::Ampersand, Severity::Warning,
     "a single & is not shown and underlines the character after it; write && for an &"},
    {MessageId::FontCommas, Severity::Warning,
     "the face name reads as \"{1}\": fields are separated by ; (font {2})"},
    {MessageId::FaceSubstituted, Severity::Warning,
     "Windows has no face \"{1}\" and draws this font in \"{2}\"; give the face name of an installed font"},
    {MessageId::FontPath, Severity::Warning,
     "\"{1}\" is a file, not a font's face name; give the face name (as Arial or Tahoma), which Windows finds "
     "among the installed fonts"},
    {MessageId::FontFaceLong, Severity::Warning,
     "the face name is longer than {1} characters; Windows reads only \"{2}\""},
    {MessageId::FontFaceNotAscii, Severity::Warning,
     "the face name \"{1}\" is not ASCII; give the font's English face name"},
    {MessageId::FontSizeNotNumber, Severity::Warning,
     "the font size \"{1}\" is no number; it becomes 0, and Windows picks a default height; give the size in "
     "points (as 9)"},
    {MessageId::FontSizeLow, Severity::Warning,
     "a font size of {1} is stored as 0, which gives no height: Windows picks a default one; give the size in "
     "points (as 9)"},
    {MessageId::FontSizeHigh, Severity::Warning, "a font size of {1} becomes {2}, the largest size stored"},
    {MessageId::FontWeightUnknown, Severity::Warning,
     "unknown font weight \"{1}\" (bold or normal); the font's own weight is used"},
    {MessageId::FontCodePageNotNumber, Severity::Warning,
     "the code page \"{1}\" is no number; it becomes 0, the system's character set"},
    {MessageId::FontCodePageLow, Severity::Warning, "code page {1} becomes 0, the system's character set"},
    {MessageId::FontCodePageHigh, Severity::Warning,
     "code page {1} becomes {2}, which names no code page: the system's character set is used"},
    {MessageId::MarginLarge, Severity::Warning,
     "{1} pixels push the rest of the taskbar's notification area off the screen; a margin or a row spacing is a "
     "few pixels (the default margin is 4)"},
    {MessageId::UnknownZone, Severity::Warning,
     "\"{1}\" is no time zone Windows knows; its texts show the computer's own time; give a zone's name as "
     "Windows lists it (as UTC or W. Europe Standard Time)"},
    {MessageId::NothingToImport, Severity::Warning, NOTHING_TO_IMPORT},
    {MessageId::NoClockRows, Severity::Warning, "no clock rows; the clock shows its default row (H:mm)"},
    {MessageId::TextCut, Severity::Warning,
     "row {1}: the {2} text is {3} characters or longer; the clock shows a text up to there only"},
    {MessageId::ClockTextsCut, Severity::Warning,
     "row {1}: the clock's texts are longer than {2} characters in all; the clock shows nothing past here"},
    {MessageId::ClockTooTallRows, Severity::Warning,
     "the clock is {1} pixels tall at {2} dpi, {3} more than the {4} pixels of the taskbar's clock area{5}: {6} cut "
     "off; use smaller fonts, fewer rows or smaller margins"},
    {MessageId::ClockTooTallMargin, Severity::Warning,
     "the clock is {1} pixels tall at {2} dpi, {3} more than the {4} pixels of the taskbar's clock area{5}: only the "
     "bottom margin is cut off"},

    {MessageId::DidYouMean, Severity::Note, "did you mean \"{1}\"?"},
    {MessageId::NumberClamped, Severity::Note, "{1} is beyond the 32-bit range and reads as {2}"},
    {MessageId::ListCommas, Severity::Note, "names are separated by \";\", not \",\""},
    {MessageId::RowsPastLimit, Severity::Note,
     "{1} further rows past the limit (up to row {2}) are not reported one by one"},
    {MessageId::RowPastLimitOne, Severity::Note, "1 further row past the limit (row {1}) is not reported on its own"},
    {MessageId::MoreMessages, Severity::Note, "{1} more messages are not shown"},
    {MessageId::MoreMessagesOne, Severity::Note, "1 more message is not shown"},
    {MessageId::ReadAsAnsi, Severity::Note, "read as ANSI, code page {1}"},
    {MessageId::MarkSkipped, Severity::Note,
     "a byte-order mark starts this line (two files pasted into one?); it is skipped, as at the file's start"},
    {MessageId::HeightNotMeasured, Severity::Note,
     "the clock's height is checked on Windows by KvarnelCheck.exe, and by scripts/preview.sh"},
    {MessageId::HeightFailed, Severity::Note, "the clock's height could not be measured"},
    {MessageId::ZoneNotComputed, Severity::Note,
     "texts in other zones show the computer's own time here; KvarnelCheck.exe and scripts/preview.sh show theirs"},
    {MessageId::FacesNotChecked, Severity::Note,
     "whether Windows has the faces this file asks for is checked on Windows by KvarnelCheck.exe"},

    {MessageId::UnknownOption, Severity::Error, "unknown option \"{1}\""},
    {MessageId::SecondFile, Severity::Error, "one file at a time: \"{1}\" after \"{2}\""},
    {MessageId::BadMoment, Severity::Error, "--at needs a moment as YYYY-MM-DDTHH:MM:SS, not \"{1}\""},
    {MessageId::InternalFailure, Severity::Error, "the checker failed ({1}); the file was not checked to its end"},
};

// Derived from the array itself, so a row added to the table or taken from it needs no second edit
// here.
const std::size_t MESSAGE_COUNT = sizeof(MESSAGES) / sizeof(MESSAGES[0]);

// Searches from the top and compares ids, so the order of the rows is free, and of two rows with
// the same id the first would win. The returned reference points into the constant table and stays
// valid for the whole run.
const MessageText& messageText(MessageId id) {
  for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
    if (MESSAGES[i].id == id) return MESSAGES[i];
  }
  return MESSAGES[0];  // every id has its row: the docs test walks them all
}

// Replaces {1} to {9} with args[0] to args[8]: "row {1}" with the argument "7" gives "row 7". The
// wording is walked once and inserted text is not scanned again, so an argument that itself
// contains "{2}" appears as it stands. A placeholder may be used twice in one wording.
std::string fillMessage(MessageId id, const std::vector<std::string>& args) {
  const char* text = messageText(id).text;
  std::string out;
  for (const char* p = text; *p != 0; ++p) {
    // A placeholder is exactly one digit between braces; other braces are copied. The tests run
    // from left to right, so at the end of the wording they stop at the terminating zero before
    // reading past it.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      std::size_t index = static_cast<std::size_t>(p[1] - '1');
      // A placeholder without an argument leaves nothing in the output, while its three characters
      // are still skipped.
      if (index < args.size()) out += args[index];
      // Two characters here and one from the loop's own step pass over the whole "{1}".
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

// Note leaves the switch and shares the last return, so a value outside the enum also gets a word.
// With no default label, compilers that check enum switches can point at a severity added later.
const char* severityWord(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      break;
  }
  return "note";
}

namespace {

// UTF-16 writes a character above U+FFFF as two units, a high one followed by a low one. The two
// ranges do not overlap, so a single unit tells which half it is.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first byte tells the length of the sequence and each later byte carries six bits: U+20AC
// becomes E2 82 AC. Surrogates are not turned away here, so the caller must keep them out, as
// appendVisible does by escaping them first.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Four bytes for what lies above U+FFFF: U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const char HEX[] = "0123456789ABCDEF";

// Writes the character's number in place of the character, as <U+200B> for a zero-width space, so
// that the reader can see what stands in the text.
void appendEscape(std::string& out, char32_t c) {
  out += "<U+";
  // At least four digits, as code points are usually written: a tab is <U+0009>, U+E0001 takes
  // five digits and U+10FFFF six.
  int digits = c > 0xFFFF ? (c > 0xFFFFF ? 6 : 5) : 4;
  // Four bits for each digit, highest first: for U+200B the shifts 12, 8, 4 and 0 give 2, 0, 0 and
  // B.
  for (int d = digits - 1; d >= 0; --d) out += HEX[(c >> (4 * d)) & 0xF];
  out += '>';
}

}  // namespace

// Reads the character that starts at i, which must be less than the text's size, and sets units to
// the number of UTF-16 units it takes. A surrogate without its partner is returned as it is with
// units 1, so a loop that steps by units still moves on through broken text.
char32_t codePointAt(const std::u16string& text, std::size_t i, std::size_t& units) {
  char16_t c = text[i];
  if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
    units = 2;
    // Each half carries ten bits above the base 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  units = 1;
  return c;
}

// Tells which characters would leave no mark, or would disturb the text around them, if printed as
// they are. A tab counts, as it is below 0x20; an ordinary blank does not. Lone surrogates must
// stay in the list: appendVisible relies on it to keep them from appendUtf8, which would make
// invalid UTF-8 of them.
bool isInvisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||           // C0, DEL, C1
         c == 0x00AD || c == 0x061C || c == 0x180E ||      // soft hyphen, Arabic letter mark, Mongolian vowel sep.
         (c >= 0x200B && c <= 0x200F) ||                   // zero-width spaces and joiners, LRM, RLM
         (c >= 0x2028 && c <= 0x202E) ||                   // line and paragraph separators, embeddings, overrides
         (c >= 0x2060 && c <= 0x206F) ||                   // word joiner, invisible operators, isolates
         c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||    // byte-order mark, annotation marks
         (c >= 0xD800 && c <= 0xDFFF) ||                   // a lone surrogate
         (c >= 0xE0000 && c <= 0xE007F);                   // tags
}

void appendVisible(std::string& out, char32_t c) {
  if (isInvisible(c)) {
    appendEscape(out, c);
  } else {
    appendUtf8(out, c);
  }
}

// The reserved size is only a first guess, since escapes and non-ASCII characters take more bytes
// than units.
std::string visibleUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  // codePointAt sets units in the loop's body, before the step uses it, so a surrogate pair is
  // passed over as one character.
  for (std::size_t i = 0, units = 1; i < text.size(); i += units) appendVisible(out, codePointAt(text, i, units));
  return out;
}

// Turns an index in UTF-16 units into a column that starts at 1 and counts characters. After one
// surrogate pair, index 2 is column 2, not 3. An index past the end gives the column just after
// the last character, and an empty text gives 1.
std::size_t characterColumn(const std::u16string& text, std::size_t at) {
  std::size_t column = 1;
  for (std::size_t i = 0, units = 1; i < at && i < text.size(); i += units) {
    codePointAt(text, i, units);
    ++column;
  }
  return column;
}

std::string briefLine(const std::string& fileName, int lineNumber, const std::u16string& lineText,
                      const Diagnostic& diagnostic) {
  std::string out = fileName + ":";
  if (lineNumber > 0) {
    out += std::to_string(lineNumber) + ":" + std::to_string(characterColumn(lineText, diagnostic.at)) + ":";
  }
  out += " ";
  out += severityWord(messageText(diagnostic.id).severity);
  out += ": " + fillMessage(diagnostic.id, diagnostic.args);
  return out;
}

// A note has no position of its own, so it borrows the offset of its diagnostic and both lines
// name the same column. The severity word comes from the note's own id.
std::string noteLine(const std::string& fileName, int lineNumber, const std::u16string& lineText,
                     const Diagnostic& diagnostic, const Diagnostic::Note& note) {
  Diagnostic shown;
  shown.id = note.id;
  shown.args = note.args;
  shown.at = diagnostic.at;
  return briefLine(fileName, lineNumber, lineText, shown);
}

// The offset counts UTF-16 units from 0, as characterColumn expects, not characters or bytes.
Diagnostic makeDiagnostic(MessageId id, std::vector<std::string> args, std::size_t at, std::size_t length) {
  Diagnostic d;
  d.id = id;
  d.args = std::move(args);
  d.at = at;
  d.length = length;
  return d;
}

void addNote(Diagnostic& diagnostic, MessageId id, std::vector<std::string> args) {
  diagnostic.notes.push_back({id, std::move(args)});
}

// Adds a note only when nearestWord finds one clear candidate; otherwise the diagnostic stays as
// it was.
void suggestNearest(Diagnostic& diagnostic, const std::u16string& word, const std::vector<const char*>& candidates) {
  std::string ascii;
  // The comparison works on single bytes, so each non-ASCII unit becomes one "?", which costs an
  // edit against an ASCII keyword letter instead of being cut to some unrelated letter.
  for (char16_t c : word) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  if (const char* near = nearestWord(ascii, candidates)) addNote(diagnostic, MessageId::DidYouMean, {near});
}

// Only 1 takes the singular: "0 names", "1 name", "2 names".
std::string countOf(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The last two digits are tested first, because 11, 12 and 13 take "th" in spite of their last
// digit: 21 gives "21st", but 111 gives "111th".
std::string ordinalNumber(int n) {
  int tens = n % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

// Counts the insertions, deletions, replacements and swaps of neighbouring letters that turn one
// word into the other, without regard to ASCII case. "tiem" is 1 away from "time", where
// replacements alone would make it 2.
std::size_t editDistance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  // Three rows of the optimal-string-alignment table.
  std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
  // The row for an empty start of a: reaching the first j letters of b takes j insertions.
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    // The column for an empty start of b: i letters have to be deleted.
    current[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t cost = lowerAscii(a[i - 1]) == lowerAscii(b[j - 1]) ? 0 : 1;
      // In order: delete a letter of a, insert a letter of b, or go on from both shorter words,
      // which is free when the letters match.
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // The last two letters are the same pair in reverse order, so one swap does it, counted from
      // the row two back. That row holds real values only from i = 2 on, which the test on i
      // ensures.
      if (i > 1 && j > 1 && lowerAscii(a[i - 1]) == lowerAscii(b[j - 2]) &&
          lowerAscii(a[i - 2]) == lowerAscii(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Moves the rows on by exchanging buffers: the row just finished ends in previous, the one
    // before it in before, and the oldest becomes current, to be overwritten. The order of the two
    // swaps matters.
    before.swap(previous);
    previous.swap(current);
  }
  // The last swap left the finished row in previous. For an empty a the loop never ran, and this
  // is still the first row's m.
  return previous[m];
}

// Returns one of the candidates' own pointers, so it lives as long as their strings do, or null
// when there is nothing to suggest.
const char* nearestWord(const std::string& word, const std::vector<const char*>& candidates) {
  // Long words from the file are no misspelt keywords; skip the table work.
  if (word.empty() || word.size() > 40) return nullptr;
  // Short words get one edit, since two would turn most of a four-letter word into another.
  const std::size_t allowed = word.size() <= 4 ? 1 : 2;
  const char* best = nullptr;
  // Starting one above the limit keeps words that are too far away out of best. One at exactly
  // that distance sets only the tie mark, and the answer is null either way.
  std::size_t bestDistance = allowed + 1;
  bool tie = false;
  for (const char* candidate : candidates) {
    std::size_t distance = editDistance(word, candidate);
    if (distance == 0) return nullptr;  // only the case differs: said elsewhere
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
      // A nearer candidate settles a tie among farther ones: distances 2, 2 and 1 give the third
      // word.
      tie = false;
    } else if (distance == bestDistance) {
      tie = true;
    }
  }
  // With two words equally near, a guess could mislead, so none is given. A candidate listed twice
  // would tie with itself.
  return tie ? nullptr : best;
}

}  // namespace kvarnel
