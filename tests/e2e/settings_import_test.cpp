// Kvarnel.exe reading Kvarnel.ini at start, against the stand-in taskbar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/unit/check_cases.h"
#include "tests/unit/utf16_bytes.h"
#include "tests/win/key_snapshot_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

using keysnapshot::KeySnapshot;
using keysnapshot::show;
using keysnapshot::snapshotKey;
using rig::OWN_SIZE;
using rig::WAIT_MS;

bool keyExists() {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  RegCloseKey(raw);
  return true;
}

bool valueExists(const char16_t* name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  UniqueKey key(raw);
  return RegQueryValueExW(key.get(), wide(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The stored number, or -1 when the value is missing or no REG_DWORD.
long readDwordValue(const char16_t* name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return -1;
  UniqueKey key(raw);
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    return -1;
  }
  return static_cast<long>(data);
}

class SettingsFile : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  }
};

TEST_F(SettingsFile, RejectedLineEndsTheStartBeforeTheHook) {
  // The box quotes the checker's line for the faulty line, and its note
  // when it has one: the suggestion is often all the user needs.
  const struct {
    const char* faulty;
    int line;
    std::string checkerLines;
  } cases[] = {
      {"Restart", 7,
       "Kvarnel.ini:7:1: error: unknown keyword \"Restart\"; keywords are case-sensitive: write \"restart\"\n"},
      {"clin HH:mm", 7,
       "Kvarnel.ini:7:1: error: unknown keyword \"clin\"\nKvarnel.ini:7:1: note: did you mean \"cline\"?\n"},
  };
  ASSERT_TRUE(rig::startTaskbar(bar));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faulty);
    dir.writeFile("Kvarnel.ini", std::string("# clock\n"
                                             "font Tahoma; 9; bold\n"
                                             "above 3\n"
                                             "cline HH:mm\n"
                                             "nline\n"
                                             "\n") +
                                     c.faulty + "\n");
    rig::Process program;
    ASSERT_TRUE(rig::startKvarnel(program, dir.path()));
    rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, "Error reading ini file at line " + std::to_string(c.line) + "\n" + c.checkerLines +
                            dir.path() + "\\Kvarnel.ini\n"
                            "Nothing was imported; the clock keeps its last settings. KvarnelCheck.exe lists every "
                            "problem of the file.");
    rig::pressButton(box.window, IDOK);
    EXPECT_EQ(program.waitExit(WAIT_MS), 1);
    EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 0);
    EXPECT_EQ(bar.clockSize(), OWN_SIZE);
    // Nothing of the file is stored, not even what came before the faulty line.
    EXPECT_FALSE(keyExists());
  }
}

TEST_F(SettingsFile, NoFileLeavesTheSettingsKeyAlone) {
  startHooked();
  EXPECT_FALSE(keyExists()) << "a start without Kvarnel.ini created the settings key";
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

TEST_F(SettingsFile, FileIsImportedAtStart) {
  dir.writeFile("Kvarnel.ini", "cline HH:mm\nnline\ncline ss\nabove 2\n");
  startHooked();
  EXPECT_TRUE(valueExists(u"cline_0"));
  EXPECT_TRUE(valueExists(u"cline_1"));
  EXPECT_EQ(readDwordValue(VALUE_CLOCK_LINES), 2);
  EXPECT_EQ(readDwordValue(VALUE_ABOVE), 2);
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

std::vector<BYTE> stringBytes(const std::u16string& units) {
  std::vector<BYTE> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

std::vector<BYTE> dwordBytes(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

// UTF-16 with its byte-order mark, from UTF-8 text.
std::string utf16(const std::string& utf8, bool bigEndian) {
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return testbytes::utf16WithBom(std::u16string(wide.begin(), wide.end()), bigEndian);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Each start of Kvarnel needs a stand-in taskbar of its own (a hook library
// stays loaded in a taskbar process once it has been there).
class SettingsRuns : public SettingsFile {
 protected:
  // Starts Kvarnel over `bytes` as Kvarnel.ini, waits for the takeover and
  // ends it with a middle click.
  void importThroughTheProgram(const std::string& bytes) {
    dir.writeFile("Kvarnel.ini", bytes);
    spy.clear();
    rig::Taskbar taskbar;
    rig::Process program;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(rig::startKvarnel(program, dir.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "no takeover after the import";
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    ASSERT_EQ(program.waitExit(WAIT_MS), 0);
  }

  // Starts Kvarnel over `bytes` and expects the rejection box for `line`.
  void expectRejectedAt(const std::string& bytes, int line) {
    dir.writeFile("Kvarnel.ini", bytes);
    rig::Taskbar taskbar;
    rig::Process program;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(rig::startKvarnel(program, dir.path()));
    rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Error reading ini file at line " + std::to_string(line));
    rig::pressButton(box.window, IDOK);
    EXPECT_EQ(program.waitExit(WAIT_MS), 1);
  }
};

// Names in UTF-8 (week days with accents), margins, fonts, effects and a
// spacing on row 1 only (so that it cannot land on row 0 unseen), so that
// every kind of value is in the comparison.
const std::string TWIN_FILE =
    "# twin\n"
    "font Tahoma; 9; bold\n"
    "above 3\n"
    "left = 2\n"
    "cline HH:mm\n"
    "nline\n"
    "fx emboss\n"
    "font Arial; 8\n"
    "lline ddd d MMM\n"
    "rline 'w' ww\n"
    "vspace 5\n"
    "cline \xE2\x82\xAC yyyy\n"
    "weekDays s\xC3\xB6n;m\xC3\xA5n;tis;ons;tor;fre;l\xC3\xB6r\n"
    "months jan;feb;mar;apr;maj;jun;jul;aug;sep;okt;nov;dec\n";

TEST_F(SettingsRuns, EveryEncodingAndLineEndImportsLikeUtf8WithLf) {
  importThroughTheProgram(TWIN_FILE);
  KeySnapshot expected = snapshotKey();
  ASSERT_EQ(expected.count(u"clockLines"), 1u);
  EXPECT_EQ(expected[u"clockLines"].bytes, dwordBytes(3));
  // The spacing of row 1 is row 1's, not row 0's.
  EXPECT_EQ(expected.count(u"vline_0"), 0u);
  EXPECT_EQ(expected[u"vline_1"].bytes, dwordBytes(5));
  EXPECT_EQ(expected.count(u"vline_2"), 0u);
  EXPECT_EQ(expected[u"cline_2"].bytes,
            stringBytes(std::u16string{2, 4} + u"\u20AC " + std::u16string{FIELD_MARKER, 18}));
  EXPECT_EQ(expected[u"weekDays"].bytes,
            stringBytes(u"s\u00F6n\u0001m\u00E5n\u0001tis\u0001ons\u0001tor\u0001fre\u0001l\u00F6r"));

  struct Twin {
    const char* note;
    std::string bytes;
  } twins[] = {
      {"UTF-16 little-endian, CR LF", utf16(replaceAll(TWIN_FILE, "\n", "\r\n"), false)},
      {"UTF-16 big-endian", utf16(TWIN_FILE, true)},
      {"lone CR line ends", replaceAll(TWIN_FILE, "\n", "\r")},
      // Two files pasted into one: the second one's byte-order mark begins a
      // line, which counts as the first line of a file would.
      {"a byte-order mark at a later line's start",
       replaceAll(replaceAll(TWIN_FILE, "\nfx emboss", "\n\xEF\xBB\xBF" "fx emboss"), "\nmonths", "\n\xEF\xBB\xBF" "months")},
      {"no-break and ideographic spaces before numbers",
       replaceAll(replaceAll(TWIN_FILE, "above 3", "above\xC2\xA0" "3"), "font Arial; 8", "font Arial;\xE3\x80\x80" "8")},
  };
  for (const Twin& twin : twins) {
    SCOPED_TRACE(twin.note);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    importThroughTheProgram(twin.bytes);
    KeySnapshot got = snapshotKey();
    EXPECT_TRUE(got == expected) << "got " << show(got) << "\nexpected " << show(expected);
  }
}

TEST_F(SettingsRuns, ALaterImportLeavesNothingOfAnEarlierOneBehind) {
  std::string big;
  for (int k = 0; k < MAX_CLOCK_ROWS; ++k) {
    big += "font F" + std::to_string(k % MAX_FONT_ENTRIES) + "; 9\n";
    big += "lline H\ncline mm\nrline ss\nvspace " + std::to_string(k + 1) + "\n";
  }
  const std::string small = "font Tahoma; 7\ncline H:mm\n";
  importThroughTheProgram(small);
  KeySnapshot alone = snapshotKey();
  ASSERT_EQ(alone.size(), 3u) << show(alone);  // clockLines, font_0, cline_0

  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  importThroughTheProgram(big);
  KeySnapshot before = snapshotKey();
  EXPECT_EQ(before.size(), 1u + MAX_FONT_ENTRIES + 4u * MAX_CLOCK_ROWS);
  importThroughTheProgram(small);
  KeySnapshot after = snapshotKey();
  EXPECT_TRUE(after == alone) << show(after);
}

TEST_F(SettingsRuns, ARowPastTheLimitIsRejectedAtItsLine) {
  std::string rows;
  for (int k = 0; k < 1200; ++k) rows += "cline H\nnline\n";
  expectRejectedAt(rows, 2001);
  EXPECT_FALSE(valueExists(VALUE_CLOCK_LINES));
  // A long comment is one line to count, however long it is.
  expectRejectedAt("#" + std::string(25000, 'x') + "\r\nbogus\n", 2);
}

// The file of a user's first mistake, after a good import: the key is as the
// good import left it, value for value and byte for byte.
TEST_F(SettingsRuns, ARejectedFileLeavesTheLastImportAsItWas) {
  importThroughTheProgram(TWIN_FILE + "restart\nweekMo\ntopCalendar\ntransparentCalendar 30\n");
  KeySnapshot good = snapshotKey();
  ASSERT_EQ(good.count(u"weekStart"), 1u) << show(good);
  expectRejectedAt(
      "above 20\nleft 30\nweekDays A;B;C;D;E;F;G\nfont Tahoma; 9\ncline HH:mm\nrestart 0\nweekSu\n"
      "months 1;2;3;4;5;6;7;8;9;10;11;12\nhours 3\n",
      9);
  KeySnapshot after = snapshotKey();
  EXPECT_TRUE(after == good) << "after " << show(after) << "\nbefore " << show(good);
}

int countPixels(const rig::ScreenPixels& shot, unsigned colour) {
  int n = 0;
  for (unsigned p : shot.pixels) n += p == colour;
  return n;
}

// Nothing imported yet (a shortcut without "Start in", a first start), or a
// file with nothing to import: the clock shows its default row in white on
// the dark taskbar, and nothing is stored.
TEST_F(SettingsRuns, AFirstStartShowsTheDefaultRow) {
  const char* files[] = {nullptr, "", "\xEF\xBB\xBF", "# only a comment\r\n"};
  for (const char* file : files) {
    SCOPED_TRACE(file ? file : "no file");
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    if (file) dir.writeFile("Kvarnel.ini", file);
    spy.clear();
    rig::Taskbar taskbar;
    rig::Process program;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(rig::startKvarnel(program, dir.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
    EXPECT_TRUE(rig::waitUntil([&] { return countPixels(rig::readWindow(taskbar.clock), 0xFFFFFF) > 20; }, WAIT_MS))
        << "the clock shows nothing";
    DWORD size = taskbar.clockSize();
    EXPECT_GT(clockSizeWidth(size), 20u);
    EXPECT_GT(clockSizeHeight(size), 10u);
    EXPECT_FALSE(keyExists());
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    ASSERT_EQ(program.waitExit(WAIT_MS), 0);
  }
}

// An editor still writing the file at the start: Kvarnel waits, then says
// so and goes on with the last import, and imports the file once it is free.
TEST_F(SettingsRuns, AFileAWriterHoldsIsReportedAndTheClockKeepsItsSettings) {
  importThroughTheProgram("cline HH:mm\nabove 7\n");
  KeySnapshot good = snapshotKey();
  dir.writeFile("Kvarnel.ini", "cline ss\n");
  std::string path = dir.path() + "\\Kvarnel.ini";
  UniqueKernelHandle writer(
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
  spy.clear();
  rig::Taskbar taskbar;
  rig::Process program;
  ASSERT_TRUE(rig::startTaskbar(taskbar));
  ASSERT_TRUE(rig::startKvarnel(program, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Kvarnel", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Kvarnel.ini is being written by another program");
  EXPECT_NE(box.text.find("\n" + path + "\n"), std::string::npos) << box.text;
  rig::pressButton(box.window, IDOK);
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the start goes on with the last settings";
  EXPECT_TRUE(snapshotKey() == good);
  // The writer lets go: the running Kvarnel imports the file, as its box said.
  writer.reset();
  EXPECT_TRUE(rig::waitUntil([&] { return !(snapshotKey() == good); }, WAIT_MS))
      << "the file held at the start was never imported";
  EXPECT_EQ(snapshotKey().count(u"above"), 0u);
  PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(program.waitExit(WAIT_MS), 0);
}

// Notepad's "ANSI" through the program, in the code page Wine gives it: 1252
// by default, 1251 when the test runs under a Russian locale.
TEST_F(SettingsRuns, AnAnsiFileIsStoredAsItsCharacters) {
  if (const char* expected = std::getenv("KVARNEL_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  const std::u16string hhmm = std::u16string{FIELD_MARKER, 24} + u":" + std::u16string{FIELD_MARKER, 26};
  struct Case {
    UINT codePage;
    std::string file;
    std::u16string text;
  } cases[] = {
      {1252, "cline 'M\xE4rz' HH:mm\n", u"M\u00E4rz "},
      {1251, "cline '\xCC\xE0\xE9' HH:mm\n", u"\u041C\u0430\u0439 "},
  };
  bool ran = false;
  for (const Case& c : cases) {
    if (c.codePage != GetACP()) continue;
    ran = true;
    importThroughTheProgram(c.file);
    KeySnapshot got = snapshotKey();
    EXPECT_EQ(got[u"cline_0"].bytes, stringBytes(std::u16string{0xFFFF, 1} + c.text + hhmm));
  }
  EXPECT_TRUE(ran) << "no case for code page " << GetACP();
}

struct CheckerRun {
  long exitCode = -1;
  std::string output;
};

// KvarnelCheck.exe in `folder` with its output in a file of that folder.
CheckerRun runChecker(const std::string& folder, const std::string& arguments) {
  CheckerRun run;
  // A file of its own for each run: the last one may still be held open
  // for a moment by the console the program had.
  static int runs = 0;
  std::string outPath = folder + "\\check" + std::to_string(runs++) + ".out";
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  UniqueKernelHandle out(CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (out.get() == INVALID_HANDLE_VALUE) return run;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.get();
  startup.hStdError = out.get();
  std::string command = "\"" + rig::binDir() + "\\KvarnelCheck.exe\"" + (arguments.empty() ? "" : " " + arguments);
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                      &startup, &info)) {
    return run;
  }
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);
  if (WaitForSingleObject(process.get(), WAIT_MS) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    run.exitCode = static_cast<long>(code);
  }
  out.reset();
  if (std::FILE* file = std::fopen(outPath.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) run.output.append(buffer, got);
    std::fclose(file);
  }
  DeleteFileA(outPath.c_str());  // if it is still held, it goes with the folder's removal attempt
  return run;
}

TEST_F(SettingsFile, TheWindowsCheckerReportsAndWritesNothing) {
  struct Case {
    const char* note;
    std::string file;
    long exitCode;
    std::string expected;
  } cases[] = {
      {"clean", "font Tahoma; 9\ncline 'up'\n", 0, "f.ini: 1 row, 1 font\r\n  row 1: centre \"up\""},
      {"a warning", "fx Shadow\r\n", 1, "f.ini:1:4: warning: "},
      {"UTF-16 with an error on line 2", utf16("# c\r\n\tAbove 3\r\n", false), 2, "f.ini:2:2: error: "},
      {"ANSI in the system's code page", "cline 'M\xE4rz'\r\n", 0,
       "f.ini: note: read as ANSI, code page 1252\r\nf.ini: 1 row, 0 fonts\r\n  row 1: centre \"M\xC3\xA4rz\""},
      {"nothing to import", "\xEF\xBB\xBF# c\r\n", 1, "f.ini: warning: nothing to import; Kvarnel keeps its last settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    dir.writeFile("f.ini", c.file);
    CheckerRun run = runChecker(dir.path(), "f.ini");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
  // A name beyond ASCII ("schön.ini", typed in the ANSI code page here) is
  // printed as given, in UTF-8.
  dir.writeFile("sch\xF6n.ini", "fx Shadow\r\n");
  CheckerRun named = runChecker(dir.path(), "sch\xF6n.ini");
  EXPECT_EQ(named.exitCode, 1) << named.output;
  EXPECT_EQ(named.output.rfind("sch\xC3\xB6n.ini:1:4: warning: ", 0), 0u) << named.output;
  CheckerRun missing = runChecker(dir.path(), "");
  EXPECT_EQ(missing.exitCode, 3) << missing.output;
  EXPECT_NE(missing.output.find("Kvarnel.ini: error:"), std::string::npos) << missing.output;
  EXPECT_FALSE(keyExists()) << "the checker touched the registry";
}

// A taskbar of this test's own, `width` by `height` at the bottom of the
// screen: the three windows by class and title, found by another process as
// Explorer's are.
class OwnTaskbar {
 public:
  OwnTaskbar(int width, int height) {
    standin::hideWineTray();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const char* name : {TASKBAR_CLASS, NOTIFY_CLASS, CLOCK_CLASS}) {
      WNDCLASSA c{};
      c.lpfnWndProc = DefWindowProcA;
      c.hInstance = instance;
      c.lpszClassName = name;
      RegisterClassA(&c);
    }
    bar_ = CreateWindowExA(WS_EX_TOOLWINDOW, TASKBAR_CLASS, "", WS_POPUP, 0, 800 - height, width, height, nullptr,
                           nullptr, instance, nullptr);
    const int notifyWidth = width < 200 ? width : 200;
    HWND notify = CreateWindowExA(0, NOTIFY_CLASS, "", WS_CHILD | WS_VISIBLE, width - notifyWidth, 0, notifyWidth,
                                  height, bar_, nullptr, instance, nullptr);
    CreateWindowExA(0, CLOCK_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, notifyWidth, height, notify, nullptr, instance,
                    nullptr);
  }
  ~OwnTaskbar() { DestroyWindow(bar_); }
  OwnTaskbar(const OwnTaskbar&) = delete;
  OwnTaskbar& operator=(const OwnTaskbar&) = delete;

 private:
  HWND bar_ = nullptr;
};

// The screen's DPI of the programs started from now on (Wine reads
// LogPixels when a process starts); the value goes again at the end.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, key_.put(),
                    nullptr);
    RegSetValueExA(key_.get(), "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
  }
  ~LogPixels() { RegDeleteValueA(key_.get(), "LogPixels"); }
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  UniqueKey key_;
};

// tmHeight of Tahoma at this size, made as the clock makes its fonts.
int tahomaHeight(int points, int dpi) {
  LOGFONTA request{};
  request.lfHeight = -(points * dpi / 72);
  std::strcpy(request.lfFaceName, "Tahoma");
  UniqueFont font(CreateFontIndirectA(&request));
  UniqueDc dc(CreateCompatibleDC(nullptr));
  HGDIOBJ own = SelectObject(dc.get(), font.get());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.get(), &metrics);
  SelectObject(dc.get(), own);
  return metrics.tmHeight;
}

// KvarnelCheck.exe measures the clock with the painter and the real fonts at
// the DPI of the pixels it reads the taskbar in, against the taskbar's clock
// area (40 pixels at 96 dpi when it finds no taskbar), and names the rows
// cut off.
TEST_F(SettingsFile, TheWindowsCheckerMeasuresTheClocksHeightAgainstTheTaskbar) {
  standin::hideWineTray();
  dir.writeFile("f.ini",
                "font Tahoma; 8\ncline HH:mm\nnline\n"
                "cline dddd\nnline\n"
                "font Tahoma; 9\ncline d MMMM yyyy\n");
  const int small = tahomaHeight(8, 96);
  const int height = 4 + 2 * small + tahomaHeight(9, 96);  // the bottom margin adds nothing
  ASSERT_GT(height, 40) << "the fixture's clock must be too tall for a 40-pixel taskbar";
  ASSERT_LE(4 + 2 * small, 40);
  auto tooTall = [](int clock, int area, int dpi, const std::string& rows) {
    return "warning: the clock is " + std::to_string(clock) + " pixels tall at " + std::to_string(dpi) + " dpi, " +
           std::to_string(clock - area) + " more than the " + std::to_string(area) +
           " pixels of the taskbar's clock area" + rows;
  };

  CheckerRun none = runChecker(dir.path(), "f.ini");
  EXPECT_EQ(none.exitCode, 1) << none.output;
  EXPECT_NE(none.output.find("f.ini:7:1: " + tooTall(height, 40, 96, " (no taskbar found): row 3 is cut off;")),
            std::string::npos)
      << none.output;

  const int low = 4 + small + 1;  // the first row fits, the second does not
  {
    OwnTaskbar own(1280, low);
    CheckerRun found = runChecker(dir.path(), "f.ini");
    EXPECT_EQ(found.exitCode, 1) << found.output;
    EXPECT_NE(found.output.find("f.ini:4:1: " + tooTall(height, low, 96, ": rows 2 and 3 are cut off;")),
              std::string::npos)
        << found.output;
  }
  for (const auto& size : {std::make_pair(1280, height), std::make_pair(60, 700)}) {
    OwnTaskbar own(size.first, size.second);  // as tall as the clock; vertical: the clock gets its height
    CheckerRun fits = runChecker(dir.path(), "f.ini");
    EXPECT_EQ(fits.exitCode, 0) << fits.output;
    EXPECT_EQ(fits.output.find("pixels"), std::string::npos) << fits.output;
  }

  // At 150 %: fonts and the default area scaled, the clock measured at 144.
  LogPixels scaled(144);
  const int scaledHeight = 4 + 2 * tahomaHeight(8, 144) + tahomaHeight(9, 144);
  ASSERT_GT(scaledHeight, 60) << "the fixture's clock must be too tall for a 60-pixel taskbar";
  CheckerRun at144 = runChecker(dir.path(), "f.ini");
  EXPECT_EQ(at144.exitCode, 1) << at144.output;
  EXPECT_NE(at144.output.find(tooTall(scaledHeight, 60, 144, " (no taskbar found): row 3 is cut off;")),
            std::string::npos)
      << at144.output;
  {
    // The fonts are measured in the pixels the checker reads the taskbar's
    // windows in, the screen's at 144 now, not at the clock window's own
    // DPI, which reads 96 for a taskbar that is not DPI-aware (the stand-in
    // at 150 % draws its clock at 144 all the same).
    OwnTaskbar own(1280, low);
    CheckerRun atScreen = runChecker(dir.path(), "f.ini");
    EXPECT_NE(atScreen.output.find("warning: the clock is " + std::to_string(scaledHeight) + " pixels tall at 144 dpi"),
              std::string::npos)
        << atScreen.output;
    EXPECT_NE(atScreen.output.find(": rows 1 to 3 are cut off;"), std::string::npos) << atScreen.output;
  }
  EXPECT_FALSE(keyExists()) << "the checker touched the registry";
}

// The folder of the examples as Wine sees it: the build's path on its Z:
// drive.
std::string examplesFolder() {
  std::string path = "Z:" KVARNEL_EXAMPLES_DIR;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::vector<std::string> exampleFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((examplesFolder() + "\\*.ini").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string readWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// The rows the checker's summary names ("f.ini: 3 rows, 2 fonts"), or -1.
long summaryRows(const std::string& output, const std::string& fileName) {
  std::size_t at = output.find(fileName + ": ");
  if (at == std::string::npos) return -1;
  return std::strtol(output.c_str() + at + fileName.size() + 2, nullptr, 10);
}

// The documentation shows these files: each one is clean for the checker,
// imports through the program without a message box, is taken over by the
// clock, and stores as many rows as the checker announces.
TEST_F(SettingsRuns, EveryExampleImportsCleanlyAndTakesTheClockOver) {
  std::vector<std::string> names = exampleFiles();
  ASSERT_GE(names.size(), 7u) << "examples found in " << examplesFolder();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string bytes = readWholeFile(examplesFolder() + "\\" + name);
    ASSERT_FALSE(bytes.empty());
    dir.writeFile("example.ini", bytes);
    CheckerRun check = runChecker(dir.path(), "example.ini");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    long rows = summaryRows(check.output, "example.ini");
    EXPECT_GT(rows, 0) << check.output;
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    importThroughTheProgram(bytes);
    if (HasFatalFailure()) return;
    EXPECT_EQ(readDwordValue(VALUE_CLOCK_LINES), rows);
    EXPECT_EQ(FindWindowA("#32770", "Error"), nullptr) << "a message box stayed open";
  }
}

// The checker's table of cases through KvarnelCheck.exe: the same output,
// byte for byte apart from Windows' CR LF line ends, as kvarnel-check's.
TEST_F(SettingsFile, TheWindowsCheckerPrintsEveryCaseOfTheTableAsTheNativeOneDoes) {
  std::string tablePath = "Z:" KVARNEL_CHECK_CASES;
  for (char& c : tablePath) {
    if (c == '/') c = '\\';
  }
  std::string table = readWholeFile(tablePath);
  ASSERT_FALSE(table.empty()) << tablePath;
  std::vector<checkcases::Case> cases = checkcases::parseCases(table);
  ASSERT_GE(cases.size(), 40u);
  for (const checkcases::Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.writeFile("f.ini", c.file);
    std::string arguments = checkcases::caseOptions(c) + " " + c.args + " " + c.target;
    CheckerRun run = runChecker(dir.path(), arguments);
    // Once in a long run on a loaded machine Wine did not start the program
    // (or not within the wait): that is Wine's, so it gets one more try.
    if (run.exitCode == -1) run = runChecker(dir.path(), arguments);
    EXPECT_EQ(run.exitCode, checkcases::expectedExitCode(c, "KvarnelCheck.exe"));
    std::string output;
    for (std::size_t i = 0; i < run.output.size(); ++i) {
      if (run.output[i] == '\r' && i + 1 < run.output.size() && run.output[i + 1] == '\n') continue;
      output += run.output[i];
    }
    EXPECT_EQ(output, checkcases::expectedOutput(c, "KvarnelCheck.exe"));
  }
  EXPECT_FALSE(keyExists()) << "the checker touched the registry";
}

}  // namespace
