#include "checker/settings_check.h"

#include <algorithm>
#include <vector>

#include "checker/format_checks.h"
#include "checker/rejection_message.h"
#include "checker/source_caret.h"
#include "clock_render/line_format.h"
#include "clock_settings/font_request.h"
#include "settings_import/ascii_text.h"
#include "shared/civil_time.h"
#include "shared/decimal.h"
#include "shared/name_lists.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

std::string number(long long value) { return std::to_string(value); }

std::string ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

int listCount(LineKind kind) {
  return kind == LineKind::Months || kind == LineKind::MonthsAbbr ? 12 : 7;
}

std::u16string trimmedSpaces(const std::u16string& text, std::size_t& offset) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  offset = begin;
  return text.substr(begin, end - begin);
}

std::string lowerAscii(const std::u16string& text) {
  std::string out = ascii(text);
  for (char& c : out) c = kvarnel::lowerAscii(c);
  return out;
}

// A number's digits as written, when the 32-bit conversion clamped them.
bool clampedDigits(const std::u16string& value, std::size_t end, std::string& written) {
  std::size_t begin = end;
  while (begin > 0 && isDigit(value[begin - 1])) --begin;
  bool negative = begin > 0 && value[begin - 1] == u'-';
  std::size_t significant = begin;
  while (significant + 1 < end && value[significant] == u'0') ++significant;
  std::string digits = ascii(value.substr(significant, end - significant));
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit)) return false;
  written = (negative ? "-" : "") + ascii(value.substr(begin, end - begin));
  return true;
}

// Margins and row spacing beyond this many pixels are warned about: a
// taskbar is some 30 to 100 pixels high and a screen a few thousand wide.
constexpr int LARGE_MARGIN_PIXELS = 1000;

const std::vector<const char*> WEIGHT_WORDS = {"bold", "normal"};

bool isTextLine(LineKind kind) {
  return kind == LineKind::LeftText || kind == LineKind::CentreText || kind == LineKind::RightText;
}

bool isNameListLine(LineKind kind) {
  return kind == LineKind::WeekDays || kind == LineKind::WeekDaysAbbr || kind == LineKind::CalendarWeekDays ||
         kind == LineKind::Months || kind == LineKind::MonthsAbbr;
}

bool endsWithIgnoringCase(const std::string& lower, const char* suffix) {
  std::string s(suffix);
  return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
}

// The report as it is made: each message goes out at once; past the limit
// messages are only counted.
class Report {
 public:
  Report(const std::string& fileName, const CheckOptions& options, const ReportWriter& write)
      : fileName_(fileName), options_(options), write_(write) {}

  // `text` null: the message has a line but no source to show. A message
  // about the whole file (line 0: nothing to import, no rows) is the
  // verdict the user reads the report for, so the limit never hides it.
  void add(int lineNumber, const std::u16string* text, const Diagnostic& d) {
    count(messageText(d.id).severity);
    const bool aboutTheWholeFile = lineNumber == 0 && text == nullptr;
    if (!aboutTheWholeFile && shown_ >= options_.messageLimit) {
      ++hidden_;
      return;
    }
    ++shown_;
    static const std::u16string none;
    const std::u16string& line = text != nullptr ? *text : none;
    std::string out = briefLine(fileName_, lineNumber, line, d) + "\n";
    if (!options_.brief && text != nullptr && lineNumber > 0) {
      std::string source;
      std::string caret;
      sourceAndCaret(line, d.at, d.length, source, caret);
      out += source + "\n" + caret + "\n";
    }
    for (const Diagnostic::Note& note : d.notes) out += noteLine(fileName_, lineNumber, line, d, note) + "\n";
    write_(out);
  }
  void add(const SettingsLine& read, const Diagnostic& d) { add(read.number, &read.text, d); }

  // An error that is counted but, like the others of its kind, summed up
  // in one line at the end.
  void countOnly(Severity severity) { count(severity); }

  // Whether a further message would be shown: past the limit a message
  // need not even be made, only counted.
  bool showing() const { return shown_ < options_.messageLimit; }

  void line(const std::string& text) { write_(text); }

  // A line of the report's own, about no line of the file: always shown.
  void note(MessageId id, const std::vector<std::string>& args) {
    write_(briefLine(fileName_, 0, std::u16string(), makeDiagnostic(id, args, 0)) + "\n");
  }

  void finish() {
    if (hidden_ == 1) note(MessageId::MoreMessagesOne, {});
    if (hidden_ > 1) note(MessageId::MoreMessages, {number(static_cast<long long>(hidden_))});
  }

  int errors = 0;
  int warnings = 0;

 private:
  void count(Severity severity) {
    if (severity == Severity::Error) ++errors;
    if (severity == Severity::Warning) ++warnings;
  }

  const std::string& fileName_;
  const CheckOptions& options_;
  const ReportWriter& write_;
  std::size_t shown_ = 0;
  std::size_t hidden_ = 0;
};

class Checker {
 public:
  Checker(Report& report, FaceLookup faceLookup, const ZoneSource& zones)
      : report_(report), faceLookup_(faceLookup), zones_(zones) {}

  void rejected(const SettingsLine& read, const ClassifiedLine& line, LineKind kindBefore, const ImportState& state);
  void accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore);
  void newFont(const SettingsLine& read, const ClassifiedLine& line, const FontEntry& font);
  void finish();
  // Faces were asked for that only Windows can tell about.
  bool facesNotKnown() const { return facesNotKnown_; }

 private:
  void blankWarnings(const SettingsLine& read);
  void numberWarnings(const SettingsLine& read, const ClassifiedLine& line, bool isMargin);
  void formatWarnings(const SettingsLine& read, const ClassifiedLine& line);
  bool separatorWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void fontWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void effectWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void listWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void transparencyWarnings(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore);
  void zoneWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void overlayWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void warn(const SettingsLine& read, const Diagnostic& d) { report_.add(read, d); }

  Report& report_;
  FaceLookup faceLookup_;
  bool facesNotKnown_ = false;
  const ZoneSource& zones_;
  // The zones' names, asked for at the first zone line.
  bool zonesRead_ = false;
  std::vector<std::u16string> zoneNames_;
  std::vector<std::string> zoneWords_;
  // Rows past the limit after the first one reported: the last row a line
  // would have gone to, and whether a text has opened it.
  int lastRowPastLimit_ = 0;
  bool pastRowOpen_ = false;
};

void Checker::rejected(const SettingsLine& read, const ClassifiedLine& line, LineKind kindBefore,
                       const ImportState& state) {
  if (line.reason == RejectReason::RowPastLimit) {
    bool isText = kindBefore == LineKind::LeftText || kindBefore == LineKind::CentreText ||
                  kindBefore == LineKind::RightText;
    if (lastRowPastLimit_ == 0) {
      lastRowPastLimit_ = MAX_CLOCK_ROWS + 1;
      pastRowOpen_ = isText;
      report_.add(read, describeRejection(read, line, state));
      return;
    }
    // A text opens the next row unless one is open; a row end closes the
    // open one, or is an empty row of its own.
    if (!pastRowOpen_) ++lastRowPastLimit_;
    pastRowOpen_ = isText;
    report_.countOnly(Severity::Error);
    return;
  }
  if (!report_.showing()) {
    report_.add(read, makeDiagnostic(MessageId::LineRejected, {}, 0));  // counted, not shown
    return;
  }
  report_.add(read, describeRejection(read, line, state));
}

// A face Windows does not have is drawn in another: said once for each
// distinct font, at the line that first asks for it.
void Checker::newFont(const SettingsLine& read, const ClassifiedLine& line, const FontEntry& font) {
  if (faceLookup_ == nullptr || font.face.empty()) return;
  const FaceAnswer answer = faceLookup_(font);
  if (answer.outcome == FaceAnswer::Outcome::NotKnownHere) facesNotKnown_ = true;
  if (answer.outcome != FaceAnswer::Outcome::Other) return;
  std::size_t at = line.valueStart;
  while (at < read.text.size() && read.text[at] == u' ') ++at;
  warn(read, makeDiagnostic(MessageId::FaceSubstituted, {visibleUtf8(font.face), answer.face}, at,
                            std::min(font.face.size(), read.text.size() - at)));
}

void Checker::finish() {
  if (lastRowPastLimit_ > MAX_CLOCK_ROWS + 1) {
    const int further = lastRowPastLimit_ - MAX_CLOCK_ROWS - 1;
    if (further == 1) {
      report_.note(MessageId::RowPastLimitOne, {number(lastRowPastLimit_)});
    } else {
      report_.note(MessageId::RowsPastLimit, {number(further), number(lastRowPastLimit_)});
    }
  }
}

void Checker::blankWarnings(const SettingsLine& read) {
  const std::u16string& text = read.text;
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos >= text.size() || text[pos] == u'#' || text[pos] == u';') return;
  char16_t c = text[pos];
  if (isInvisible(c) || c == 0x00A0) {
    std::string shown;
    appendVisible(shown, c);
    if (c == 0x00A0) shown = "<U+00A0> (a no-break space)";
    if (c == 0xFEFF) shown += " (a byte-order mark)";
    warn(read, makeDiagnostic(MessageId::InvisibleStart, {shown}, pos));
    return;
  }
  warn(read, makeDiagnostic(MessageId::NoKeyword, {}, pos));
}

// "3px" and "3 4" read as 3; a comment after the number is fine.
void Checker::numberWarnings(const SettingsLine& read, const ClassifiedLine& line, bool isMargin) {
  std::u16string value = read.text.substr(line.valueStart);
  int parsed = 0;
  std::size_t end = 0;
  if (!parseNumber(value, parsed, &end)) return;
  std::size_t rest = end;
  while (rest < value.size() && isBlank(value[rest])) ++rest;
  if (rest < value.size() && value[rest] != u'#' && value[rest] != u';') {
    warn(read, makeDiagnostic(MessageId::TextAfterNumber, {visibleUtf8(value.substr(rest))}, line.valueStart + rest,
                          value.size() - rest));
  }
  if (isMargin && (parsed > LARGE_MARGIN_PIXELS || parsed < -LARGE_MARGIN_PIXELS)) {
    std::size_t begin = end;
    while (begin > 0 && (isDigit(value[begin - 1]) || value[begin - 1] == u'-' || value[begin - 1] == u'+')) --begin;
    Diagnostic d = makeDiagnostic(MessageId::MarginLarge, {number(parsed)},
                              line.valueStart + begin, end - begin);
    std::string written;
    if (clampedDigits(value, end, written)) addNote(d, MessageId::NumberClamped, {written, number(parsed)});
    warn(read, d);
  }
}

// "cline: HH:mm", "font = = Tahoma": the keyword table takes the keyword,
// and the ":" or the second "=" is the value's first character. True when
// it was said.
bool Checker::separatorWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  const bool text = isTextLine(line.kind);
  const bool value = line.kind == LineKind::Font || line.kind == LineKind::Effect || isNameListLine(line.kind);
  if (!text && !value) return false;
  const std::u16string& t = read.text;
  std::size_t stop = line.valueStart;
  while (stop < t.size() && (t[stop] == u':' || t[stop] == u'=')) ++stop;
  if (stop == line.valueStart) return false;
  std::size_t keywordEnd = line.keywordStart;
  while (keywordEnd < t.size() && isLetter(t[keywordEnd])) ++keywordEnd;
  std::u16string fixed = t.substr(line.keywordStart, keywordEnd - line.keywordStart) + u" " + t.substr(skipBlanks(t, stop));
  warn(read, makeDiagnostic(text ? MessageId::SeparatorShown : MessageId::SeparatorInValue,
                            {visibleUtf8(t.substr(line.valueStart, stop - line.valueStart)), visibleUtf8(fixed)},
                            line.valueStart, stop - line.valueStart));
  return true;
}

// The text's own checks, each message at its place in the line.
void Checker::formatWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  for (const Diagnostic& d : textFormatWarnings(read.text, line.valueStart)) warn(read, d);
}

// Faces whose own name ends in a number, which are no size.
const char16_t* const FACES_ENDING_IN_A_NUMBER[] = {u"MS Shell Dlg 2"};

bool isNumberWord(std::u16string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char16_t c) { return isDigit(c); });
}

bool isWeightWord(std::u16string_view word) {
  for (const char* weight : WEIGHT_WORDS) {
    if (equalsIgnoringCase(word, weight)) return true;
  }
  return false;
}

// "Tahoma 9 bold": the size and weight written after the face with blanks,
// which make them part of the face name. `fixed` gets "Tahoma; 9; bold",
// `at` the blank before the first of them.
bool blankSeparatedFields(const std::u16string& face, std::size_t& at, std::u16string& fixed) {
  for (const char16_t* name : FACES_ENDING_IN_A_NUMBER) {
    if (face == name) return false;
  }
  std::vector<std::u16string_view> words;
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < face.size();) {
    if (face[pos] == u' ') {
      ++pos;
      continue;
    }
    std::size_t end = face.find(u' ', pos);
    if (end == std::u16string::npos) end = face.size();
    words.push_back(std::u16string_view(face).substr(pos, end - pos));
    starts.push_back(pos);
    pos = end;
  }
  std::size_t first = 1;
  while (first < words.size() && !isNumberWord(words[first]) && !isWeightWord(words[first])) ++first;
  if (first >= words.size()) return false;
  at = starts[first] - 1;
  fixed = face.substr(0, starts[first - 1] + words[first - 1].size());
  // A weight without a size leaves the size to its default.
  if (isWeightWord(words[first])) fixed += u"; ";
  for (std::size_t i = first; i < words.size(); ++i) {
    fixed += u"; ";
    fixed += words[i];
  }
  return true;
}

// The four fields of a font line: face; size; weight; code page.
void Checker::fontWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  const std::u16string& value = line.value;
  const std::size_t base = line.valueStart;
  std::size_t starts[4] = {0, 0, 0, 0};
  std::u16string fields[4];
  bool present[4] = {false, false, false, false};
  std::size_t pos = 0;
  for (int f = 0; f < 4 && pos <= value.size(); ++f) {
    std::size_t stop = value.find(u';', pos);
    if (stop == std::u16string::npos) stop = value.size();
    std::size_t offset = 0;
    fields[f] = trimmedSpaces(value.substr(pos, stop - pos), offset);
    starts[f] = pos + offset;
    present[f] = true;
    if (stop == value.size()) break;
    pos = stop + 1;
  }
  const std::u16string& face = fields[0];
  std::size_t hash = face.find(u'#');
  if (hash != std::u16string::npos) {
    warn(read, makeDiagnostic(MessageId::FontComment, {visibleUtf8(face.substr(hash))}, base + starts[0] + hash,
                          face.size() - hash));
  }
  std::size_t comma = face.find(u',');
  std::size_t blank = 0;
  std::u16string fieldsByBlank;
  const bool oneField = value.find(u';') == std::u16string::npos;
  if (oneField && comma == std::u16string::npos && blankSeparatedFields(face, blank, fieldsByBlank)) {
    warn(read, makeDiagnostic(MessageId::FontCommas, {visibleUtf8(face), visibleUtf8(fieldsByBlank)},
                              base + starts[0] + blank));
  } else if (comma != std::u16string::npos && oneField) {
    std::u16string fixed;
    for (std::size_t i = 0; i < face.size(); ++i) {
      if (face[i] != u',') {
        fixed += face[i];
        continue;
      }
      fixed += u';';
      while (i + 1 < face.size() && face[i + 1] == u' ') ++i;
      fixed += u' ';
    }
    warn(read, makeDiagnostic(MessageId::FontCommas, {visibleUtf8(face), visibleUtf8(fixed)}, base + starts[0] + comma));
  } else {
    std::string lower = lowerAscii(face);
    bool path = face.find(u'\\') != std::u16string::npos || face.find(u'/') != std::u16string::npos;
    for (const char* suffix : {".ttf", ".otf", ".ttc", ".fon"}) path = path || endsWithIgnoringCase(lower, suffix);
    bool notAscii = false;
    for (char16_t c : face) notAscii = notAscii || c > 0x7E;
    if (path) {
      warn(read, makeDiagnostic(MessageId::FontPath, {visibleUtf8(face)}, base + starts[0], face.size()));
    } else if (notAscii) {
      warn(read, makeDiagnostic(MessageId::FontFaceNotAscii, {visibleUtf8(face)}, base + starts[0], face.size()));
    } else if (face.size() > MAX_FACE_CHARS) {
      warn(read, makeDiagnostic(MessageId::FontFaceLong,
                            {number(static_cast<long long>(MAX_FACE_CHARS)),
                             visibleUtf8(face.substr(0, MAX_FACE_CHARS))},
                            base + starts[0] + MAX_FACE_CHARS, face.size() - MAX_FACE_CHARS));
    }
  }
  // Size and code page: stored in one unit each, as 0 to MAX_STORED_NUMBER.
  for (int f : {1, 3}) {
    if (!present[f] || fields[f].empty()) continue;  // left out: the documented default
    const std::u16string& field = fields[f];
    std::size_t at = base + starts[f];
    int parsed = 0;
    std::size_t end = 0;
    bool size = f == 1;
    if (!parseNumber(field, parsed, &end)) {
      warn(read, makeDiagnostic(size ? MessageId::FontSizeNotNumber : MessageId::FontCodePageNotNumber,
                            {visibleUtf8(field)}, at, field.size()));
      continue;
    }
    // "9 bold": the weight went into the size's field and is dropped.
    if (end < field.size()) {
      warn(read, makeDiagnostic(MessageId::TextAfterNumber, {visibleUtf8(field.substr(end))}, at + end,
                                field.size() - end));
    }
    Diagnostic d;
    if (parsed < (size ? 1 : 0)) {
      d = makeDiagnostic(size ? MessageId::FontSizeLow : MessageId::FontCodePageLow, {number(parsed)}, at, end);
    } else if (parsed > MAX_STORED_NUMBER) {
      d = makeDiagnostic(size ? MessageId::FontSizeHigh : MessageId::FontCodePageHigh,
                     {number(parsed), number(MAX_STORED_NUMBER)}, at, end);
    } else {
      continue;
    }
    std::string written;
    if (clampedDigits(field, end, written)) addNote(d, MessageId::NumberClamped, {written, number(parsed)});
    warn(read, d);
  }
  if (present[2] && !fields[2].empty()) {
    std::string weight = lowerAscii(fields[2]);
    if (weight != "bold" && weight != "normal") {
      Diagnostic d = makeDiagnostic(MessageId::FontWeightUnknown, {visibleUtf8(fields[2])}, base + starts[2], fields[2].size());
      suggestNearest(d, fields[2], WEIGHT_WORDS);
      warn(read, d);
    }
  }
}

void Checker::effectWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  if (line.hasNumber) return;
  const std::u16string& text = read.text;
  std::u16string value = text.substr(line.valueStart);
  std::u16string word = value.substr(0, value.find(u';'));
  while (!word.empty() && word.back() == u' ') word.pop_back();
  std::size_t hash = word.find(u'#');
  if (hash != std::u16string::npos) {
    warn(read, makeDiagnostic(MessageId::EffectComment, {}, line.valueStart + hash, word.size() - hash));
    return;
  }
  std::vector<const char*> words;
  static std::string effectWords[EFFECT_LAST + 1];
  for (int e = 0; e <= EFFECT_LAST; ++e) {
    effectWords[e] = ascii(EFFECT_WORDS[e]);
    words.push_back(effectWords[e].c_str());
  }
  std::string lower = lowerAscii(word);
  for (const std::string& known : effectWords) {
    if (lower == known) {
      warn(read, makeDiagnostic(MessageId::EffectCase, {visibleUtf8(word), known}, line.valueStart, word.size()));
      return;
    }
  }
  Diagnostic d = makeDiagnostic(MessageId::UnknownEffect, {visibleUtf8(word)}, line.valueStart, word.size());
  suggestNearest(d, word, words);
  warn(read, d);
}

// A name list whose last name holds a "#": a comment the list took in.
void Checker::listWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  std::vector<std::u16string> names = splitNames(line.value);
  if (names.empty() || names.back().find(u'#') == std::u16string::npos) return;
  const std::u16string& text = read.text;
  std::size_t hash = text.rfind(u'#');
  std::u16string comment = text.substr(hash);
  while (!comment.empty() && comment.back() == u' ') comment.pop_back();
  warn(read, makeDiagnostic(MessageId::ListComment, {visibleUtf8(comment), ordinalNumber(listCount(line.kind))}, hash,
                            comment.size()));
}

void Checker::transparencyWarnings(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore) {
  numberWarnings(read, line, false);
  if (line.number < 1 || line.number > 99) {
    warn(read, makeDiagnostic(transparencyBefore != 0 ? MessageId::TransparencyRangeKept : MessageId::TransparencyRange,
                              {number(line.number)}, line.valueStart));
  }
}

// A zone this Windows does not know shows the local time, so that one file
// serves every machine; but a misspelt name is far likelier than a zone
// newer than the system.
void Checker::zoneWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  if (line.value.empty() || zones_.names == nullptr) return;
  if (!zonesRead_) {
    zonesRead_ = true;
    zoneNames_ = zones_.names();
    for (const std::u16string& name : zoneNames_) zoneWords_.push_back(ascii(name));
  }
  for (const std::u16string& name : zoneNames_) {
    if (equalIgnoringCase(name, line.value)) return;
  }
  Diagnostic d = makeDiagnostic(MessageId::UnknownZone, {visibleUtf8(line.value)},
                                line.valueStart, line.value.size());
  std::vector<const char*> candidates;
  for (const std::string& word : zoneWords_) candidates.push_back(word.c_str());
  suggestNearest(d, line.value, candidates);
  warn(read, d);
}

void Checker::overlayWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  numberWarnings(read, line, false);
  const bool offset = line.kind == LineKind::OverlayOffset;
  if (line.number < 0 || line.number > (offset ? MAX_OVERLAY_OFFSET : MAX_OVERLAY_WIDTH)) {
    warn(read, makeDiagnostic(offset ? MessageId::OverlayOffsetRange : MessageId::OverlayWidthRange,
                              {number(line.number)}, line.valueStart));
  }
}

// Each kind of accepted line to the warnings that look at it.
void Checker::accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore) {
  // An effect word after a ":" is no word at all: one warning says it.
  if (separatorWarnings(read, line) && line.kind == LineKind::Effect) return;
  switch (line.kind) {
    case LineKind::Blank:
      blankWarnings(read);
      break;
    case LineKind::Effect:
      effectWarnings(read, line);
      break;
    case LineKind::WeekDays:
    case LineKind::WeekDaysAbbr:
    case LineKind::CalendarWeekDays:
    case LineKind::Months:
    case LineKind::MonthsAbbr:
      listWarnings(read, line);
      break;
    case LineKind::Font:
      fontWarnings(read, line);
      break;
    case LineKind::LeftText:
    case LineKind::CentreText:
    case LineKind::RightText:
      formatWarnings(read, line);
      break;
    case LineKind::CalendarTransparency:
      transparencyWarnings(read, line, transparencyBefore);
      break;
    case LineKind::OverlayOffset:
    case LineKind::OverlayWidth:
      overlayWarnings(read, line);
      break;
    case LineKind::Above:
    case LineKind::Below:
    case LineKind::Left:
    case LineKind::Right:
    case LineKind::EndLineSpaced:
      numberWarnings(read, line, true);
      break;
    case LineKind::Restart:
      numberWarnings(read, line, false);
      break;
    case LineKind::Zone:
      zoneWarnings(read, line);
      break;
    default:
      break;
  }
}

const char* const ALIGNMENT_NAMES[3] = {"left", "centre", "right"};

// The time a row's text shows, and its offset from UTC: its zone's where the
// checker can compute it, else the local time (and `notComputed` set for a
// text in another zone).
std::tm previewTime(const ImportState& state, const CheckOptions& options, int alignment, std::size_t row,
                    int& offset, bool& notComputed) {
  offset = offsetMinutes(options.now, options.utcNow);
  const std::vector<char16_t>& zones = state.rows.zones[alignment];
  const int zone = row < zones.size() && zones[row] >= 1 && zones[row] <= state.zones.size() ? zones[row] - 1 : -1;
  if (zone < 0) return options.now;
  std::tm time{};
  int zoned = 0;
  if (options.zones.wallClock != nullptr &&
      options.zones.wallClock(state.zones[static_cast<std::size_t>(zone)], options.utcNow, time, zoned)) {
    offset = zoned;
    return time;
  }
  if (options.zones.wallClock == nullptr) notComputed = true;
  return options.now;
}

void summarize(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4],
               const CheckOptions& options, const std::string& fileName, Report& report) {
  report.line(fileName + ": " + number(rows) + (rows == 1 ? " row, " : " rows, ") +
              number(static_cast<long long>(state.fonts.size())) + (state.fonts.size() == 1 ? " font" : " fonts") +
              "\n");
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  bool notComputed = false;
  for (int k = 0; k < rows; ++k) {
    std::string shown;
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      int offset = 0;
      const std::tm time = previewTime(state, options, a, row, offset, notComputed);
      std::u16string text = withoutPrefixes(expandFormat(texts[row].substr(2), time, offset, names, seconds));
      if (!shown.empty()) shown += ", ";
      shown += std::string(ALIGNMENT_NAMES[a]) + " \"" + visibleUtf8(text) + "\"";
    }
    report.line("  row " + number(k + 1) + ": " + (shown.empty() ? std::string("empty") : shown) + "\n");
  }
  if (notComputed) report.note(MessageId::ZoneNotComputed, {});
}

// The clock cuts a text at MAX_TEXT_UNITS units and all its texts together
// at MAX_CLOCK_TEXT_UNITS, so that no file can make the taskbar's process
// grow or stall: each cut is named once, with its row, as the texts show at
// `now`. Returns the number of warnings.
void cutWarnings(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4],
                 const CheckOptions& options, Report& report) {
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  bool textCut = false;
  std::size_t total = 0;
  for (int k = 0; k < rows; ++k) {
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      int offset = 0;
      bool notComputed = false;
      const std::tm time = previewTime(state, options, a, row, offset, notComputed);
      const std::size_t units = expandFormat(texts[row].substr(2), time, offset, names, seconds).size();
      if (units >= MAX_TEXT_UNITS && !textCut) {
        textCut = true;
        report.add(0, nullptr,
                   makeDiagnostic(MessageId::TextCut,
                                  {number(k + 1), ALIGNMENT_NAMES[a], number(static_cast<long long>(MAX_TEXT_UNITS))},
                                  0));
      }
      total += units;
      if (total > MAX_CLOCK_TEXT_UNITS) {
        report.add(0, nullptr,
                   makeDiagnostic(MessageId::ClockTextsCut,
                                  {number(k + 1), number(static_cast<long long>(MAX_CLOCK_TEXT_UNITS))}, 0));
        return;
      }
    }
  }
}

// Row numbers from 1, runs joined: "row 3", "rows 3 and 4", "rows 3 to 5, 8
// and 10 to 12".
std::string rowNames(const std::vector<int>& rows) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i;
    while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
    std::string run = number(rows[i] + 1);
    if (end == i + 1) {
      runs.push_back(run);
      run = number(rows[end] + 1);
    } else if (end > i) {
      run += " to " + number(rows[end] + 1);
    }
    runs.push_back(run);
    i = end + 1;
  }
  std::string names;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) names += i + 1 == runs.size() ? " and " : ", ";
    names += runs[i];
  }
  const bool several = rows.size() > 1;
  return (several ? "rows " : "row ") + names + (several ? " are" : " is");
}

// A clock taller than the taskbar's clock area is cut at the bottom; the
// warning names the rows whose text reaches past it, at the line where the
// first of them begins (without the line itself, which is long read).
// Where it cannot be measured, a note says where it can; brief leaves that
// out, as it is about no line of the file.
void reportHeight(const ClockHeight& h, const std::vector<int>& rowLines, bool brief, Report& report) {
  switch (h.outcome) {
    case ClockHeight::Outcome::NotMeasuredHere:
      if (!brief) report.note(MessageId::HeightNotMeasured, {});
      return;
    case ClockHeight::Outcome::Failed:
      report.note(MessageId::HeightFailed, {});
      return;
    case ClockHeight::Outcome::Measured:
      break;
  }
  if (h.areaHeight <= 0 || h.height <= h.areaHeight) return;
  std::vector<int> cut;
  for (std::size_t row = 0; row < h.rowBottoms.size(); ++row) {
    if (h.rowBottoms[row] > h.areaHeight) cut.push_back(static_cast<int>(row));
  }
  std::vector<std::string> args = {number(h.height), number(h.dpi), number(h.height - h.areaHeight),
                                   number(h.areaHeight), h.taskbarFound ? "" : " (no taskbar found)"};
  if (!cut.empty()) args.push_back(rowNames(cut));
  const std::size_t first = cut.empty() ? 0 : static_cast<std::size_t>(cut[0]);
  const int line = cut.empty() || first >= rowLines.size() ? 0 : rowLines[first];
  report.add(line, nullptr,
             makeDiagnostic(cut.empty() ? MessageId::ClockTooTallMargin : MessageId::ClockTooTallRows, args, 0));
}

}  // namespace

std::u16string withoutPrefixes(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A single "&" at the very end has no character to underline; Windows
    // then draws nothing for it.
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

bool parseMoment(const std::string& text, std::tm& moment) {
  // YYYY-MM-DDTHH:MM:SS
  const char* shape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != 19) return false;
  for (std::size_t i = 0; i < 19; ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  auto field = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
  int year = field(0, 4), month = field(5, 2), day = field(8, 2);
  int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > lengths[month - 1] || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  int yday = day - 1;
  for (int m = 0; m < month - 1; ++m) yday += lengths[m];
  // Days since 1 January 1970 (a Thursday), by whole 400-year eras.
  int y = month <= 2 ? year - 1 : year;
  int era = y / 400;
  int yoe = y - era * 400;
  int mp = (month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  moment = std::tm{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = hour;
  moment.tm_min = minute;
  moment.tm_sec = second;
  moment.tm_yday = yday;
  moment.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 0 Sunday
  return true;
}

CheckResult checkSettings(ByteSource source, const std::string& fileName, const CheckOptions& options,
                          const ReportWriter& write) {
  Report report(fileName, options, write);
  Checker checker(report, options.faceLookup, options.zones);
  ImportState state;
  LineReader reader(std::move(source), LINE_BUFFER_BYTES);
  // The lists this file gives, as the clock would read them: weekDays,
  // weekDaysAbbr, months, monthsAbbr.
  std::vector<std::u16string> lists[4];
  // The margins as the clock would read them, and the line where each row's
  // first text is.
  int margins[4] = {4, 4, 4, 4};
  std::vector<int> rowLines;
  bool utf8File = reader.encoding() == TextEncoding::Utf8 || reader.encoding() == TextEncoding::Utf8WithBom;
  SettingsLine read;
  bool anyStatement = false;
  for (;;) {
    ReadResult result = reader.next(read);
    if (result == ReadResult::End) break;
    if (result == ReadResult::Failed) {
      report.add(reader.lineNumber() + 1, nullptr, makeDiagnostic(MessageId::ReadFailed, {}, 0));
      break;
    }
    if (read.markSkipped) report.add(read, makeDiagnostic(MessageId::MarkSkipped, {}, 0));
    if (read.malformed) {
      std::size_t at = read.text.find(u'?');
      report.add(read, makeDiagnostic(utf8File ? MessageId::NotUtf8 : MessageId::BrokenUtf16, {},
                                  at == std::u16string::npos ? 0 : at));
    }
    ClassifiedLine line = classifySettingsLine(read);
    if (line.kind != LineKind::Blank) anyStatement = true;
    LineKind kindBefore = line.kind;
    int transparencyBefore = state.options.calendarTransparency;
    const std::size_t fontsBefore = state.fonts.size();
    ImmediateWrite immediate;
    if (!applyLine(state, line, immediate)) {
      checker.rejected(read, line, kindBefore, state);
      continue;  // the import stops here; the checker looks at the rest too
    }
    checker.accepted(read, line, transparencyBefore);
    if (line.kind == LineKind::Font && state.fonts.size() > fontsBefore) checker.newFont(read, line, state.fonts[fontsBefore]);
    if (isTextLine(line.kind)) {
      const std::size_t row = static_cast<std::size_t>(state.rows.current);
      if (rowLines.size() <= row) rowLines.resize(row + 1, 0);
      if (rowLines[row] == 0) rowLines[row] = read.number;
    }
    if (immediate.type == ImmediateWrite::Type::Dword) {
      for (int i = 0; i < 4; ++i) {
        if (immediate.name == MARGIN_NAMES[i]) margins[i] = immediate.number;
      }
    }
    if (immediate.type == ImmediateWrite::Type::String) {
      const char16_t* const LIST_VALUES[4] = {VALUE_WEEK_DAYS, VALUE_WEEK_DAYS_ABBR, VALUE_MONTHS, VALUE_MONTHS_ABBR};
      for (int i = 0; i < 4; ++i) {
        if (immediate.name == LIST_VALUES[i]) lists[i] = splitNames(immediate.text);
      }
    }
  }
  checker.finish();
  if (report.errors > 0) {
    report.finish();
    return CHECK_ERRORS;
  }
  if (!anyStatement) {
    report.add(0, nullptr, makeDiagnostic(MessageId::NothingToImport, {}, 0));
    report.finish();
    return CHECK_WARNINGS;
  }
  int rows = finishRows(state);
  cutWarnings(state, rows, lists, options, report);
  if (rows == 0) report.add(0, nullptr, makeDiagnostic(MessageId::NoClockRows, {}, 0));
  // Brief: the message and note lines only, for editors and scripts.
  if (!options.brief) summarize(state, rows, lists, options, fileName, report);
  if (checker.facesNotKnown() && !options.brief) report.note(MessageId::FacesNotChecked, {});
  if (options.measurer) {
    const ClockPlan plan{state.rows, rows, state.fonts, {margins[0], margins[1], margins[2], margins[3]}};
    reportHeight(options.measurer(plan), rowLines, options.brief, report);
  }
  report.finish();
  return report.warnings > 0 ? CHECK_WARNINGS : CHECK_CLEAN;
}

CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now, std::string& report,
                          ClockMeasurer measurer) {
  CheckOptions options;
  options.now = now;
  options.utcNow = wallClockSeconds(now);  // the local time is UTC's
  options.measurer = measurer;
  return checkSettings(std::move(source), fileName, options, report);
}

CheckResult checkSettings(ByteSource source, const std::string& fileName, const CheckOptions& options,
                          std::string& report) {
  return checkSettings(std::move(source), fileName, options, [&](const std::string& text) { report += text; });
}

}  // namespace kvarnel
