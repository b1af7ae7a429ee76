#include "controller/settings_watch_win.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "controller/settings_watch.h"
#include "settings_import/file_text.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr DWORD FOLDER_CHANGES =
    FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

std::uint32_t now() { return GetTickCount(); }

std::uint64_t joined(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  stamp.lastWrite = joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

// The stamp without opening the file, for the poll.
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

FileStamp stampByName(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileStamp stamp;
  if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.size = joined(data.nFileSizeHigh, data.nFileSizeLow);
  stamp.lastWrite = joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

bool isMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The whole file, or why not. It is opened sharing everything, so that an
// editor saving at this moment never fails because of us; a save that lands
// during the read shows as a changed stamp afterwards.
FileRead readSettingsFile(const std::u16string& path, FileStamp& stamp, std::string& bytes) {
  bytes.clear();
  UniqueKernelHandle file(CreateFileW(wide(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    // Anything else (sharing or lock violations, the access denied of a file
    // being replaced) passes once the writer is done.
    return isMissing(GetLastError()) ? FileRead::Missing : FileRead::Locked;
  }
  BY_HANDLE_FILE_INFORMATION before{};
  if (!GetFileInformationByHandle(file.get(), &before)) return FileRead::Unsettled;
  stamp = stampOf(before);
  // A larger file than the import takes is not read at all, so that a wrong
  // file in its place cannot take the program's memory.
  if (stamp.size > MAX_SETTINGS_FILE_BYTES) return FileRead::Unsettled;
  bytes.resize(static_cast<std::size_t>(stamp.size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file.get(), &bytes[done], want, &got, nullptr)) {
      return GetLastError() == ERROR_LOCK_VIOLATION ? FileRead::Locked : FileRead::Unsettled;
    }
    if (got == 0) break;
    done += got;
  }
  BY_HANDLE_FILE_INFORMATION after{};
  if (done != bytes.size() || !GetFileInformationByHandle(file.get(), &after) || stampOf(after) != stamp) {
    return FileRead::Unsettled;
  }
  return FileRead::Read;
}

void armFolderWatch(SettingsWatchRuntime& w) {
  HANDLE change = FindFirstChangeNotificationW(wide(w.folder), FALSE, FOLDER_CHANGES);
  w.change.reset(change == INVALID_HANDLE_VALUE ? nullptr : change);
}

// A watch that cannot be re-armed (its folder was removed, a network folder
// went away) gives way to the poll.
void onFolderChanged(SettingsWatchRuntime& w) {
  noteFolderChange(w.watch, now());
  if (!FindNextChangeNotification(w.change.get())) w.change.reset();
}

// Without a folder watch: once a second, the file's stamp, and another try
// to watch the folder (it may be back).
void pollIfDue(SettingsWatchRuntime& w) {
  if (w.change) return;
  const std::uint32_t t = now();
  if (t - w.lastPoll < SETTINGS_POLL_MS) return;
  w.lastPoll = t;
  notePolledStamp(w.watch, stampByName(w.path), t);
  armFolderWatch(w);
}

std::uint32_t waitMs(const SettingsWatchRuntime& w) {
  if (w.change) return waitBeforeNextLook(w.watch, now(), WAIT_FOREVER);
  const std::uint32_t sincePoll = now() - w.lastPoll;
  const std::uint32_t untilPoll = sincePoll >= SETTINGS_POLL_MS ? 0 : SETTINGS_POLL_MS - sincePoll;
  return waitBeforeNextLook(w.watch, now(), untilPoll);
}

void lookAtFile(SettingsWatchRuntime& w, SettingsReload reload) {
  FileStamp stamp;
  std::string bytes;
  const FileRead read = readSettingsFile(w.path, stamp, bytes);
  if (takeRead(w.watch, now(), read, stamp, bytes) != WatchAction::Import) return;
  // A box was up: what was saved meanwhile is looked at after the quiet time.
  if (reload(bytes, w.path)) noteFolderChange(w.watch, now());
}

}  // namespace

void startSettingsWatch(SettingsWatchRuntime& w, const wchar_t* fileName) {
  // Room for long paths too; a longer one is not watched, the start goes on.
  wchar_t full[MAX_PATH * 4] = {};
  wchar_t* namePart = nullptr;
  const DWORD room = static_cast<DWORD>(sizeof(full) / sizeof(full[0]));
  const DWORD length = GetFullPathNameW(fileName, room, full, &namePart);
  if (length == 0 || length >= room) return;
  const auto* units = reinterpret_cast<const char16_t*>(full);
  w.path.assign(units, length);
  w.folder.assign(units, namePart ? static_cast<std::size_t>(namePart - full) : length);
  armFolderWatch(w);
  w.lastPoll = now();
  FileStamp stamp;
  std::string bytes;
  const FileRead read = readSettingsFile(w.path, stamp, bytes);
  primeSettingsWatch(w.watch, read, stamp, bytes);
}

void lookAtFileIfDue(SettingsWatchRuntime& w, SettingsReload reload) {
  if (w.path.empty()) return;
  pollIfDue(w);
  if (readIsDue(w.watch, now())) lookAtFile(w, reload);
}

DWORD settingsWaitMs(const SettingsWatchRuntime& w) { return w.path.empty() ? INFINITE : waitMs(w); }

HANDLE settingsChangeHandle(const SettingsWatchRuntime& w) { return w.change.get(); }

void takeFolderChange(SettingsWatchRuntime& w) { onFolderChanged(w); }

void dropFolderWatch(SettingsWatchRuntime& w) { w.change.reset(); }

}  // namespace kvarnel
