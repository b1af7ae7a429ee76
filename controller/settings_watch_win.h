// The controller's one message loop, which also watches Kvarnel.ini's folder
// so that a saved file reaches the running clock.
#pragma once

#include <string>

namespace kvarnel {

// Remembers the settings file's full path (`fileName` in the working
// folder) and starts watching its folder. Call it before the start imports
// the file: the file as read here is what later changes are compared with.
void startSettingsWatch(const wchar_t* fileName);

// Takes the bytes of a changed settings file and its full path; true when it
// showed a message box (what was saved while the box was up is looked at
// next).
using SettingsReload = bool (*)(const std::string& bytes, const std::u16string& fullPath);

// Runs until WM_QUIT: the thread's messages (the calendar's keys and dialog
// navigation first), the folder's changes and the looks at the file.
void runMessageLoop(SettingsReload reload);

}  // namespace kvarnel
