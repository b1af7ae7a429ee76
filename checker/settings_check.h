// The settings checker: reads a settings file with the import's own reader,
// parser and rules, writes nothing, and says in plain words what each line
// that the import would reject, or that probably does not mean what it says,
// is about. Portable.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "checker/check_messages.h"
#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

enum CheckResult {
  CHECK_CLEAN = 0,
  CHECK_WARNINGS = 1,
  CHECK_ERRORS = 2,
  CHECK_NO_FILE = 3,
  CHECK_INTERNAL_FAILURE = 4,
};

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

// What the checker knows of time zones where it runs: the zones' names
// (KvarnelCheck.exe asks Windows; kvarnel-check knows those of a list kept
// with the sources), a zone's wall clock at a moment (null where it cannot
// be computed), and the computer's own wall clock as the clock reads it.
struct ZoneSource {
  std::vector<std::u16string> (*names)() = nullptr;
  bool (*wallClock)(const std::u16string& name, long long utcSeconds, std::tm& local, int& offset) = nullptr;
  bool (*localClock)(long long utcSeconds, std::tm& local) = nullptr;
};
ZoneSource platformZones();

// Which face Windows draws for a font of the file: KvarnelCheck.exe makes
// the font as the clock does and asks; elsewhere it cannot be known.
struct FaceAnswer {
  enum class Outcome { NotKnownHere, Failed, Same, Other } outcome = Outcome::NotKnownHere;
  std::string face;  // UTF-8: the face Windows uses, for Other
};
using FaceLookup = FaceAnswer (*)(const FontEntry& font);
FaceLookup platformFaceLookup();

// Messages shown before the rest are only counted.
constexpr std::size_t CHECK_MESSAGE_LIMIT = 100;

struct CheckOptions {
  std::tm now{};       // the moment the row preview shows, local
  long long utcNow = 0;  // the same moment in seconds since 1970-01-01 UTC
  ZoneSource zones;
  bool brief = false;  // the message and note lines only: no source, caret, summary or rows
  std::size_t messageLimit = CHECK_MESSAGE_LIMIT;
  // With a measurer, a clean file's clock is also measured against the
  // taskbar, after the summary.
  ClockMeasurer measurer = nullptr;
  // With a lookup, each font's face is compared with the one Windows draws.
  FaceLookup faceLookup = nullptr;
};

// Receives the report a piece at a time (UTF-8, "\n" line ends), as it is
// made: nothing of it is kept.
using ReportWriter = std::function<void(const std::string& text)>;

// Writes "FILE:LINE:COLUMN: error: ..." and "...: warning: ..." messages,
// each (unless brief) followed by its source line, a caret line and its
// notes, and without errors a summary of the rows as they show at
// options.now. COLUMN counts characters of the decoded line from 1.
CheckResult checkSettings(ByteSource source, const std::string& fileName, const CheckOptions& options,
                          const ReportWriter& write);

// The same in full, appended to `report`: for tests.
CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now,
                          std::string& report, ClockMeasurer measurer = nullptr);
CheckResult checkSettings(ByteSource source, const std::string& fileName, const CheckOptions& options,
                          std::string& report);

// The text as the clock draws it: "&&" shows "&", a single "&" is not shown
// (it underlines the character after it).
std::u16string withoutPrefixes(const std::u16string& text);

// "2026-09-30T23:59:59" as a broken-down time with its week day and day of
// the year; false for anything else or a date that does not exist.
bool parseMoment(const std::string& text, std::tm& moment);

}  // namespace kvarnel
