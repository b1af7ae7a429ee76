// The watch on Kvarnel.ini's folder, which the controller's message loop
// waits on, so that a saved file reaches the running clock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controller/settings_watch.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

// A folder as the file system knows it: a folder made anew under the same
// path has another identity.
struct FolderIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FolderIdentity& other) const { return volume == other.volume && index == other.index; }
};

// The watch on the settings file as the message loop runs it. One lives in
// the controller's state; startSettingsWatch fills it in.
struct SettingsWatchRuntime {
  std::u16string path;  // full path, fixed at start: the working folder may change later
  std::u16string folder;
  UniqueChangeNotification change;  // none: the file is polled only
  FolderIdentity watchedFolder;     // the folder `change` watches
  std::uint32_t lastPoll = 0;
  SettingsWatch watch;
};

// Remembers the settings file's full path (`fileName` in the working
// folder) and starts watching its folder. Call it before the start imports
// the file: the file as read here is what later changes are compared with.
void startSettingsWatch(SettingsWatchRuntime& w, const wchar_t* fileName);

// Takes the bytes of a changed settings file and its full path; true when it
// showed a message box (what was saved while the box was up is looked at
// next).
using SettingsReload = bool (*)(const std::string& bytes, const std::u16string& fullPath);

// What the message loop asks of the watch. A runtime never started (an
// empty path) watches nothing and never wakes the loop.
// Polls once a second (the stamp by name, the folder behind the path), and
// reads the file when a look is due.
void lookAtFileIfDue(SettingsWatchRuntime& w, SettingsReload reload);
// How long the loop may wait for messages before the next look.
DWORD settingsWaitMs(const SettingsWatchRuntime& w);
// The folder's change notification to wait on; null while the file is polled.
HANDLE settingsChangeHandle(const SettingsWatchRuntime& w);
// The notification was signalled: the quiet time starts, and the watch is
// armed again.
void takeFolderChange(SettingsWatchRuntime& w);
// The wait refused the notification: the file is polled from now on.
void dropFolderWatch(SettingsWatchRuntime& w);

}  // namespace kvarnel
