// The settings checker: reads a settings file with the import's own reader,
// parser and rules, writes nothing, and says in plain words what each line
// that the import would reject, or that probably does not mean what it says,
// is about. Portable.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "settings_import/import_rules.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

enum CheckResult { CHECK_CLEAN = 0, CHECK_WARNINGS = 1, CHECK_ERRORS = 2, CHECK_NO_FILE = 3 };

// The clock that a clean file gives, as the import would store it: what a
// measurer of its height needs.
struct ClockPlan {
  const ClockRows& rows;
  int rowCount;
  const FontTable& fonts;
  int margins[4];  // above, below, left, right; 4 when the file gives none
};

// What a measurer found: the clock's height, the taskbar's clock area and
// the DPI it measured at, and each row's bottom edge (-1 for a row without
// text).
struct ClockHeight {
  enum class Outcome { NotMeasuredHere, Failed, Measured } outcome = Outcome::NotMeasuredHere;
  int height = 0;
  int areaHeight = 0;  // 0: no limit (a vertical taskbar gives the clock the height it asks for)
  bool taskbarFound = false;
  int dpi = 0;
  std::vector<long long> rowBottoms;
};

// Measures the clock's height where the real fonts are: KvarnelCheck.exe on
// Windows does; elsewhere it says that it cannot.
using ClockMeasurer = ClockHeight (*)(const ClockPlan& plan);
ClockMeasurer platformClockMeasurer();

// Appends "FILE:LINE:COLUMN: error: ..." and "...: warning: ..." lines to
// `report` (UTF-8), and without errors a summary of the rows as they show at
// `now`. COLUMN counts characters of the decoded line from 1. With a
// measurer, a clean file's clock is also measured against the taskbar.
CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now,
                          std::string& report, ClockMeasurer measurer = nullptr);

}  // namespace kvarnel
