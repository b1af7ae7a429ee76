/*
 * Turns a line that the import refused into the text shown for it. planRejectionLine separates a
 * failed read from a rejected line; the latter goes to rejectionLine, where describeRejection maps
 * the classifier's reason to a Diagnostic, and briefLine and noteLine then format it. Positions
 * are unit indexes into the decoded line, so the line's text and its classification must belong
 * together.
 */
#include "checker/rejection_message.h"

#include "settings_import/ascii_text.h"

namespace kvarnel {

namespace {

std::string number(long long value) { return std::to_string(value); }

// The name-list keyword at the start of a rejected line decides 7 or 12.
int listCountOf(const std::u16string& keyword) { return keyword.rfind(u"months", 0) == 0 ? 12 : 7; }

// Stops at the first non-letter: "cline2" gives "cline". A start equal to the text's size gives an
// empty word; one beyond it makes substr throw.
std::u16string keywordOf(const std::u16string& text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && isLetter(text[end])) ++end;
  return text.substr(start, end - start);
}

std::vector<const char*> keywordWords() {
  std::vector<const char*> words;
  for (std::size_t i = 0; i < keywordCount(); ++i) words.push_back(keywordWord(i));
  return words;
}

}  // namespace

Diagnostic describeRejection(const SettingsLine& read, const ClassifiedLine& line, const ImportState& state) {
  const std::u16string& text = read.text;
  std::u16string keyword = keywordOf(text, line.keywordStart);
  // Messages carry this UTF-8 form, while underline lengths use keyword.size(), because they count
  // units of the decoded line.
  std::string quoted = visibleUtf8(keyword);
  switch (line.reason) {
    case RejectReason::UnknownKeyword: {
      // Asked before the nearest-word search, which does not suggest a word that differs only in
      // case.
      if (const char* right = keywordIgnoringCase(keyword)) {
        return makeDiagnostic(MessageId::KeywordCase, {quoted, right}, line.faultAt, keyword.size());
      }
      Diagnostic d = makeDiagnostic(MessageId::UnknownKeyword, {quoted}, line.faultAt, keyword.size());
      suggestNearest(d, keyword, keywordWords());
      return d;
    }
    case RejectReason::NumberExpected: {
      // The underline runs to the next blank: a fault at the "a" of "abc def" gets length 3.
      std::size_t end = line.faultAt;
      while (end < text.size() && !isBlank(text[end])) ++end;
      return makeDiagnostic(MessageId::NumberExpected, {quoted}, line.faultAt, end - line.faultAt);
    }
    case RejectReason::ListTooFew: {
      Diagnostic d = makeDiagnostic(MessageId::ListTooFew,
                                    {countOf(line.item, "name", "names"), quoted, number(listCountOf(keyword))},
                                line.faultAt);
      if (text.find(u',', line.valueStart) != std::u16string::npos) addNote(d, MessageId::ListCommas);
      return d;
    }
    case RejectReason::ListItemEmpty:
      return makeDiagnostic(MessageId::ListItemEmpty, {ordinalNumber(line.item), quoted, number(listCountOf(keyword))},
                        line.faultAt);
    case RejectReason::ListExtraText:
      // Underlines the rest of the line, at least one unit: with 20 units, a fault at 15 gives 5
      // and one at 20 gives 1. The comparison also keeps the unsigned subtraction from wrapping.
      return makeDiagnostic(MessageId::ListExtraText, {number(line.item), quoted}, line.faultAt,
                        text.size() > line.faultAt ? text.size() - line.faultAt : 1);
    case RejectReason::RowPastLimit:
      return makeDiagnostic(MessageId::RowPastLimit, {number(state.rows.current + 1), number(MAX_CLOCK_ROWS)},
                        line.faultAt, keyword.size());
    case RejectReason::FontPastLimit:
      return makeDiagnostic(MessageId::FontPastLimit, {number(MAX_FONT_ENTRIES), number(MAX_FONT_ENTRIES - 1)},
                        line.faultAt, keyword.size());
    case RejectReason::ZonePastLimit:
      return makeDiagnostic(MessageId::ZonePastLimit, {number(MAX_ZONE_ENTRIES), number(MAX_ZONE_ENTRIES - 1)},
                            line.faultAt, keyword.size());
    case RejectReason::LineTooLong:
      return makeDiagnostic(MessageId::LineTooLong, {number(static_cast<long long>(LINE_BUFFER_BYTES - 1))}, 0);
    case RejectReason::None:
      break;
  }
  // Reached for None and for a reason without a case, so the caller gets a Diagnostic either way.
  return makeDiagnostic(MessageId::LineRejected, {}, line.keywordStart);
}

std::string rejectionLine(const std::string& fileName, const SettingsLine& read, const ClassifiedLine& line,
                          const ImportState& state) {
  const Diagnostic d = describeRejection(read, line, state);
  std::string out = briefLine(fileName, read.number, read.text, d);
  // The suggestion is often all the user needs: "did you mean "cline"?".
  for (const Diagnostic::Note& note : d.notes) out += "\n" + noteLine(fileName, read.number, read.text, d, note);
  return out;
}

std::string unreadableLine(const std::string& fileName, int lineNumber) {
  return briefLine(fileName, lineNumber, std::u16string(), makeDiagnostic(MessageId::ReadFailed, {}, 0));
}

std::string planRejectionLine(const std::string& fileName, const ImportPlan& plan) {
  // Tested first, because a failed read is reported by its line number alone, without the rejected
  // line's text or class.
  if (plan.unreadable) return unreadableLine(fileName, plan.rejectedLine);
  return rejectionLine(fileName, plan.rejectedRead, plan.rejectedClass, plan.state);
}

}  // namespace kvarnel
