// Kvarnel.exe's command line: options in both spellings and any case, the
// one bare path of a dropped file, what makes a line unknown, and the Run
// value's command line.
#include "controller/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvarnel;

namespace {

// One command line and what parsing must make of it. When action is Unknown only the unknown text
// is compared, so the other fields of such a case have no effect.
struct LineCase {
  // The arguments as already split, without the program's own name.
  std::vector<std::u16string> arguments;
  CommandAction action;
  bool atLogon;
  bool autostartOn;
  const char16_t* settings;  // null: none given
  const char16_t* unknown;   // null: none
};

// Makes the arguments readable in a failure message. Each UTF-16 unit outside ASCII becomes one
// question mark, so the text serves for display only.
std::string show(const std::vector<std::u16string>& arguments) {
  std::string out;
  for (const std::u16string& a : arguments) {
    for (char16_t c : a) out += c < 0x80 ? static_cast<char>(c) : '?';
    out += ' ';
  }
  return out;
}

// The rules the table pins: an option starts with two dashes or a slash, never one dash, and a
// line has at most one action, though --settings may go with it. An unknown line names the
// argument that broke it: --stop followed by --autostart reports --autostart. A wrong value is
// reported with its option, as "--autostart yes", but an empty settings path leaves just
// --settings.
TEST(CommandLine, EachArgumentMeansWhatTheOptionsBoxSays) {
  const LineCase cases[] = {
      {{}, CommandAction::Run, false, false, nullptr, nullptr},
      {{u"--help"}, CommandAction::Help, false, false, nullptr, nullptr},
      {{u"/?"}, CommandAction::Help, false, false, nullptr, nullptr},
      {{u"/HELP"}, CommandAction::Help, false, false, nullptr, nullptr},
      {{u"--Version"}, CommandAction::Version, false, false, nullptr, nullptr},
      {{u"/version", u"--settings", u"D:\\clock.ini"}, CommandAction::Version, false, false, u"D:\\clock.ini", nullptr},
      {{u"--STOP"}, CommandAction::Stop, false, false, nullptr, nullptr},
      {{u"/stop"}, CommandAction::Stop, false, false, nullptr, nullptr},
      {{u"--autostart", u"on"}, CommandAction::Autostart, false, true, nullptr, nullptr},
      {{u"/Autostart", u"OFF"}, CommandAction::Autostart, false, false, nullptr, nullptr},
      {{u"--autostart", u"on", u"--settings", u"C:\\my dir\\"}, CommandAction::Autostart, false, true,
       u"C:\\my dir\\", nullptr},
      {{u"--at-logon"}, CommandAction::Run, true, false, nullptr, nullptr},
      {{u"--at-logon", u"--settings", u"C:\\a b\\k.ini"}, CommandAction::Run, true, false, u"C:\\a b\\k.ini",
       nullptr},
      {{u"/SETTINGS", u"k.ini"}, CommandAction::Run, false, false, u"k.ini", nullptr},
      // "C:\my dir\" as Windows splits it: the last backslash escaped the quote.
      {{u"--settings", u"C:\\my dir\""}, CommandAction::Run, false, false, u"C:\\my dir\\", nullptr},
      {{u"C:\\my dir\""}, CommandAction::Run, false, false, u"C:\\my dir\\", nullptr},
      // A file dropped onto Kvarnel.exe.
      {{u"C:\\Users\\me\\Desktop\\big clock.ini"}, CommandAction::Run, false, false,
       u"C:\\Users\\me\\Desktop\\big clock.ini", nullptr},
      {{u"\\\\server\\share\\Kvarnel.ini"}, CommandAction::Run, false, false, u"\\\\server\\share\\Kvarnel.ini",
       nullptr},
      // Not understood: the options box and exit code 2.
      {{u"--versoin"}, CommandAction::Unknown, false, false, nullptr, u"--versoin"},
      {{u"-version"}, CommandAction::Unknown, false, false, nullptr, u"-version"},
      {{u"--autostart"}, CommandAction::Unknown, false, false, nullptr, u"--autostart"},
      {{u"--autostart", u"yes"}, CommandAction::Unknown, false, false, nullptr, u"--autostart yes"},
      {{u"--settings"}, CommandAction::Unknown, false, false, nullptr, u"--settings"},
      {{u"--settings", u""}, CommandAction::Unknown, false, false, nullptr, u"--settings"},
      {{u"a.ini", u"b.ini"}, CommandAction::Unknown, false, false, nullptr, u"b.ini"},
      {{u"--settings", u"a.ini", u"b.ini"}, CommandAction::Unknown, false, false, nullptr, u"b.ini"},
      {{u"--stop", u"--autostart", u"on"}, CommandAction::Unknown, false, false, nullptr, u"--autostart"},
      {{u"--help", u"--version"}, CommandAction::Unknown, false, false, nullptr, u"--version"},
      {{u"--"}, CommandAction::Unknown, false, false, nullptr, u"--"},
      {{u"/"}, CommandAction::Unknown, false, false, nullptr, u"/"},
  };
  for (const LineCase& c : cases) {
    // The trace adds the arguments to any failure below, as the checks alone would not tell which
    // case it was.
    SCOPED_TRACE(show(c.arguments));
    CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // An Unknown case must give its unknown text, because building a string from a null pointer is
    // undefined. The other fields are skipped.
    if (c.action == CommandAction::Unknown) {
      EXPECT_EQ(line.unknown, std::u16string(c.unknown));
      continue;
    }
    EXPECT_EQ(line.atLogon, c.atLogon);
    // False stands both for "off" and for a line without --autostart; only the action tells the
    // two apart.
    EXPECT_EQ(line.autostartOn, c.autostartOn);
    // Whether a path was given is a flag of its own, so a null in the table is checked here and
    // never turned into a string.
    EXPECT_EQ(line.settingsGiven, c.settings != nullptr);
    if (c.settings) {
      EXPECT_EQ(line.settingsPath, std::u16string(c.settings));
    }
  }
}

TEST(CommandLine, RunValueQuotesEveryPathWithoutABackslashBeforeItsClosingQuote) {
  struct Case {
    const char16_t* program;
    // Empty means no settings path, and then --settings is left out altogether.
    const char16_t* settings;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\Tools\\Kvarnel\\Kvarnel.exe", u"", u"\"C:\\Tools\\Kvarnel\\Kvarnel.exe\" --at-logon"},
      {u"C:\\My Tools\\Kvarnel.exe", u"D:\\clocks\\big one.ini",
       u"\"C:\\My Tools\\Kvarnel.exe\" --at-logon --settings \"D:\\clocks\\big one.ini\""},
      {u"C:\\K\\Kvarnel.exe", u"D:\\my clocks\\", u"\"C:\\K\\Kvarnel.exe\" --at-logon --settings \"D:\\my clocks\""},
      {u"C:\\K\\Kvarnel.exe", u"D:\\my clocks\\\\", u"\"C:\\K\\Kvarnel.exe\" --at-logon --settings \"D:\\my clocks\""},
      {u"C:\\K\\Kvarnel.exe", u"D:\\", u"\"C:\\K\\Kvarnel.exe\" --at-logon --settings \"D:\\.\""},
      {u"C:\\K\\Kvarnel.exe", u"\\\\host\\share\\", u"\"C:\\K\\Kvarnel.exe\" --at-logon --settings \"\\\\host\\share\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runCommandLine(c.program, c.settings), std::u16string(c.expected));
  }
}

// What the Run value starts is what this program reads back.
TEST(CommandLine, RunValueReadsBackAsALogonStartWithItsSettings) {
  // These are the arguments Windows makes of the command line expected above for D:\my clocks\,
  // with the quotes gone and the program's name left out.
  CommandLine line = parseCommandLine({u"--at-logon", u"--settings", u"D:\\my clocks"});
  EXPECT_EQ(line.action, CommandAction::Run);
  EXPECT_TRUE(line.atLogon);
  EXPECT_EQ(line.settingsPath, u"D:\\my clocks");
}

}  // namespace
