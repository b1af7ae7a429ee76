// The settings checker: reads a settings file with the import's own reader,
// parser and rules, writes nothing, and says in plain words what each line
// that the import would reject, or that probably does not mean what it says,
// is about. Portable.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

#include "settings_import/check_messages.h"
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

// Messages shown before the rest are only counted.
constexpr std::size_t CHECK_MESSAGE_LIMIT = 100;

struct CheckOptions {
  std::tm now{};       // the moment the row preview shows
  bool brief = false;  // one line per message, without source and caret lines
  std::size_t messageLimit = CHECK_MESSAGE_LIMIT;
  // Checks of the whole file that need the platform (the clock measured
  // with Windows' own fonts, say): called once the file has been read
  // without errors, with what the import would store and its row count.
  // Each diagnostic given to `say` is reported as the checker's own are
  // (about the file as a whole: "FILE: warning: ..."), before the summary.
  std::function<void(const ImportState& state, int rows, const std::function<void(const Diagnostic&)>& say)>
      wholeFileChecks;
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

// The text as the clock draws it: "&&" shows "&", a single "&" is not shown
// (it underlines the character after it).
std::u16string withoutPrefixes(const std::u16string& text);

// "2026-09-30T23:59:59" as a broken-down time with its week day and day of
// the year; false for anything else or a date that does not exist.
bool parseMoment(const std::string& text, std::tm& moment);

}  // namespace kvarnel
