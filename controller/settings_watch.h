// When the running program looks at Kvarnel.ini again: the quiet time after
// a change, the retries of a file that is still being written, when the user
// is told, and whether what was read is new. Portable: the folder watch and
// the file reads are the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "settings_import/file_read.h"

namespace kvarnel {

// How long the folder must stay quiet before the file is read: editors that
// save in steps (a temporary file, then a rename) are read once, at the end.
constexpr std::uint32_t SETTINGS_QUIET_MS = 250;
// A file still held by its writer (or unreadable, or changed while it was
// read) is read again this much later...
constexpr std::uint32_t SETTINGS_RETRY_MS = 1000;
// ...and once it has been held this long the user is told, once; from then
// on it is tried this often, until it reads or it is saved anew.
constexpr std::uint32_t SETTINGS_HELD_TELL_MS = 5000;
constexpr std::uint32_t SETTINGS_HELD_RETRY_MS = 5000;
// The file's stamp is looked at by name this often, besides the folder
// watch: a folder deleted and made again, or renamed and replaced, leaves
// the watch on the old one, and some folders cannot be watched at all.
constexpr std::uint32_t SETTINGS_POLL_MS = 1000;
// No look at the file is due: wait for messages or the folder only.
constexpr std::uint32_t WAIT_FOREVER = 0xFFFFFFFFu;

enum class WatchAction {
  Nothing,     // nothing new: the clock stays as it is
  Import,      // new bytes: import them (all or nothing)
  TellHeld,    // the file has been held for SETTINGS_HELD_TELL_MS: say so, once
  TellTooBig,  // a file past the size limit: say so, once for this save
};

// A digest of a file's bytes: what the next read is compared with, so that
// no copy of a file (which may be tens of megabytes) is kept.
std::uint64_t contentDigest(const std::string& bytes);

// Times are milliseconds of a tick count that wraps at 2^32; only their
// differences count.
struct SettingsWatch {
  bool checkDue = false;
  std::uint32_t dueAt = 0;
  // The file has been held (or unreadable) since heldSince; heldTold: the
  // user knows.
  bool held = false;
  std::uint32_t heldSince = 0;
  bool heldTold = false;
  // What was read last, imported or rejected: what the next read is held to.
  FileStamp lastStamp;
  std::uint64_t lastDigest = 0;
  // What the poll saw last.
  FileStamp polledStamp;
  // The file past the size limit that the user was told of.
  FileStamp toldTooBig;
};

// The file as it was when the program imported it at start.
void primeSettingsWatch(SettingsWatch& watch, FileRead read, const FileStamp& stamp,
                        const std::string& bytes);

// The folder changed, a poll saw the file's stamp change, or a message box
// about the file was dismissed: the file is read once the folder has been
// quiet for SETTINGS_QUIET_MS.
void noteFolderChange(SettingsWatch& watch, std::uint32_t now);

// A poll: a change of the stamp counts as a change of the folder.
void notePolledStamp(SettingsWatch& watch, const FileStamp& stamp, std::uint32_t now);

bool readIsDue(const SettingsWatch& watch, std::uint32_t now);

// How long the loop may wait before the next look is due; at most `pollMs`.
std::uint32_t waitBeforeNextLook(const SettingsWatch& watch, std::uint32_t now, std::uint32_t pollMs);

// Takes the result of a read that was due. Import means: the caller imports
// `bytes`; they are remembered as read (by their digest), whether the import
// takes them or rejects them, so that a rejected file is reported once, not
// on every change in its folder. No save is dropped without a word: a file
// that stays held is tried again until it reads, and its user is told.
WatchAction takeRead(SettingsWatch& watch, std::uint32_t now, FileRead read, const FileStamp& stamp,
                     const std::string& bytes);

}  // namespace kvarnel
