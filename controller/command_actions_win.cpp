#include "controller/command_actions_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "controller/autostart_win.h"
#include "shared/box_texts.h"
#include "shared/message_box_win.h"
#include "shared/protocol.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

// Long enough for a controller to give the clock back and end, short
// enough for an update script that waits on us.
constexpr DWORD STOP_WAIT_MS = 10000;

// Ends the running Kvarnel the way a Yes to "Stop Kvarnel?" does, and waits
// for its process, so that a script can replace the files afterwards.
int stopRunning() {
  HWND running = FindWindowA(CONTROLLER_CLASS, CONTROLLER_TITLE);
  if (!running) return EXIT_REFUSED;
  DWORD processId = 0;
  GetWindowThreadProcessId(running, &processId);
  UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!PostMessageA(running, WM_ENDSESSION, 1, 0)) return EXIT_REFUSED;
  if (!process) {
    // Not ours to wait on: its window going is the next best sign.
    const DWORD started = GetTickCount();
    while (IsWindow(running) && GetTickCount() - started < STOP_WAIT_MS) Sleep(50);
    return IsWindow(running) ? EXIT_STILL_RUNNING : EXIT_DONE;
  }
  return WaitForSingleObject(process.get(), STOP_WAIT_MS) == WAIT_OBJECT_0 ? EXIT_DONE : EXIT_STILL_RUNNING;
}

}  // namespace

CommandLine readCommandLine() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> arguments;
  if (words) {
    for (int i = 1; i < count; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
    LocalFree(words);
  }
  return parseCommandLine(arguments);
}

int runCommandAction(const CommandLine& line, const ProgramPaths& paths) {
  switch (line.action) {
    case CommandAction::Help:
      showBox(optionsText().c_str(), KVARNEL_CAPTION, MB_ICONINFORMATION);
      return EXIT_DONE;
    case CommandAction::Version:
      showBox(versionText(utf8(paths.settings)).c_str(), KVARNEL_CAPTION, MB_ICONINFORMATION);
      return EXIT_DONE;
    case CommandAction::Stop:
      return stopRunning();
    case CommandAction::Autostart:
      return setAutostart(line.autostartOn, paths) ? EXIT_DONE : EXIT_REFUSED;
    case CommandAction::Unknown:
      showBox(unknownOptionText(utf8(line.unknown)).c_str(), KVARNEL_CAPTION, MB_ICONWARNING);
      return EXIT_BAD_OPTION;
    case CommandAction::Run:
      break;
  }
  return EXIT_DONE;
}

}  // namespace kvarnel
