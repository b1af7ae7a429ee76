#include "settings_import/settings_import_win.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "settings_import/line_parser.h"
#include "shared/registry_win.h"
#include "shared/stored_values.h"
#include "shared/value_names.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr char SETTINGS_FILE_NAME[] = "Kvarnel.ini";
constexpr char ERROR_CAPTION[] = "Error";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

enum class ReadResult { Line, End, Failed };

// One piece of a line, as the stream's line read gives it: up to
// `capacity` - 1 bytes, the line end included when it fits. Unlike a C string
// the piece keeps its length, so NUL bytes cannot hide where the data ends.
ReadResult readLine(std::FILE* file, char* buffer, std::size_t capacity, std::size_t& length) {
  length = 0;
  while (length + 1 < capacity) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (std::ferror(file)) return ReadResult::Failed;
  return length > 0 ? ReadResult::Line : ReadResult::End;
}

void showWarning(const char* text) { MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONWARNING); }

// What the lines collect for the clock rows; written once the whole file has
// been read, so a rejected line leaves the rows of the last good import.
struct ClockRows {
  int current = 0;
  bool hasText = false;
  std::vector<std::u16string> texts[3];  // left, centre, right
  std::vector<int> spacing;
};

enum Alignment { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

void addText(ClockRows& rows, Alignment alignment, char16_t fontUnit, int effect,
             const std::u16string& format) {
  std::vector<std::u16string>& list = rows.texts[alignment];
  std::size_t row = static_cast<std::size_t>(rows.current);
  if (list.size() < row) list.resize(row);
  std::u16string value = encodeLineValue(fontUnit, effect, format);
  // A second text of one alignment in the same row replaces the first;
  // appending it would shift it into the next row's place.
  if (list.size() > row) {
    list[row] = std::move(value);
  } else {
    list.push_back(std::move(value));
  }
  rows.hasText = true;
}

void endRow(ClockRows& rows, int space) {
  if (space != 0) {
    std::size_t row = static_cast<std::size_t>(rows.current);
    if (rows.spacing.size() < row) rows.spacing.resize(row, 0);
    rows.spacing.push_back(space);
  }
  if (rows.current < INT_MAX) ++rows.current;
  rows.hasText = false;
}

void writeRowText(HKEY key, char16_t letter, int row, const std::vector<std::u16string>& list) {
  std::u16string name = rowValueName(letter, row);
  std::size_t k = static_cast<std::size_t>(row);
  if (k < list.size() && !list[k].empty()) {
    writeString(key, name.c_str(), list[k].c_str(), list[k].size());
  } else {
    deleteValue(key, name.c_str());
  }
}

void deleteRow(HKEY key, int row) {
  for (char16_t letter : {u'l', u'r', u'c', u'v'}) deleteValue(key, rowValueName(letter, row).c_str());
}

void writeRows(HKEY key, const ClockRows& rows, int count) {
  // Rows the last import wrote beyond the new count. The clock never reads
  // more than MAX_CLOCK_ROWS rows and no import writes what it cannot show,
  // so an absurd stored count must not keep us deleting for minutes.
  int oldCount = 0;
  if (readDword(key, VALUE_CLOCK_LINES, oldCount)) {
    if (oldCount > MAX_CLOCK_ROWS) oldCount = MAX_CLOCK_ROWS;
    for (int k = oldCount - 1; k >= count; --k) deleteRow(key, k);
  }
  for (int k = count - 1; k >= 0; --k) {
    writeRowText(key, u'l', k, rows.texts[ALIGN_LEFT]);
    writeRowText(key, u'r', k, rows.texts[ALIGN_RIGHT]);
    writeRowText(key, u'c', k, rows.texts[ALIGN_CENTRE]);
    std::u16string name = rowValueName(u'v', k);
    std::size_t row = static_cast<std::size_t>(k);
    if (row < rows.spacing.size() && rows.spacing[row] != 0) {
      writeDword(key, name.c_str(), rows.spacing[row]);
    } else {
      deleteValue(key, name.c_str());
    }
  }
  writeDword(key, VALUE_CLOCK_LINES, count);
}

// Everything one import carries from line to line.
struct ImportState {
  HKEY key = nullptr;
  ControllerOptions* options = nullptr;
  std::u16string* weekDayText = nullptr;
  std::u16string* monthText = nullptr;
  FontTable fonts;
  char16_t fontUnit = FONT_UNIT_NONE;
  int effect = 0;
  ClockRows rows;
  bool marginGiven[4] = {false, false, false, false};
};

const char16_t* const MARGIN_NAMES[4] = {VALUE_ABOVE, VALUE_BELOW, VALUE_LEFT, VALUE_RIGHT};

void applyFont(ImportState& state, const std::u16string& fontText) {
  std::size_t before = state.fonts.size();
  std::size_t index = state.fonts.findOrAdd(fontText);
  if (index == before) {
    std::u16string value = fontValue(state.fonts[index]);
    writeString(state.key, fontValueName(static_cast<int>(index)).c_str(), value.c_str(),
                value.size());
  }
  // The unit is index + 1 in 16 bits; past that every text simply has no
  // font entry of its own (the clock uses only the first hundred anyway).
  state.fontUnit = index + 1 < FONT_UNIT_NONE ? static_cast<char16_t>(index + 1) : FONT_UNIT_NONE;
}

void applyMargin(ImportState& state, int margin, int number) {
  writeDword(state.key, MARGIN_NAMES[margin], number);
  state.marginGiven[margin] = true;
}

void writeList(ImportState& state, const char16_t* name, const std::u16string& joined) {
  writeString(state.key, name, joined.c_str(), joined.size());
}

// False for a rejected line.
bool applyLine(ImportState& state, const ClassifiedLine& line) {
  ControllerOptions& options = *state.options;
  switch (line.kind) {
    case LineKind::Blank:
      return true;
    case LineKind::Invalid:
      return false;
    case LineKind::Font:
      applyFont(state, line.value);
      return true;
    case LineKind::LeftText:
      addText(state.rows, ALIGN_LEFT, state.fontUnit, state.effect, line.value);
      return true;
    case LineKind::CentreText:
      addText(state.rows, ALIGN_CENTRE, state.fontUnit, state.effect, line.value);
      return true;
    case LineKind::RightText:
      addText(state.rows, ALIGN_RIGHT, state.fontUnit, state.effect, line.value);
      return true;
    case LineKind::EndLineSpaced:
      endRow(state.rows, line.number);
      return true;
    case LineKind::EndLine:
      endRow(state.rows, 0);
      return true;
    case LineKind::Above:
      applyMargin(state, 0, line.number);
      return true;
    case LineKind::Below:
      applyMargin(state, 1, line.number);
      return true;
    case LineKind::Left:
      applyMargin(state, 2, line.number);
      return true;
    case LineKind::Right:
      applyMargin(state, 3, line.number);
      return true;
    case LineKind::WeekDays:
      writeList(state, VALUE_WEEK_DAYS, line.value);
      return true;
    case LineKind::WeekDaysAbbr:
      if (state.weekDayText->empty()) *state.weekDayText = line.value;
      writeList(state, VALUE_WEEK_DAYS_ABBR, line.value);
      return true;
    case LineKind::Months:
      *state.monthText = line.value;
      writeList(state, VALUE_MONTHS, line.value);
      return true;
    case LineKind::MonthsAbbr:
      writeList(state, VALUE_MONTHS_ABBR, line.value);
      return true;
    case LineKind::CalendarWeekDays:
      *state.weekDayText = line.value;
      return true;
    case LineKind::Effect:
      // An unknown effect word leaves the effect as it was, so a misspelt
      // word neither stops the program nor borrows a stale number.
      if (line.hasNumber) state.effect = line.number;
      return true;
    case LineKind::Restart:
      options.restart = line.number != 0;
      return true;
    case LineKind::WeekStart:
      options.weekStart = line.number;
      return true;
    case LineKind::CalendarOnTop:
      options.topCalendar = true;
      return true;
    case LineKind::CalendarTransparency:
      if (line.number >= 1 && line.number <= 99) {
        options.calendarTransparency = static_cast<std::uint8_t>(line.number * 255 / 100);
      }
      return true;
  }
  return true;
}

}  // namespace

bool importSettingsFile(ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText) {
  UniqueFile file(std::fopen(SETTINGS_FILE_NAME, "rt"));
  if (!file) return true;  // no settings file: the key keeps the last import

  UniqueKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    file.reset();
    std::string text = std::string("Error can't open registry: ") + SETTINGS_KEY_PATH;
    showWarning(text.c_str());
    return false;
  }

  ImportState state;
  state.key = key.get();
  state.options = &options;
  state.weekDayText = &weekDayText;
  state.monthText = &monthText;

  std::vector<char> buffer(LINE_BUFFER_BYTES);
  int lineNumber = 0;
  bool failed = false;
  for (;;) {
    std::size_t length = 0;
    ReadResult read = readLine(file.get(), buffer.data(), buffer.size(), length);
    if (read == ReadResult::End) break;
    if (read == ReadResult::Failed) {
      failed = true;
      break;
    }
    if (lineNumber < INT_MAX) ++lineNumber;
    const char* bytes = buffer.data();
    if (lineNumber == 1 && length >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
      bytes += 3;
      length -= 3;
    }
    std::u16string text = decodeUtf8Line(bytes, length);
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    if (!applyLine(state, classifyLine(text))) {
      failed = true;
      break;
    }
  }

  if (failed) {
    key.reset();
    char text[64];
    std::snprintf(text, sizeof(text), "Error reading ini file at line %d", lineNumber);
    showWarning(text);
    return false;
  }

  if (state.rows.hasText && state.rows.current < INT_MAX) ++state.rows.current;
  writeRows(key.get(), state.rows, state.rows.current);
  for (int margin = 0; margin < 4; ++margin) {
    if (!state.marginGiven[margin]) deleteValue(key.get(), MARGIN_NAMES[margin]);
  }
  return true;
}

}  // namespace kvarnel
