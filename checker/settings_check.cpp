#include "checker/settings_check.h"

#include <vector>

#include "clock_render/line_format.h"
#include "clock_settings/font_request.h"
#include "settings_import/ascii_text.h"
#include "settings_import/rejection_message.h"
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

// strftime's letters that have a Kvarnel field.
struct PercentField {
  char16_t letter;
  const char* field;
};
const PercentField PERCENT_FIELDS[] = {
    {u'H', "HH"},   {u'k', "H"},    {u'I', "hh"},  {u'l', "h"},    {u'M', "mm"},  {u'S', "ss"},
    {u'd', "dd"},   {u'e', "d"},    {u'm', "MM"},  {u'y', "yy"},   {u'Y', "yyyy"}, {u'p', "P"},
    {u'a', "ddd"},  {u'A', "dddd"}, {u'b', "MMM"}, {u'B', "MMMM"}, {u'V', "ww"},
};

bool isHourCode(char16_t code) {
  return code == FIELD_HOUR || code == FIELD_HOUR_2 || code == FIELD_HOUR_12 || code == FIELD_HOUR_12_2;
}

bool adjacent(const FormatToken& a, const FormatToken& b) { return a.start + a.length == b.start; }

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
    if (hidden_ > 0) note(MessageId::MoreMessages, {number(static_cast<long long>(hidden_))});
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
  explicit Checker(Report& report) : report_(report) {}

  void rejected(const SettingsLine& read, const ClassifiedLine& line, LineKind kindBefore, const ImportState& state);
  void accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore);
  void finish();

 private:
  void blankWarnings(const SettingsLine& read);
  void numberWarnings(const SettingsLine& read, const ClassifiedLine& line, bool isMargin);
  void formatWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void fontWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void effectWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void listWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void transparencyWarnings(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore);
  void warn(const SettingsLine& read, const Diagnostic& d) { report_.add(read, d); }

  Report& report_;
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

void Checker::finish() {
  if (lastRowPastLimit_ > MAX_CLOCK_ROWS + 1) {
    report_.note(MessageId::RowsPastLimit, {number(lastRowPastLimit_ - MAX_CLOCK_ROWS - 1), number(lastRowPastLimit_)});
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

// Letters that are fields against literal letters ("Time"), comments,
// quotes, strftime's and .NET's ways of writing fields, the month where
// minutes were meant, and "&".
void Checker::formatWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  const std::size_t base = line.valueStart;
  std::u16string value = read.text.substr(base);
  std::vector<FormatToken> tokens;
  convertLineFormat(value, &tokens);
  auto unquotedUnit = [&](const FormatToken& t, char16_t c) { return !t.quoted && t.code == 0 && value[t.start] == c; };

  // A "#" after a blank (or first, before one) starts what was meant as a
  // comment; what follows it is not looked at as a format.
  std::size_t end = tokens.size();
  std::size_t valueEnd = value.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::size_t at = tokens[i].start;
    if (!unquotedUnit(tokens[i], u'#')) continue;
    bool afterBlank = at > 0 && value[at - 1] == u' ';
    bool first = i == 0 && (at + 1 >= value.size() || value[at + 1] == u' ');
    if (!afterBlank && !first) continue;
    std::size_t stop = value.size();
    while (stop > at && value[stop - 1] == u' ') --stop;
    warn(read, makeDiagnostic(MessageId::TextComment, {visibleUtf8(value.substr(at, stop - at))}, base + at, stop - at));
    end = i;
    valueEnd = at;
    break;
  }

  if (end == 1 && tokens[0].quoted && tokens[0].closed && tokens[0].length > 2) {
    std::u16string inner = value.substr(tokens[0].start + 1, tokens[0].length - 2);
    std::vector<FormatToken> innerTokens;
    convertLineFormat(inner, &innerTokens);
    // A format ("HH:mm"), not a word that happens to hold a field letter
    // ("now"): fields, and none of them against a literal letter.
    bool fields = false;
    bool word = false;
    for (std::size_t i = 0; i < innerTokens.size(); ++i) {
      const FormatToken& t = innerTokens[i];
      fields = fields || t.code != 0;
      // Letters of any script make a word: "März" is no format.
      bool letter = !t.quoted && t.code == 0 && (isLetter(inner[t.start]) || inner[t.start] >= 0x80);
      if (!letter) continue;
      bool fieldBefore = i > 0 && innerTokens[i - 1].code != 0 && adjacent(innerTokens[i - 1], t);
      bool fieldAfter = i + 1 < innerTokens.size() && innerTokens[i + 1].code != 0 && adjacent(t, innerTokens[i + 1]);
      word = word || fieldBefore || fieldAfter;
    }
    if (fields && !word) {
      warn(read, makeDiagnostic(MessageId::WholeTextQuoted, {visibleUtf8(inner)}, base + tokens[0].start, tokens[0].length));
    }
  }

  bool hasHour = false;
  for (std::size_t i = 0; i < end; ++i) {
    const FormatToken& t = tokens[i];
    hasHour = hasHour || isHourCode(t.code);
    if (t.quoted && !t.closed) {
      std::u16string rest = value.substr(t.start + 1, t.length - 1);
      warn(read, makeDiagnostic(MessageId::UnclosedQuote, {visibleUtf8(rest), ascii(value.substr(t.start, 1))},
                            base + t.start));
    }
    if (unquotedUnit(t, u'%') && i + 1 < end && adjacent(t, tokens[i + 1]) && !tokens[i + 1].quoted &&
        isLetter(value[tokens[i + 1].start])) {
      char16_t letter = value[tokens[i + 1].start];
      const char* field = nullptr;
      for (const PercentField& p : PERCENT_FIELDS) {
        if (p.letter == letter) field = p.field;
      }
      if (field != nullptr) {
        warn(read, makeDiagnostic(MessageId::PercentField, {field}, base + t.start, 2));
      } else {
        warn(read, makeDiagnostic(MessageId::PercentUnknown, {visibleUtf8(value.substr(t.start, 2))}, base + t.start, 2));
      }
    }
    if (isHourCode(t.code) && i + 2 < end && unquotedUnit(tokens[i + 1], u':') && adjacent(t, tokens[i + 1]) &&
        adjacent(tokens[i + 1], tokens[i + 2]) &&
        (tokens[i + 2].code == FIELD_MONTH || tokens[i + 2].code == FIELD_MONTH_2)) {
      bool two = tokens[i + 2].code == FIELD_MONTH_2;
      warn(read, makeDiagnostic(MessageId::MonthAfterHour,
                            {two ? "MM" : "M", two ? "01\xE2\x80\x93" "12" : "1\xE2\x80\x93" "12", two ? "mm" : "m"},
                            base + tokens[i + 2].start, tokens[i + 2].length));
    }
  }

  // "tt" (or "t") as a word of its own after an hour: the AM/PM of .NET.
  for (std::size_t i = 0; i < end && hasHour; ++i) {
    if (!unquotedUnit(tokens[i], u't')) continue;
    std::size_t at = tokens[i].start;
    std::size_t stop = at;
    while (stop < valueEnd && isLetter(value[stop])) ++stop;
    bool wordStart = at == 0 || !isLetter(value[at - 1]);
    std::u16string word = value.substr(at, stop - at);
    if (wordStart && (word == u"t" || word == u"tt")) {
      warn(read, makeDiagnostic(MessageId::AmPmField, {ascii(word)}, base + at, word.size()));
      break;
    }
  }

  // One field letter written against literal letters: "Time".
  auto literalLetter = [&](std::size_t i) {
    return i < end && !tokens[i].quoted && tokens[i].code == 0 && isLetter(value[tokens[i].start]);
  };
  for (std::size_t i = 0; i < end; ++i) {
    if (tokens[i].code == 0) continue;
    bool before = i > 0 && adjacent(tokens[i - 1], tokens[i]) && literalLetter(i - 1);
    bool after = i + 1 < end && adjacent(tokens[i], tokens[i + 1]) && literalLetter(i + 1);
    if (!before && !after) continue;
    std::size_t wordStart = tokens[i].start;
    while (wordStart > 0 && isLetter(value[wordStart - 1])) --wordStart;
    std::size_t wordEnd = tokens[i].start + tokens[i].length;
    while (wordEnd < valueEnd && isLetter(value[wordEnd])) ++wordEnd;
    std::u16string word = value.substr(wordStart, wordEnd - wordStart);
    // "tt" after an hour is said above.
    if (word == u"tt" || word == u"t") continue;
    warn(read, makeDiagnostic(MessageId::TimeFieldInWord,
                          {visibleUtf8(value.substr(tokens[i].start, tokens[i].length)), visibleUtf8(word)},
                          base + tokens[i].start, tokens[i].length));
    break;
  }

  // Windows' text drawing takes a single "&" as the underline prefix.
  for (std::size_t at = 0; at < valueEnd; ++at) {
    if (value[at] != u'&') continue;
    if (at + 1 < valueEnd && value[at + 1] == u'&') {
      ++at;
      continue;
    }
    warn(read, makeDiagnostic(MessageId::Ampersand, {}, base + at, at + 1 < valueEnd ? 2 : 1));
    break;
  }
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
  if (comma != std::u16string::npos && value.find(u';') == std::u16string::npos) {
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

// Each kind of accepted line to the warnings that look at it.
void Checker::accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore) {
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
    default:
      break;
  }
}

const char* const ALIGNMENT_NAMES[3] = {"left", "centre", "right"};

void summarize(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4], const std::tm& now,
               const std::string& fileName, Report& report) {
  report.line(fileName + ": " + number(rows) + (rows == 1 ? " row, " : " rows, ") +
              number(static_cast<long long>(state.fonts.size())) + (state.fonts.size() == 1 ? " font" : " fonts") +
              "\n");
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  for (int k = 0; k < rows; ++k) {
    std::string shown;
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      std::u16string text = withoutPrefixes(expandFormat(texts[row].substr(2), now, names, seconds));
      if (!shown.empty()) shown += ", ";
      shown += std::string(ALIGNMENT_NAMES[a]) + " \"" + visibleUtf8(text) + "\"";
    }
    report.line("  row " + number(k + 1) + ": " + (shown.empty() ? std::string("empty") : shown) + "\n");
  }
}

// The clock cuts a text at MAX_TEXT_UNITS units and all its texts together
// at MAX_CLOCK_TEXT_UNITS, so that no file can make the taskbar's process
// grow or stall: each cut is named once, with its row, as the texts show at
// `now`. Returns the number of warnings.
void cutWarnings(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4],
                 const std::tm& now, Report& report) {
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  bool textCut = false;
  std::size_t total = 0;
  for (int k = 0; k < rows; ++k) {
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      const std::size_t units = expandFormat(texts[row].substr(2), now, names, seconds).size();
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
void reportHeight(const ClockHeight& h, const std::vector<int>& rowLines, Report& report) {
  switch (h.outcome) {
    case ClockHeight::Outcome::NotMeasuredHere:
      report.note(MessageId::HeightNotMeasured, {});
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

bool isTextLine(LineKind kind) {
  return kind == LineKind::LeftText || kind == LineKind::CentreText || kind == LineKind::RightText;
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
  Checker checker(report);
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
    if (read.malformed) {
      std::size_t at = read.text.find(u'?');
      report.add(read, makeDiagnostic(utf8File ? MessageId::NotUtf8 : MessageId::BrokenUtf16, {},
                                  at == std::u16string::npos ? 0 : at));
    }
    ClassifiedLine line = classifySettingsLine(read);
    if (line.kind != LineKind::Blank) anyStatement = true;
    LineKind kindBefore = line.kind;
    int transparencyBefore = state.options.calendarTransparency;
    ImmediateWrite immediate;
    if (!applyLine(state, line, immediate)) {
      checker.rejected(read, line, kindBefore, state);
      continue;  // the import stops here; the checker looks at the rest too
    }
    checker.accepted(read, line, transparencyBefore);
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
  cutWarnings(state, rows, lists, options.now, report);
  if (rows == 0) report.add(0, nullptr, makeDiagnostic(MessageId::NoClockRows, {}, 0));
  summarize(state, rows, lists, options.now, fileName, report);
  if (options.measurer) {
    const ClockPlan plan{state.rows, rows, state.fonts, {margins[0], margins[1], margins[2], margins[3]}};
    reportHeight(options.measurer(plan), rowLines, report);
  }
  report.finish();
  return report.warnings > 0 ? CHECK_WARNINGS : CHECK_CLEAN;
}

CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now, std::string& report,
                          ClockMeasurer measurer) {
  CheckOptions options;
  options.now = now;
  options.brief = true;
  options.measurer = measurer;
  return checkSettings(std::move(source), fileName, options, [&](const std::string& text) { report += text; });
}

}  // namespace kvarnel
