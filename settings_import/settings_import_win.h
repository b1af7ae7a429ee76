// Imports the settings file the start chose into the settings key: the
// whole file is read and checked first, and only a clean file is stored.
#pragma once

#include <string>

#include "settings_import/import_plan.h"
#include "shared/controller_options.h"

namespace kvarnel {

enum class SettingsFileState {
  Clean,            // read and checked: `plan` is ready to store
  NothingToImport,  // no statement in it: the key keeps the last import
  Rejected,         // `plan` names the line and the checker's message
  Locked,           // a writer held it for the whole retry
  NoFile,           // absent, or not ours to read
};

struct SettingsFileRead {
  SettingsFileState state = SettingsFileState::NoFile;
  ImportPlan plan;
  std::string fullPath;  // UTF-8
};

// How long a start waits for a writer to let go of the file.
constexpr unsigned START_LOCK_RETRY_MS = 2000;

// Reads the settings file at `path` whole, with writers shut out, and checks
// every line; stores nothing. A file a writer holds is tried again for
// `lockedRetryMs`. Callable any number of times.
SettingsFileRead readSettingsFile(const std::u16string& path, unsigned lockedRetryMs);

// Stores a Clean read in the settings key: all its values, and the
// deletion of every value of earlier imports that it does not give. False
// when the key cannot be created or opened (then nothing is stored).
// `calendarWeekDays` gets the calendar's headings as stored: the file's, or
// for a file that gives none, the kept weekDaysAbbr (empty for none).
bool storeSettings(const ImportPlan& plan, std::u16string& calendarWeekDays);

// The options and the calendar's names that the last import stored; what
// the key does not hold stays as it is.
void loadStoredOptions(ControllerOptions& options, std::u16string& weekDayText, std::u16string& monthText);

// The import at start: true when the start goes on (imported, or the key
// keeps the last import: no file, nothing to import, a locked file after a
// box that says so); false after a box has told the user why (a rejected
// file, a key that cannot be opened), and the program then ends with exit
// code 1. Fills the options and hands over the calendar's week-day and month
// names as joined lists, from the file or from the key.
bool importSettingsFile(const std::u16string& path, ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText);

enum class SettingsReimport {
  Imported,   // stored whole; the outputs are filled from the file
  Unchanged,  // nothing to import: nothing stored, nothing said
  Told,       // rejected (or the key cannot be opened): nothing stored, a box said why
};

// The settings file saved while the program runs, `bytes` as read whole from
// `fullPath`: checked as the start checks it and stored all or nothing. The
// outputs change only when it is Imported.
SettingsReimport reimportSettingsFile(const std::string& bytes, const std::u16string& fullPath,
                                      ControllerOptions& options, std::u16string& weekDayText,
                                      std::u16string& monthText);

}  // namespace kvarnel
