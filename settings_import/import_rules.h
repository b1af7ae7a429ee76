// What each settings line does to the import, without the registry: the
// state that spans lines, the value a line writes at once, the clock rows
// written at the end, and which stored values an import leaves behind.
// Portable; the import, the settings checker and the fuzzer share it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "shared/controller_options.h"

namespace kvarnel {

enum Alignment { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

// What the lines collect for the clock rows; written once the whole file has
// been read, so a rejected line leaves the rows of the last good import.
struct ClockRows {
  int current = 0;
  bool hasText = false;
  std::vector<std::u16string> texts[3];  // by Alignment
  std::vector<char16_t> zones[3];        // each text's zone unit, by Alignment
  std::vector<int> spacing;
};

// A value a line gives, stored once the whole file has been read clean; or
// a value the import deletes.
struct ImmediateWrite {
  enum class Type { None, Dword, String, Delete } type = Type::None;
  std::u16string name;
  int number = 0;
  std::u16string text;
};

struct ImportState {
  ControllerOptions options;  // the import sets restart, weekStart, topCalendar, calendarTransparency
  std::u16string weekDayText;  // the calendar's names as joined lists
  std::u16string monthText;
  FontTable fonts;
  char16_t fontUnit = FONT_UNIT_NONE;
  int effect = 0;
  // The distinct zone names in the order the file gives them first (zone_N
  // is entry N), and the zone of the texts that follow.
  std::vector<std::u16string> zones;
  char16_t zoneUnit = ZONE_UNIT_LOCAL;
  ClockRows rows;
  bool marginGiven[4] = {false, false, false, false};  // above, below, left, right
  bool restartGiven = false;
  bool weekStartGiven = false;
};

extern const char16_t* const MARGIN_NAMES[4];

// The parser's verdict on a line as read; a line too long for the buffer is
// a comment skipped whole when it starts as one, and rejected otherwise.
ClassifiedLine classifySettingsLine(const SettingsLine& line);
// The same into a line the caller reuses from line to line.
void classifySettingsLine(const SettingsLine& read, ClassifiedLine& line);

// Applies one classified line. False for a rejected line: the parser's
// Invalid, a row past MAX_CLOCK_ROWS or a font past MAX_FONT_ENTRIES (whose
// reason is then set in `line`). `write` receives the value to store now.
bool applyLine(ImportState& state, ClassifiedLine& line, ImmediateWrite& write);

// At the end of the file: the number of clock rows.
int finishRows(ImportState& state);

// Values that stay in the key when an import does not write them: the name
// lists of earlier imports and the calendar's position.
extern const char16_t* const KEPT_VALUE_NAMES[6];

// At the end of a clean file: the stored options and margins, each written
// when the file gave it and deleted when it did not, as `writes`.
void appendOptionWrites(const ImportState& state, std::vector<ImmediateWrite>& writes);

// A row's zone units as stored (zline_N), or empty when all its texts show
// the computer's own time and the row stores none.
std::u16string rowZones(const ClockRows& rows, int row);

// A row, font or zone value of an earlier import that this one, with
// `rowCount` rows, `fontCount` fonts and `zoneCount` zones, does not write
// again; zline_N of a row this import writes is written or deleted with it.
bool isLeftoverValue(const std::u16string& name, int rowCount, std::size_t fontCount, std::size_t zoneCount);

}  // namespace kvarnel
