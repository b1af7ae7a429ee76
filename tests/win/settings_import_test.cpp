// The import of Kvarnel.ini against Wine's registry: every stored value is
// compared with what the clock's loader expects, type and bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "checker/rejection_message.h"
#include "settings_import/settings_import_win.h"
#include "shared/controller_options.h"
#include "shared/settings_key.h"
#include "shared/win_handles_win.h"
#include "tests/unit/utf16_bytes.h"
#include "tests/win/key_snapshot_win.h"

using namespace kvarnel;
using testbytes::utf16WithBom;

namespace {

// Two units stand for one field of a format: the marker, then the code. HH:mm thus becomes five
// units: marker, 24, colon, marker, 26.
std::u16string field(char16_t code) { return std::u16string{FIELD_MARKER, code}; }

// A line value: font unit, effect + 1, then the format.
std::u16string lineValue(char16_t fontUnit, char16_t effect, const std::u16string& format) {
  // The effect is stored one higher, so that no effect gives 1 and not 0: readString ends a text
  // at the first NUL, which would cut the value before its format.
  return std::u16string{fontUnit, static_cast<char16_t>(effect + 1)} + format;
}

// Stands where a text has no font line before it. Otherwise the unit is the number of the font
// value plus 1: font_0 is 1, font_1 is 2.
const char16_t NO_FONT = 0xFFFF;

struct Stored {
  bool exists = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

Stored readRaw(const std::u16string& name) {
  Stored stored;
  HKEY raw = nullptr;
  // Opens without creating, so a check does not bring the key into being; a missing key counts as
  // a missing value.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return stored;
  UniqueKey key(raw);
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), wide(name.c_str()), nullptr, &stored.type, nullptr, &size) != ERROR_SUCCESS) {
    return stored;
  }
  stored.bytes.resize(size);
  if (RegQueryValueExW(key.get(), wide(name.c_str()), nullptr, &stored.type, stored.bytes.data(), &size) !=
      ERROR_SUCCESS) {
    return stored;
  }
  // The second query reports how many bytes it really delivered, and the vector is cut to that
  // before any comparison.
  stored.bytes.resize(size);
  stored.exists = true;
  return stored;
}

std::vector<BYTE> stringBytes(const std::u16string& units) {
  std::vector<BYTE> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The conversion to an unsigned type makes the shifts well defined for negative values: -1 becomes
// four FF bytes, 7 becomes 07 00 00 00.
std::vector<BYTE> dwordBytes(int value) {
  auto v = static_cast<DWORD>(value);
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

std::string show(const std::u16string& name) { return std::string(name.begin(), name.end()); }

void expectString(const std::u16string& name, const std::u16string& units) {
  Stored stored = readRaw(name);
  ASSERT_TRUE(stored.exists) << show(name);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ)) << show(name);
  EXPECT_EQ(stored.bytes, stringBytes(units)) << show(name);
}

void expectDword(const std::u16string& name, int value) {
  Stored stored = readRaw(name);
  ASSERT_TRUE(stored.exists) << show(name);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD)) << show(name);
  EXPECT_EQ(stored.bytes, dwordBytes(value)) << show(name);
}

void expectMissing(const std::u16string& name) { EXPECT_FALSE(readRaw(name).exists) << show(name); }

// The letters l, c and r name the texts of row k by alignment and v its spacing; k counts from 0.
std::u16string row(char16_t letter, int k) { return rowValueName(letter, k); }

using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;

// The first line of a box.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Creates the key when SetUp has just deleted it, and keeps existing values when it is there. On
// failure the handle stays empty and the ASSERT in the preset helpers reports it.
UniqueKey openForWriting() {
  UniqueKey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                  KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr);
  return key;
}

void presetDword(const std::u16string& name, int value) {
  UniqueKey key = openForWriting();
  auto data = static_cast<DWORD>(value);
  ASSERT_EQ(RegSetValueExW(key.get(), wide(name.c_str()), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                           sizeof(data)),
            ERROR_SUCCESS);
}

void presetString(const std::u16string& name, const std::u16string& units) {
  UniqueKey key = openForWriting();
  std::vector<BYTE> bytes = stringBytes(units);
  ASSERT_EQ(RegSetValueExW(key.get(), wide(name.c_str()), 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
}

// The import shows its boxes without an owner on this thread, so another
// thread answers them: it waits for the text, then presses OK. Its boxes
// have the caption "Error", or "Kvarnel" for a file it could not read.
class BoxAnswerer {
 public:
  BoxAnswerer() : thread_([this] { run(); }) {}
  // A std::thread destroyed while joinable ends the program, so the destructor joins too, for a
  // test that leaves early.
  ~BoxAnswerer() { finish(); }
  // The texts of every box answered so far.
  const std::vector<std::string>& finish() {
    stop_ = true;
    // The join comes before texts_ is handed out: until then the other thread may still append to
    // it, and no lock guards it. A second call finds the thread joined and just returns the list.
    if (thread_.joinable()) thread_.join();
    return texts_;
  }

 private:
  void run() {
    while (!stop_) {
      // #32770 is the window class of system dialogs, message boxes among them. The search goes by
      // class and caption over the whole desktop, so no other dialog with these captions may be
      // open during a run.
      HWND box = FindWindowA("#32770", "Error");
      std::string caption = "Error";
      if (!box) {
        box = FindWindowA("#32770", "Kvarnel");
        caption = "Kvarnel";
      }
      char text[4096] = {};
      // 0xFFFF is the control that holds a message box's text. A box found before its text is
      // there gives 0 characters and is tried again on the next pass.
      if (box && GetDlgItemTextA(box, 0xFFFF, text, sizeof(text)) > 0 && text[0]) {
        texts_.push_back(caption == "Error" ? std::string(text) : caption + ": " + text);
        // SendMessage returns after the box's own thread has handled the click. The wait that
        // follows is limited to 250 x 20 ms, 5 seconds.
        SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        // Wait until the box has gone, so that it is not counted twice.
        for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
      }
      Sleep(20);
    }
  }

  std::atomic<bool> stop_{false};
  std::vector<std::string> texts_;
  // Declared last: members are constructed in this order, and the thread starts at once and uses
  // stop_ and texts_.
  std::thread thread_;
};

// The settings key replaced by a registry link to a key that cannot exist,
// so that creating or opening it fails.
class DanglingSettingsKey {
 public:
  DanglingSettingsKey() {
    // The real key has to go first, since a link cannot be created under a name already taken.
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarrik", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, parent_.put(),
                    nullptr);
    UniqueKey link;
    // A volatile key is not saved to disk, so a link left by a crash is gone once the registry is
    // loaded anew.
    if (RegCreateKeyExW(parent_.get(), L"Kvarnel", 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(), nullptr) != ERROR_SUCCESS) {
      return;
    }
    // The target is a path in the kernel's own form, from the registry root down, and is stored
    // without the terminator, as the link value requires; hence the size less one wchar_t.
    static const wchar_t TARGET[] = L"\\Registry\\Nowhere\\Kvarnel";
    made_ = RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(TARGET),
                           sizeof(TARGET) - sizeof(wchar_t)) == ERROR_SUCCESS;
  }
  ~DanglingSettingsKey() {
    // RegDeleteKey would follow the link; the link itself goes with NtDeleteKey.
    UniqueKey link;
    // Without REG_OPTION_OPEN_LINK the open would follow the link to its missing target and fail.
    if (RegOpenKeyExW(parent_.get(), L"Kvarnel", REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, link.put()) != ERROR_SUCCESS) {
      return;
    }
    using NtDeleteKeyFunction = LONG(NTAPI*)(HANDLE);
    auto deleteKey = reinterpret_cast<NtDeleteKeyFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    if (deleteKey) deleteKey(link.get());
  }
  // False when the link or its target value could not be written. A test has to check it, or it
  // would run against an ordinary missing key.
  bool made() const { return made_; }

 private:
  UniqueKey parent_;
  bool made_ = false;
};

// What one import leaves behind: the return value, the three outputs it fills, and the text of the
// boxes it showed, in order.
struct ImportRun {
  bool result = false;
  ControllerOptions options;
  std::u16string weekDayText;
  std::u16string monthText;
  std::vector<std::string> boxes;
};

// The names are joined by the unit 1. The u escape takes exactly four hex digits, so a letter such
// as F or A after it is not drawn into the number, as it would be after an x escape.
const std::u16string WEEK_JOINED = u"Sun\u0001Mon\u0001Tue\u0001Wed\u0001Thu\u0001Fri\u0001Sat";
const std::u16string ABBR_JOINED = u"S\u0001M\u0001T\u0001W\u0001T\u0001F\u0001S";
const std::u16string YEAR_JOINED =
    u"Jan\u0001Feb\u0001Mar\u0001Apr\u0001May\u0001Jun\u0001Jul\u0001Aug\u0001Sep\u0001Oct\u0001"
    u"Nov\u0001Dec";
const std::u16string YEAR_ABBR_JOINED =
    u"J\u0001F\u0001M\u0001A\u0001M\u0001J\u0001J\u0001A\u0001S\u0001O\u0001N\u0001D";

// A good import, with every kind of value and option, that a rejected file
// must leave exactly as it is.
const std::string GOOD_FILE =
    "font Tahoma; 12; bold\n"
    "fx shadow\n"
    "cline HH:mm\n"
    "vspace 3\n"
    "lline d MMM\n"
    "rline ww\n"
    "nline\n"
    "cline yyyy\n"
    "above 1\n"
    "below 2\n"
    "left 5\n"
    "right 6\n"
    "weekDays Sun;Mon;Tue;Wed;Thu;Fri;Sat\n"
    "weekDaysAbbr S;M;T;W;T;F;S\n"
    "months Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec\n"
    "monthsAbbr J;F;M;A;M;J;J;A;S;O;N;D\n"
    "restart\n"
    "weekMo\n"
    "topCalendar\n"
    "transparentCalendar 40\n";

class SettingsImport : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    // The process id and the counter keep parallel runs and successive tests in folders of their
    // own. GetTempPathA ends its path with a backslash, so none is added.
    folder_ = std::string(temp) + "kvarnel_import_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(counter_++);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    // The import looks for Kvarnel.ini in the current directory, where writeIni puts it, so this
    // must come before any file is written.
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  }

  void TearDown() override {
    // The process must leave the folder first: Windows does not remove a directory that is some
    // process's current one.
    SetCurrentDirectoryA(previous_.c_str());
    std::string file = folder_ + "\\Kvarnel.ini";
    // The run-time opens files without delete sharing: a file the import
    // left open cannot be deleted.
    if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
      EXPECT_TRUE(DeleteFileA(file.c_str())) << "the import left Kvarnel.ini open";
    }
    RemoveDirectoryA(folder_.c_str());
  }

  void writeIni(const std::string& bytes) {
    // Binary mode writes CR, LF and NUL just as given; an older file is truncated, so a test can
    // import several files in turn.
    std::FILE* file = std::fopen("Kvarnel.ini", "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }

  ImportRun runImport() {
    ImportRun run;
    BoxAnswerer answerer;
    run.result = importSettingsFile(u"Kvarnel.ini", planRejectionLine, run.options, run.weekDayText, run.monthText);
    run.boxes = answerer.finish();
    return run;
  }

  ImportRun importFile(const std::string& bytes) {
    writeIni(bytes);
    return runImport();
  }

  std::string folder_;
  std::string previous_;
  // Static, because googletest makes a new fixture object for each test and a plain member would
  // start at 0 again.
  static int counter_;
};

int SettingsImport::counter_ = 0;

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(SettingsImport, EveryKindOfValueStoredByteForByte) {
  ImportRun run = importFile(crlf(
      "\xEF\xBB\xBF# Kvarnel settings\n"
      "font Tahoma; 12; bold; 1251\n"
      "lline HH:mm\n"
      "fx shadow\n"
      "rline ddd\n"
      "vspace 6\n"
      "font Arial; 9\n"
      "cline d MMM\n"
      "nline\n"
      "font Tahoma;12;Bold;1251\n"
      "fx engrave\n"
      "lline 'Week' w\n"
      "above 3\n"
      "below -1\n"
      "left 0\n"
      "right = 7\n"
      "weekDays Sun;Mon;Tue;Wed;Thu;Fri;Sat\n"
      "weekDaysAbbr S;M;T;W;T;F;S\n"
      "months Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec\n"
      "monthsAbbr J;F;M;A;M;J;J;A;S;O;N;D\n"));
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(run.boxes.empty());

  // The units are size + 1, weight + 1 and code page + 1: 12, 700 for bold and 1251 give 13, 701
  // and 1252. What the line leaves out counts as 0 and is stored as 1, as for Arial.
  expectString(u"font_0", std::u16string{13, 701, 1252} + u"Tahoma");
  expectString(u"font_1", std::u16string{10, 1, 1} + u"Arial");
  // The third font line names the first font again, with other spacing and case, so no new value
  // is made and the text after it uses unit 1.
  expectMissing(u"font_2");

  expectDword(u"clockLines", 3);  // the last row has a text and no nline
  expectString(row(u'l', 0), lineValue(1, 0, field(24) + u":" + field(26)));
  // fx works from its line on: the left text of this row stands before it and has effect 0, the
  // right one after it has 1.
  expectString(row(u'r', 0), lineValue(1, 1, field(3)));
  expectMissing(row(u'c', 0));
  expectDword(row(u'v', 0), 6);
  // The shadow set in row 0 still holds in row 1, while the font line before this text has moved
  // the unit to 2.
  expectString(row(u'c', 1), lineValue(2, 1, field(1) + u" " + field(11)));
  expectMissing(row(u'l', 1));
  expectMissing(row(u'r', 1));
  expectMissing(row(u'v', 1));
  expectString(row(u'l', 2), lineValue(1, 2, u"Week " + field(19)));
  expectMissing(row(u'v', 2));
  expectMissing(row(u'l', 3));

  expectDword(u"above", 3);
  expectDword(u"below", -1);
  expectDword(u"left", 0);
  expectDword(u"right", 7);

  expectString(u"weekDays", WEEK_JOINED);
  expectString(u"weekDaysAbbr", ABBR_JOINED);
  expectString(u"months", YEAR_JOINED);
  expectString(u"monthsAbbr", YEAR_ABBR_JOINED);
  // The calendar takes its week days from weekDaysAbbr when no weekDaysCal is given, but its
  // months from months and not from monthsAbbr.
  EXPECT_EQ(run.weekDayText, ABBR_JOINED);
  EXPECT_EQ(run.monthText, YEAR_JOINED);
}

// Each text's zone beside the rows, never inside the line values: a zone's
// name once (zone_N, case-blind, in the file's order), and a row's three
// zone units in zline_N only for a row with a text in another zone. A line
// value is the same as without zones, so an older library reads it.
TEST_F(SettingsImport, ZonesAreStoredBesideTheRows) {
  ImportRun run = importFile(crlf(
      "cline HH:mm zzz\n"
      "nline\n"
      "zone UTC\n"
      "lline HH:mm\n"
      "zone Tokyo Standard Time\n"
      "rline HH:mm\n"
      "nline\n"
      "zone local\n"
      "lline d\n"
      "zone utc\n"
      "rline H z\n"
      "nline\n"
      "zone\n"
      "cline H\n"
      "nline\n"
      "zone Nowhere Standard Time\n"
      "cline H\n"
      "zone UTC\n"
      "lline\n"));
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(run.boxes.empty());
  const char16_t LOCAL = ZONE_UNIT_LOCAL;
  expectString(u"zone_0", u"UTC");
  expectString(u"zone_1", u"Tokyo Standard Time");
  expectString(u"zone_2", u"Nowhere Standard Time");
  expectMissing(u"zone_3");
  expectDword(u"clockLines", 5);
  expectString(row(u'c', 0), lineValue(NO_FONT, 0, field(24) + u":" + field(26) + u" " + field(33)));
  expectMissing(row(u'z', 0));
  expectString(row(u'l', 1), lineValue(NO_FONT, 0, field(24) + u":" + field(26)));
  expectString(row(u'z', 1), std::u16string{1, LOCAL, 2});
  expectString(row(u'z', 2), std::u16string{LOCAL, LOCAL, 1});
  expectString(row(u'r', 2), lineValue(NO_FONT, 0, field(23) + u" " + field(31)));
  expectMissing(row(u'z', 3));
  // An empty text is no text, and shows no zone.
  expectString(row(u'z', 4), std::u16string{LOCAL, 3, LOCAL});
  expectMissing(row(u'l', 4));
}

// A later import without zones leaves none of them, nor any row's zones.
TEST_F(SettingsImport, ZonesOfAnEarlierImportGo) {
  ASSERT_TRUE(importFile("zone UTC\ncline H\nnline\nzone Tokyo Standard Time\nlline H\nnline\nlline m\n").result);
  expectString(row(u'z', 0), std::u16string{ZONE_UNIT_LOCAL, 1, ZONE_UNIT_LOCAL});
  expectString(row(u'z', 1), std::u16string{2, ZONE_UNIT_LOCAL, ZONE_UNIT_LOCAL});
  expectString(u"zone_1", u"Tokyo Standard Time");
  presetString(u"zline_77", u"\u0001\u0001\u0001");
  presetString(u"zone_12", u"UTC");
  ASSERT_TRUE(importFile("zone Tokyo Standard Time\ncline H\nnline\nzone local\ncline H\nnline\ncline H\n").result);
  expectString(u"zone_0", u"Tokyo Standard Time");
  expectMissing(u"zone_1");
  expectMissing(u"zone_12");
  expectString(row(u'z', 0), std::u16string{ZONE_UNIT_LOCAL, 1, ZONE_UNIT_LOCAL});
  expectMissing(row(u'z', 1));
  expectMissing(row(u'z', 2));
  expectMissing(u"zline_77");
  ASSERT_TRUE(importFile("cline H\n").result);
  expectMissing(u"zone_0");
  expectMissing(row(u'z', 0));
}

TEST_F(SettingsImport, TextBeforeAnyFontHasNoFontUnit) {
  ImportRun run = importFile("cline H\nfont Tahoma; 9\nlline m\n");
  ASSERT_TRUE(run.result);
  expectString(row(u'c', 0), lineValue(NO_FONT, 0, field(23)));
  expectString(row(u'l', 0), lineValue(1, 0, field(25)));
  expectString(u"font_0", std::u16string{10, 1, 1} + u"Tahoma");
}

TEST_F(SettingsImport, ControllerOptionsAndCalendarTexts) {
  struct Case {
    const char* file;
    bool restart;
    int weekStart;
    bool topCalendar;
    int transparency;
    std::u16string weekDayText;
    std::u16string monthText;
  } cases[] = {
      {"", false, 0, false, 0, u"", u""},
      {"restart\nweekMo\ntopCalendar\ntransparentCalendar 50\n", true, 1, true, 127, u"", u""},
      {"restart\nrestart 0\nweekMo\nweekSu\n", false, 0, false, 0, u"", u""},
      {"transparentCalendar 1\ntransparentCalendar 100\ntransparentCalendar 0\ntransparentCalendar -5\n",
       false, 0, false, 2, u"", u""},
      {"transparentCalendar 99\n", false, 0, false, 252, u"", u""},
      // weekDaysCal decides wherever it stands; weekDaysAbbr only when first.
      {"weekDaysAbbr S;M;T;W;T;F;S\nweekDaysCal Sun;Mon;Tue;Wed;Thu;Fri;Sat\n", false, 0, false, 0,
       WEEK_JOINED, u""},
      {"weekDaysCal Sun;Mon;Tue;Wed;Thu;Fri;Sat\nweekDaysAbbr S;M;T;W;T;F;S\n", false, 0, false, 0,
       WEEK_JOINED, u""},
      // Without a list of its own, the headings are the kept weekDaysAbbr,
      // the last case's S;M;T;W;T;F;S.
      {"weekDays Sun;Mon;Tue;Wed;Thu;Fri;Sat\nmonthsAbbr J;F;M;A;M;J;J;A;S;O;N;D\n", false, 0, false, 0,
       ABBR_JOINED, u""},
      {"months Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec\n", false, 0, false, 0, ABBR_JOINED, YEAR_JOINED},
  };
  for (const Case& c : cases) {
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result) << c.file;
    EXPECT_EQ(run.options.restart, c.restart) << c.file;
    EXPECT_EQ(run.options.weekStart, c.weekStart) << c.file;
    EXPECT_EQ(run.options.topCalendar, c.topCalendar) << c.file;
    EXPECT_EQ(run.options.calendarTransparency, c.transparency) << c.file;
    EXPECT_EQ(run.weekDayText, c.weekDayText) << c.file;
    EXPECT_EQ(run.monthText, c.monthText) << c.file;
  }
  // weekDaysCal is for the calendar only.
  expectMissing(u"weekDaysCal");
}

// The options are stored, each when the file gives it and deleted when it
// does not, and a start without the file reads them back.
TEST_F(SettingsImport, OptionsAreStoredAndReadBackWithoutTheFile) {
  struct Case {
    const char* file;
    std::optional<int> restart, weekStart, topCalendar, transparency;
    std::optional<std::u16string> weekDays, months;
  } cases[] = {
      {"restart\nweekMo\ntopCalendar\ntransparentCalendar 50\nweekDaysCal Sun;Mon;Tue;Wed;Thu;Fri;Sat\n"
       "months Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec\ncline H\n",
       1, 1, 1, 127, WEEK_JOINED, YEAR_JOINED},
      {"restart 0\nweekSu\ntransparentCalendar 1\nweekDaysAbbr S;M;T;W;T;F;S\ncline H\n", 0, 0, std::nullopt, 2,
       ABBR_JOINED, std::nullopt},
      // No option lines: every option value goes; the headings are those of
      // the weekDaysAbbr the key keeps.
      {"cline H\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ABBR_JOINED, std::nullopt},
      {"transparentCalendar 100\ncline H\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ABBR_JOINED,
       std::nullopt},
  };
  auto expectOptional = [](const char16_t* name, const std::optional<int>& value) {
    if (value) {
      expectDword(name, *value);
    } else {
      expectMissing(name);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ImportRun imported = importFile(c.file);
    ASSERT_TRUE(imported.result);
    expectOptional(u"restart", c.restart);
    expectOptional(u"weekStart", c.weekStart);
    expectOptional(u"topCalendar", c.topCalendar);
    expectOptional(u"calendarTransparency", c.transparency);
    if (c.weekDays) {
      expectString(u"calendarWeekDays", *c.weekDays);
    } else {
      expectMissing(u"calendarWeekDays");
    }
    if (c.months) {
      expectString(u"calendarMonths", *c.months);
    } else {
      expectMissing(u"calendarMonths");
    }
    // Without the file: what the import gave, read from the key.
    ASSERT_TRUE(DeleteFileA("Kvarnel.ini"));
    ImportRun without = runImport();
    ASSERT_TRUE(without.result);
    EXPECT_EQ(without.options.restart, imported.options.restart);
    EXPECT_EQ(without.options.weekStart, imported.options.weekStart);
    EXPECT_EQ(without.options.topCalendar, imported.options.topCalendar);
    EXPECT_EQ(without.options.calendarTransparency, imported.options.calendarTransparency);
    EXPECT_EQ(without.weekDayText, imported.weekDayText);
    EXPECT_EQ(without.monthText, imported.monthText);
  }
}

// The overlay's place is stored like the other options: each value when
// the file gives one in range, deleted otherwise, and read back without
// the file; stored values out of range read as the defaults.
TEST_F(SettingsImport, OverlayPlaceIsStoredAndReadBack) {
  struct Case {
    const char* file;
    std::optional<int> offset, width;
  } cases[] = {
      {"overlayOffset 60\noverlayWidth 140\ncline H\n", 60, 140},
      {"overlayOffset 0\ncline H\n", 0, std::nullopt},
      {"overlayOffset 1000\noverlayWidth 2000\ncline H\n", 1000, 2000},
      // Out of range: ignored, an earlier value of the file stays.
      {"overlayOffset 7\noverlayOffset 1001\noverlayWidth -1\noverlayWidth 2001\ncline H\n", 7, std::nullopt},
      {"overlayWidth 0\ncline H\n", std::nullopt, std::nullopt},
      {"cline H\n", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ImportRun imported = importFile(c.file);
    ASSERT_TRUE(imported.result);
    if (c.offset) {
      expectDword(u"overlayOffset", *c.offset);
    } else {
      expectMissing(u"overlayOffset");
    }
    if (c.width) {
      expectDword(u"overlayWidth", *c.width);
    } else {
      expectMissing(u"overlayWidth");
    }
    EXPECT_EQ(imported.options.overlayOffset, c.offset.value_or(-1));
    EXPECT_EQ(imported.options.overlayWidth, c.width.value_or(0));
    ASSERT_TRUE(DeleteFileA("Kvarnel.ini"));
    ImportRun without = runImport();
    ASSERT_TRUE(without.result);
    EXPECT_EQ(without.options.overlayOffset, imported.options.overlayOffset);
    EXPECT_EQ(without.options.overlayWidth, imported.options.overlayWidth);
  }
  presetDword(u"overlayOffset", 1001);
  presetDword(u"overlayWidth", -3);
  ImportRun hostile = runImport();
  ASSERT_TRUE(hostile.result);
  EXPECT_EQ(hostile.options.overlayOffset, -1);
  EXPECT_EQ(hostile.options.overlayWidth, 0);
}

// The calendar's headings follow the clock's rule for ddx: a file without
// weekDaysCal and weekDaysAbbr keeps the stored weekDaysAbbr, and so the
// headings are those names, stored as calendarWeekDays and handed on.
TEST_F(SettingsImport, TheCalendarsHeadingsComeFromTheKeptAbbreviations) {
  const std::u16string SEVEN = u"s\u0001m\u0001t\u0001o\u0001t\u0001f\u0001l";
  struct Case {
    const char* what;
    std::optional<std::u16string> keptAbbr;
    const char* file;
    std::optional<std::u16string> headings;  // stored, and handed to the calendar
  } cases[] = {
      {"kept names, none in the file", SEVEN, "cline H\n", SEVEN},
      {"the file's weekDaysCal wins", SEVEN, "weekDaysCal Sun;Mon;Tue;Wed;Thu;Fri;Sat\ncline H\n", WEEK_JOINED},
      {"the file's weekDaysAbbr wins", SEVEN, "weekDaysAbbr S;M;T;W;T;F;S\ncline H\n", ABBR_JOINED},
      {"a kept list of six names is none", u"a\u0001b\u0001c\u0001d\u0001e\u0001f", "cline H\n", std::nullopt},
      {"a kept list with an empty name is none", u"a\u0001\u0001c\u0001d\u0001e\u0001f\u0001g", "cline H\n",
       std::nullopt},
      {"nothing kept", std::nullopt, "cline H\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    if (c.keptAbbr) presetString(u"weekDaysAbbr", *c.keptAbbr);
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result);
    if (c.headings) {
      expectString(u"calendarWeekDays", *c.headings);
      EXPECT_EQ(run.weekDayText, *c.headings);
    } else {
      expectMissing(u"calendarWeekDays");
      EXPECT_EQ(run.weekDayText, u"");
    }
  }
}

// Stored values no import writes are read as no option at all.
TEST_F(SettingsImport, StoredOptionsOutOfRangeReadAsDefaults) {
  // Each of these presets is wrong in one way: a number out of range for the first two, text where
  // a number belongs for restart, and two names in place of seven for the week days.
  presetDword(u"weekStart", 7);
  presetDword(u"calendarTransparency", 256);
  presetString(u"restart", u"1");
  presetString(u"calendarWeekDays", u"a\u0001b");
  // Twelve parts as required, but the second is empty, and that alone makes the list unusable.
  presetString(u"calendarMonths", u"a\u0001\u0001b\u0001c\u0001d\u0001e\u0001f\u0001g\u0001h\u0001i\u0001j\u0001k");
  ImportRun run = runImport();
  ASSERT_TRUE(run.result);
  ControllerOptions defaults;
  EXPECT_EQ(run.options.weekStart, 0);
  EXPECT_EQ(run.options.calendarTransparency, 0);
  EXPECT_EQ(run.options.restart, defaults.restart);
  EXPECT_TRUE(run.weekDayText.empty());
  EXPECT_TRUE(run.monthText.empty());
}

TEST_F(SettingsImport, FewerRowsDeleteTheOldOnesAndAMissingMargin) {
  presetDword(u"clockLines", 5);
  for (int k = 0; k < 5; ++k) {
    for (char16_t letter : {u'l', u'c', u'r'}) presetString(row(letter, k), lineValue(NO_FONT, 0, u"old"));
    presetDword(row(u'v', k), 2);
  }
  presetDword(u"above", 9);
  presetDword(u"left", 9);
  presetString(u"weekDays", u"old\u0001list");
  presetString(u"months", u"old\u0001months");
  presetString(u"font_3", std::u16string{10, 1, 1} + u"Old");

  ImportRun run = importFile("left 4\nlline A\nnline\nlline B\nnline\nrline C\n");
  ASSERT_TRUE(run.result);
  expectDword(u"clockLines", 3);
  expectString(row(u'l', 0), lineValue(NO_FONT, 0, u"A"));
  expectString(row(u'l', 1), lineValue(NO_FONT, 0, u"B"));
  expectString(row(u'r', 2), lineValue(NO_FONT, 0, u"C"));
  // The rows stay, but parts the file does not give go: these rows have no centred text, and a
  // bare nline gives no spacing.
  for (int k = 0; k < 3; ++k) {
    expectMissing(row(u'c', k));
    expectMissing(row(u'v', k));
  }
  expectMissing(row(u'r', 0));
  expectMissing(row(u'r', 1));
  expectMissing(row(u'l', 2));
  for (int k = 3; k < 5; ++k) {
    for (char16_t letter : {u'l', u'c', u'r', u'v'}) expectMissing(row(letter, k));
  }
  expectMissing(u"above");
  expectDword(u"left", 4);
  // Name lists the file does not give keep their stored values; fonts of
  // earlier imports go, as no row of this one can name them.
  expectString(u"weekDays", u"old\u0001list");
  expectString(u"months", u"old\u0001months");
  expectMissing(u"font_3");
  EXPECT_EQ(run.monthText, u"");
}

// A file with no statement is no clock: the key keeps the last import, and
// the options come from it.
TEST_F(SettingsImport, AFileWithNothingToImportLeavesTheKeyAlone) {
  ASSERT_TRUE(importFile(GOOD_FILE).result);
  const KeySnapshot good = snapshotKey();
  // Besides blank and comment lines, these are bare byte-order marks and lines that start with a
  // digit or an underscore, which count as comments.
  const std::string files[] = {
      "",
      "\xEF\xBB\xBF",
      "\xFF\xFE",
      "\xFE\xFF",
      "# nothing but comments\n  ; really\n",
      "\r\n\r\n \t\n",
      utf16WithBom(u"# a\r\n\r\n", false),
      "3 above\n_x 1\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ImportRun run = importFile(file);
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(snapshotKey() == good) << keysnapshot::show(snapshotKey());
    // GOOD_FILE gives restart, weekMo and weekDaysAbbr; none of these files does, so the values
    // can only come from the key.
    EXPECT_TRUE(run.options.restart);
    EXPECT_EQ(run.options.weekStart, 1);
    EXPECT_EQ(run.weekDayText, ABBR_JOINED);
  }
}

// Settings without rows are imported: the rows go, and the clock shows its
// default row.
TEST_F(SettingsImport, SettingsWithoutRowsStoreNoRows) {
  presetDword(u"clockLines", 2);
  presetString(row(u'l', 1), lineValue(NO_FONT, 0, u"x"));
  presetDword(u"below", 1);
  presetString(u"font_0", std::u16string{10, 1, 1} + u"Old");

  ImportRun run = importFile("# only a margin\nabove 3\n");
  ASSERT_TRUE(run.result);
  // 0 is written, not deleted, so an import without rows can be told from a key that has had no
  // import.
  expectDword(u"clockLines", 0);
  expectMissing(row(u'l', 1));
  expectDword(u"above", 3);
  expectMissing(u"below");
  expectMissing(u"font_0");
}

TEST_F(SettingsImport, FinalLineEndsAddNoRowButAnEmptyRowCounts) {
  // A row is ended by nline or vspace; the end of the file after that adds no row. In the third
  // case vspace 0 ends row 0 and nline 0 ends an empty row 1, and a spacing of 0 is not stored.
  struct Case {
    const char* file;
    int rows;
  } cases[] = {
      {"lline A\nnline\n", 1},
      {"lline A\nnline\nnline\n", 2},
      {"lline A\nvspace 0\nnline 0\n", 2},
      {"lline A", 1},
  };
  for (const Case& c : cases) {
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result) << c.file;
    expectDword(u"clockLines", c.rows);
    expectString(row(u'l', 0), lineValue(NO_FONT, 0, u"A"));
    expectMissing(row(u'v', 0));
  }
}

// Each kind of line before a faulty last one, alone and all together: the
// key is the good import's, byte for byte, and the box says why.
TEST_F(SettingsImport, ARejectedFileChangesNothingInTheKey) {
  const std::string lines[] = {
      "above 20\n",
      "below 9\n",
      "left 30\n",
      "right 1\n",
      "weekDays A;B;C;D;E;F;G\n",
      "weekDaysAbbr a;b;c;d;e;f;g\n",
      "months 1;2;3;4;5;6;7;8;9;10;11;12\n",
      "monthsAbbr a;b;c;d;e;f;g;h;i;j;k;l\n",
      "weekDaysCal A;B;C;D;E;F;G\n",
      "font Verdana; 9\n",
      "font Tahoma; 12; bold\n",
      "fx emboss\n",
      "cline HH:mm\n",
      "lline ss\nnline\nrline x\nvspace 4\n",
      "restart 0\n",
      "weekSu\n",
      "topCalendar\n",
      "transparentCalendar 90\n",
      "# a comment\n\n",
  };
  // Every entry is tried alone and then all joined in one file, so that a write made before the
  // fault is found would show up whatever kind of statement caused it.
  std::vector<std::string> files(std::begin(lines), std::end(lines));
  std::string all;
  for (const std::string& line : lines) all += line;
  files.push_back(all);
  // The file of the report: new margins, week days, a font and a row.
  files.push_back("above 20\nleft 30\nweekDays A;B;C;D;E;F;G\nfont Tahoma; 9\ncline HH:mm\n");

  ASSERT_TRUE(importFile(GOOD_FILE).result);
  const KeySnapshot good = snapshotKey();
  // The count guards against a good import that stores too little: one font, clockLines, five
  // values of three rows, four margins, four name lists, four options and two calendar texts make
  // 21.
  ASSERT_EQ(good.size(), 21u) << keysnapshot::show(good);
  for (const std::string& before : files) {
    SCOPED_TRACE(before);
    int faulty = 1;
    // The faulty line comes right after this text, so its number is 1 plus the line ends in it:
    // the entry with lline, nline, rline and vspace gives 5.
    for (char c : before) faulty += c == '\n';
    // Keywords are case-sensitive, so Restart is an unknown one; it stands last, after everything
    // else in the file.
    ImportRun run = importFile(before + "Restart\n");
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(firstLine(run.boxes[0]), "Error reading ini file at line " + std::to_string(faulty));
    KeySnapshot after = snapshotKey();
    EXPECT_TRUE(after == good) << "after: " << keysnapshot::show(after) << "\nbefore: " << keysnapshot::show(good);
  }
}

// The box: its first line, the checker's line for the faulty line as
// KvarnelCheck.exe prints it, the file's full path, what happened and what
// helps.
TEST_F(SettingsImport, TheRejectionBoxSaysWhereWhyAndWhatHelps) {
  struct Case {
    std::string file;
    std::string checkerLine;
  } cases[] = {
      {"# c\nfont Tahoma; 9\n\n  Restart\n",
       "Kvarnel.ini:4:3: error: unknown keyword \"Restart\"; keywords are case-sensitive: write \"restart\""},
      {"above = x\n", "Kvarnel.ini:1:9: error: a number is expected after \"above\""},
      {"cline H\nweekDays a;b;c\n",
       "Kvarnel.ini:2:15: error: the list has 3 names where \"weekDays\" needs 7, separated by \";\""},
      // The note under the message, the suggestion, is in the box too.
      {"font Tahoma; 9\nclin HH:mm\n",
       "Kvarnel.ini:2:1: error: unknown keyword \"clin\"\nKvarnel.ini:2:1: note: did you mean \"cline\"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ImportRun run = importFile(c.file);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.boxes.size(), 1u);
    int line = std::stoi(c.checkerLine.substr(c.checkerLine.find(':') + 1));
    EXPECT_EQ(run.boxes[0], "Error reading ini file at line " + std::to_string(line) + "\n" + c.checkerLine +
                                "\n" + folder_ + "\\Kvarnel.ini\n"
                                "Nothing was imported; the clock keeps its last settings. KvarnelCheck.exe lists "
                                "every problem of the file.");
  }
}

TEST_F(SettingsImport, RejectedLineNumbers) {
  const std::string longComment = "#" + std::string(20000, 'x');
  struct Case {
    std::string file;
    int line;
  } cases[] = {
      {"bogus", 1},
      {"above x\n", 1},
      {crlf("# a\n\nweekDays Sun;Mon\n"), 3},
      {"\xEF\xBB\xBF" "Above 3\n", 1},
      // Every line end counts as an editor counts it: LF, CR LF, a lone CR.
      {"# a\r# b\r\r\nbogus\n", 4},
      {"# a\n\r\n\r\rbogus", 5},
      {utf16WithBom(u"# a\r\n\r# c\nbogus\r\n", false), 4},
      {utf16WithBom(u"# a\r\rbogus", true), 3},
      // A line of 10239 bytes fits the buffer ...
      {"lline " + std::string(10233, 'a') + "\nbogus\n", 2},
      // ... one byte more, and the statement is rejected at its own line.
      {"# one\nlline " + std::string(10234, 'a') + "\nbogus\n", 2},
      // A comment of any length is one line, skipped whole.
      {longComment + "\nbogus\n", 2},
      {longComment + "\r" + longComment + "\r\nbogus\n", 3},
  };
  for (const Case& c : cases) {
    ImportRun run = importFile(c.file);
    EXPECT_FALSE(run.result) << c.line;
    ASSERT_EQ(run.boxes.size(), 1u) << c.line;
    EXPECT_EQ(firstLine(run.boxes[0]), "Error reading ini file at line " + std::to_string(c.line));
  }
}

TEST_F(SettingsImport, AnOverLongCommentIsSkippedWhole) {
  struct Case {
    std::string file;
    int rows;
  } cases[] = {
      // What follows the first buffer-full is still the comment.
      {"#" + std::string(10238, 'x') + "lline A\n", 0},
      {"  ;" + std::string(30000, 'x') + "\nlline A\n", 1},
      {"3" + std::string(20000, 'x') + "\rlline A\n", 1},
  };
  // The case with no rows must stay first: it expects clockLines to be missing, and the later ones
  // store it.
  for (const Case& c : cases) {
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result) << c.rows;
    EXPECT_TRUE(run.boxes.empty());
    if (c.rows == 0) {
      expectMissing(u"clockLines");  // a comment alone is nothing to import
    } else {
      expectDword(u"clockLines", c.rows);
    }
  }
  expectString(row(u'l', 0), lineValue(NO_FONT, 0, u"A"));
}

TEST_F(SettingsImport, LongestLineFitsOneRead) {
  // 6 bytes of keyword and space and 10233 of text fill the 10239 that fit. Stored with font unit,
  // effect and terminator that is 10236 units, still under the 10240 readString accepts.
  ImportRun run = importFile("lline " + std::string(10233, 'a') + "\n");
  ASSERT_TRUE(run.result);
  expectString(row(u'l', 0), lineValue(NO_FONT, 0, std::u16string(10233, u'a')));
}

TEST_F(SettingsImport, MendedFaults) {
  struct Case {
    const char* note;
    // Files with NUL bytes are built with an explicit length, 18 and 12, because a std::string
    // made from a plain literal ends at the first NUL.
    std::string file;
    int rows;
    std::vector<std::pair<std::u16string, std::optional<std::u16string>>> values;
  } cases[] = {
      {"a second text of one alignment replaces the first",
       "lline A\nrline R\nlline B\nnline\nlline C\n",
       2,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"B")},
        {row(u'r', 0), lineValue(NO_FONT, 0, u"R")},
        {row(u'l', 1), lineValue(NO_FONT, 0, u"C")},
        {row(u'l', 2), std::nullopt}}},
      {"an empty second text removes the first", "cline A\ncline\n", 1, {{row(u'c', 0), std::nullopt}}},
      {"an unknown effect word keeps the effect",
       "fx emboss\nfx Emboss\nlline A\nfx wobble; # typo\nrline B\n",
       1,
       {{row(u'l', 0), lineValue(NO_FONT, 3, u"A")}, {row(u'r', 0), lineValue(NO_FONT, 3, u"B")}}},
      {"an unknown effect word first means no effect", "fx glow\nlline A\n", 1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"A")}}},
      {"code points beyond U+FFFF as surrogate pairs",
       "lline '\xF0\x9F\x98\x80 \xF0\x90\x80\x80 \xF3\xA0\x80\x81'\n",
       1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"\U0001F600 \U00010000 \U000E0001")}}},
      {"E0 and F0 leads that are not over-long", "lline '\xE0\xB8\x81\xE0\xA4\x85'\n", 1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"\u0E01\u0905")}}},
      {"malformed bytes in a file marked UTF-8 as question marks",
       "\xEF\xBB\xBFlline '\xC3\x41\xF8\x88\x80\x80\x80'\n", 1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"?A?")}}},
      {"a NUL byte ends the line's text", std::string("lline A\0B\nrline C\n", 18), 1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"A")}, {row(u'r', 0), lineValue(NO_FONT, 0, u"C")}}},
      {"NUL bytes alone on a line", std::string("\0\0\0\nlline A\0", 12), 1,
       {{row(u'l', 0), lineValue(NO_FONT, 0, u"A")}}},
      {"a file without a final line end", "font Arial; 8\nlline H:mm", 1,
       {{row(u'l', 0), lineValue(1, 0, field(23) + u":" + field(26))}}},
      {"font numbers stay inside one unit", "font X; -1; ; 70000\nlline A\n", 1,
       {{u"font_0", std::u16string{1, 1, 0xFFFF} + u"X"}}},
  };
  for (const Case& c : cases) {
    // A key left by the case before could satisfy or spoil a check, so each case starts without
    // one.
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result) << c.note;
    EXPECT_TRUE(run.boxes.empty()) << c.note;
    SCOPED_TRACE(c.note);
    expectDword(u"clockLines", c.rows);
    // For the font numbers, -1 and the empty field both count as 0 and are stored as 1, and 70000
    // is held at 0xFFFF, the most one unit can take.
    for (const auto& [name, value] : c.values) {
      if (value) {
        expectString(name, *value);
      } else {
        expectMissing(name);
      }
    }
  }
}

TEST_F(SettingsImport, LeftoversOfEarlierImportsAreFoundByListingTheKey) {
  // Whatever the stored count says: the key's own list decides.
  presetDword(u"clockLines", 2147483647);
  // Rows on both sides of the limit and far past it, under a stored count of 2147483647: a loop up
  // to that count would take far too long, so the names in the key have to be listed.
  for (int k : {0, 1, MAX_CLOCK_ROWS - 1, MAX_CLOCK_ROWS, 123456}) {
    presetString(row(u'c', k), lineValue(NO_FONT, 0, u"old"));
    presetDword(row(u'v', k), 3);
  }
  // One more than an int can hold, so the row number in a name must be read without overflow.
  presetString(u"rline_2147483648", lineValue(NO_FONT, 0, u"old"));
  presetString(u"font_0", std::u16string{10, 1, 1} + u"Old");
  presetString(u"font_1", std::u16string{10, 1, 1} + u"Old");
  presetString(u"font_250", std::u16string{10, 1, 1} + u"Old");
  // Names no import writes are not ours to delete.
  const std::u16string notOurs[] = {u"lline_01", u"font_", u"font_x", u"lline_-1", u"calendarX", u"Cline_5"};
  // A leading zero, no number, a letter, a minus sign, another value and a capital: each misses
  // the form of a row or font name and must survive. Value names ignore case in the registry, so
  // Cline_5 would collide with row 5 of c, which no preset here uses.
  for (const std::u16string& name : notOurs) presetDword(name, 1);

  ImportRun run = importFile("font Arial; 9\nlline A\n");
  ASSERT_TRUE(run.result);
  expectDword(u"clockLines", 1);
  expectString(u"font_0", std::u16string{10, 1, 1} + u"Arial");
  expectString(row(u'l', 0), lineValue(1, 0, u"A"));
  for (int k : {0, 1, MAX_CLOCK_ROWS - 1, MAX_CLOCK_ROWS, 123456}) {
    expectMissing(row(u'c', k));
    expectMissing(row(u'v', k));
  }
  expectMissing(u"rline_2147483648");
  expectMissing(u"font_1");
  expectMissing(u"font_250");
  for (const std::u16string& name : notOurs) expectDword(name, 1);
}

// The key is listed only when its value count says it holds more than this
// import wrote and the kept values present: a single leftover among exactly
// those must still be found, also when a kept value is written again.
TEST_F(SettingsImport, ASingleLeftoverAmongKeptValuesIsFound) {
  struct Case {
    const char* what;
    const char* file;
    std::u16string leftover;
  };
  const Case cases[] = {
      {"a row past the new count", "lline A\nnline\nlline B\n", row(u'c', 2)},
      {"a font past the new count", "font Arial; 9\nlline A\n", u"font_1"},
      {"a list given again", "weekDays a;b;c;d;e;f;g\nlline A\n", row(u'v', 1)},
      {"every list given again", "weekDays a;b;c;d;e;f;g\nweekDaysAbbr a;b;c;d;e;f;g\n"
                                 "months a;b;c;d;e;f;g;h;i;j;k;l\nmonthsAbbr a;b;c;d;e;f;g;h;i;j;k;l\n"
                                 "above 1\nlline A\n", row(u'l', 1)},
  };
  for (const Case& c : cases) {
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    presetString(u"weekDays", u"x");
    presetString(u"monthsAbbr", u"x");
    presetDword(u"calendarX", 10);
    presetDword(u"calendarY", 20);
    // A kept list that is also written must be counted once. In the third case the key ends up
    // with 7 values: weekDays, monthsAbbr, calendarX, calendarY, clockLines, one text and the
    // leftover. 3 written plus 4 kept is 7 as well if weekDays counts twice, and the leftover
    // would be missed.
    presetString(c.leftover, lineValue(NO_FONT, 0, u"old"));
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result) << c.what;
    expectMissing(c.leftover);
    expectDword(u"calendarX", 10);
    expectDword(u"calendarY", 20);
  }
}

// A short import right after a long one removes every row of the long one.
TEST_F(SettingsImport, AShortImportAfterALongOneLeavesNoRow) {
  std::string longFile;
  // vspace ends the row, so each pass makes one, and k % 3 gives three distinct fonts, font_0 to
  // font_2.
  for (int k = 0; k < 300; ++k) longFile += "font F" + std::to_string(k % 3) + "; 9\nlline A\nrline B\nvspace 2\n";
  ASSERT_TRUE(importFile(longFile).result);
  expectDword(u"clockLines", 300);
  ASSERT_TRUE(importFile("lline A\nnline\nlline B\n").result);
  expectDword(u"clockLines", 2);
  for (int k : {2, 3, 150, 299}) {
    expectMissing(row(u'l', k));
    expectMissing(row(u'r', k));
    expectMissing(row(u'v', k));
  }
  expectMissing(row(u'v', 0));
  expectMissing(u"font_0");
  expectMissing(u"font_2");
}

TEST_F(SettingsImport, RowsAndFontsPastTheLimitAreRejectedAtTheirLine) {
  std::string rows;
  for (int k = 0; k < 1200; ++k) rows += "cline H\nnline\n";
  std::string fonts;
  for (int n = 0; n < 101; ++n) fonts += "font F" + std::to_string(n) + "\nlline x\n";
  std::string exactly;
  for (int k = 0; k < MAX_CLOCK_ROWS; ++k) exactly += "nline 1\n";
  struct Case {
    const char* note;
    std::string file;
    int line;
  } cases[] = {
      {"the text of row 1001", rows, 2001},
      {"an empty row 1001", exactly + "nline\n", 1001},
      {"a spaced row 1001", exactly + "vspace 2\n", 1001},
      {"a text after row 1000 ended", exactly + "rline x\n", 1001},
      {"the 101st distinct font", fonts, 201},
  };
  for (const Case& c : cases) {
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    ImportRun run = importFile(c.file);
    EXPECT_FALSE(run.result) << c.note;
    ASSERT_EQ(run.boxes.size(), 1u) << c.note;
    EXPECT_EQ(firstLine(run.boxes[0]), "Error reading ini file at line " + std::to_string(c.line)) << c.note;
    expectMissing(u"clockLines");
  }
  // Not even the hundred fonts before the rejected one were written.
  expectMissing(u"font_0");
  expectMissing(u"font_99");

  // At the limit itself all is well: 1000 rows, a repeated font is no new one.
  ImportRun run = importFile(fonts.substr(0, fonts.find("font F100")) + "font F0\n" + exactly);
  // The cut at F100 leaves a hundred fonts, F0 to F99. Their texts all fall in row 0, which the
  // first nline ends, so the file has exactly 1000 rows.
  ASSERT_TRUE(run.result);
  expectDword(u"clockLines", MAX_CLOCK_ROWS);
  expectDword(row(u'v', MAX_CLOCK_ROWS - 1), 1);
}

TEST_F(SettingsImport, SettingsKeyThatCannotBeOpenedIsReported) {
  writeIni("restart\nabove 3\n");
  // Declared outside the block, so the results are checked after the link has been removed and the
  // key path works again.
  ImportRun run;
  {
    DanglingSettingsKey dangling;
    ASSERT_TRUE(dangling.made());
    // Proves the precondition: if the key could still be created, the import would have nothing to
    // report and the test would say little.
    HKEY raw = nullptr;
    ASSERT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_SET_VALUE, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    run = runImport();
  }
  EXPECT_FALSE(run.result);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(firstLine(run.boxes[0]), "Error can't open registry: Software\\Tarrik\\Kvarnel");
  EXPECT_FALSE(run.options.restart) << "nothing of the file is read";
  expectMissing(VALUE_ABOVE);
}

TEST_F(SettingsImport, NoFileTouchesNothing) {
  // SetUp has deleted the key and no file is written, so both sources are absent and the defaults
  // must come back.
  ImportRun run = runImport();
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(run.boxes.empty());
  HKEY raw = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw), ERROR_SUCCESS)
      << "the import created the settings key";
  if (raw) RegCloseKey(raw);
  ControllerOptions defaults;
  EXPECT_EQ(run.options.restart, defaults.restart);
  EXPECT_EQ(run.options.weekStart, defaults.weekStart);
  EXPECT_EQ(run.options.topCalendar, defaults.topCalendar);
  EXPECT_EQ(run.options.calendarTransparency, defaults.calendarTransparency);
  EXPECT_TRUE(run.weekDayText.empty());
  EXPECT_TRUE(run.monthText.empty());

  presetDword(u"clockLines", 5);
  presetDword(u"above", 9);
  run = runImport();
  ASSERT_TRUE(run.result);
  expectDword(u"clockLines", 5);
  expectDword(u"above", 9);
}

}  // namespace

namespace {

// An editor still writing: the file open for writing, shared for reading
// only.
HANDLE holdForWriting() {
  // The file must exist already. While this handle is open, another open succeeds only if it
  // shares writing, since the handle has write access.
  return CreateFileA("Kvarnel.ini", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

TEST_F(SettingsImport, AFileAWriterHoldsIsTriedAgainThenReportedAsLocked) {
  ASSERT_TRUE(importFile(GOOD_FILE).result);
  const KeySnapshot good = snapshotKey();
  writeIni("cline ss\n");
  HANDLE writer = holdForWriting();
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ImportRun run = runImport();
  CloseHandle(writer);
  ASSERT_TRUE(run.result) << "a locked file is no reason to end";
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0], "Kvarnel: Kvarnel.ini is being written by another program\n" + folder_ +
                              "\\Kvarnel.ini\nKvarnel could not read it for 2 seconds, so nothing was imported "
                              "yet; the clock keeps its last settings until Kvarnel imports the file, as soon as "
                              "that program lets go of it.");
  EXPECT_TRUE(snapshotKey() == good) << keysnapshot::show(snapshotKey());
  EXPECT_TRUE(run.options.restart) << "the options come from the key";

  // A writer that lets go within the retry: the file is imported, no box.
  writer = holdForWriting();
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::thread release([writer] {
    Sleep(500);
    CloseHandle(writer);
  });
  run = runImport();
  release.join();
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(run.boxes.empty());
  expectDword(u"clockLines", 1);
  expectString(row(u'c', 0), lineValue(NO_FONT, 0, field(28)));
  expectMissing(u"restart");
}

// Notepad's "ANSI": a file without a byte-order mark that is no UTF-8 is
// read in the system's code page. The test runs once as Wine starts by
// default (1252) and once under a Russian locale (1251).
TEST_F(SettingsImport, AnsiFileIsReadInTheSystemCodePage) {
  // The variable lets the caller state which code page this run is for; without it the check is
  // left out.
  if (const char* expected = std::getenv("KVARNEL_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  struct Case {
    UINT codePage;
    std::string file;
    std::u16string stored;
  } cases[] = {
      {1252, "cline 'M\xE4rz' HH:mm\n", u"M\u00E4rz " + field(24) + u":" + field(26)},
      {1251, "cline '\xCC\xE0\xE9' HH:mm\n", u"\u041C\u0430\u0439 " + field(24) + u":" + field(26)},
  };
  bool ran = false;
  for (const Case& c : cases) {
    // The bytes give the expected text only in their own code page. Neither file is valid UTF-8:
    // E4 and CC need continuation bytes, and the r and E0 after them are none.
    if (c.codePage != GetACP()) continue;
    ran = true;
    ImportRun run = importFile(c.file);
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(run.boxes.empty());
    expectString(row(u'c', 0), lineValue(NO_FONT, 0, c.stored));
  }
  // Without this, a system with a third code page would skip both cases and pass.
  EXPECT_TRUE(ran) << "no case for code page " << GetACP();
  // Valid UTF-8 without a mark stays UTF-8, whatever the code page.
  ImportRun run = importFile("cline 'M\xC3\xA4rz'\n");
  ASSERT_TRUE(run.result);
  // Read in code page 1252, the bytes C3 A4 would become two characters, not one.
  expectString(row(u'c', 0), lineValue(NO_FONT, 0, u"M\u00E4rz"));
}

}  // namespace
