// The calendar window as the controller toggles it: creation, placement from
// the settings key, transparency, top-most, focus, the foreground request,
// the buttons, the wheel and the mouse actions on its frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>

#include "calendar/calendar_ids.h"
#include "calendar/calendar_win.h"
#include "calendar/grid_painter_win.h"
#include "calendar/month_grid.h"
#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tools/probes/gdi_objects_win.h"

using namespace kvarnel;

namespace {

// The test executable itself is the module, so the dialog template has to be linked into it.
HINSTANCE instance() { return GetModuleHandleW(nullptr); }

INT_PTR CALLBACK plainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Month names that make the title say which month and year is shown.
std::vector<std::u16string> numberedMonths() {
  std::vector<std::u16string> names;
  // Gives "ma" for January up to "ml" for December, so each month has a distinct ASCII name.
  for (int i = 0; i < 12; ++i) names.push_back(u"m" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
  return names;
}

// The month counts from 0: titleOf(2032, 11) is "ml - 2032".
std::string titleOf(int year, int month) {
  return "m" + std::string(1, static_cast<char>('a' + month)) + " - " + std::to_string(year);
}

// The current month and one `months` months away, as a title.
std::string titleFromNow(int months) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  // Counting in months since year 0 lets the offset carry over year ends. December 2026 is 2026 *
  // 12 + 11 = 24323; one month on is 24324, which divides into year 2027, month 0. The index stays
  // positive for negative offsets too, so the remainder is a valid month.
  int index = (local.tm_year + 1900) * 12 + local.tm_mon + months;
  return titleOf(index / 12, index % 12);
}

std::string windowTitle(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  std::string narrow;
  // Cutting each character to a byte is enough because the titles expected here are plain ASCII.
  for (const wchar_t* p = text; *p; ++p) narrow += static_cast<char>(*p);
  return narrow;
}

RECT rectInDialog(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT primaryMonitor() {
  // The origin of the virtual screen lies on the primary monitor. The other monitors may have
  // negative coordinates.
  POINT origin{0, 0};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

// The size the grid asks for in the stock font.
PixelSize neededSize() {
  GridSurface surface;
  // The surface is needed for its device context alone, to measure the text, so one pixel will do.
  surface.create(1, 1);
  return neededGridSize(measureGridCell(surface.dc()));
}

class CalendarWindow : public ::testing::Test {
 protected:
  // The calendar window and the settings key both outlive a single test. A position left in the
  // key would win over the placement beside the clock, so the key is removed and made anew before
  // the windows are built.
  void SetUp() override {
    options_.calendarWeekDays = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
    options_.calendarMonths = numberedMonths();
    // Every test begins without a calendar and with an empty settings key.
    if (HWND old = calendarWindow()) DestroyWindow(old);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    createSettingsKey();
    // A taskbar along the bottom of the primary monitor with its clock at
    // the right, as Explorer has it.
    const RECT m = primaryMonitor();
    // The taskbar is never shown, yet its rectangle and that of its child can be read as usual. On
    // a monitor 1920 wide starting at 0, the clock spans 1840 to 1904, leaving 16 pixels to the
    // right of it.
    taskbar_ = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "taskbar", WS_POPUP, m.left, m.bottom - 40,
                               m.right - m.left, 40, nullptr, nullptr, instance(), nullptr);
    ASSERT_NE(taskbar_, nullptr);
    clock_ = CreateWindowExA(0, "STATIC", "clock", WS_CHILD | WS_VISIBLE, m.right - m.left - 80, 8, 64, 24,
                             taskbar_, nullptr, instance(), nullptr);
    ASSERT_NE(clock_, nullptr);
  }
  // The date source is shared by the whole process, so a test's fake date must be taken out again.
  // Destroying the taskbar destroys the clock with it, and draining drops messages still queued
  // for the next test.
  void TearDown() override {
    if (HWND window = calendarWindow()) DestroyWindow(window);
    setCalendarDateSource(nullptr);
    DestroyWindow(taskbar_);
    drainMessages();
  }

  static void createSettingsKey() {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void storePosition(int x, int y) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // The four bytes of the int are stored as they are, so a negative coordinate such as -1200
    // keeps its bit pattern and reads back as the same signed number.
    RegSetValueExW(key, L"calendarX", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&x), 4);
    RegSetValueExW(key, L"calendarY", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&y), 4);
    RegCloseKey(key);
  }
  // The stored coordinate, or false when it is not there as a REG_DWORD.
  static bool storedValue(const wchar_t* name, int& value) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
      return false;
    }
    // The size goes in as the room available and comes back as the bytes read.
    DWORD type = 0, size = sizeof(value);
    LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The type is checked as well, so a short string under the same name does not pass for a
    // coordinate.
    return status == ERROR_SUCCESS && type == REG_DWORD;
  }
  static void drainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  // The handle stays valid after a toggle that hides the calendar, so tests ask IsWindowVisible,
  // not the handle, whether it is shown.
  HWND toggle() {
    toggleCalendarWith(instance(), options_, clock_);
    return calendarWindow();
  }
  static POINT topLeft(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return {r.left, r.top};
  }
  // BM_CLICK acts like a real press: the button takes the focus and notifies the dialog before
  // SendMessageW returns, so the title can be read straight after.
  void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

  ControllerOptions options_;
  HWND taskbar_ = nullptr;
  HWND clock_ = nullptr;
};

TEST_F(CalendarWindow, FirstShowBesideTheClockWithTheMonthsTitle) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  RECT calendar{}, clock{}, taskbar{};
  GetWindowRect(dialog, &calendar);
  GetWindowRect(clock_, &clock);
  GetWindowRect(taskbar_, &taskbar);
  // Above the bottom taskbar, flush with the clock's right side.
  EXPECT_EQ(calendar.bottom, taskbar.top);
  EXPECT_EQ(calendar.right, clock.right);
  EXPECT_EQ(windowTitle(dialog), titleFromNow(0));
  // A tool window, not top-most by default, with the keyboard focus on "!".
  LONG_PTR exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
  EXPECT_FALSE(exStyle & WS_EX_LAYERED);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_TODAY));
}

TEST_F(CalendarWindow, FirstShowBesideTheClockOnEverySide) {
  const RECT m = primaryMonitor();
  const int w = m.right - m.left;
  const int h = m.bottom - m.top;
  enum Edge { TOP, BOTTOM, LEFT, RIGHT };
  // The calendar touches the taskbar's inner side and lines up with the clock on the side where
  // the clock stands: a clock at the left of a top taskbar shares its left edge with the calendar.
  struct Case {
    const char* what;
    RECT taskbar;       // screen
    RECT clock;         // in the taskbar
    Edge facing;        // the calendar's side that touches the taskbar
    Edge flush;         // the side it shares with the clock
  } cases[] = {
      {"top, clock at the right", {0, 0, w, 40}, {w - 80, 8, w - 16, 32}, TOP, RIGHT},
      {"top, clock at the left", {0, 0, w, 40}, {16, 8, 80, 32}, TOP, LEFT},
      {"left, clock at the bottom", {0, 0, 60, h}, {0, h - 40, 60, h - 10}, LEFT, BOTTOM},
      {"right, clock at the top", {w - 60, 0, w, h}, {0, 10, 60, 40}, RIGHT, TOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Destroyed and not hidden: hiding stores a position, which the next case would take instead
    // of the place beside the clock.
    if (HWND old = calendarWindow()) DestroyWindow(old);
    MoveWindow(taskbar_, m.left + c.taskbar.left, m.top + c.taskbar.top, c.taskbar.right - c.taskbar.left,
               c.taskbar.bottom - c.taskbar.top, FALSE);
    // The clock is a child window, so its coordinates are relative to the taskbar and the
    // monitor's origin is not added.
    MoveWindow(clock_, c.clock.left, c.clock.top, c.clock.right - c.clock.left, c.clock.bottom - c.clock.top,
               FALSE);
    HWND dialog = toggle();
    ASSERT_NE(dialog, nullptr);
    RECT calendar{}, clock{}, taskbar{};
    GetWindowRect(dialog, &calendar);
    GetWindowRect(clock_, &clock);
    GetWindowRect(taskbar_, &taskbar);
    // Facing compares opposite edges, the calendar's top with the taskbar's bottom, while flush
    // below compares the same edge of both windows.
    switch (c.facing) {
      case TOP: EXPECT_EQ(calendar.top, taskbar.bottom); break;
      case BOTTOM: EXPECT_EQ(calendar.bottom, taskbar.top); break;
      case LEFT: EXPECT_EQ(calendar.left, taskbar.right); break;
      case RIGHT: EXPECT_EQ(calendar.right, taskbar.left); break;
    }
    switch (c.flush) {
      case TOP: EXPECT_EQ(calendar.top, clock.top); break;
      case BOTTOM: EXPECT_EQ(calendar.bottom, clock.bottom); break;
      case LEFT: EXPECT_EQ(calendar.left, clock.left); break;
      case RIGHT: EXPECT_EQ(calendar.right, clock.right); break;
    }
  }
}

TEST_F(CalendarWindow, StoredPositionWinsOverTheClock) {
  // Stored before the first toggle, since the position is needed when the calendar is shown.
  storePosition(300, 200);
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(topLeft(dialog).x, 300);
  EXPECT_EQ(topLeft(dialog).y, 200);
}

TEST_F(CalendarWindow, KeysFirstThenTheDialogManager) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  // Starts from the current month, whatever earlier tests left shown, and puts the focus on "!".
  click(dialog, IDC_TODAY);
  HWND today = GetDlgItem(dialog, IDC_TODAY);
  // Hands a key press to the handler just as a message loop would, without queueing it. The result
  // tells whether the calendar consumed it, in which case a loop must not dispatch it again.
  auto key = [&](HWND target, WPARAM vk) {
    MSG msg{target, WM_KEYDOWN, vk, 1, 0, {}};
    return handleCalendarMessage(msg);
  };
  EXPECT_TRUE(key(today, VK_NEXT));
  EXPECT_EQ(windowTitle(dialog), titleFromNow(1));
  // The dialog manager would use an arrow key to walk between the buttons, so the calendar has to
  // take it first.
  EXPECT_TRUE(key(today, VK_RIGHT));  // not a move of the focus
  EXPECT_EQ(GetFocus(), today);
  EXPECT_EQ(windowTitle(dialog), titleFromNow(2));
  // The keys must also work when the message is addressed to the dialog itself and not to one of
  // its buttons. Page Up and Left then undo the two months.
  EXPECT_TRUE(key(dialog, VK_PRIOR));
  EXPECT_TRUE(key(today, VK_LEFT));
  EXPECT_EQ(windowTitle(dialog), titleFromNow(0));
  EXPECT_TRUE(key(today, VK_NEXT));
  EXPECT_TRUE(key(today, VK_HOME));
  EXPECT_EQ(windowTitle(dialog), titleFromNow(0));
  // Messages of other windows are left to the loop.
  EXPECT_FALSE(key(clock_, VK_NEXT));
  EXPECT_EQ(windowTitle(dialog), titleFromNow(0));
  // Esc goes through the dialog manager: hidden and stored.
  SetWindowPos(dialog, nullptr, 140, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The dialog manager turns Esc into IDCANCEL, which has to end like a second toggle: window
  // hidden, position written.
  EXPECT_TRUE(key(today, VK_ESCAPE));
  EXPECT_FALSE(IsWindowVisible(dialog));
  int x = 0, y = 0;
  ASSERT_TRUE(storedValue(L"calendarX", x));
  ASSERT_TRUE(storedValue(L"calendarY", y));
  EXPECT_EQ(x, 140);
  EXPECT_EQ(y, 120);
}

// Whether this system keeps the keyboard-cue state of windows at all.
bool keepsCueState() {
  HWND probe = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance(), nullptr);
  // Sets the hide-focus flag on a throwaway button and reads it back. A system without cue state
  // reports it as clear, and the test that needs it is skipped.
  SendMessageW(probe, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  bool kept = (SendMessageW(probe, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
  DestroyWindow(probe);
  return kept;
}

TEST_F(CalendarWindow, FocusCuesHiddenUntilAKey) {
  if (!keepsCueState()) GTEST_SKIP() << "this system keeps no keyboard-cue state (Wine 8)";
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  HWND today = GetDlgItem(dialog, IDC_TODAY);
  // Shown by a click: no focus rectangle over the small captions.
  EXPECT_TRUE(SendMessageW(today, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
  // Tab is a key the dialog manager handles, and using the keyboard is what brings the focus
  // rectangle back.
  MSG tab{today, WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_TRUE(handleCalendarMessage(tab));
  EXPECT_FALSE(SendMessageW(today, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
  // Shown again by a click, the cues are hidden again.
  toggle();
  // The first toggle hides the calendar, this one shows it again.
  toggle();
  EXPECT_TRUE(SendMessageW(today, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

// The date source is a plain function without a context argument, so the date it reports has to
// live at file level. Its month counts from 0: {2032, 11, 10} is 10 December.
CalendarDate g_fakeToday;
CalendarDate fakeToday() { return g_fakeToday; }

// Whether the day's cell wears today's sunken frame on the screen.
bool framedOnScreen(HWND dialog, const CalendarDate& shown, int weekStart, const CalendarDate& date) {
  // Paints at once instead of waiting for the message loop, so the pixel read below belongs to the
  // current state.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // This grid serves to find the cell of the date, so its today is a day far away. The week start
  // must match the one the calendar uses, or the index points at another day's cell.
  MonthGrid grid = buildMonthGrid(shown, weekStart, {1900, 0, 1});
  int index = -1;
  for (int i = 0; i < GRID_DAYS; ++i) {
    if (grid.days[i].date == date) index = i;
  }
  if (index < 0) return false;
  GridSurface probe;
  probe.create(1, 1);
  PixelSize cell = measureGridCell(probe.dc());
  PixelRect box = dayCell(cell, index / GRID_COLUMNS, index % GRID_COLUMNS);
  RECT gridRect = rectInDialog(dialog, IDC_CALENDAR_GRID);
  HDC dc = GetDC(dialog);
  // The middle of the cell's top edge is where the sunken frame draws its shadow line. An unframed
  // cell shows the plain face colour there.
  COLORREF top = GetPixel(dc, gridRect.left + box.left + cell.width / 2, gridRect.top + box.top);
  ReleaseDC(dialog, dc);
  return top != GetSysColor(COLOR_BTNFACE);
}

TEST_F(CalendarWindow, TodayMovesWhenTheDateChangesBetweenShows) {
  setCalendarDateSource(fakeToday);
  g_fakeToday = {2032, 11, 10};
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  click(dialog, IDC_TODAY);  // the shown month outlives the tests before
  EXPECT_EQ(windowTitle(dialog), titleOf(2032, 11));
  EXPECT_TRUE(framedOnScreen(dialog, {2032, 11, 1}, 0, {2032, 11, 10}));
  EXPECT_FALSE(framedOnScreen(dialog, {2032, 11, 1}, 0, {2032, 11, 28}));
  toggle();
  // The next day the user looks again: the same month, today moved on.
  g_fakeToday = {2032, 11, 28};
  // Today has to be looked up on every show: the window and the shown month are the same, yet the
  // frame must move from the 10th to the 28th.
  toggle();
  EXPECT_EQ(windowTitle(dialog), titleOf(2032, 11));
  EXPECT_TRUE(framedOnScreen(dialog, {2032, 11, 1}, 0, {2032, 11, 28}));
  EXPECT_FALSE(framedOnScreen(dialog, {2032, 11, 1}, 0, {2032, 11, 10}));
  // Into the next year: "!" goes to the new today's month.
  g_fakeToday = {2033, 0, 2};
  // Here the date changes while the calendar is open, so the button has to ask for it again and
  // not use the date of the last show.
  click(dialog, IDC_TODAY);
  EXPECT_EQ(windowTitle(dialog), titleOf(2033, 0));
  EXPECT_TRUE(framedOnScreen(dialog, {2033, 0, 1}, 0, {2033, 0, 2}));
}

TEST_F(CalendarWindow, ControlsAfterTheResizeToTheGrid) {
  // The template as it comes, for the distances the resize must keep.
  HWND plain = CreateDialogParamW(instance(), MAKEINTRESOURCEW(IDD_CALENDAR), nullptr,
                                  plainDialogProc, 0);
  ASSERT_NE(plain, nullptr);
  RECT plainGrid = rectInDialog(plain, IDC_CALENDAR_GRID);
  RECT plainToday = rectInDialog(plain, IDC_TODAY);
  RECT plainYear = rectInDialog(plain, IDC_PREVIOUS_YEAR);
  RECT plainClient;
  GetClientRect(plain, &plainClient);
  DestroyWindow(plain);

  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  PixelSize needed = neededSize();
  RECT grid = rectInDialog(dialog, IDC_CALENDAR_GRID);
  EXPECT_EQ(grid.right - grid.left, needed.width);
  EXPECT_EQ(grid.bottom - grid.top, needed.height);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_CALENDAR_GRID)));  // we draw the grid

  // Either difference may be negative, when the grid needs less room than the template gives it.
  int dx = needed.width - (plainGrid.right - plainGrid.left);
  int dy = needed.height - (plainGrid.bottom - plainGrid.top);
  // "<<" stays left, ">>" stays at the grid's right edge, all move down.
  RECT previousYear = rectInDialog(dialog, IDC_PREVIOUS_YEAR);
  RECT nextYear = rectInDialog(dialog, IDC_NEXT_YEAR);
  EXPECT_EQ(previousYear.left, plainYear.left);
  EXPECT_EQ(nextYear.right, grid.right);
  for (int id : {IDC_PREVIOUS_YEAR, IDC_PREVIOUS_MONTH, IDC_TODAY, IDC_NEXT_MONTH, IDC_NEXT_YEAR}) {
    RECT button = rectInDialog(dialog, id);
    EXPECT_EQ(button.top, plainYear.top + dy) << id;
    // The gap between the grid and the button row is that of the template, so the buttons move
    // down by exactly the grid's extra height.
    EXPECT_EQ(button.top - grid.bottom, plainYear.top - plainGrid.bottom) << id;
  }
  // "!" moves by half the width change.
  RECT today = rectInDialog(dialog, IDC_TODAY);
  // The cast cuts toward zero as the resizer does: 7 wider moves the button by 3, and 3 narrower
  // moves it by -1.
  EXPECT_EQ(today.left, plainToday.left + static_cast<int>(dx * 0.5));
  // The dialog grew or shrank by exactly what the grid needed.
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, plainClient.right + dx);
  EXPECT_EQ(client.bottom, plainClient.bottom + dy);
}

TEST_F(CalendarWindow, SecondToggleHidesAndStoresThePosition) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  // Moved while shown, as a user would drag it. The position to store is the one at the moment of
  // hiding, not the one it was opened at.
  SetWindowPos(dialog, nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  toggle();
  EXPECT_FALSE(IsWindowVisible(dialog));
  int x = 0, y = 0;
  ASSERT_TRUE(storedValue(L"calendarX", x));
  ASSERT_TRUE(storedValue(L"calendarY", y));
  EXPECT_EQ(x, 333);
  EXPECT_EQ(y, 222);
  // Shown again where it was left, the same window.
  EXPECT_EQ(toggle(), dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  POINT corner = topLeft(dialog);
  EXPECT_EQ(corner.x, 333);
  EXPECT_EQ(corner.y, 222);
}

TEST_F(CalendarWindow, CloseHidesAndStores) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  SetWindowPos(dialog, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Closing must not destroy the window, because the next toggle shows the same one again.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(IsWindowVisible(dialog));
  int x = 0, y = 0;
  ASSERT_TRUE(storedValue(L"calendarX", x));
  ASSERT_TRUE(storedValue(L"calendarY", y));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
}

TEST_F(CalendarWindow, StoredPositionIsFittedToTheMonitor) {
  const RECT m = primaryMonitor();
  const int midX = (m.left + m.right) / 2;
  const int midY = (m.top + m.bottom) / 2;
  const int width = neededSize().width;
  // Each axis is judged on its own, and a failing one is set to the monitor's middle, where the
  // corner goes; the window is not centred. With a bottom of 1080, a top of 1071 is too low and
  // becomes 540, while 1070 is kept. The last case fails on both axes.
  struct Case {
    const char* what;
    int x, y;
    int expectedX, expectedY;
  } cases[] = {
      {"inside", 300, 200, 300, 200},
      {"top within 10 of the bottom", 300, static_cast<int>(m.bottom) - 9, 300, midY},
      {"top 10 above the bottom", 300, static_cast<int>(m.bottom) - 10, 300, static_cast<int>(m.bottom) - 10},
      {"above the monitor", 300, static_cast<int>(m.top) - 1, 300, midY},
      {"ends left of the monitor", static_cast<int>(m.left) - width + 9, 200, midX, 200},
      {"right of the monitor", static_cast<int>(m.right) - 9, 200, midX, 200},
      {"a monitor that is no longer there", -1200, 5000, midX, midY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written while the calendar is hidden. After the first case the window exists already, so the
    // key has to be read on every show and not just on creation.
    storePosition(c.x, c.y);
    HWND dialog = toggle();
    ASSERT_NE(dialog, nullptr);
    POINT corner = topLeft(dialog);
    EXPECT_EQ(corner.x, c.expectedX);
    EXPECT_EQ(corner.y, c.expectedY);
    toggle();  // hides, storing the fitted position
    int x = 0, y = 0;
    ASSERT_TRUE(storedValue(L"calendarX", x));
    ASSERT_TRUE(storedValue(L"calendarY", y));
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
  }
}

TEST_F(CalendarWindow, WithoutTheSettingsKeyThePositionLivesInMemory) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  // Deleted while the calendar is shown, so the hide that follows finds no key to write to.
  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  SetWindowPos(dialog, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  toggle();
  HKEY key;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS)
      << "the calendar must not create the settings key";
  // With no key to read, the position kept from the last hide is what places the window.
  toggle();
  POINT corner = topLeft(dialog);
  EXPECT_EQ(corner.x, 123);
  EXPECT_EQ(corner.y, 45);
}

TEST_F(CalendarWindow, ValuesOfAnotherTypeAreIgnored) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  SetWindowPos(dialog, nullptr, 77, 88, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  toggle();
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  // The 8 bytes are three digits and the terminator at two bytes each. The number in the text
  // differs from the remembered 77, so reading it by mistake would show. calendarY keeps its
  // proper type.
  RegSetValueExW(key, L"calendarX", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"500"), 8);
  RegCloseKey(key);
  toggle();
  POINT corner = topLeft(dialog);
  EXPECT_EQ(corner.x, 77);  // kept from memory
  EXPECT_EQ(corner.y, 88);
}

TEST_F(CalendarWindow, TransparencyGivesTheAlpha) {
  // Alpha is 255 less the transparency: 127 gives 128 and 254 gives 1. At 0 the window is opaque
  // and must not be layered at all.
  struct Case {
    std::uint8_t transparency;
    bool layered;
    BYTE alpha;
  } cases[] = {
      {127, true, 128},  // transparentCalendar 50
      {0, false, 0},
      {254, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transparency));
    if (HWND old = calendarWindow()) DestroyWindow(old);  // transparency is set on creation
    options_.calendarTransparency = c.transparency;
    HWND dialog = toggle();
    ASSERT_NE(dialog, nullptr);
    bool layered = (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    EXPECT_EQ(layered, c.layered);
    // A window that is not layered has no attributes to read.
    if (!c.layered) continue;
    COLORREF key = 1;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(dialog, &key, &alpha, &flags));
    EXPECT_EQ(alpha, c.alpha);
    EXPECT_EQ(flags & LWA_ALPHA, static_cast<DWORD>(LWA_ALPHA));
  }
}

TEST_F(CalendarWindow, TopCalendarStaysTopMost) {
  // The same window goes through all three rounds, so the setting has to be applied on each show,
  // and the style has to be taken away again as well as added.
  for (bool top : {true, false, true}) {
    SCOPED_TRACE(top);
    options_.topCalendar = top;
    HWND dialog = toggle();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ((GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, top);
    toggle();
  }
}

TEST_F(CalendarWindow, AsksTheClockForTheForeground) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  MSG msg;
  // The clock belongs to this thread, so what is posted to it waits in this thread's queue. Taking
  // the message out lets the later check see a new one only.
  ASSERT_TRUE(PeekMessageW(&msg, clock_, MSG_SET_FOREGROUND, MSG_SET_FOREGROUND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(dialog));
  EXPECT_EQ(msg.lParam, 0);
  // Hiding asks for nothing.
  toggle();
  EXPECT_FALSE(PeekMessageW(&msg, clock_, MSG_SET_FOREGROUND, MSG_SET_FOREGROUND, PM_REMOVE));
}

TEST_F(CalendarWindow, WithoutAClockWindowNothingIsPosted) {
  drainMessages();
  // Called directly because the fixture's toggle passes the clock.
  toggleCalendarWith(instance(), options_, nullptr);
  ASSERT_TRUE(IsWindowVisible(calendarWindow()));
  MSG msg;
  // A post to no window would land in this thread's own queue.
  EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), MSG_SET_FOREGROUND, MSG_SET_FOREGROUND,
                            PM_REMOVE));
}

TEST_F(CalendarWindow, ButtonsMoveMonthsAndYears) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  click(dialog, IDC_TODAY);
  // The steps build on one another, so each number is the total distance from the current month: a
  // year back from -1 is -13, and two years forward from there is 11.
  struct Step {
    int button;
    int monthsFromNow;
  } steps[] = {
      {IDC_NEXT_MONTH, 1},      {IDC_NEXT_MONTH, 2},    {IDC_PREVIOUS_MONTH, 1},
      {IDC_PREVIOUS_MONTH, 0},  {IDC_PREVIOUS_MONTH, -1}, {IDC_PREVIOUS_YEAR, -13},
      {IDC_NEXT_YEAR, -1},      {IDC_NEXT_YEAR, 11},    {IDC_TODAY, 0},
  };
  for (const Step& s : steps) {
    click(dialog, s.button);
    EXPECT_EQ(windowTitle(dialog), titleFromNow(s.monthsFromNow)) << "after button " << s.button;
  }
  // Twelve months forward cross a year end on the way, one at a time.
  for (int i = 1; i <= 12; ++i) {
    click(dialog, IDC_NEXT_MONTH);
    ASSERT_EQ(windowTitle(dialog), titleFromNow(i));
  }
}

TEST_F(CalendarWindow, ShownMonthSurvivesHiding) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  click(dialog, IDC_TODAY);
  click(dialog, IDC_NEXT_YEAR);
  toggle();
  toggle();
  EXPECT_EQ(windowTitle(dialog), titleFromNow(12));
  // Also when the dialog has to be made anew.
  DestroyWindow(dialog);
  dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(windowTitle(dialog), titleFromNow(12));
  // This also puts the current month back for whatever runs next, as the shown month outlives the
  // dialog.
  click(dialog, IDC_TODAY);
  EXPECT_EQ(windowTitle(dialog), titleFromNow(0));
}

TEST_F(CalendarWindow, WheelAndFrameClicks) {
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  click(dialog, IDC_TODAY);
  // The distances add up from step to step. The turn is the signed high word of wParam, and its
  // sign alone decides: a turn of 1 moves a whole month, as a full notch does. The cast to WORD
  // keeps the low 16 bits, so -120 arrives as 0xFF88 and reads back as negative.
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    int monthsFromNow;
  } steps[] = {
      {"wheel away from the user", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), -1},
      {"wheel toward the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0},
      {"toward the user with a key held", WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA)), 1},
      {"a small turn counts", WM_MOUSEWHEEL, MAKEWPARAM(0, 1), 0},
      // A key held and no turn: the key state alone moves nothing.
      {"no turn", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 0), 0},
      {"right double click on the frame", WM_NCRBUTTONDBLCLK, HTCAPTION, -12},
      {"middle button on the frame", WM_NCMBUTTONDOWN, HTCAPTION, 0},
  };
  for (const Step& s : steps) {
    SendMessageW(dialog, s.message, s.wParam, 0);
    EXPECT_EQ(windowTitle(dialog), titleFromNow(s.monthsFromNow)) << s.what;
  }
  // The wheel reaches the window with the focus, "!", which hands it on.
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, IDC_TODAY));
  // A button does not use the wheel itself; the default handling passes the message on to its
  // parent, the dialog.
  SendMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(windowTitle(dialog), titleFromNow(-1)) << "wheel over the focused button";
}

TEST_F(CalendarWindow, LocaleTitleWithoutMonthNames) {
  // Emptied before the first show, so the title has to come from the run-time library.
  options_.calendarMonths.clear();
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  click(dialog, IDC_TODAY);
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  // The C run-time starts in the "C" locale, whose month names are English whatever language
  // Windows is set to.
  static const char* const ENGLISH[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  EXPECT_EQ(windowTitle(dialog), std::string(ENGLISH[local.tm_mon]) + " - " + std::to_string(local.tm_year + 1900));
}

TEST_F(CalendarWindow, PaintShowsTheGrid) {
  options_.weekStart = 1;
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The grid control is hidden, but its rectangle still marks where the dialog paints the grid.
  RECT grid = rectInDialog(dialog, IDC_CALENDAR_GRID);
  GridSurface probe;
  probe.create(1, 1);
  PixelSize cell = measureGridCell(probe.dc());
  HDC dc = GetDC(dialog);
  int blue = 0;
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      PixelRect box = weekNumberCell(cell, 0);
      // Cell coordinates start at the grid's corner, so the control's position is added to reach
      // dialog coordinates. Text covers just part of the cell, so a single blue pixel is enough.
      blue += GetPixel(dc, grid.left + box.left + x, grid.top + box.top + y) == RGB(0, 0, 255);
    }
  }
  ReleaseDC(dialog, dc);
  EXPECT_GT(blue, 0) << "the first week number is not on the dialog";
}

}  // namespace

namespace {

TEST_F(CalendarWindow, NavigationAndRemakingLeakNoGdiObjects) {
  if (gdi_objects::liveCount() < 0) GTEST_SKIP() << "no GDI handle table to count in this build";
  HWND dialog = toggle();
  ASSERT_NE(dialog, nullptr);
  // The button goes a month forward and the wheel a month back, so every round ends on the month
  // it began with. Painting is forced each time, because repeated invalidation alone would merge
  // into one paint.
  auto navigate = [&](int times) {
    for (int i = 0; i < times; ++i) {
      click(dialog, IDC_NEXT_MONTH);
      SendMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
  };
  navigate(5);  // the first paints make what the system caches for good
  int before = gdi_objects::liveCount();
  navigate(30);
  EXPECT_EQ(gdi_objects::liveCount(), before) << "moving between months";

  // A dialog made anew replaces the old grid surface instead of adding one.
  DestroyWindow(dialog);
  ASSERT_NE(toggle(), nullptr);
  // A fresh baseline, taken with one remade dialog open. The loop ends in the same state, so a
  // surface kept from any of the three destroyed dialogs would raise the count.
  before = gdi_objects::liveCount();
  for (int i = 0; i < 3; ++i) {
    DestroyWindow(calendarWindow());
    ASSERT_NE(toggle(), nullptr);
  }
  EXPECT_EQ(gdi_objects::liveCount(), before) << "remaking the dialog";
}

}  // namespace
