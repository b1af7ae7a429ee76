// The controller: start-up, the hidden controller window, its message loop.
#pragma once

#include <windows.h>

#include "controller/command_line.h"
#include "controller/program_paths_win.h"

namespace kvarnel {

// The whole program run that takes the clock over; returns the exit code.
int runController(HINSTANCE instance, const CommandLine& line, const ProgramPaths& paths);

}  // namespace kvarnel
