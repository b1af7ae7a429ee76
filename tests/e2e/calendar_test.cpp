// The calendar of the running program: a left click on the taken-over clock
// shows it, the next one hides it and stores where it was; the settings file
// makes it translucent, top-most and names its months.
#include <gtest/gtest.h>

#include <ctime>

#include "calendar/calendar_ids.h"
#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"

using namespace kvarnel;

namespace {

using rig::WAIT_MS;

const char* const ENGLISH_MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
const char* const GERMAN_MONTHS[] = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The current month moved by `months`, titled with `names`.
std::string titleFromNow(const char* const* names, int months) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  int index = (local.tm_year + 1900) * 12 + local.tm_mon + months;
  return std::string(names[index % 12]) + " - " + std::to_string(index / 12);
}

std::string utf8Title(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  char bytes[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof(bytes), nullptr, nullptr);
  return bytes;
}

RECT primaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

class Calendar : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    // An empty settings key: no position, and none of the calendar options
    // an earlier test's import stored.
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  HWND calendar() { return rig::findDialogOf(kvarnel.id()); }

  // What Explorer does with a left click on its clock.
  void clickClock() {
    PostMessageA(bar.clock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(bar.clock, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  HWND clickAndWaitShown() {
    clickClock();
    HWND shown = nullptr;
    rig::waitUntil([&] {
      shown = calendar();
      return shown && IsWindowVisible(shown);
    }, WAIT_MS);
    return shown && IsWindowVisible(shown) ? shown : nullptr;
  }
  bool clickAndWaitHidden(HWND window) {
    clickClock();
    return rig::waitUntil([&] { return !IsWindowVisible(window); }, WAIT_MS);
  }

  static bool stored(const wchar_t* name, int& value) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = sizeof(value);
    LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD;
  }
  static void store(const wchar_t* name, int value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }
  static POINT topLeft(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top};
  }
  static RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  // Keys reach the calendar only while it is the foreground window and its
  // thread's keyboard focus is on it or one of its buttons.
  // The X server must agree: the pointer over it and its X window focused
  // at its place (a window just moved may still stand where it was).
  static bool waitKeyboardFocus(HWND window, POINT over) {
    return rig::waitUntil(
        [&] {
          GUITHREADINFO info{};
          info.cbSize = sizeof(info);
          return GetForegroundWindow() == window &&
                 GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
                 (info.hwndFocus == window || IsChild(window, info.hwndFocus)) &&
                 rig::pointerAndFocusOn(window, over);
        },
        WAIT_MS);
  }
  // Waits for the title the dialog's thread sets after a button or wheel.
  static bool waitTitle(HWND window, const std::string& title) {
    return rig::waitUntil([&] { return utf8Title(window) == title; }, WAIT_MS);
  }
};

TEST_F(Calendar, ClicksShowHideAndRememberThePosition) {
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr) << "a left click on the clock shows no calendar";
  // Only ours: Explorer's own procedure, which would open Windows' date
  // flyout, never sees the left button.
  EXPECT_EQ(bar.query(standin::COUNTER_CLOCK_LBUTTONUP), 0);
  // No stored position: just above the taskbar at the bottom of the screen,
  // its right side flush with the clock's, which is nearer the screen's
  // right edge.
  const RECT calendarRect = windowRect(window);
  const RECT clockRect = windowRect(bar.clock);
  EXPECT_EQ(calendarRect.bottom, windowRect(bar.taskbar).top);
  EXPECT_EQ(calendarRect.right, clockRect.right);
  EXPECT_LT(calendarRect.right - calendarRect.left, clockRect.right) << "the calendar runs off the screen";
  EXPECT_EQ(utf8Title(window), titleFromNow(ENGLISH_MONTHS, 0));
  // Explorer is asked to bring it to the foreground.
  EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(MSG_SET_FOREGROUND) == 1; }, WAIT_MS));
  EXPECT_FALSE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED);

  // The grid comes on the screen: week numbers in blue, weekend days in red.
  // Shown is not yet painted: on a busy machine the first look may come
  // before the dialog's first paint.
  int blue = 0, red = 0;
  rig::waitUntil(
      [&] {
        rig::ScreenPixels pixels = rig::readWindow(window);
        blue = red = 0;
        for (unsigned p : pixels.pixels) {
          blue += p == 0x0000FFu;
          red += p == 0x961414u;
        }
        return blue > 0 && red > 0;
      },
      WAIT_MS);
  EXPECT_GT(blue, 0);
  EXPECT_GT(red, 0);

  SetWindowPos(window, nullptr, 210, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(clickAndWaitHidden(window));
  int x = 0, y = 0;
  ASSERT_TRUE(rig::waitUntil([&] { return stored(L"calendarX", x) && stored(L"calendarY", y); }, WAIT_MS));
  EXPECT_EQ(x, 210);
  EXPECT_EQ(y, 130);

  EXPECT_EQ(clickAndWaitShown(), window);
  EXPECT_EQ(topLeft(window).x, 210);
  EXPECT_EQ(topLeft(window).y, 130);
  EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(MSG_SET_FOREGROUND) == 2; }, WAIT_MS));
}

// The mouse itself, as the user clicks, on the taken-over clock.
TEST_F(Calendar, RealMouseClicksOnTheClock) {
  startHooked();
  RECT clock{};
  ASSERT_TRUE(GetWindowRect(bar.clock, &clock));
  POINT middle{(clock.left + clock.right) / 2, (clock.top + clock.bottom) / 2};
  rig::clickAt(middle);
  HWND window = nullptr;
  ASSERT_TRUE(rig::waitUntil([&] {
    window = calendar();
    return window && IsWindowVisible(window);
  }, WAIT_MS)) << "a click on the clock shows no calendar";
  rig::clickAt(middle);
  EXPECT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(window); }, WAIT_MS))
      << "a second click on the clock leaves the calendar shown";
}

TEST_F(Calendar, PositionOffEveryMonitorIsBroughtBack) {
  const RECT m = primaryMonitor();
  store(L"calendarX", -5000);
  store(L"calendarY", 5000);
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(topLeft(window).x, (m.left + m.right) / 2);
  EXPECT_EQ(topLeft(window).y, (m.top + m.bottom) / 2);
}

TEST_F(Calendar, TranslucentAndTopMostFromTheSettingsFile) {
  dir.writeFile("Kvarnel.ini", "transparentCalendar 50\ntopCalendar\n");
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Still top-most when shown again.
  ASSERT_TRUE(clickAndWaitHidden(window));
  ASSERT_EQ(clickAndWaitShown(), window);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Calendar, ButtonsAndWheelWithTheFilesMonthNames) {
  dir.writeFile("Kvarnel.ini",
                "months Januar; Februar; M\xC3\xA4rz; April; Mai; Juni; Juli; August; September; Oktober; "
                "November; Dezember\n");
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(utf8Title(window), titleFromNow(GERMAN_MONTHS, 0));
  struct Step {
    const char* what;
    int button;         // or 0 for a wheel turn
    short wheel;
    int monthsFromNow;
  } steps[] = {
      {">", IDC_NEXT_MONTH, 0, 1},
      {">>", IDC_NEXT_YEAR, 0, 13},
      {"<", IDC_PREVIOUS_MONTH, 0, 12},
      {"<<", IDC_PREVIOUS_YEAR, 0, 0},
      {"<<", IDC_PREVIOUS_YEAR, 0, -12},
      {"wheel away", 0, WHEEL_DELTA, -13},
      {"wheel toward", 0, -WHEEL_DELTA, -12},
      {"!", IDC_TODAY, 0, 0},
  };
  for (const Step& s : steps) {
    if (s.button) {
      SendMessageA(GetDlgItem(window, s.button), BM_CLICK, 0, 0);
    } else {
      SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(s.wheel)), MAKELPARAM(20, 20));
    }
    EXPECT_TRUE(waitTitle(window, titleFromNow(GERMAN_MONTHS, s.monthsFromNow)))
        << s.what << ": " << utf8Title(window);
  }
  // The month shown survives hiding; only "!" goes back to today's.
  SendMessageA(GetDlgItem(window, IDC_NEXT_MONTH), BM_CLICK, 0, 0);
  ASSERT_TRUE(clickAndWaitHidden(window));
  ASSERT_EQ(clickAndWaitShown(), window);
  EXPECT_EQ(utf8Title(window), titleFromNow(GERMAN_MONTHS, 1));
}

// The keyboard as the user has it: real key presses on the X display reach
// the calendar that Explorer brought to the foreground.
TEST_F(Calendar, DrivenFromTheKeyboard) {
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr);
  // Without a window manager the X focus follows the pointer: keys go to
  // the window under it, as if the user had moved the mouse there.
  const RECT shown = windowRect(window);
  const POINT over{(shown.left + shown.right) / 2, shown.top + 20};
  ASSERT_TRUE(waitKeyboardFocus(window, over))
      << "the calendar never came to the foreground, so no key can reach it";
  struct Step {
    const char* keys;
    int monthsFromNow;
  } steps[] = {
      {"Next", 1},         {"Prior", 0},        {"Right", 1},        {"Right", 2},
      {"Left", 1},         {"ctrl+Right", 13},  {"ctrl+Next", 25},   {"ctrl+Prior", 13},
      {"ctrl+Left", 1},    {"Home", 0},
      // The focus starts on "!", the last button; Tab wraps to "<<" and
      // Enter presses it, then Tab and Space press "<".
      {"Prior", -1},       {"Tab Return", -13}, {"Tab space", -14},
      // Shift+Tab back to "<<", Space presses it.
      {"shift+Tab space", -26},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(waitKeyboardFocus(window, over)) << s.keys << ": the calendar lost the keyboard";
    ASSERT_TRUE(rig::typeKeys(s.keys, over)) << s.keys;
    EXPECT_TRUE(waitTitle(window, titleFromNow(ENGLISH_MONTHS, s.monthsFromNow)))
        << s.keys << ": " << utf8Title(window);
  }

  // Esc hides the calendar and stores its position, as a second click does.
  SetWindowPos(window, nullptr, 240, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitKeyboardFocus(window, {240 + 20, 150 + 20}));
  ASSERT_TRUE(rig::typeKeys("Escape", {240 + 20, 150 + 20}));
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(window); }, WAIT_MS)) << "Esc left the calendar shown";
  int x = 0, y = 0;
  ASSERT_TRUE(rig::waitUntil([&] { return stored(L"calendarX", x) && stored(L"calendarY", y); }, WAIT_MS));
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 150);
  // Shown again where Esc left it, with the month it was left at.
  EXPECT_EQ(clickAndWaitShown(), window);
  EXPECT_EQ(topLeft(window).x, 240);
  EXPECT_EQ(topLeft(window).y, 150);
  EXPECT_EQ(utf8Title(window), titleFromNow(ENGLISH_MONTHS, -26));
}

// Alt+F4, the close command, hides the calendar and stores its position as
// Esc does. (A fresh program: under Xvfb without a window manager, keys stop
// reaching a calendar once it has been hidden and shown again, with or
// without our key handling.)
TEST_F(Calendar, AltF4HidesAndStores) {
  startHooked();
  HWND window = clickAndWaitShown();
  ASSERT_NE(window, nullptr);
  SetWindowPos(window, nullptr, 260, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitKeyboardFocus(window, {260 + 20, 170 + 20}));
  ASSERT_TRUE(rig::typeKeys("alt+F4", {260 + 20, 170 + 20}));
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(window); }, WAIT_MS)) << "Alt+F4 left the calendar shown";
  EXPECT_TRUE(IsWindow(window));
  int x = 0, y = 0;
  ASSERT_TRUE(rig::waitUntil([&] { return stored(L"calendarX", x) && stored(L"calendarY", y); }, WAIT_MS));
  EXPECT_EQ(x, 260);
  EXPECT_EQ(y, 170);
}

TEST_F(Calendar, ForegroundRequestReachesTheClockAfterARestart) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  bar.command(standin::COMMAND_EXIT_ABRUPTLY);
  ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
  spy.clear();
  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  PostMessageA(next.clock, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND window = nullptr;
  ASSERT_TRUE(rig::waitUntil([&] {
    window = calendar();
    return window && IsWindowVisible(window);
  }, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(MSG_SET_FOREGROUND) == 1; }, WAIT_MS))
      << "the calendar asked no clock for the foreground after the restart";
}

}  // namespace
