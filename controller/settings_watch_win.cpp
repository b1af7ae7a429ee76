#include "controller/settings_watch_win.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "controller/settings_watch.h"
#include "settings_import/file_text.h"
#include "settings_import/settings_import_win.h"
#include "shared/box_texts.h"
#include "shared/message_box_win.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr DWORD FOLDER_CHANGES =
    FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

std::uint32_t now() { return GetTickCount(); }

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::string utf8(const std::u16string& text) {
  const int units = static_cast<int>(text.size());
  const int bytes = units == 0 ? 0 : WideCharToMultiByte(CP_UTF8, 0, wide(text), units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide(text), units, out.data(), bytes, nullptr, nullptr);
  return out;
}

// The stamp without opening the file, for the poll.
FileStamp stampByName(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileStamp stamp;
  if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.size = joinedHalves(data.nFileSizeHigh, data.nFileSizeLow);
  stamp.lastWrite = joinedHalves(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

// Which folder is behind the path now: opened without any access to its
// contents, sharing everything (so that nobody's rename or delete fails
// because of us), and closed at once.
bool folderIdentity(const std::u16string& folder, FolderIdentity& identity) {
  UniqueKernelHandle handle(CreateFileW(wide(folder), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    handle.release();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = joinedHalves(info.nFileIndexHigh, info.nFileIndexLow);
  return true;
}

void armFolderWatch(SettingsWatchRuntime& w) {
  HANDLE change = FindFirstChangeNotificationW(wide(w.folder), FALSE, FOLDER_CHANGES);
  w.change.reset(change == INVALID_HANDLE_VALUE ? nullptr : change);
  if (w.change && !folderIdentity(w.folder, w.watchedFolder)) w.watchedFolder = FolderIdentity{};
}

// A watch that cannot be re-armed (its folder was removed, a network folder
// went away) gives way to the poll.
void onFolderChanged(SettingsWatchRuntime& w) {
  noteFolderChange(w.watch, now());
  if (!FindNextChangeNotification(w.change.get())) w.change.reset();
}

// The watch follows the folder behind the path: a folder deleted and made
// again, or renamed and replaced, is another folder, and the old watch
// would never speak of it. Gone: the poll alone, until one is there again.
void followFolder(SettingsWatchRuntime& w) {
  FolderIdentity identity;
  if (!folderIdentity(w.folder, identity)) {
    w.change.reset();
    return;
  }
  if (w.change && identity == w.watchedFolder) return;
  armFolderWatch(w);
  // The new folder may hold a file saved before its watch.
  if (w.change) noteFolderChange(w.watch, now());
}

// Once a second: the file's stamp by name, and the folder behind the path.
void pollIfDue(SettingsWatchRuntime& w) {
  const std::uint32_t t = now();
  if (t - w.lastPoll < SETTINGS_POLL_MS) return;
  w.lastPoll = t;
  notePolledStamp(w.watch, stampByName(w.path), t);
  followFolder(w);
}

std::uint32_t waitMs(const SettingsWatchRuntime& w) {
  const std::uint32_t sincePoll = now() - w.lastPoll;
  const std::uint32_t untilPoll = sincePoll >= SETTINGS_POLL_MS ? 0 : SETTINGS_POLL_MS - sincePoll;
  return waitBeforeNextLook(w.watch, now(), untilPoll);
}

// The user is in the editor that saved the file: the box comes forward.
void tell(const std::string& text, const char* caption) {
  showBox(text.c_str(), caption, MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
}

void lookAtFile(SettingsWatchRuntime& w, SettingsReload reload) {
  FileStamp stamp;
  std::string bytes;
  const FileRead read = readSettingsFile(w.path, stamp, bytes);
  bool boxShown = false;
  switch (takeRead(w.watch, now(), read, stamp, bytes)) {
    case WatchAction::Nothing:
      return;
    case WatchAction::Import:
      boxShown = reload(bytes, w.path);
      break;
    case WatchAction::TellHeld:
      // The next try is due already; the box holds the loop until it is
      // closed, as every box of ours does.
      tell(heldFileText(utf8(w.path)), KVARNEL_CAPTION);
      return;
    case WatchAction::TellTooBig:
      tell(bigFileText(utf8(w.path), stamp.size, MAX_SETTINGS_FILE_BYTES), ERROR_CAPTION);
      boxShown = true;
      break;
  }
  // A box was up: what was saved meanwhile is looked at after the quiet time.
  if (boxShown) noteFolderChange(w.watch, now());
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
