/*
 * Turns the reason a line was refused into one located sentence. rejectionLine gets the wording
 * from rejectionReason, together with a unit index into the line's text, turns that index into a
 * column and has check_text::located build the message. No state is kept here: the result depends
 * on the line read, its classification and the import state passed in.
 */
#include "settings_import/rejection_message.h"

#include "settings_import/check_text.h"
#include "settings_import/line_parser.h"
#include "shared/value_names.h"

namespace kvarnel {

namespace {

using check_text::column;
using check_text::number;
using check_text::ordinal;
using check_text::utf8;

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The name-list keyword at the start of a rejected line decides 7 or 12.
int listCountOf(const std::u16string& keyword) { return keyword.rfind(u"months", 0) == 0 ? 12 : 7; }

// Takes ASCII letters only, so the quoted word ends at the first digit, blank or other sign. The
// start must not lie past the end of the text, or substr throws.
std::u16string keywordOf(const std::u16string& text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && isLetter(text[end])) ++end;
  return text.substr(start, end - start);
}

// The reason the import rejects `line`, and where on it.
std::string rejectionReason(const SettingsLine& read, const ClassifiedLine& line, const ImportState& state,
                            std::size_t& at) {
  const std::u16string& text = read.text;
  std::u16string keyword = keywordOf(text, line.keywordStart);
  std::string quoted = "\"" + utf8(keyword) + "\"";
  // The place the parser found; a case that points elsewhere must set it again before it returns.
  at = line.faultAt;
  switch (line.reason) {
    case RejectReason::UnknownKeyword: {
      std::string why = "unknown keyword " + quoted;
      if (const char* right = keywordIgnoringCase(keyword)) {
        why += "; keywords are case-sensitive: write \"" + std::string(right) + "\"";
      }
      return why;
    }
    case RejectReason::NumberExpected:
      return "a number is expected after " + quoted;
    // Here item is the count of names found: "Jan;Feb" gives 2, against the 12 that months needs.
    // For an empty name, below, it is that name's place counted from 1, so "Jan;;Mar" gives 2 as
    // well.
    case RejectReason::ListTooFew:
      return "the list has " + number(line.item) + " names where " + quoted + " needs " +
             number(listCountOf(keyword)) + ", separated by \";\"";
    case RejectReason::ListItemEmpty:
      return "the " + ordinal(line.item) + " name of the list is empty; " + quoted + " needs " +
             number(listCountOf(keyword)) + " names";
    case RejectReason::ListExtraText:
      return "extra text after the " + number(line.item) + " names of " + quoted +
             " (a comment after the list needs \";\" before it)";
    case RejectReason::RowPastLimit:
      // The current row counts from 0, so 1 is added for the number a reader counts.
      return "this would be clock row " + number(state.rows.current + 1) + ", past the limit of " +
             number(MAX_CLOCK_ROWS) + " rows";
    case RejectReason::FontPastLimit:
      return "a font past the limit of " + number(MAX_FONT_ENTRIES) +
             " different fonts (the clock reads font_0 to font_" + number(MAX_FONT_ENTRIES - 1) + ")";
    case RejectReason::LineTooLong:
      at = 0;
      return "the line is longer than " + number(static_cast<long long>(LINE_BUFFER_BYTES - 1)) +
             " bytes; only a comment may be that long";
    case RejectReason::None:
      break;
  }
  at = line.keywordStart;
  return "the line is rejected";
}

}  // namespace

std::string rejectionLine(const std::string& fileName, const SettingsLine& read, const ClassifiedLine& line,
                          const ImportState& state) {
  std::size_t at = 0;
  std::string why = rejectionReason(read, line, state, at);
  return check_text::located(fileName, read.number, column(read.text, at), "error", why);
}

std::string unreadableLine(const std::string& fileName, int lineNumber) {
  return check_text::located(fileName, lineNumber, 1, "error", "the file cannot be read past here");
}

}  // namespace kvarnel
