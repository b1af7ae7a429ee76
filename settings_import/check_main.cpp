// kvarnel-check [--brief] [--at MOMENT] [--no-measure] [FILE]: checks a settings file
// (Kvarnel.ini by default) without touching the registry. Exit code 0
// clean, 1 warnings, 2 errors (in the file or on the command line), 3 when
// the file cannot be opened, 4 when the checker itself fails.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "settings_import/check_messages.h"
#include "settings_import/check_output.h"
#include "settings_import/settings_check.h"

namespace {

using namespace kvarnel;

std::string usage() {
  std::string name = programName();
  return "usage: " + name + " [--brief] [--at YYYY-MM-DDTHH:MM:SS] [--no-measure] [FILE]\n"
         "Checks a Kvarnel settings file (Kvarnel.ini by default) and changes nothing.\n"
         "  --brief   one line for each message, without the source line and the caret\n"
         "  --at T    the rows as they show at the moment T (2026-09-30T23:59:59), not now\n"
         "  --no-measure  no measurement of the clock's height against the taskbar\n"
         "Exit code: 0 clean, 1 warnings, 2 errors, 3 the file cannot be opened, 4 the checker failed.\n";
}

void say(const std::string& where, MessageId id, const std::vector<std::string>& args, const char* suggestion) {
  Diagnostic d;
  d.id = id;
  d.args = args;
  if (suggestion != nullptr) d.notes.push_back({MessageId::DidYouMean, {suggestion}});
  std::string out = briefLine(where, 0, std::u16string(), d) + "\n";
  for (const Diagnostic::Note& note : d.notes) out += noteLine(where, 0, std::u16string(), d, note) + "\n";
  writeOutput(out);
}

struct Arguments {
  bool help = false;
  bool brief = false;
  bool noMeasure = false;
  bool haveMoment = false;
  std::tm moment{};
  std::string file;
};

// False after an error has been said.
bool parseArguments(const std::vector<std::string>& argv, Arguments& args) {
  static const std::vector<const char*> OPTIONS = {"--brief", "--at", "--no-measure", "--help"};
  bool optionsEnd = false;
  const std::size_t argc = argv.size();
  for (std::size_t i = 0; i < argc; ++i) {
    const std::string& arg = argv[i];
    if (!optionsEnd && (arg == "-h" || arg == "--help" || arg == "/?" || arg == "-?")) {
      args.help = true;
    } else if (!optionsEnd && arg == "--brief") {
      args.brief = true;
    } else if (!optionsEnd && arg == "--no-measure") {
      args.noMeasure = true;
    } else if (!optionsEnd && (arg == "--at" || arg.rfind("--at=", 0) == 0)) {
      std::string moment = arg == "--at" ? (i + 1 < argc ? argv[++i] : std::string()) : arg.substr(5);
      if (!parseMoment(moment, args.moment)) {
        say(programName(), MessageId::BadMoment, {moment}, nullptr);
        return false;
      }
      args.haveMoment = true;
    } else if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if ((!optionsEnd && arg.size() > 1 && arg[0] == '-') || !args.file.empty()) {
      say(programName(), MessageId::UnknownOption, {arg}, nearestWord(arg, OPTIONS));
      return false;
    } else {
      args.file = arg;
    }
  }
  return true;
}

int run(const std::vector<std::string>& arguments) {
  Arguments args;
  if (!parseArguments(arguments, args)) {
    writeOutput(usage());
    return CHECK_ERRORS;
  }
  if (args.help) {
    writeOutput(usage());
    return CHECK_CLEAN;
  }
  // Started by a double click, the window would close before anyone read
  // it: the Kvarnel.ini beside the program is checked, then Enter closes.
  bool ownConsole = startedWithOwnConsole();
  std::string name = !args.file.empty() ? args.file : ownConsole ? fileBesideProgram() : "Kvarnel.ini";
  CheckOptions options;
  options.brief = args.brief;
  if (!args.noMeasure) options.measurer = platformClockMeasurer();
  if (args.haveMoment) {
    options.now = args.moment;
  } else {
    std::time_t now = std::time(nullptr);
    if (const std::tm* t = std::localtime(&now)) options.now = *t;
  }
  int result = CHECK_NO_FILE;
  std::FILE* file = openForReading(name);
  if (file == nullptr) {
    say(name, MessageId::CannotOpen, {}, nullptr);
  } else {
    try {
      result = checkSettings(fileByteSource(file), name, options, writeOutput);
    } catch (const std::exception& failure) {
      say(name, MessageId::InternalFailure, {failure.what()}, nullptr);
      result = CHECK_INTERNAL_FAILURE;
    }
    std::fclose(file);
  }
  if (ownConsole) {
    writeOutput("\nPress Enter to close this window.\n");
    waitForEnter();
  }
  return result;
}

}  // namespace

namespace kvarnel {

int runChecker(const std::vector<std::string>& arguments) {
  try {
    return run(arguments);
  } catch (...) {
    // Even the message could not be made (no memory left): the exit code
    // says it.
    return CHECK_INTERNAL_FAILURE;
  }
}

}  // namespace kvarnel
