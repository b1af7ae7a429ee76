// Imports the settings file the start chose into the settings key: the
// whole file is read and checked first, and only a clean file is stored.
#pragma once

#include <cstdint>
#include <string>

#include "settings_import/file_read.h"
#include "settings_import/import_plan.h"
#include "settings_import/staged_store_win.h"
#include "shared/controller_options.h"

namespace kvarnel {

enum class SettingsFileState {
  Clean,            // read and checked: `plan` is ready to store
  NothingToImport,  // no statement in it: the key keeps the last import
  Rejected,         // `plan` holds what was rejected
  Locked,           // a writer held it for the whole retry
  TooBig,           // past MAX_SETTINGS_FILE_BYTES: not read, `fileBytes` its size
  NoFile,           // absent, or not ours to read
};

struct SettingsFileRead {
  SettingsFileState state = SettingsFileState::NoFile;
  ImportPlan plan;
  std::string fullPath;  // UTF-8
  std::uint64_t fileBytes = 0;
};

// How long a start waits for a writer to let go of the file.
constexpr unsigned START_LOCK_RETRY_MS = 2000;

// The one read of the settings file, for the start and for the watch: the
// whole file at `path`, opened without write sharing (a writer that still
// holds it refuses us, and none can write while we read) but with delete
// sharing (an editor that saves by rename or ReplaceFile during our read
// never fails because of us), and held only for the read. A file past
// MAX_SETTINGS_FILE_BYTES is not read. `bytes` hold the file only on Read.
FileRead readSettingsFile(const std::u16string& path, FileStamp& stamp, std::string& bytes);

// The start's read of the settings file at `path`, checked line by line;
// stores nothing. A file a writer holds is tried again for `lockedRetryMs`.
// Callable any number of times.
SettingsFileRead checkSettingsFile(const std::u16string& path, unsigned lockedRetryMs);

// Stores a Clean read in the settings key, all or nothing also across a
// kill: all its values, and the deletion of every value of earlier imports
// that it does not give; a key that already holds it is not written at all.
// Not stored: an empty `valueName` when the key cannot be created or opened,
// else the value whose write was refused, and the key is as it was.
// `calendarWeekDays` gets the calendar's headings as stored: the file's, or
// for a file that gives none, the kept weekDaysAbbr (empty for none).
StoreResult storeSettings(const ImportPlan& plan, std::u16string& calendarWeekDays);

// An import that a kill cut short, made whole (applied when it was staged
// whole, dropped otherwise); call it before anything reads the key.
StoreResult finishInterruptedImport();

// The options and the calendar's names that the last import stored; what
// the key does not hold stays as it is.
void loadStoredOptions(ControllerOptions& options, std::u16string& weekDayText, std::u16string& monthText);

// The rejection box's line for a rejected `plan`, `fileName` first: the
// words are the checker's, so that the box and KvarnelCheck.exe say the
// same. The import shows the box; the program hands it the checker's words
// (checker/rejection_message.h), which the import cannot include: the
// checker is built on the import.
using RejectionWords = std::string (*)(const std::string& fileName, const ImportPlan& plan);

// The import at start: true when the start goes on (imported, or the key
// keeps the last import: no file, nothing to import, a locked file after a
// box that says so); false after a box has told the user why (a rejected
// file, a key that cannot be opened), and the program then ends with exit
// code 1. Fills the options and hands over the calendar's week-day and month
// names as joined lists, from the file or from the key.
bool importSettingsFile(const std::u16string& path, RejectionWords rejectionWords, ControllerOptions& options,
                        std::u16string& weekDayText, std::u16string& monthText);

enum class SettingsReimport {
  Imported,   // stored whole; the outputs are filled from the file
  Unchanged,  // nothing to import: nothing stored, nothing said
  Told,       // rejected (or the key cannot be opened): nothing stored, a box said why
};

// The settings file saved while the program runs, `bytes` as read whole from
// `fullPath`: checked as the start checks it and stored all or nothing. The
// outputs change only when it is Imported.
SettingsReimport reimportSettingsFile(const std::string& bytes, const std::u16string& fullPath,
                                      RejectionWords rejectionWords, ControllerOptions& options, std::u16string& weekDayText,
                                      std::u16string& monthText);

}  // namespace kvarnel
