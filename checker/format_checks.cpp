#include "checker/format_checks.h"

#include <algorithm>

#include "settings_import/ascii_text.h"
#include "settings_import/format_conversion.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

std::string ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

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

// Letters that are no field but look like one from another clock's or
// language's formats, and the field the writer most likely meant. A run of
// one of these letters gets its hint; any other run of letters gets the
// general advice to quote literal text. The AM/PM letters keep the words
// of the AM/PM warning.
struct MeantField {
  char16_t letter;
  const char* hint;  // null: the AM/PM field
};
const MeantField MEANT_FIELDS[] = {
    {u'S', "seconds are s or ss"},   {u'Y', "years are yy or yyyy"}, {u'D', "days are d or dd"},
    {u'a', nullptr},                 {u'A', nullptr},                {u't', nullptr},
    {u'T', nullptr},                 {u'N', "minutes are m or mm"},  {u'n', "minutes are m or mm"},
    {u'W', "the week is w or ww"},   {u'k', "hours are H or HH"},
};

bool isHourCode(char16_t code) {
  return code == FIELD_HOUR || code == FIELD_HOUR_2 || code == FIELD_HOUR_12 || code == FIELD_HOUR_12_2;
}

bool adjacent(const FormatToken& a, const FormatToken& b) { return a.start + a.length == b.start; }

// A clock line's text with what the format conversion found in it. `end`
// and `valueEnd` stop before a comment that the text took in: what follows
// it is not looked at as a format.
struct TextView {
  std::size_t base = 0;  // where the text starts in its line
  std::u16string value;
  std::vector<FormatToken> tokens;
  std::size_t end = 0;       // tokens looked at
  std::size_t valueEnd = 0;  // units looked at
  std::vector<Diagnostic>* found = nullptr;

  void warn(MessageId id, std::vector<std::string> args, std::size_t at, std::size_t length = 1) const {
    found->push_back(makeDiagnostic(id, std::move(args), base + at, length));
  }
  bool unquotedUnit(std::size_t i, char16_t c) const {
    const FormatToken& t = tokens[i];
    return !t.quoted && t.code == 0 && value[t.start] == c;
  }
  bool literalLetter(std::size_t i) const {
    return i < end && !tokens[i].quoted && tokens[i].code == 0 && isLetter(value[tokens[i].start]);
  }
};

// A "#" after a blank (or first, before one) starts what was meant as a
// comment.
void commentInText(TextView& v) {
  for (std::size_t i = 0; i < v.tokens.size(); ++i) {
    std::size_t at = v.tokens[i].start;
    if (!v.unquotedUnit(i, u'#')) continue;
    bool afterBlank = at > 0 && v.value[at - 1] == u' ';
    bool first = i == 0 && (at + 1 >= v.value.size() || v.value[at + 1] == u' ');
    if (!afterBlank && !first) continue;
    std::size_t stop = v.value.size();
    while (stop > at && v.value[stop - 1] == u' ') --stop;
    v.warn(MessageId::TextComment, {visibleUtf8(v.value.substr(at, stop - at))}, at, stop - at);
    v.end = i;
    v.valueEnd = at;
    return;
  }
}

// "'HH:mm'": a format, not a word that happens to hold a field letter
// ("now"), quoted whole.
void wholeTextInQuotes(const TextView& v) {
  if (v.end != 1 || !v.tokens[0].quoted || !v.tokens[0].closed || v.tokens[0].length <= 2) return;
  const FormatToken& quoted = v.tokens[0];
  std::u16string inner = v.value.substr(quoted.start + 1, quoted.length - 2);
  std::vector<FormatToken> innerTokens;
  convertLineFormat(inner, &innerTokens);
  // Fields, and none of them against a literal letter.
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
  if (fields && !word) v.warn(MessageId::WholeTextQuoted, {visibleUtf8(inner)}, quoted.start, quoted.length);
}

void unclosedQuote(const TextView& v) {
  for (std::size_t i = 0; i < v.end; ++i) {
    const FormatToken& t = v.tokens[i];
    if (!t.quoted || t.closed) continue;
    std::u16string rest = v.value.substr(t.start + 1, t.length - 1);
    v.warn(MessageId::UnclosedQuote, {visibleUtf8(rest), ascii(v.value.substr(t.start, 1))}, t.start);
  }
}

// strftime's "%H".
void percentFields(const TextView& v) {
  for (std::size_t i = 0; i + 1 < v.end; ++i) {
    const FormatToken& next = v.tokens[i + 1];
    if (!v.unquotedUnit(i, u'%') || !adjacent(v.tokens[i], next) || next.quoted || !isLetter(v.value[next.start])) {
      continue;
    }
    const std::size_t at = v.tokens[i].start;
    const char* field = nullptr;
    for (const PercentField& p : PERCENT_FIELDS) {
      if (p.letter == v.value[next.start]) field = p.field;
    }
    if (field != nullptr) {
      v.warn(MessageId::PercentField, {field}, at, 2);
    } else {
      v.warn(MessageId::PercentUnknown, {visibleUtf8(v.value.substr(at, 2))}, at, 2);
    }
  }
}

// "HH:MM": the month where minutes were meant.
void monthAfterHour(const TextView& v) {
  for (std::size_t i = 0; i + 2 < v.end; ++i) {
    const FormatToken& hour = v.tokens[i];
    const FormatToken& colon = v.tokens[i + 1];
    const FormatToken& month = v.tokens[i + 2];
    if (!isHourCode(hour.code) || !v.unquotedUnit(i + 1, u':') || !adjacent(hour, colon) || !adjacent(colon, month) ||
        (month.code != FIELD_MONTH && month.code != FIELD_MONTH_2)) {
      continue;
    }
    bool two = month.code == FIELD_MONTH_2;
    v.warn(MessageId::MonthAfterHour,
           {two ? "MM" : "M", two ? "01\xE2\x80\x93" "12" : "1\xE2\x80\x93" "12", two ? "mm" : "m"}, month.start,
           month.length);
  }
}

// One field letter written against literal letters: "Time".
void fieldInWord(const TextView& v) {
  for (std::size_t i = 0; i < v.end; ++i) {
    if (v.tokens[i].code == 0) continue;
    bool before = i > 0 && adjacent(v.tokens[i - 1], v.tokens[i]) && v.literalLetter(i - 1);
    bool after = i + 1 < v.end && adjacent(v.tokens[i], v.tokens[i + 1]) && v.literalLetter(i + 1);
    if (!before && !after) continue;
    std::size_t wordStart = v.tokens[i].start;
    while (wordStart > 0 && isLetter(v.value[wordStart - 1])) --wordStart;
    std::size_t wordEnd = v.tokens[i].start + v.tokens[i].length;
    while (wordEnd < v.valueEnd && isLetter(v.value[wordEnd])) ++wordEnd;
    std::u16string word = v.value.substr(wordStart, wordEnd - wordStart);
    v.warn(MessageId::TimeFieldInWord,
           {visibleUtf8(v.value.substr(v.tokens[i].start, v.tokens[i].length)), visibleUtf8(word)}, v.tokens[i].start,
           v.tokens[i].length);
    return;
  }
}

// A run of unquoted letters that holds no field and touches none ("SS",
// "YYYY", "a", "Uhr") shows as written: one warning for each run. Runs
// that touch a field are the word warning's; a letter after "%" is the
// strftime warning's.
void lettersNoField(const TextView& v) {
  for (std::size_t i = 0; i < v.end;) {
    if (!v.literalLetter(i)) {
      ++i;
      continue;
    }
    std::size_t last = i;
    while (v.literalLetter(last + 1) && adjacent(v.tokens[last], v.tokens[last + 1])) ++last;
    const std::size_t next = last + 1;
    const bool fieldBefore = i > 0 && v.tokens[i - 1].code != 0 && adjacent(v.tokens[i - 1], v.tokens[i]);
    const bool fieldAfter = next < v.end && v.tokens[next].code != 0 && adjacent(v.tokens[last], v.tokens[next]);
    const bool afterPercent = i > 0 && v.unquotedUnit(i - 1, u'%') && adjacent(v.tokens[i - 1], v.tokens[i]);
    const std::size_t at = v.tokens[i].start;
    const std::size_t length = v.tokens[last].start + 1 - at;
    i = next;
    if (fieldBefore || fieldAfter || afterPercent) continue;
    const std::u16string run = v.value.substr(at, length);
    const MeantField* meant = nullptr;
    if (std::all_of(run.begin(), run.end(), [&](char16_t c) { return c == run[0]; })) {
      for (const MeantField& m : MEANT_FIELDS) {
        if (m.letter == run[0]) meant = &m;
      }
    }
    if (meant == nullptr) {
      v.warn(MessageId::LettersNoField, {ascii(run)}, at, length);
    } else if (meant->hint == nullptr) {
      v.warn(MessageId::AmPmField, {ascii(run)}, at, length);
    } else {
      v.warn(MessageId::LettersMeantField, {ascii(run), meant->hint}, at, length);
    }
  }
}

// Windows' text drawing takes a single "&" as the underline prefix.
void ampersand(const TextView& v) {
  for (std::size_t at = 0; at < v.valueEnd; ++at) {
    if (v.value[at] != u'&') continue;
    if (at + 1 < v.valueEnd && v.value[at + 1] == u'&') {
      ++at;
      continue;
    }
    v.warn(MessageId::Ampersand, {}, at, at + 1 < v.valueEnd ? 2 : 1);
    return;
  }
}

}  // namespace

std::vector<Diagnostic> textFormatWarnings(const std::u16string& lineText, std::size_t valueStart) {
  std::vector<Diagnostic> found;
  TextView v;
  v.base = valueStart;
  v.value = lineText.substr(valueStart);
  convertLineFormat(v.value, &v.tokens);
  v.end = v.tokens.size();
  v.valueEnd = v.value.size();
  v.found = &found;
  commentInText(v);
  wholeTextInQuotes(v);
  unclosedQuote(v);
  percentFields(v);
  monthAfterHour(v);
  fieldInWord(v);
  lettersNoField(v);
  ampersand(v);
  // As a compiler reports them: left to right along the line.
  std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.at < b.at; });
  return found;
}

}  // namespace kvarnel
