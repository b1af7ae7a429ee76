// Kvarnel.exe as a small Windows tool: the settings file found beside the
// program from any working folder, a dropped file and --settings, the
// command-line options with a running clock, start with Windows through
// the Run key, the first start's copy of the example, and the menu of the
// calendar with each of its commands. Against the stand-in taskbar, with
// copies of our binaries in folders of their own.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/e2e/program_folder.h"
#include "tests/win/key_snapshot_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;
using rig::WAIT_MS;
using namespace programfolder;

const std::string BESIDE_FILE = "font Tahoma; 9; bold\ncline 'beside' HH:mm\nabove 2\n";
const std::string WORKING_FILE = "cline 'working' HH:mm\n";
const std::string DROPPED_FILE = "cline 'dropped' ss\nnline\nlline d\n";

// The first row's centred text as stored: the file it came from shows in it.
std::u16string storedCentre() {
  KeySnapshot key = snapshotKey();
  auto found = key.find(u"cline_0");
  if (found == key.end()) return u"";
  const std::vector<BYTE>& b = found->second.bytes;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) text += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
  return text;
}

bool storedFrom(const char16_t* word) { return storedCentre().find(word) != std::u16string::npos; }

class Program : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    deleteRunValue();
  }
  void TearDown() override { deleteRunValue(); }

  // A stand-in taskbar and the program of `folder` started with `arguments`
  // in `workingDir`, up to the takeover.
  void startCopyHooked(const ProgramFolder& folder, const std::string& arguments, const std::string& workingDir) {
    spy.clear();
    ASSERT_TRUE(rig::startTaskbar(bar));
    ASSERT_TRUE(folder.start(kvarnel, arguments, workingDir));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "no takeover";
  }

  void stopByMiddleClick(rig::Taskbar& taskbar, rig::Process& program) {
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(program.waitExit(WAIT_MS), 0);
  }

  // Runs the program of `folder` with `arguments` and waits for its end.
  static long runToEnd(const ProgramFolder& folder, const std::string& arguments) {
    rig::Process run;
    if (!folder.start(run, arguments, folder.path())) return -2;
    return run.waitExit(WAIT_MS);
  }
};

// ---- which settings file a start uses ----

TEST_F(Program, SettingsBesideTheProgramFromAnyWorkingFolder) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", BESIDE_FILE);
  rig::TempDir elsewhere;
  // A shortcut without "Start in", the Run key, Task Scheduler: the working
  // folder is another one, often System32.
  for (const std::string& working : {elsewhere.path(), systemFolder()}) {
    SCOPED_TRACE(working);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    rig::Taskbar taskbar;
    rig::Process program;
    spy.clear();
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(folder.start(program, "", working));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
    EXPECT_TRUE(storedFrom(u"beside")) << "the file beside Kvarnel.exe was not imported";
    EXPECT_EQ(snapshotKey()[u"above"].bytes, (std::vector<BYTE>{2, 0, 0, 0}));
    stopByMiddleClick(taskbar, program);
  }
}

TEST_F(Program, WorkingFolderFileComesBeforeTheOneBesideTheProgram) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", BESIDE_FILE);
  rig::TempDir working;
  working.writeFile("Kvarnel.ini", WORKING_FILE);
  startCopyHooked(folder, "", working.path());
  EXPECT_TRUE(storedFrom(u"working"));
  stopByMiddleClick(bar, kvarnel);
}

// A file dropped onto Kvarnel.exe arrives as one bare path; --settings
// names a file or a folder holding Kvarnel.ini, in either spelling; a
// relative path is taken from the working folder.
TEST_F(Program, DroppedFileAndSettingsOption) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", BESIDE_FILE);
  rig::TempDir other;
  other.writeFile("my clock.ini", DROPPED_FILE);
  other.writeFile("Kvarnel.ini", DROPPED_FILE);
  const std::string ways[] = {
      quoted(other.path() + "\\my clock.ini"),
      "--settings " + quoted(other.path() + "\\my clock.ini"),
      "/SETTINGS " + quoted(other.path()),
      // A folder with a backslash at its end: a shell's completion writes it so.
      "--settings " + quoted(other.path() + "\\\\"),
      "\"my clock.ini\"",
  };
  for (const std::string& arguments : ways) {
    SCOPED_TRACE(arguments);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    rig::Taskbar taskbar;
    rig::Process program;
    spy.clear();
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(folder.start(program, arguments, other.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
    EXPECT_TRUE(storedFrom(u"dropped")) << "stored: " << storedCentre().size() << " units";
    EXPECT_EQ(snapshotKey()[u"clockLines"].bytes, (std::vector<BYTE>{2, 0, 0, 0}));
    stopByMiddleClick(taskbar, program);
  }
}

// The file in use is the one every box names.
TEST_F(Program, RejectedGivenFileIsNamedInItsBox) {
  ProgramFolder folder;
  rig::TempDir other;
  other.writeFile("bad clock.ini", "cline HH:mm\nbogus\n");
  ASSERT_TRUE(rig::startTaskbar(bar));
  ASSERT_TRUE(folder.start(kvarnel, quoted(other.path() + "\\bad clock.ini"), folder.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_NE(box.text.find("bad clock.ini:2:1: error"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("\n" + other.path() + "\\bad clock.ini\n"), std::string::npos) << box.text;
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1);
}

// A fresh folder: the shipped example becomes the user's Kvarnel.ini, once;
// a new version unpacked over the folder never replaces the user's file.
TEST_F(Program, FirstStartCopiesTheExampleOnceAndNeverOverTheUsersFile) {
  ProgramFolder folder;
  const std::string example = "cline 'example' HH:mm\n";
  folder.write("Kvarnel.example.ini", example);
  rig::TempDir working;
  startCopyHooked(folder, "", working.path());
  EXPECT_EQ(readFile(folder.file("Kvarnel.ini")), example);
  EXPECT_TRUE(storedFrom(u"example"));
  stopByMiddleClick(bar, kvarnel);

  const std::string users = "cline 'mine' HH:mm\n";
  folder.write("Kvarnel.ini", users);
  folder.write("Kvarnel.example.ini", "cline 'newer example' HH:mm\n");
  rig::Taskbar taskbar;
  rig::Process program;
  spy.clear();
  ASSERT_TRUE(rig::startTaskbar(taskbar));
  ASSERT_TRUE(folder.start(program, "", working.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  EXPECT_EQ(readFile(folder.file("Kvarnel.ini")), users);
  EXPECT_TRUE(storedFrom(u"mine"));
  stopByMiddleClick(taskbar, program);
}

// No file anywhere and no example: the folder beside the program is the one
// watched, and a Kvarnel.ini saved there later reaches the clock.
TEST_F(Program, WithoutAnyFileTheProgramsFolderIsWatched) {
  ProgramFolder folder;
  rig::TempDir working;
  startCopyHooked(folder, "", working.path());
  EXPECT_FALSE(exists(folder.file("Kvarnel.ini")));
  folder.write("Kvarnel.ini", BESIDE_FILE);
  EXPECT_TRUE(rig::waitUntil([] { return storedFrom(u"beside"); }, WAIT_MS))
      << "a file saved beside the program after the start was never imported";
  stopByMiddleClick(bar, kvarnel);
}

// With --settings the user chose a file: no example is copied anywhere.
TEST_F(Program, NoCopyWhenAFileIsGiven) {
  ProgramFolder folder;
  folder.write("Kvarnel.example.ini", "cline 'example' HH:mm\n");
  rig::TempDir other;
  startCopyHooked(folder, "--settings " + quoted(other.path() + "\\later.ini"), folder.path());
  EXPECT_FALSE(exists(folder.file("Kvarnel.ini")));
  EXPECT_FALSE(exists(other.path() + "\\later.ini"));
  stopByMiddleClick(bar, kvarnel);
}

// ---- the options ----

struct OptionCase {
  const char* arguments;
  const char* caption;
  long exitCode;
  // The box's text begins with this; %S stands for the settings file's
  // full path, %B for the build.
  const char* textStart;
};

std::string expand(std::string text, const std::string& settings) {
  for (std::size_t at; (at = text.find("%S")) != std::string::npos;) text.replace(at, 2, settings);
  for (std::size_t at; (at = text.find("%B")) != std::string::npos;) text.replace(at, 2, BUILD);
  return text;
}

// The options that only report never touch the running clock and never ask
// "Stop Kvarnel?"; an unknown one says what it did not understand.
TEST_F(Program, ReportingOptionsLeaveTheRunningKvarnelRunning) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", BESIDE_FILE);
  startCopyHooked(folder, "", folder.path());
  HWND controller = rig::findControllerWindow();
  ASSERT_NE(controller, nullptr);
  const OptionCase cases[] = {
      {"--version", "Kvarnel", 0, "Kvarnel 1.0.0 (%B)\nSettings file: %S"},
      {"/VERSION", "Kvarnel", 0, "Kvarnel 1.0.0 (%B)\nSettings file: %S"},
      {"--help", "Kvarnel", 0, "Kvarnel.exe [options] [FILE]\n"},
      {"/?", "Kvarnel", 0, "Kvarnel.exe [options] [FILE]\n"},
      {"--versoin", "Kvarnel", 2, "Unknown option: --versoin\n\nKvarnel.exe [options] [FILE]\n"},
      {"--autostart maybe", "Kvarnel", 2, "Unknown option: --autostart maybe\n\n"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    rig::Process run;
    ASSERT_TRUE(folder.start(run, c.arguments, folder.path()));
    rig::MessageBoxSeen box = rig::waitForMessageBox(c.caption, WAIT_MS);
    ASSERT_NE(box.window, nullptr);
    const std::string start = expand(c.textStart, folder.file("Kvarnel.ini"));
    EXPECT_EQ(box.text.substr(0, start.size()), start) << box.text;
    EXPECT_EQ(rig::boxesOf(run.id(), "Already running!"), 0);
    rig::pressButton(box.window, IDOK);
    EXPECT_EQ(run.waitExit(WAIT_MS), c.exitCode);
    EXPECT_TRUE(kvarnel.running());
    EXPECT_EQ(rig::findControllerWindow(), controller);
  }
  // A plain second start still asks.
  rig::Process second;
  ASSERT_TRUE(folder.start(second, "", folder.path()));
  rig::MessageBoxSeen ask = rig::waitForMessageBox("Already running!", WAIT_MS);
  ASSERT_NE(ask.window, nullptr);
  rig::pressButton(ask.window, IDNO);
  EXPECT_EQ(second.waitExit(WAIT_MS), 1);
  stopByMiddleClick(bar, kvarnel);
}

// --version names the file a start would use: here the one given.
TEST_F(Program, VersionNamesTheGivenFile) {
  ProgramFolder folder;
  rig::TempDir other;
  rig::Process run;
  ASSERT_TRUE(folder.start(run, "--version --settings " + quoted(other.path()), folder.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Kvarnel", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, expand("Kvarnel 1.0.0 (%B)\nSettings file: %S", other.path() + "\\Kvarnel.ini"));
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(run.waitExit(WAIT_MS), 0);
}

FILETIME exitTimeOf(const rig::Process& process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(process.handle(), &created, &exited, &kernel, &user);
  return exited;
}

// --stop ends the running one without a question and returns once its
// process has ended, so that an update script may replace the files.
TEST_F(Program, StopEndsTheRunningKvarnelAndWaitsForIt) {
  ProgramFolder folder;
  startCopyHooked(folder, "", folder.path());
  rig::Process stop;
  ASSERT_TRUE(folder.start(stop, "--stop", folder.path()));
  EXPECT_EQ(stop.waitExit(WAIT_MS), 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  // The order in which the two processes ended, as Windows recorded it.
  const FILETIME controllerEnded = exitTimeOf(kvarnel);
  const FILETIME stopEnded = exitTimeOf(stop);
  EXPECT_LE(CompareFileTime(&controllerEnded, &stopEnded), 0)
      << "--stop ended before the controller's process had ended";
  EXPECT_TRUE(rig::waitUntil([&] { return bar.clockSize() == rig::OWN_SIZE; }, WAIT_MS))
      << "the clock was not given back";
  EXPECT_EQ(FindWindowA("#32770", "Already running!"), nullptr);
  // Nothing runs now: nothing to stop.
  EXPECT_EQ(runToEnd(folder, "/STOP"), 1);
  // The files are free to be replaced.
  EXPECT_TRUE(DeleteFileA(folder.exe().c_str()));
}

// The Run value, byte for byte, for the paths users have: blanks, a folder
// with a backslash at its end, a drive's root.
TEST_F(Program, AutostartWritesAndDeletesTheRunValue) {
  ProgramFolder folder;
  rig::TempDir other;
  struct Case {
    std::string arguments;
    std::string expected;  // the value's text
    std::vector<std::string> read;  // as CommandLineToArgvW splits it, after the program
  } cases[] = {
      {"--autostart on", quoted(folder.exe()) + " --at-logon", {"--at-logon"}},
      {"/AUTOSTART ON --settings " + quoted(other.path() + "\\my clock.ini"),
       quoted(folder.exe()) + " --at-logon --settings " + quoted(other.path() + "\\my clock.ini"),
       {"--at-logon", "--settings", other.path() + "\\my clock.ini"}},
      {"--autostart on --settings " + quoted(other.path() + "\\\\"),
       quoted(folder.exe()) + " --at-logon --settings " + quoted(other.path()),
       {"--at-logon", "--settings", other.path()}},
      // As a user types it: Windows reads the last backslash as escaping the quote.
      {"--autostart on --settings " + quoted(other.path() + "\\"),
       quoted(folder.exe()) + " --at-logon --settings " + quoted(other.path()),
       {"--at-logon", "--settings", other.path()}},
      {"--autostart on --settings C:\\", quoted(folder.exe()) + " --at-logon --settings \"C:\\.\"",
       {"--at-logon", "--settings", "C:\\."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_EQ(runToEnd(folder, c.arguments), 0);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(readRunValue(type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data, regSzBytes(c.expected)) << c.expected;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(data.data()), &count);
    ASSERT_NE(words, nullptr);
    std::vector<std::string> read;
    for (int i = 1; i < count; ++i) {
      char text[MAX_PATH * 2] = {};
      WideCharToMultiByte(CP_UTF8, 0, words[i], -1, text, sizeof(text), nullptr, nullptr);
      read.push_back(text);
    }
    LocalFree(words);
    EXPECT_EQ(read, c.read);
  }
  ASSERT_EQ(runToEnd(folder, "--autostart off"), 0);
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_FALSE(readRunValue(type, data)) << "--autostart off left the Run value";
  // Off when it is off already is no failure.
  EXPECT_EQ(runToEnd(folder, "--autostart off"), 0);
}

// At logon the Run key may start us before Explorer has built its taskbar.
TEST_F(Program, AtLogonWaitsForATaskbarThatComesLate) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", BESIDE_FILE);
  standin::hideWineTray();
  ASSERT_TRUE(folder.start(kvarnel, "--at-logon", systemFolder()));
  // The taskbar comes a good while after the program.
  ASSERT_TRUE(rig::waitUntil([&] { return kvarnel.running(); }, WAIT_MS));
  Sleep(2000);
  ASSERT_TRUE(kvarnel.running()) << "a start at logon gave up before the taskbar came";
  EXPECT_EQ(FindWindowA("#32770", "Error"), nullptr);
  ASSERT_TRUE(rig::startTaskbar(bar));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "no takeover of the late taskbar";
  EXPECT_TRUE(storedFrom(u"beside"));
  stopByMiddleClick(bar, kvarnel);
}

}  // namespace
