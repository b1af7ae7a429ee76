// Kvarnel.ini saved while Kvarnel runs, against the stand-in taskbar: a clean
// save reaches the clock at once, a faulty one is reported and changes
// nothing, a deleted file changes nothing, a file made later is imported.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "controller/settings_watch.h"
#include "shared/clock_messages_win.h"
#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/win/key_snapshot_win.h"

using namespace kvarnel;

namespace {

using rig::WAIT_MS;

// What the program itself waits after a change: the quiet time, then a retry
// of a read that found the file unsettled. Past both, and Wine's delivery of
// the folder's change and our look at the result, a reload that is coming
// has come; waiting longer would only see the same nothing for longer.
constexpr DWORD DELIVERY_MS = 250;
constexpr DWORD SETTLE_MS = SETTINGS_QUIET_MS + SETTINGS_RETRY_MS + DELIVERY_MS;
// A file kept locked is tried at the quiet time and then once a retry time.
constexpr DWORD PAST_TWO_RETRIES_MS = SETTINGS_QUIET_MS + 2 * SETTINGS_RETRY_MS + DELIVERY_MS;
static_assert(PAST_TWO_RETRIES_MS < SETTINGS_HELD_TELL_MS, "a locked file is told of only after two retries");

using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;

bool valueExists(const char16_t* name) {
  KeySnapshot values = snapshotKey();
  return values.count(name) != 0;
}

class Reload : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  }

  void TearDown() override {
    if (kvarnel.running()) {
      PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
      EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
    }
  }

  std::string iniPath() const { return dir.path() + "\\Kvarnel.ini"; }

  // The takeover is reported through the controller's message loop, which
  // watches the folder from its first message on: a save from now on is
  // seen.
  void startWith(const std::string& bytes) {
    dir.writeFile("Kvarnel.ini", bytes);
    startHooked();
  }

  // As an editor that saves in place does: the whole file in one write.
  void save(const std::string& bytes) { dir.writeFile("Kvarnel.ini", bytes); }

  // As editors that save safely do: a temporary file beside it, renamed
  // over the old one.
  void saveThroughRename(const std::string& bytes) {
    dir.writeFile("Kvarnel.ini.tmp", bytes);
    Sleep(50);
    ASSERT_TRUE(MoveFileExA((dir.path() + "\\Kvarnel.ini.tmp").c_str(), iniPath().c_str(),
                            MOVEFILE_REPLACE_EXISTING));
  }

  // Waits until the clock's answer to the size query is no longer `old`.
  bool sizeChangesFrom(DWORD old) {
    return rig::waitUntil([&] { return lastAnswer() != old && bar.clockSize() != old; }, WAIT_MS);
  }

  // Waits for the paints of a layout to be over: the clock shows the same
  // pixels twice, 300 ms apart.
  rig::ScreenPixels settledPixels() { return settledPixelsOf(bar.clock); }
  static rig::ScreenPixels settledPixelsOf(HWND window) {
    rig::ScreenPixels last = rig::readWindow(window);
    for (int k = 0; k < 20; ++k) {
      Sleep(300);
      rig::ScreenPixels now = rig::readWindow(window);
      if (now.pixels == last.pixels && now.width == last.width) return now;
      last = now;
    }
    return last;
  }

  void settle() { Sleep(SETTLE_MS); }

  int reloads() { return spy.clockCount(msgClockReload()); }
  int errorBoxes() { return rig::boxesOf(kvarnel.id(), "Error"); }

  // The box of a rejected file, as at start: the line, the checker's
  // message for it, the file.
  std::string rejectionText(int line, const std::string& message) const {
    const std::string at = std::to_string(line);
    return "Error reading ini file at line " + at + "\nKvarnel.ini:" + at + ":1: error: " + message + "\n" +
           iniPath() +
           "\nNothing was imported; the clock keeps its last settings. KvarnelCheck.exe lists every problem of "
           "the file.";
  }

  // Presses OK on the box and waits until it is gone.
  void dismiss(HWND box) {
    rig::pressButton(box, IDOK);
    ASSERT_TRUE(rig::waitUntil([&] { return !IsWindow(box); }, WAIT_MS));
  }
};

// Texts without time fields, so that the pixels change only with the settings.
const std::string ONE_ROW = "font Tahoma; 9\ncline 'IIII'\n";
const std::string TWO_ROWS = "font Tahoma; 9\ncline 'WWWWWWWW'\nnline\ncline 'MMMMMMMM'\n";

TEST_F(Reload, ASavedRowChangesTheSizeAndThePixels) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  const rig::ScreenPixels shown = settledPixels();
  settle();
  ASSERT_EQ(reloads(), 0) << "the start's own import was read again as a save";

  save(TWO_ROWS);
  ASSERT_TRUE(sizeChangesFrom(before)) << "the saved file never reached the clock";
  EXPECT_GT(clockSizeHeight(lastAnswer()), clockSizeHeight(before));
  EXPECT_GT(clockSizeWidth(lastAnswer()), clockSizeWidth(before));
  const rig::ScreenPixels now = settledPixels();
  EXPECT_NE(now.pixels, shown.pixels);
  settle();
  EXPECT_EQ(reloads(), 1);
  EXPECT_TRUE(valueExists(u"cline_1"));
  EXPECT_TRUE(kvarnel.running());
}

TEST_F(Reload, ASaveThroughATemporaryFileAndARenameReloadsOnce) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  saveThroughRename(TWO_ROWS);
  ASSERT_TRUE(sizeChangesFrom(before));
  settle();
  EXPECT_EQ(reloads(), 1);
}

// Editors that write in place in pieces: the first piece alone is a clock
// of its own, which must never be shown.
TEST_F(Reload, ASaveInPiecesReloadsOnceWithTheWholeFile) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  FILE* file = std::fopen(iniPath().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::size_t half = TWO_ROWS.find("nline");
  std::fwrite(TWO_ROWS.data(), 1, half, file);
  std::fflush(file);
  Sleep(60);
  std::fwrite(TWO_ROWS.data() + half, 1, TWO_ROWS.size() - half, file);
  std::fclose(file);
  ASSERT_TRUE(sizeChangesFrom(before));
  settle();
  EXPECT_EQ(reloads(), 1);
  EXPECT_TRUE(valueExists(u"cline_1"));
}

// A program that keeps the file to itself while it writes (no sharing at
// all): the read is tried again each second and the save lands once the
// file is free, without a box for the attempts that found it locked.
TEST_F(Reload, ALockedFileIsTriedAgainUntilItIsFree) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  HANDLE file = CreateFileA(iniPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, TWO_ROWS.data(), static_cast<DWORD>(TWO_ROWS.size()), &written, nullptr));
  FlushFileBuffers(file);
  Sleep(PAST_TWO_RETRIES_MS);
  EXPECT_EQ(bar.clockSize(), before) << "read while it was locked";
  EXPECT_EQ(errorBoxes(), 0);
  CloseHandle(file);
  ASSERT_TRUE(sizeChangesFrom(before)) << "the file was not read again once it was free";
  settle();
  EXPECT_EQ(reloads(), 1);
  EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Reload, AFaultySaveIsReportedOnceAndChangesNothing) {
  startWith(TWO_ROWS);
  const DWORD before = lastAnswer();
  const rig::ScreenPixels shown = settledPixels();
  const KeySnapshot stored = snapshotKey();
  ASSERT_FALSE(stored.empty());

  // The lines before the faulty one would change the key, were it written
  // line by line.
  save("font Arial; 20; bold\nabove 9\ncline 'IIII'\nnline\nAbove 3\n");
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "no box for the faulty save";
  EXPECT_EQ(box.text, rejectionText(5, "unknown keyword \"Above\"; keywords are case-sensitive: write \"above\""));

  // Saved again while the box is up: no second box meanwhile.
  save("cline 'IIII'\nweekDays Su;Mo\n");
  Sleep(SETTLE_MS);
  EXPECT_EQ(errorBoxes(), 1);
  EXPECT_TRUE(kvarnel.running());
  EXPECT_EQ(snapshotKey(), stored) << "a rejected file changed the settings key";
  EXPECT_EQ(reloads(), 0);
  EXPECT_EQ(bar.clockSize(), before);
  EXPECT_EQ(settledPixels().pixels, shown.pixels) << "the old clock is no longer shown";

  // Dismissed: the save made meanwhile is looked at, and it is faulty too.
  dismiss(box.window);
  rig::MessageBoxSeen second = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(second.window, nullptr) << "the save made while the box was up was not looked at";
  EXPECT_EQ(second.text.substr(0, second.text.find('\n')), "Error reading ini file at line 2");
  dismiss(second.window);
  settle();
  EXPECT_EQ(errorBoxes(), 0) << "one save, one box";
  EXPECT_EQ(snapshotKey(), stored);
  EXPECT_TRUE(kvarnel.running());

  // A good save after the faulty ones brings the new clock.
  save(ONE_ROW);
  ASSERT_TRUE(sizeChangesFrom(before));
  EXPECT_NE(settledPixels().pixels, shown.pixels);
  EXPECT_EQ(reloads(), 1);
  EXPECT_FALSE(valueExists(u"cline_1"));
}

TEST_F(Reload, AGoodSaveWhileTheBoxIsUpIsImportedWhenItIsDismissed) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  save("cline 'IIII'\nAbove 3\n");
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  save(TWO_ROWS);
  Sleep(SETTLE_MS);
  EXPECT_EQ(bar.clockSize(), before) << "imported while the box was still up";
  dismiss(box.window);
  ASSERT_TRUE(sizeChangesFrom(before));
  settle();
  EXPECT_EQ(errorBoxes(), 0);
  EXPECT_EQ(reloads(), 1);
}

TEST_F(Reload, ADeletedFileChangesNothing) {
  startWith(TWO_ROWS);
  const DWORD before = lastAnswer();
  const rig::ScreenPixels shown = settledPixels();
  const KeySnapshot stored = snapshotKey();
  ASSERT_TRUE(DeleteFileA(iniPath().c_str()));
  settle();
  EXPECT_EQ(errorBoxes(), 0);
  EXPECT_EQ(reloads(), 0);
  EXPECT_EQ(snapshotKey(), stored);
  EXPECT_EQ(bar.clockSize(), before);
  EXPECT_EQ(settledPixels().pixels, shown.pixels);
  EXPECT_TRUE(kvarnel.running());

  // Made again, it is imported as any save.
  save(ONE_ROW);
  ASSERT_TRUE(sizeChangesFrom(before));
}

// Named on the command line before it exists (a start without any file
// watches the folder beside the program, which the tests share).
TEST_F(Reload, AFileMadeAfterAStartWithoutOneIsImported) {
  startHooked("--settings \"" + iniPath() + "\"");
  settle();
  const DWORD before = lastAnswer();
  EXPECT_FALSE(valueExists(u"cline_0"));
  save(TWO_ROWS);
  ASSERT_TRUE(sizeChangesFrom(before)) << "the file made later never reached the clock";
  EXPECT_TRUE(valueExists(u"cline_1"));
  settle();
  EXPECT_EQ(reloads(), 1);
}

// "<month> - <year>" of this month, with the month's name from `names`.
std::string titleNow(const char* const* names) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  return std::string(names[local.tm_mon]) + " - " + std::to_string(local.tm_year + 1900);
}

std::string titleOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

bool layered(HWND window) { return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
bool topMost(HWND window) { return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

const char* const ENGLISH_MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
const char* const OTHER_MONTHS[] = {"Jan1", "Feb2", "Mar3", "Apr4", "May5", "Jun6",
                                    "Jul7", "Aug8", "Sep9", "Oct10", "Nov11", "Dec12"};

TEST_F(Reload, AnOpenCalendarFollowsTheNewOptionsInPlace) {
  startWith(ONE_ROW);
  PostMessageA(bar.clock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(bar.clock, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND window = nullptr;
  ASSERT_TRUE(rig::waitUntil([&] { return (window = rig::findDialogOf(kvarnel.id())) && IsWindowVisible(window); },
                             WAIT_MS));
  // The show raises it above everything once and then lets it down.
  const rig::ScreenPixels grid = settledPixelsOf(window);
  EXPECT_EQ(titleOf(window), titleNow(ENGLISH_MONTHS));
  EXPECT_FALSE(layered(window));
  EXPECT_FALSE(topMost(window));

  std::string months = "months";
  for (const char* name : OTHER_MONTHS) months += std::string(" ") + name + ";";
  months.pop_back();
  save(ONE_ROW + months + "\nweekDaysCal S1;M2;T3;W4;T5;F6;S7\nweekMo\ntopCalendar\ntransparentCalendar 50\n");
  ASSERT_TRUE(rig::waitUntil([&] { return titleOf(window) == titleNow(OTHER_MONTHS); }, WAIT_MS))
      << "the open calendar kept its old month names";
  EXPECT_TRUE(IsWindowVisible(window)) << "repainted in place, not closed";
  EXPECT_TRUE(rig::waitUntil([&] { return topMost(window); }, WAIT_MS));
  ASSERT_TRUE(layered(window));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(rig::waitUntil([&] { return rig::readWindow(window).pixels != grid.pixels; }, WAIT_MS))
      << "the grid still shows the old week days";

  // Without the options again: opaque, not top-most, the runtime's names.
  save(ONE_ROW);
  ASSERT_TRUE(rig::waitUntil([&] { return titleOf(window) == titleNow(ENGLISH_MONTHS); }, WAIT_MS));
  EXPECT_FALSE(layered(window));
  EXPECT_TRUE(rig::waitUntil([&] { return !topMost(window); }, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return rig::readWindow(window).pixels == grid.pixels; }, WAIT_MS));
}

// Every reload releases the old fonts and buffers before it makes the new
// ones: the taskbar's process ends as many reloads later with as many GDI
// objects and handles.
TEST_F(Reload, ReloadsLeaveTheTaskbarsObjectsFlat) {
  const std::string clocks[] = {
      "font Tahoma; 9; bold\nfx shadow\ncline 'IIII'\n",
      "font Tahoma; 12\nfx emboss\ncline 'WWWWWW'\nnline\nfont Tahoma; 8\nfx engrave\nrline 'MM'\n"};
  startWith(clocks[0]);
  auto reloadTo = [&](const std::string& bytes) {
    const DWORD before = lastAnswer();
    save(bytes);
    return sizeChangesFrom(before);
  };
  // The first reloads and paints fill Wine's own caches.
  ASSERT_TRUE(reloadTo(clocks[1]));
  ASSERT_TRUE(reloadTo(clocks[0]));
  ASSERT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 50));
  const long gdi = bar.query(standin::COUNTER_GDI_OBJECTS);
  const long handles = bar.query(standin::COUNTER_HANDLES);
  ASSERT_GT(gdi, 0) << "the stand-in cannot count its GDI objects";
  for (int k = 0; k < 10; ++k) {
    ASSERT_TRUE(reloadTo(clocks[1])) << "reload " << 2 * k;
    ASSERT_TRUE(reloadTo(clocks[0])) << "reload " << 2 * k + 1;
  }
  ASSERT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 50));
  EXPECT_EQ(bar.query(standin::COUNTER_GDI_OBJECTS), gdi) << "GDI objects of the taskbar's process grew";
  EXPECT_EQ(bar.query(standin::COUNTER_HANDLES), handles) << "handles of the taskbar's process grew";
  EXPECT_EQ(reloads(), 22);
}

// Stopped and started again against the same taskbar, where the library
// stays loaded with the state of the first run: the second run's saves reach
// the clock as the first run's did.
TEST_F(Reload, AStartAfterAStopFollowsTheFileOnTheSameTaskbar) {
  startWith(ONE_ROW);
  DWORD before = lastAnswer();
  save(TWO_ROWS);
  ASSERT_TRUE(sizeChangesFrom(before));
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  ASSERT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() == rig::OWN_SIZE; }, WAIT_MS));

  spy.clear();
  save(ONE_ROW);
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the second start did not take the clock over";
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != rig::OWN_SIZE; }, WAIT_MS));
  settle();
  before = lastAnswer();
  save(TWO_ROWS);
  ASSERT_TRUE(sizeChangesFrom(before)) << "the second run's save never reached the clock";
  settle();
  EXPECT_EQ(reloads(), 1);
}

// Each value the clock reads, saved with it and then without it: the
// reloaded clock has the size and the pixels of a fresh start with the key
// as it then is. The import keeps the name lists that a file stops giving,
// so those are deleted by hand before the save, as a user may do.
TEST_F(Reload, AReloadWithoutAValueShowsWhatAFreshStartShows) {
  struct Case {
    const char* what;
    std::string with;
    std::string without;
    std::vector<const char16_t*> deletedByHand;
  };
  const Case cases[] = {
      {"margins", "above 10\nbelow 9\nleft 12\nright 11\n" + ONE_ROW, ONE_ROW, {}},
      {"row spacing", "font Tahoma; 9\ncline 'II'\nnline 8\ncline 'MM'\n", "font Tahoma; 9\ncline 'II'\nnline\ncline 'MM'\n", {}},
      {"a font", "font Tahoma; 14; bold\ncline 'IIII'\n", "cline 'IIII'\n", {}},
      {"week day names", "weekDays WWWWWWW;W;W;W;W;W;W\nweekDaysAbbr WWWW;W;W;W;W;W;W\nfont Tahoma; 9\ncline ddx dddx\n",
       "font Tahoma; 9\ncline ddx dddx\n", {VALUE_WEEK_DAYS, VALUE_WEEK_DAYS_ABBR}},
      {"month names", "months MMMMMMM;M;M;M;M;M;M;M;M;M;M;M\nmonthsAbbr MMMM;M;M;M;M;M;M;M;M;M;M;M\nfont Tahoma; 9\ncline MMX MMMX\n",
       "font Tahoma; 9\ncline MMX MMMX\n", {VALUE_MONTHS, VALUE_MONTHS_ABBR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keysnapshot::deleteSettingsKey();
    rig::TempDir folder;
    folder.writeFile("Kvarnel.ini", c.with);
    rig::Taskbar first;
    rig::Process running;
    ASSERT_TRUE(rig::startTaskbar(first));
    ASSERT_TRUE(rig::startKvarnel(running, folder.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(first) != rig::OWN_SIZE; }, WAIT_MS));
    settle();
    const DWORD withSize = lastAnswer(first);
    const rig::ScreenPixels withPixels = settledPixelsOf(first.clock);
    if (!c.deletedByHand.empty()) {
      kvarnel::UniqueKey key;
      ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
      for (const char16_t* name : c.deletedByHand) ASSERT_EQ(RegDeleteValueW(key.get(), wide(name)), ERROR_SUCCESS);
    }
    const int reloadsBefore = reloads();
    folder.writeFile("Kvarnel.ini", c.without);
    ASSERT_TRUE(rig::waitUntil([&] { return reloads() > reloadsBefore; }, WAIT_MS)) << "no reload";
    const rig::ScreenPixels reloaded = settledPixelsOf(first.clock);
    const DWORD reloadedSize = first.clockSize();
    PostMessageA(first.clock, WM_MBUTTONUP, 0, 0);
    ASSERT_EQ(running.waitExit(WAIT_MS), 0);

    // A fresh start with the key as the reload left it, without a file.
    rig::TempDir empty;
    rig::Taskbar fresh;
    rig::Process started;
    ASSERT_TRUE(rig::startTaskbar(fresh));
    ASSERT_TRUE(rig::startKvarnel(started, empty.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(fresh) != rig::OWN_SIZE; }, WAIT_MS));
    const rig::ScreenPixels freshPixels = settledPixelsOf(fresh.clock);
    EXPECT_EQ(reloadedSize, fresh.clockSize()) << "the reload kept something of the earlier design";
    EXPECT_EQ(reloaded.width, freshPixels.width);
    EXPECT_TRUE(reloaded.pixels == freshPixels.pixels) << "the reload shows other pixels than a fresh start";
    EXPECT_FALSE(withSize == reloadedSize && withPixels.pixels == reloaded.pixels)
        << "the value made no difference to see";
    PostMessageA(fresh.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(started.waitExit(WAIT_MS), 0);
  }
}

// Another file of the folder changing is no save of ours.
TEST_F(Reload, AnotherFileOfTheFolderChangesNothing) {
  startWith(ONE_ROW);
  dir.writeFile("notes.txt", "x");
  dir.writeFile("notes.txt", "xy");
  settle();
  EXPECT_EQ(reloads(), 0);
}

}  // namespace
