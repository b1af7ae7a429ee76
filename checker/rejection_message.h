// What is wrong with a line the import rejects, in the settings checker's
// words: the checker prints it, and Kvarnel's rejection box quotes its
// one-line form, so that both say the same. The program links this and the
// table of messages only, not the rest of the checker. Portable.
#pragma once

#include <string>

#include "checker/check_messages.h"
#include "settings_import/import_plan.h"
#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

// `line` and `state` as applyLine left them for the rejected line.
Diagnostic describeRejection(const SettingsLine& read, const ClassifiedLine& line, const ImportState& state);

// "FILE:LINE:COLUMN: error: ..." for the rejected line, and a line of the
// same form for each of its notes, joined by "\n" (no line end at the end).
std::string rejectionLine(const std::string& fileName, const SettingsLine& read, const ClassifiedLine& line,
                          const ImportState& state);
// The one-line message for a file that cannot be read at `lineNumber`.
std::string unreadableLine(const std::string& fileName, int lineNumber);

// The rejection box's words for a plan the import rejected: one of the two
// above, for what `plan` holds.
std::string planRejectionLine(const std::string& fileName, const ImportPlan& plan);

}  // namespace kvarnel
