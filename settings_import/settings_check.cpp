/*
 * Tries out a settings file: each line is read, classified and applied to an ImportState held in
 * memory, and errors and warnings go to the caller's report. The writes that applyLine asks for
 * are not carried out here but noted in local margins and name lists, for the closing checks to
 * use. After the last line an error ends the check; otherwise finishRows gives the row count that
 * the cut warnings, the summary and the height check go by.
 */
#include "settings_import/settings_check.h"

#include <vector>

#include "clock_render/line_format.h"
#include "settings_import/check_text.h"
#include "settings_import/import_plan.h"
#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/rejection_message.h"
#include "shared/decimal.h"
#include "shared/names.h"
#include "shared/value_names.h"

namespace kvarnel {

namespace {

bool isBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

using check_text::column;
using check_text::number;
using check_text::ordinal;
using check_text::utf8;

int listCount(LineKind kind) {
  return kind == LineKind::Months || kind == LineKind::MonthsAbbr ? 12 : 7;
}

// Writes messages to the caller's string, which must outlive the checker, and counts them by
// level. reportHeight and checkSettings append to the same string and raise the public counts
// themselves; text added without a count, such as a note, leaves the result as it is.
class Checker {
 public:
  Checker(const std::string& fileName, std::string& report) : fileName_(fileName), report_(report) {}

  void message(const SettingsLine& read, std::size_t at, const char* level, const std::string& text) {
    report_ += check_text::located(fileName_, read.number, column(read.text, at), level, text) + "\n";
    if (level[0] == 'e') {
      ++errors_;
    } else {
      ++warnings_;
    }
  }
  void error(const SettingsLine& read, std::size_t at, const std::string& text) { message(read, at, "error", text); }
  void warning(const SettingsLine& read, std::size_t at, const std::string& text) { message(read, at, "warning", text); }

  void rejected(const SettingsLine& read, const ClassifiedLine& line, const ImportState& state);
  void accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore);

  int errors_ = 0;
  int warnings_ = 0;

 private:
  void numberWarnings(const SettingsLine& read, const ClassifiedLine& line);
  void formatWarnings(const SettingsLine& read, const ClassifiedLine& line);

  std::string fileName_;
  std::string& report_;
};

void Checker::rejected(const SettingsLine& read, const ClassifiedLine& line, const ImportState& state) {
  report_ += rejectionLine(fileName_, read, line, state) + "\n";
  ++errors_;
}

// "3px" and "3 4" read as 3; a comment after the number is fine.
void Checker::numberWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  std::u16string value = read.text.substr(line.valueStart);
  int ignored = 0;
  std::size_t end = 0;
  if (!parseNumber(value, ignored, &end)) return;
  std::size_t rest = end;
  while (rest < value.size() && isBlank(value[rest])) ++rest;
  // With "3px" the number ends at 1 and the p draws the warning; with "3 # note" the blank is
  // passed and the # is accepted.
  if (rest < value.size() && value[rest] != u'#' && value[rest] != u';') {
    warning(read, line.valueStart + rest,
            "text after the number is ignored: \"" + utf8(value.substr(rest)) + "\"");
  }
}

// A letter that is a field, written against literal letters: "Time" shows
// the minutes in place of its m.
void Checker::formatWarnings(const SettingsLine& read, const ClassifiedLine& line) {
  std::u16string value = read.text.substr(line.valueStart);
  std::vector<FormatToken> tokens;
  // Only the tokens are wanted here. Their start and length index into value, and code 0 marks
  // literal text.
  convertLineFormat(value, &tokens);
  auto literalLetter = [&](std::size_t i) {
    return i < tokens.size() && tokens[i].code == 0 && isLetter(value[tokens[i].start]);
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].code == 0) continue;
    // A neighbour counts only when one token ends exactly where the next begins, so a letter set
    // apart from the field does not make it suspect.
    bool before = i > 0 && tokens[i - 1].start + tokens[i - 1].length == tokens[i].start && literalLetter(i - 1);
    bool after = i + 1 < tokens.size() && tokens[i].start + tokens[i].length == tokens[i + 1].start &&
                 literalLetter(i + 1);
    if (before || after) {
      // Widens the field to its whole run of letters for the message: the m of "Time", at index 2,
      // grows to 0 up to 4, while the column still points at the m.
      std::size_t wordStart = tokens[i].start;
      while (wordStart > 0 && isLetter(value[wordStart - 1])) --wordStart;
      std::size_t wordEnd = tokens[i].start + tokens[i].length;
      while (wordEnd < value.size() && isLetter(value[wordEnd])) ++wordEnd;
      warning(read, line.valueStart + tokens[i].start,
              "\"" + utf8(value.substr(tokens[i].start, tokens[i].length)) + "\" in \"" +
                  utf8(value.substr(wordStart, wordEnd - wordStart)) +
                  "\" is a time field, not a letter; put literal words in quotes ('" +
                  utf8(value.substr(wordStart, wordEnd - wordStart)) + "')");
      return;
    }
  }
}

// Called once applyLine has taken the line, so the state already holds the new values;
// transparencyBefore brings the one old value a message needs.
void Checker::accepted(const SettingsLine& read, const ClassifiedLine& line, int transparencyBefore) {
  const std::u16string& text = read.text;
  switch (line.kind) {
    case LineKind::Blank: {
      std::size_t pos = 0;
      while (pos < text.size() && isBlank(text[pos])) ++pos;
      // Empty lines, comments and ignored lines all arrive as Blank; a first sign that opens no
      // comment tells the ignored ones apart.
      if (pos < text.size() && text[pos] != u'#' && text[pos] != u';') {
        warning(read, pos, "the line is ignored: it starts with no keyword (a comment starts with \"#\" or \";\")");
      }
      break;
    }
    case LineKind::Effect:
      if (!line.hasNumber) {
        std::u16string value = text.substr(line.valueStart);
        std::u16string word = value.substr(0, value.find(u';'));
        while (!word.empty() && word.back() == u' ') word.pop_back();
        std::string why;
        std::size_t hash = word.find(u'#');
        // Tested before the spelling: in "emboss # note" everything up to a ";" is taken as the
        // word, so the # is the cause and not an unknown effect.
        if (hash != std::u16string::npos) {
          warning(read, line.valueStart + hash,
                  "a comment on an fx line needs \";\" before it; the effect stays as it was");
          break;
        }
        for (const char16_t* known : EFFECT_WORDS) {
          std::u16string lower = word;
          for (char16_t& c : lower) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
          }
          if (lower == known) why = "; effect words are case-sensitive: write \"" + utf8(known) + "\"";
        }
        warning(read, line.valueStart,
                "unknown effect \"" + utf8(word) + "\" (shadow, engrave, emboss or none); the effect stays as it was" +
                    why);
      }
      break;
    case LineKind::WeekDays:
    case LineKind::WeekDaysAbbr:
    case LineKind::CalendarWeekDays:
    case LineKind::Months:
    case LineKind::MonthsAbbr: {
      // The last name runs to the next ";" or the end of the line, so a list ending in "Sat #
      // note" has that whole piece as its name. With "Sat; # note" the name is Sat and nothing is
      // reported.
      std::vector<std::u16string> names = splitNames(line.value);
      if (!names.empty() && names.back().find(u'#') != std::u16string::npos) {
        std::size_t hash = text.rfind(u'#');
        warning(read, hash,
                "\"" + utf8(text.substr(hash)) + "\" becomes part of the " + ordinal(listCount(line.kind)) +
                    " name; a comment after a list needs \";\" before it");
      }
      break;
    }
    case LineKind::Font: {
      std::size_t faceEnd = line.value.find(u';');
      std::size_t hash = line.value.find(u'#');
      // Without a ";" faceEnd is npos, the largest index, so a # anywhere counts; otherwise only
      // one before the first ";" does.
      if (hash != std::u16string::npos && hash < faceEnd) {
        warning(read, line.valueStart + hash,
                "\"" + utf8(line.value.substr(hash, faceEnd == std::u16string::npos ? std::u16string::npos : faceEnd - hash)) +
                    "\" becomes part of the font's face name; a font line has no comments");
      }
      break;
    }
    case LineKind::LeftText:
    case LineKind::CentreText:
    case LineKind::RightText:
      formatWarnings(read, line);
      break;
    case LineKind::CalendarTransparency:
      numberWarnings(read, line);
      // One line can draw both warnings: "150%" has text after its number and is out of range. An
      // earlier 50 makes transparencyBefore nonzero, so the message says that value stays.
      if (line.number < 1 || line.number > 99) {
        warning(read, line.valueStart,
                "transparentCalendar takes 1 to 99; " + number(line.number) + " leaves the calendar as it is" +
                    (transparencyBefore != 0 ? " (the earlier value stays)" : " (opaque)"));
      }
      break;
    case LineKind::Above:
    case LineKind::Below:
    case LineKind::Left:
    case LineKind::Right:
    case LineKind::EndLineSpaced:
    case LineKind::Restart:
      numberWarnings(read, line);
      break;
    default:
      break;
  }
}

const char* const ALIGNMENT_NAMES[3] = {"left", "centre", "right"};

// Writes the row and font counts, then each row as it reads at the given time. The lists come as
// weekDays, weekDaysAbbr, months, monthsAbbr, while NameLists is filled with each abbreviated list
// before its full one, hence the swapped indexes.
void summarize(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4], const std::tm& now,
               const std::string& fileName, std::string& report) {
  report += fileName + ": " + number(rows) + (rows == 1 ? " row, " : " rows, ") +
            number(static_cast<long long>(state.fonts.size())) + (state.fonts.size() == 1 ? " font" : " fonts") + "\n";
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  for (int k = 0; k < rows; ++k) {
    std::string shown;
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      // A row may have no entry for an alignment, and an entry shorter than the two units that
      // substr drops holds no format to expand.
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      std::u16string text = expandFormat(texts[row].substr(2), now, names, seconds);
      if (!shown.empty()) shown += ", ";
      shown += std::string(ALIGNMENT_NAMES[a]) + " \"" + utf8(text) + "\"";
    }
    report += "  row " + number(k + 1) + ": " + (shown.empty() ? std::string("empty") : shown) + "\n";
  }
}

// The clock cuts a text at MAX_TEXT_UNITS units and all its texts together
// at MAX_CLOCK_TEXT_UNITS, so that no file can make the taskbar's process
// grow or stall: each cut is named once, with its row, as the texts show at
// `now`. Returns the number of warnings.
int cutWarnings(const ImportState& state, int rows, const std::vector<std::u16string> (&lists)[4],
                const std::tm& now, const std::string& fileName, std::string& report) {
  NameLists names{lists[1], lists[0], lists[3], lists[2]};
  int warnings = 0;
  bool textCut = false;
  std::size_t total = 0;
  for (int k = 0; k < rows; ++k) {
    for (int a : {ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT}) {
      const std::vector<std::u16string>& texts = state.rows.texts[a];
      std::size_t row = static_cast<std::size_t>(k);
      if (row >= texts.size() || texts[row].size() < 2) continue;
      bool seconds = false;
      const std::size_t units = expandFormat(texts[row].substr(2), now, names, seconds).size();
      // A text of exactly the limit is named too, as the message's "or longer" says; textCut keeps
      // later long texts from being named again.
      if (units >= MAX_TEXT_UNITS && !textCut) {
        textCut = true;
        ++warnings;
        report += fileName + ": warning: row " + number(k + 1) + ": the " + ALIGNMENT_NAMES[a] + " text is " +
                  number(static_cast<long long>(MAX_TEXT_UNITS)) +
                  " characters or longer; the clock shows a text up to there only\n";
      }
      // The sum runs from the top row down, left to right in each, so the row named is where the
      // limit is crossed. Returning there leaves at most two warnings in all.
      total += units;
      if (total > MAX_CLOCK_TEXT_UNITS) {
        report += fileName + ": warning: row " + number(k + 1) + ": the clock's texts are longer than " +
                  number(static_cast<long long>(MAX_CLOCK_TEXT_UNITS)) +
                  " characters in all; the clock shows nothing past here\n";
        return warnings + 1;
      }
    }
  }
  return warnings;
}

// Row numbers from 1, runs joined: "row 3", "rows 3 and 4", "rows 3 to 5, 8
// and 10 to 12".
std::string rowNames(const std::vector<int>& rows) {
  // The rows are indexes from 0 in rising order; reportHeight tests for an empty list before it
  // calls.
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i;
    while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
    std::string run = number(rows[i] + 1);
    // A run of two goes in as two single rows, while three or more become one piece with "to".
    // Thus {2, 3, 7} gives "rows 3, 4 and 8 are".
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
// first of them begins.
void reportHeight(const ClockHeight& h, const std::vector<int>& rowLines, const std::string& fileName,
                  Checker& checker, std::string& report) {
  // The two notes raise no count, so a height that was not measured leaves the result unchanged.
  switch (h.outcome) {
    case ClockHeight::Outcome::NotMeasuredHere:
      report += fileName + ": note: the clock's height is checked on Windows by KvarnelCheck.exe, and by scripts/preview.sh\n";
      return;
    case ClockHeight::Outcome::Failed:
      report += fileName + ": note: the clock's height could not be measured\n";
      return;
    case ClockHeight::Outcome::Measured:
      break;
  }
  if (h.areaHeight <= 0 || h.height <= h.areaHeight) return;
  std::vector<int> cut;
  for (std::size_t row = 0; row < h.rowBottoms.size(); ++row) {
    // Bottoms are compared, so a row cut only in part is named too. With an area of 40, bottoms of
    // 18, 36 and 54 and a height of 58, the text says 18 pixels more and names row 3.
    if (h.rowBottoms[row] > h.areaHeight) cut.push_back(static_cast<int>(row));
  }
  std::string text = "the clock is " + number(h.height) + " pixels tall at " + number(h.dpi) + " dpi, " +
                     number(h.height - h.areaHeight) + " more than the " + number(h.areaHeight) +
                     " pixels of the taskbar's clock area" + (h.taskbarFound ? "" : " (no taskbar found)") + ": " +
                     (cut.empty() ? std::string("only the bottom margin is cut off")
                                  : rowNames(cut) + " cut off; use smaller fonts, fewer rows or smaller margins");
  const std::size_t first = cut.empty() ? 0 : static_cast<std::size_t>(cut[0]);
  // A 0 in rowLines marks a row without a text line; its warning then goes out with no line
  // number.
  const int line = cut.empty() || first >= rowLines.size() ? 0 : rowLines[first];
  if (line > 0) {
    report += fileName + ":" + number(line) + ":1: warning: " + text + "\n";
  } else {
    report += fileName + ": warning: " + text + "\n";
  }
  ++checker.warnings_;
}

bool isTextLine(LineKind kind) {
  return kind == LineKind::LeftText || kind == LineKind::CentreText || kind == LineKind::RightText;
}

}  // namespace

// Goes on after a rejected line, so one run can name several errors; a failed read ends the loop
// early. The cut warnings and the summary expand the texts for the same moment, and an empty
// measurer skips the height check.
CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now, std::string& report,
                          ClockMeasurer measurer) {
  Checker checker(fileName, report);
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
      // The reader does not count a line it failed to read: after 12 good lines lineNumber() is 12
      // and the message names 13.
      report += unreadableLine(fileName, reader.lineNumber() + 1) + "\n";
      ++checker.errors_;
      break;
    }
    if (read.malformed) {
      std::size_t at = read.text.find(u'?');
      checker.warning(read, at == std::u16string::npos ? 0 : at,
                      utf8File ? "the line is not valid UTF-8 (saved in an ANSI code page?); such bytes read as \"?\""
                               : "a broken UTF-16 character reads as \"?\"");
    }
    ClassifiedLine line = classifySettingsLine(read);
    if (line.kind != LineKind::Blank) anyStatement = true;
    // Must be read before applyLine, which may replace it.
    int transparencyBefore = state.options.calendarTransparency;
    ImmediateWrite write;
    if (!applyLine(state, line, write)) {
      // The state goes in as applyLine left it, since the message for too many rows reads the
      // current row from it.
      checker.rejected(read, line, state);
      continue;  // the import stops here; the checker looks at the rest too
    }
    checker.accepted(read, line, transparencyBefore);
    if (isTextLine(line.kind)) {
      // Read after applyLine, so that it is the row this text belongs to. The first text line of a
      // row is kept; rows without one hold 0, which is no line number, as lines count from 1.
      const std::size_t row = static_cast<std::size_t>(state.rows.current);
      if (rowLines.size() <= row) rowLines.resize(row + 1, 0);
      if (rowLines[row] == 0) rowLines[row] = read.number;
    }
    if (write.type == ImmediateWrite::Type::Dword) {
      for (int i = 0; i < 4; ++i) {
        if (write.name == MARGIN_NAMES[i]) margins[i] = write.number;
      }
    }
    if (write.type == ImmediateWrite::Type::String) {
      // The order must match that of the lists, on which the swapped indexes in summarize and
      // cutWarnings rely. A later line for the same list replaces the earlier one.
      const char16_t* const LIST_VALUES[4] = {VALUE_WEEK_DAYS, VALUE_WEEK_DAYS_ABBR, VALUE_MONTHS, VALUE_MONTHS_ABBR};
      for (int i = 0; i < 4; ++i) {
        if (write.name == LIST_VALUES[i]) lists[i] = splitNames(write.text);
      }
    }
  }
  // Rejected lines are missing from the state, so no summary is made of it; warnings already
  // written stay in the report.
  if (checker.errors_ > 0) return CHECK_ERRORS;
  if (!anyStatement) {
    report += fileName + ": warning: " + NOTHING_TO_IMPORT + "\n";
    return CHECK_WARNINGS;
  }
  int rows = finishRows(state);
  checker.warnings_ += cutWarnings(state, rows, lists, now, fileName, report);
  if (rows == 0) {
    report += fileName + ": warning: no clock rows; the clock shows its default row (H:mm)\n";
    ++checker.warnings_;
  }
  summarize(state, rows, lists, now, fileName, report);
  if (measurer) {
    const ClockPlan plan{state.rows, rows, state.fonts, {margins[0], margins[1], margins[2], margins[3]}};
    reportHeight(measurer(plan), rowLines, fileName, checker, report);
  }
  return checker.warnings_ > 0 ? CHECK_WARNINGS : CHECK_CLEAN;
}

}  // namespace kvarnel
