// What Kvarnel.exe does for the command-line options that only report or act
// on another instance: they never take the clock and never ask "Stop
// Kvarnel?".
#pragma once

#include "controller/command_line.h"
#include "controller/program_paths_win.h"

namespace kvarnel {

// For every action but Run; returns the exit code.
int runCommandAction(const CommandLine& line, const ProgramPaths& paths);

// The program's own arguments, as Windows splits its command line.
CommandLine readCommandLine();

}  // namespace kvarnel
