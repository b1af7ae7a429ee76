// Kvarnel.exe's command line: what each argument asks for, and the command
// line the Run key starts it with. Portable: the words come split already
// (CommandLineToArgvW on Windows).
#pragma once

#include <string>
#include <vector>

namespace kvarnel {

enum class CommandAction {
  Run,        // start the clock (also with --at-logon and --settings)
  Help,       // --help, /?: the options box
  Version,    // the version and the settings file a start would use
  Stop,       // end a running Kvarnel without a question
  Autostart,  // write or delete the Run value
  Unknown,    // an argument not understood: the options box, exit code 2
};

struct CommandLine {
  CommandAction action = CommandAction::Run;
  bool atLogon = false;
  bool autostartOn = false;
  // --settings PATH, or the one bare path (a file dropped onto the program).
  bool settingsGiven = false;
  std::u16string settingsPath;
  // The argument that made the line Unknown.
  std::u16string unknown;
};

// `arguments` without the program's own name. Options are case-blind and
// written as --name or /name.
CommandLine parseCommandLine(const std::vector<std::u16string>& arguments);

// The Run value's command line: the program's full path quoted, then
// --at-logon, then --settings and the absolute path when one was given.
// Neither path may end in a backslash inside its quotes, where the
// Windows rule reads \" as a quote of the text: a folder's is dropped, a
// drive's root is written as C:\.
std::u16string runCommandLine(const std::u16string& programPath, const std::u16string& settingsPath);

// The exit codes of the program's own command-line actions.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_REFUSED = 1;    // as a refused start: none runs to stop, the Run key not written
constexpr int EXIT_BAD_OPTION = 2;
constexpr int EXIT_STILL_RUNNING = 3;  // --stop: the running one did not end in time

}  // namespace kvarnel
