// Kvarnel's menu in the calendar: opened by the right button, Shift+F10 and
// the Menu key, each command chosen by its mnemonic as the user types it,
// and what each command starts, seen by a stub that records its command
// line or by the windows and boxes that come.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "controller/command_line.h"
#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/e2e/program_folder.h"

using namespace kvarnel;
using namespace programfolder;

namespace {

using rig::WAIT_MS;


// A top-level window of another process whose title holds `part`.
struct TitleSearch {
  DWORD notProcess;
  std::string part;
  HWND found;
};

BOOL CALLBACK takeTitled(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TitleSearch*>(parameter);
  char title[512] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->notProcess && process != GetCurrentProcessId() && IsWindowVisible(window) &&
      GetWindowTextA(window, title, sizeof(title)) > 0 && std::string(title).find(search->part) != std::string::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND windowTitled(DWORD notProcess, const std::string& part) {
  TitleSearch search{notProcess, part, nullptr};
  EnumWindows(takeTitled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void setKeyValue(const std::string& path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

// A file type of the test's own whose verbs start the stub with the verb's
// name, so that the log says which verb ran. (Wine's shell reads file types
// from the classes root alone, not from the user's Software\Classes.)
void registerFileType(const std::string& extension, const std::vector<std::string>& verbs) {
  const std::string type = "KvarnelTest" + extension.substr(1);
  setKeyValue(extension, nullptr, type);
  for (const std::string& verb : verbs) {
    setKeyValue(type + "\\shell\\" + verb + "\\command", nullptr,
                quoted(rig::binDir() + "\\command_stub.exe") + " " + verb + " \"%1\"");
  }
}

class Menu : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    deleteRunValue();
    log_ = logDir_.path() + "\\stub.log";
    SetEnvironmentVariableA(STUB_LOG_VARIABLE, log_.c_str());
  }
  void TearDown() override {
    deleteRunValue();
    DeleteFileA(log_.c_str());
  }

  void startWith(const ProgramFolder& folder, const std::string& arguments) {
    spy.clear();
    ASSERT_TRUE(rig::startTaskbar(bar));
    ASSERT_TRUE(folder.start(kvarnel, arguments, folder.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "no takeover";
  }

  // The calendar, shown by a click on the clock unless it shows already.
  HWND showCalendar() {
    HWND open = rig::findDialogOf(kvarnel.id());
    if (open && IsWindowVisible(open)) return open;
    PostMessageA(bar.clock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(bar.clock, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND shown = nullptr;
    rig::waitUntil([&] {
      shown = rig::findDialogOf(kvarnel.id());
      return shown && IsWindowVisible(shown);
    }, WAIT_MS);
    return shown;
  }

  static POINT insideOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HWND waitMenu() {
    HWND menu = nullptr;
    rig::waitUntil([&] { return (menu = rig::findWindowOf(kvarnel.id(), "#32768", true)) != nullptr; }, WAIT_MS);
    return menu;
  }

  // The menu by a right click in the calendar.
  HWND openMenu() {
    HWND calendar = showCalendar();
    if (!calendar) return nullptr;
    rig::clickAt(insideOf(calendar), true);
    return waitMenu();
  }

  // An item chosen by its underlined letter, typed on the open menu.
  void choose(const char* key) {
    HWND menu = openMenu();
    ASSERT_NE(menu, nullptr) << "a right click in the calendar opened no menu";
    ASSERT_TRUE(rig::typeKeys(key, insideOf(menu)));
    ASSERT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(menu) || !IsWindow(menu); }, WAIT_MS))
        << "the menu stayed open after " << key;
  }

  std::string waitLog() {
    std::string text;
    rig::waitUntil([&] { return !(text = readFile(log_)).empty(); }, WAIT_MS);
    return text;
  }

  rig::TempDir logDir_;
  std::string log_;
};

TEST_F(Menu, AboutNamesTheVersionAndTheSettingsFile) {
  ProgramFolder folder;
  folder.write("Kvarnel.ini", "cline HH:mm\n");
  startWith(folder, "");
  choose("a");
  rig::MessageBoxSeen box = rig::waitForMessageBox("About Kvarnel", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text.substr(0, 14), "Kvarnel 1.0.0\n");
  EXPECT_NE(box.text.find("\n" + folder.file("Kvarnel.ini") + "\n"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("MIT licence"), std::string::npos) << box.text;
  rig::pressButton(box.window, IDOK);
  EXPECT_TRUE(kvarnel.running());
}

TEST_F(Menu, StopEndsKvarnelAndGivesTheClockBack) {
  ProgramFolder folder;
  startWith(folder, "");
  choose("s");
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_TRUE(rig::waitUntil([&] { return bar.clockSize() == rig::OWN_SIZE; }, WAIT_MS));
}

// Shift+F10 and the Menu key open it where the keyboard is; Esc closes it
// and changes nothing.
TEST_F(Menu, OpensFromTheKeyboard) {
  ProgramFolder folder;
  startWith(folder, "");
  HWND calendar = showCalendar();
  ASSERT_NE(calendar, nullptr);
  for (const char* keys : {"shift+F10", "Menu"}) {
    SCOPED_TRACE(keys);
    const POINT over = insideOf(calendar);
    ASSERT_TRUE(rig::waitUntil([&] { return GetForegroundWindow() == calendar && rig::pointerAndFocusOn(calendar, over); },
                               WAIT_MS));
    ASSERT_TRUE(rig::typeKeys(keys, over));
    HWND menu = waitMenu();
    ASSERT_NE(menu, nullptr) << "no menu";
    ASSERT_TRUE(rig::typeKeys("Escape", insideOf(menu)));
    EXPECT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(menu) || !IsWindow(menu); }, WAIT_MS));
  }
  EXPECT_TRUE(kvarnel.running());
}

struct EditCase {
  const char* what;
  const char* file;                  // the settings file's name
  std::vector<std::string> verbs;    // of its file type, each starting the stub
  const char* expectedVerb;          // what the stub must say ran, null: none
};

// The editor of the file's type by the "edit" verb; never the "open" one:
// a settings path may name a .bat, which "open" would run. A type without
// "edit" gets Notepad from the system folder.
TEST_F(Menu, EditUsesTheEditVerbOrNotepadAndNeverOpensTheFile) {
  const EditCase cases[] = {
      {"a type with an editor", "clock.kvedit", {"edit", "open"}, "edit"},
      {"a type that only runs", "clock.kvrun", {"open"}, nullptr},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    rig::TempDir settings;
    const std::string path = settings.path() + "\\" + c.file;
    settings.writeFile(c.file, "cline HH:mm\n");
    const std::string name(c.file);
    registerFileType(name.substr(name.find('.')), c.verbs);
    DeleteFileA(log_.c_str());
    rig::Taskbar taskbar;
    std::swap(taskbar, bar);
    startWith(folder, "--settings " + quoted(path));
    choose("e");
    if (c.expectedVerb) {
      EXPECT_EQ(waitLog(), quoted(rig::binDir() + "\\command_stub.exe") + " " + c.expectedVerb + " " + quoted(path) + "\n");
    } else {
      HWND notepad = nullptr;
      ASSERT_TRUE(rig::waitUntil([&] { return (notepad = windowTitled(kvarnel.id(), c.file)) != nullptr; }, WAIT_MS))
          << "no editor window for " << c.file;
      char className[64] = {};
      GetClassNameA(notepad, className, sizeof(className));
      EXPECT_STREQ(className, "Notepad");
      PostMessageA(notepad, WM_CLOSE, 0, 0);
      EXPECT_EQ(readFile(log_), "") << "a program of the file's type was started";
    }
    PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  }
}

// The checker beside the program, by its full path, with the settings file
// quoted; a folder without it gets a box that says where it belongs.
TEST_F(Menu, CheckStartsTheCheckerBesideTheProgramWithTheFile) {
  ProgramFolder folder;
  folder.checkerIs("command_stub.exe");
  rig::TempDir settings;
  const std::string path = settings.path() + "\\my clock.ini";
  settings.writeFile("my clock.ini", "cline HH:mm\n");
  startWith(folder, quoted(path));
  choose("c");
  EXPECT_EQ(waitLog(), quoted(folder.file("KvarnelCheck.exe")) + " " + quoted(path) + "\n");
}

TEST_F(Menu, CheckWithoutTheCheckerSaysWhereItBelongs) {
  ProgramFolder folder(false);
  startWith(folder, "");
  choose("c");
  rig::MessageBoxSeen box = rig::waitForMessageBox("Kvarnel", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text.substr(0, box.text.find('\n', 31)),
            "KvarnelCheck.exe was not found\n" + folder.file("KvarnelCheck.exe"));
  rig::pressButton(box.window, IDOK);
  EXPECT_TRUE(kvarnel.running());
}

// The check mark's item writes the Run value that names this Kvarnel.exe and
// the file in use, and deletes it again.
TEST_F(Menu, StartWithWindowsTogglesTheRunValue) {
  ProgramFolder folder;
  rig::TempDir settings;
  settings.writeFile("Kvarnel.ini", "cline HH:mm\n");
  startWith(folder, "--settings " + quoted(settings.path() + "\\"));
  choose("w");
  DWORD type = 0;
  std::vector<BYTE> value;
  ASSERT_TRUE(rig::waitUntil([&] { return readRunValue(type, value); }, WAIT_MS));
  const std::string expected = quoted(folder.exe()) + " --at-logon --settings " + quoted(settings.path());
  EXPECT_EQ(value, regSzBytes(expected)) << expected;
  choose("w");
  EXPECT_TRUE(rig::waitUntil([&] { return !readRunValue(type, value); }, WAIT_MS)) << "the second choice left it";
}

// Task Manager turned the entry off: Windows skips the Run value at logon,
// so the item cannot be chosen; the user turns it on where it was turned
// off.
TEST_F(Menu, StartWithWindowsTurnedOffInTaskManagerCannotBeChosen) {
  ProgramFolder folder;
  startWith(folder, "");
  // This Kvarnel.exe by another spelling of its path (the check compares
  // case-blind), so that a rewrite of the value would show.
  std::string upper = folder.exe();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string spelled = programfolder::quoted(upper) + " --at-logon";
  {
    HKEY run = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(run, "Kvarnel", 0, REG_SZ, reinterpret_cast<const BYTE*>(spelled.c_str()),
                   static_cast<DWORD>(spelled.size() + 1));
    RegCloseKey(run);
  }
  DWORD type = 0;
  std::vector<BYTE> value;
  ASSERT_TRUE(readRunValue(type, value));
  const std::vector<BYTE> written = value;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, APPROVED_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const BYTE turnedOff[12] = {3, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
  RegSetValueExA(key, "Kvarnel", 0, REG_BINARY, turnedOff, sizeof(turnedOff));
  RegCloseKey(key);
  HWND menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(rig::typeKeys("w", insideOf(menu)));
  // A grayed item's letter does nothing: the menu stays, the value stays.
  ASSERT_TRUE(rig::typeKeys("Escape", insideOf(menu)));
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(menu) || !IsWindow(menu); }, WAIT_MS));
  // A command chosen runs on the controller's thread before it answers.
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutA(rig::findControllerWindow(), WM_NULL, 0, 0, SMTO_BLOCK, WAIT_MS, &answer), 0);
  ASSERT_TRUE(readRunValue(type, value));
  EXPECT_EQ(value, written) << "the item was chosen and wrote the value again";
  RegDeleteKeyA(HKEY_CURRENT_USER, APPROVED_KEY);
}

}  // namespace

namespace {

// Every visible top-level window's title, for a failure's message.
BOOL CALLBACK listTitle(HWND window, LPARAM parameter) {
  char title[256] = {};
  char name[64] = {};
  if (IsWindowVisible(window) && GetWindowTextA(window, title, sizeof(title)) > 0) {
    GetClassNameA(window, name, sizeof(name));
    *reinterpret_cast<std::string*>(parameter) += std::string(title) + " [" + name + "]\n";
  }
  return TRUE;
}

std::string visibleTitles() {
  std::string titles;
  EnumWindows(listTitle, reinterpret_cast<LPARAM>(&titles));
  return titles;
}

// The shell's folder window, of the folder that holds the file in use.
TEST_F(Menu, OpenItsFolderShowsTheSettingsFolder) {
  ProgramFolder folder;
  rig::TempDir settings;
  settings.writeFile("Kvarnel.ini", "cline HH:mm\n");
  startWith(folder, "--settings " + quoted(settings.path()));
  choose("o");
  const std::string leaf = settings.path().substr(settings.path().find_last_of('\\') + 1);
  HWND shown = nullptr;
  EXPECT_TRUE(rig::waitUntil([&] { return (shown = windowTitled(kvarnel.id(), leaf)) != nullptr; }, WAIT_MS))
      << "no window of " << leaf << "; windows:\n" << visibleTitles();
  if (shown) PostMessageA(shown, WM_CLOSE, 0, 0);
}

}  // namespace
