#include "controller/command_line.h"

namespace kvarnel {

namespace {

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string lowered(const std::u16string& text) {
  std::u16string out = text;
  for (char16_t& c : out) c = lowerAscii(c);
  return out;
}

// The option's name without its -- or /, lowered; empty for no option.
std::u16string optionName(const std::u16string& argument) {
  if (argument.size() > 2 && argument.compare(0, 2, u"--") == 0) return lowered(argument.substr(2));
  if (argument.size() > 1 && argument[0] == u'/') return lowered(argument.substr(1));
  return std::u16string();
}

// Only one action per run: "--stop --autostart on" would leave the reader
// guessing which of them happened.
bool setAction(CommandLine& line, CommandAction action, const std::u16string& argument) {
  if (line.action != CommandAction::Run && line.action != action) {
    line.action = CommandAction::Unknown;
    line.unknown = argument;
    return false;
  }
  line.action = action;
  return true;
}

CommandLine unknownArgument(const std::u16string& argument) {
  CommandLine line;
  line.action = CommandAction::Unknown;
  line.unknown = argument;
  return line;
}

bool endsWith(const std::u16string& text, char16_t c) { return !text.empty() && text.back() == c; }

// "C:\my dir\" typed on a command line reaches us as C:\my dir" (the
// backslash escapes the closing quote). No Windows path holds a quote: it
// was that backslash.
std::u16string givenPath(std::u16string path) {
  if (endsWith(path, u'"')) path.back() = u'\\';
  return path;
}

// A path as it may stand inside quotes on a command line.
std::u16string quotable(std::u16string path) {
  while (path.size() > 1 && endsWith(path, u'\\')) path.pop_back();
  // "C:" alone is the drive's current folder, not its root.
  if (endsWith(path, u':')) path += u"\\.";
  return path;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::u16string>& arguments) {
  CommandLine line;
  const std::size_t count = arguments.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::u16string& argument = arguments[i];
    const std::u16string name = optionName(argument);
    if (name == u"help" || name == u"?" || argument == u"-?" || argument == u"-h") {
      if (!setAction(line, CommandAction::Help, argument)) return line;
    } else if (name == u"version") {
      if (!setAction(line, CommandAction::Version, argument)) return line;
    } else if (name == u"stop") {
      if (!setAction(line, CommandAction::Stop, argument)) return line;
    } else if (name == u"at-logon") {
      line.atLogon = true;
    } else if (name == u"autostart") {
      const std::u16string state = i + 1 < count ? lowered(arguments[i + 1]) : std::u16string();
      if (state != u"on" && state != u"off") return unknownArgument(i + 1 < count ? argument + u" " + arguments[i + 1] : argument);
      ++i;
      if (!setAction(line, CommandAction::Autostart, argument)) return line;
      line.autostartOn = state == u"on";
    } else if (name == u"settings") {
      if (i + 1 >= count || arguments[i + 1].empty() || line.settingsGiven) return unknownArgument(argument);
      line.settingsGiven = true;
      line.settingsPath = givenPath(arguments[++i]);
    } else if (name.empty() && !argument.empty() && argument[0] != u'-' && argument[0] != u'/' && !line.settingsGiven) {
      // A file dropped onto Kvarnel.exe arrives as its one bare argument.
      line.settingsGiven = true;
      line.settingsPath = givenPath(argument);
    } else {
      return unknownArgument(argument);
    }
  }
  return line;
}

std::u16string runCommandLine(const std::u16string& programPath, const std::u16string& settingsPath) {
  std::u16string text = u"\"" + quotable(programPath) + u"\" --at-logon";
  if (!settingsPath.empty()) text += u" --settings \"" + quotable(settingsPath) + u"\"";
  return text;
}

}  // namespace kvarnel
