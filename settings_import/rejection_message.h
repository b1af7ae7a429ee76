// The checker's one-line message for a line the import rejects, in one
// place: KvarnelCheck.exe prints it, and the import's box quotes it, so both
// say the same. Portable.
#pragma once

#include <string>

#include "settings_import/import_rules.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

// "FILE:LINE:COLUMN: error: reason", without a line end.
std::string rejectionLine(const std::string& fileName, const SettingsLine& read, const ClassifiedLine& line,
                          const ImportState& state);
// The one-line message for a file that cannot be read at `lineNumber`.
std::string unreadableLine(const std::string& fileName, int lineNumber);

}  // namespace kvarnel
