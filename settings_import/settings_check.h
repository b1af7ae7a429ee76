// The settings checker: reads a settings file with the import's own reader,
// parser and rules, writes nothing, and says in plain words what each line
// that the import would reject, or that probably does not mean what it says,
// is about. Portable.
#pragma once

#include <ctime>
#include <string>

#include "settings_import/line_reader.h"

namespace kvarnel {

enum CheckResult { CHECK_CLEAN = 0, CHECK_WARNINGS = 1, CHECK_ERRORS = 2, CHECK_NO_FILE = 3 };

// Appends "FILE:LINE:COLUMN: error: ..." and "...: warning: ..." lines to
// `report` (UTF-8), and without errors a summary of the rows as they show at
// `now`. COLUMN counts characters of the decoded line from 1.
CheckResult checkSettings(ByteSource source, const std::string& fileName, const std::tm& now,
                          std::string& report);

}  // namespace kvarnel
