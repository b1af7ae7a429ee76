// When the running program looks at Kvarnel.ini again: the quiet time after
// a change, the retries of a file that is being written, and whether what was
// read is new. Portable: the folder watch and the file reads are the caller's.
#pragma once

#include <cstdint>
#include <string>

namespace kvarnel {

// How long the folder must stay quiet before the file is read: editors that
// save in steps (a temporary file, then a rename) are read once, at the end.
constexpr std::uint32_t SETTINGS_QUIET_MS = 250;
// A file still locked or being written is read again this much later, at
// most SETTINGS_RETRIES times after its change.
constexpr std::uint32_t SETTINGS_RETRY_MS = 1000;
constexpr int SETTINGS_RETRIES = 5;
// Without a folder watch (a network folder, a removed folder) the file is
// looked at this often.
constexpr std::uint32_t SETTINGS_POLL_MS = 1000;
// No look at the file is due: wait for messages or the folder only.
constexpr std::uint32_t WAIT_FOREVER = 0xFFFFFFFFu;

// What a look at the file found, besides its bytes.
struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;  // the file system's time, only compared
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && size == other.size && lastWrite == other.lastWrite;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

enum class FileRead {
  Missing,   // no file (deleted, or not made yet)
  Locked,    // another program holds it and lets nobody read
  Unsettled, // it changed while it was read, or not all of it could be read
  Read,      // `bytes` hold the whole file as `stamp` describes it
};

enum class WatchAction {
  Nothing,  // nothing new: the clock stays as it is
  Import,   // new bytes: import them (all or nothing)
};

// Times are milliseconds of a tick count that wraps at 2^32; only their
// differences count.
struct SettingsWatch {
  bool checkDue = false;
  std::uint32_t dueAt = 0;
  int retriesLeft = SETTINGS_RETRIES;
  // What was read last, imported or rejected: what the next read is held to.
  FileStamp lastStamp;
  std::string lastBytes;
  // What the folder's poll saw last, when there is no folder watch.
  FileStamp polledStamp;
};

// The file as it was when the program imported it at start.
void primeSettingsWatch(SettingsWatch& watch, FileRead read, const FileStamp& stamp,
                        const std::string& bytes);

// The folder changed, a poll saw the file's stamp change, or a message box
// about the file was dismissed: the file is read once the folder has been
// quiet for SETTINGS_QUIET_MS.
void noteFolderChange(SettingsWatch& watch, std::uint32_t now);

// A poll without a folder watch: a change of the stamp counts as a change of
// the folder.
void notePolledStamp(SettingsWatch& watch, const FileStamp& stamp, std::uint32_t now);

bool readIsDue(const SettingsWatch& watch, std::uint32_t now);

// How long the loop may wait before the next look is due; at most
// `pollMs` (WAIT_FOREVER with a folder watch).
std::uint32_t waitBeforeNextLook(const SettingsWatch& watch, std::uint32_t now, std::uint32_t pollMs);

// Takes the result of a read that was due. Import means: the caller imports
// `bytes`; they are remembered as read, whether the import takes them or
// rejects them, so that a rejected file is reported once, not on every
// change in its folder.
WatchAction takeRead(SettingsWatch& watch, std::uint32_t now, FileRead read, const FileStamp& stamp,
                     const std::string& bytes);

}  // namespace kvarnel
