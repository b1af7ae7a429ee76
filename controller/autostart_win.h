// Start with Windows: the value "Kvarnel" of the user's Run key, which
// names this Kvarnel.exe with --at-logon.
#pragma once

#include "controller/program_paths_win.h"

namespace kvarnel {

constexpr char16_t RUN_VALUE_NAME[] = u"Kvarnel";
constexpr char RUN_KEY_PATH[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where Task Manager's Startup list (Windows 8 on) keeps what it turned off.
constexpr char STARTUP_APPROVED_KEY_PATH[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

enum class AutostartState {
  Off,                    // no value, or one that names another program
  On,                     // the value names this Kvarnel.exe
  TurnedOffInTaskManager, // it does, but Windows skips it at logon
};

AutostartState autostartState(const ProgramPaths& paths);

// On: the value names this Kvarnel.exe (and the settings given, if any);
// off: the value is deleted. False when the Run key refused it.
bool setAutostart(bool on, const ProgramPaths& paths);

}  // namespace kvarnel
