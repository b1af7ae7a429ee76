// kvarnel-check [--brief] [--at MOMENT] [--no-measure] [--version] [FILE]: checks a
// settings file without touching the registry: FILE, else the Kvarnel.ini of
// the current folder, else the one beside the program, as Kvarnel.exe
// chooses it. Exit code 0
// clean, 1 warnings, 2 errors (in the file or on the command line), 3 when
// the file cannot be opened or is a folder, 4 when the checker itself fails.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <utility>

#include "checker/check_messages.h"
#include "checker/check_output.h"
#include "checker/rejection_message.h"
#include "checker/settings_check.h"
#include "settings_import/file_text.h"
#include "shared/box_texts.h"
#include "shared/civil_time.h"

namespace {

using namespace kvarnel;

std::string usage() {
  std::string name = programName();
  return "usage: " + name + " [--brief] [--at YYYY-MM-DDTHH:MM:SS] [--no-measure] [--ansi-codepage N] [FILE]\n"
         "Checks a Kvarnel settings file and changes nothing: FILE, else Kvarnel.ini in the current folder,\n"
         "else the one beside the program.\n"
         "  --brief   only the message and note lines: no source line, caret, summary or rows\n"
         "  --at T    the rows as they show at the moment T (2026-09-30T23:59:59), not now\n"
         "  --no-measure  no measurement of the clock's height, no look at the installed faces\n"
         "  --ansi-codepage N  a file that is no UTF-8 is read in code page N\n"
         "  --version  the checker's version\n"
         "Exit code: 0 clean, 1 warnings, 2 errors, 3 the file cannot be opened or is a folder, 4 the checker failed.\n";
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
  bool version = false;
  bool brief = false;
  bool noMeasure = false;
  // The code page an ANSI file is read in: the system's own on Windows,
  // 1252 on Linux unless told another.
  unsigned codePage = SYSTEM_CODE_PAGE;
  bool haveMoment = false;
  std::tm moment{};
  std::string file;
};

// False after an error has been said.
bool parseArguments(const std::vector<std::string>& argv, Arguments& args) {
  static const std::vector<const char*> OPTIONS = {"--brief", "--at", "--no-measure", "--ansi-codepage", "--help",
                                                   "--version"};
  bool optionsEnd = false;
  const std::size_t argc = argv.size();
  for (std::size_t i = 0; i < argc; ++i) {
    const std::string& arg = argv[i];
    if (!optionsEnd && (arg == "-h" || arg == "--help" || arg == "/?" || arg == "-?")) {
      args.help = true;
    } else if (!optionsEnd && (arg == "--version" || arg == "/version")) {
      args.version = true;
    } else if (!optionsEnd && arg == "--brief") {
      args.brief = true;
    } else if (!optionsEnd && arg == "--no-measure") {
      args.noMeasure = true;
    } else if (!optionsEnd && arg == "--ansi-codepage" && i + 1 < argc) {
      args.codePage = static_cast<unsigned>(std::strtoul(argv[++i].c_str(), nullptr, 10));
    } else if (!optionsEnd && (arg == "--at" || arg.rfind("--at=", 0) == 0)) {
      std::string moment = arg == "--at" ? (i + 1 < argc ? argv[++i] : std::string()) : arg.substr(5);
      if (!parseMoment(moment, args.moment)) {
        say(programName(), MessageId::BadMoment, {moment}, nullptr);
        return false;
      }
      args.haveMoment = true;
    } else if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      say(programName(), MessageId::UnknownOption, {arg}, nearestWord(arg, OPTIONS));
      return false;
    } else if (!args.file.empty()) {
      say(programName(), MessageId::SecondFile, {arg, args.file}, nullptr);
      return false;
    } else {
      args.file = arg;
    }
  }
  return true;
}

// Read whole, as the import reads it (whether a file is UTF-8 can only be
// told from all of it), then checked line by line.
int checkFile(std::FILE* file, const std::string& name, unsigned codePage, const CheckOptions& options) {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    std::size_t got = std::fread(buffer, 1, sizeof(buffer), file);
    bytes.append(buffer, got);
    if (got < sizeof(buffer) && std::ferror(file) == 0) break;
    if (bytes.size() > MAX_SETTINGS_FILE_BYTES) {
      // It grew past the limit after it was looked at.
      say(name, MessageId::FileTooLarge, {std::to_string(bytes.size()) + " or more", std::to_string(MAX_SETTINGS_FILE_BYTES)},
          nullptr);
      return CHECK_ERRORS;
    }
    if (got < sizeof(buffer)) {
      writeOutput(unreadableLine(name, 1) + "\n");
      return CHECK_ERRORS;
    }
  }
  bool readAsAnsi = false;
  AnsiDecoder decode = [codePage](const std::string& in, std::u16string& out) { return decodeAnsi(codePage, in, out); };
  bytes = readableBytes(std::move(bytes), decode, readAsAnsi);
  if (readAsAnsi) {
    unsigned shown = codePage == SYSTEM_CODE_PAGE ? systemAnsiCodePage() : codePage;
    say(name, MessageId::ReadAsAnsi, {std::to_string(shown)}, nullptr);
  }
  return checkSettings(memoryByteSource(bytes.data(), bytes.size()), name, options, writeOutput);
}

// The instant at which the computer's clock shows `local`, found with the
// clock's own conversion from UTC: each step moves by what the clock showed
// too much. A time that a change to summer time skips comes out an hour
// off, as the clock never shows it.
long long instantOfLocal(const ZoneSource& zones, const std::tm& local) {
  const long long wanted = wallClockSeconds(local);
  long long instant = wanted;
  for (int step = 0; step < 4; ++step) {
    std::tm shown{};
    if (!zones.localClock(instant, shown)) break;
    const long long over = wallClockSeconds(shown) - wanted;
    if (over == 0) break;
    instant -= over;
  }
  return instant;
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
  if (args.version) {
    writeOutput(std::string(programName()) + " " + programVersion() + "\n");
    return CHECK_CLEAN;
  }
  // Started by a double click, the window would close before anyone read
  // it: the Kvarnel.ini beside the program is checked, then Enter closes.
  // From a prompt the current folder's comes first, as Kvarnel.exe takes it.
  bool ownConsole = startedWithOwnConsole();
  std::string name = !args.file.empty() ? args.file : ownConsole ? fileBesideProgram() : "Kvarnel.ini";
  if (args.file.empty() && !ownConsole) {
    if (std::FILE* here = openForReading(name)) {
      std::fclose(here);
    } else {
      name = fileBesideProgram();
    }
  }
  CheckOptions options;
  options.brief = args.brief;
  if (!args.noMeasure) {
    options.measurer = platformClockMeasurer();
    options.faceLookup = platformFaceLookup();
  }
  options.zones = platformZones();
  if (args.haveMoment) {
    // The moment is the computer's local time; its instant is what the
    // texts in other zones show.
    options.now = args.moment;
    options.utcNow = instantOfLocal(options.zones, args.moment);
  } else {
    options.utcNow = static_cast<long long>(std::time(nullptr));
    options.zones.localClock(options.utcNow, options.now);
  }
  int result = CHECK_NO_FILE;
  // Said before the file is opened: Windows opens no folder, Linux opens
  // one and fails at its first read, and a file past the limit is not read.
  const FileFacts facts = lookAtFile(name);
  std::FILE* file = facts.folder || facts.size > MAX_SETTINGS_FILE_BYTES ? nullptr : openForReading(name);
  if (facts.folder) {
    say(name, MessageId::IsFolder, {}, nullptr);
  } else if (facts.size > MAX_SETTINGS_FILE_BYTES) {
    say(name, MessageId::FileTooLarge, {std::to_string(facts.size), std::to_string(MAX_SETTINGS_FILE_BYTES)}, nullptr);
    result = CHECK_ERRORS;
  } else if (file == nullptr) {
    say(name, MessageId::CannotOpen, {}, nullptr);
  } else {
    try {
      result = checkFile(file, name, args.codePage, options);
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
