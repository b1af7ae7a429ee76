// Program entry of Kvarnel.exe: the command line decides whether this run
// starts the clock or only reports or acts on a running one.
#include <windows.h>

#include "controller/command_actions_win.h"
#include "controller/controller_win.h"
#include "controller/program_paths_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const kvarnel::CommandLine line = kvarnel::readCommandLine();
  const kvarnel::ProgramPaths paths = kvarnel::findProgramPaths(line);
  if (line.action != kvarnel::CommandAction::Run) return kvarnel::runCommandAction(line, paths);
  return kvarnel::runController(instance, line, paths);
}
