// The controller's one message loop: the thread's messages, the calendar's
// keys among them, and the settings file's folder, in one wait.
#pragma once

#include "controller/settings_watch_win.h"

namespace kvarnel {

// Runs until WM_QUIT: the thread's messages (the calendar's keys and dialog
// navigation first), the folder's changes and the looks at the file. A
// runtime never started (an empty path) watches nothing.
void runMessageLoop(SettingsWatchRuntime& w, SettingsReload reload);

}  // namespace kvarnel
