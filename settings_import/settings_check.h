// The settings checker: reads a settings file with the import's own reader,
// parser and rules, writes nothing, and says in plain words what each line
// that the import would reject, or that probably does not mean what it says,
// is about. Portable.
#pragma once

#include <ctime>
#include <string>

#include "settings_import/import_rules.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

enum CheckResult { CHECK_CLEAN = 0, CHECK_WARNINGS = 1, CHECK_ERRORS = 2, CHECK_NO_FILE = 3 };

// Appends "FILE:LINE:COLUMN: error: ..." and "...: warning: ..." lines to
// `report` (UTF-8), and without errors a summary of the rows as they show at
// `now`. COLUMN counts characters of the decoded line from 1.
// The checker's one-line message for a line the import rejects,
// "FILE:LINE:COLUMN: error: reason", without a line end. The import's box
// quotes it, so both say the same.
std::string rejectionLine(const std::string& fileName, const SettingsLine& read, const ClassifiedLine& line,
                          const ImportState& state);
// The one-line message for a file that cannot be read at `lineNumber`.
std::string unreadableLine(const std::string& fileName, int lineNumber);

CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now,
                          std::string& report);

}  // namespace kvarnel
