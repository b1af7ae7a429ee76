// The clock window procedure inside one process: the test's own windows play
// Explorer's clock (whose class procedure stands for Explorer's), its
// notification area and the controller window, and the takeover and release
// are the library's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "hook/hook_state_win.h"
#include "shared/clock_messages_win.h"
#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"
#include "shared/time_zones_win.h"
#include "tests/win/clock_test_support.h"

using namespace kvarnel;
using namespace clocktest;

namespace {

std::vector<UINT> g_explorerSaw;

LRESULT CALLBACK explorerClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_explorerSaw.push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

bool explorerSaw(UINT message) {
  for (UINT m : g_explorerSaw) {
    if (m == message) return true;
  }
  return false;
}

// The controller ends on WM_CLOSE; this one stays for the next test.
LRESULT CALLBACK controllerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

WNDPROC procOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }

// Takes a message posted to `window` off the queue.
bool takePosted(HWND window, UINT message, MSG& msg) {
  return PeekMessageA(&msg, window, message, message, PM_REMOVE) != 0;
}

// Foreground changes reach Wine's X11 side through this thread's queue.
HWND foregroundAfter(DWORD ms, HWND awaited) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (GetForegroundWindow() == awaited) break;
    Sleep(10);
  } while (GetTickCount() - start < ms);
  return GetForegroundWindow();
}

bool invalidated(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != 0; }

std::tm now() {
  std::time_t t = std::time(nullptr);
  return *std::localtime(&t);
}

class ClockWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    registerWindowClass(CLOCK_CLASS, explorerClockProc);
    registerWindowClass("KvarnelTestWindow", DefWindowProcA);
    registerWindowClass("KvarnelTestController", controllerProc);
    // Made once: visible windows, so that invalidation leaves an update region.
    notify_ = CreateWindowExA(0, "KvarnelTestWindow", "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 40, nullptr,
                              nullptr, instance, nullptr);
    controller_ = CreateWindowExA(0, "KvarnelTestController", "controller", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, instance, nullptr);
    clock_ = CreateWindowExA(0, CLOCK_CLASS, "", WS_CHILD | WS_VISIBLE, 20, 4, 120, 30, notify_, nullptr,
                             instance, nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(notify_ && controller_ && clock_);
    deleteKey(SETTINGS_KEY_PATH);
    resetClockSettings();
    takeOver(clock_);
    ASSERT_EQ(hookState().previousWindowProc, explorerClockProc);
    drain();
    g_explorerSaw.clear();
    ValidateRect(clock_, nullptr);
  }
  void TearDown() override {
    if (hookState().previousWindowProc) SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
    drain();
  }

  // As the hook procedure does it: a release forgets the windows it found.
  void takeOver(HWND clock) {
    HookState& h = hookState();
    h.controllerWindow = controller_;
    h.controllerProcess = GetCurrentProcessId();
    h.clockWindow = clock;
    takeOverClockWindow(clock);
  }

  // Dispatched: a pending WM_PAINT stays in the queue until it is painted.
  void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  ClockSettings& s() { return clockSettings(); }

  static HWND notify_;
  static HWND controller_;
  static HWND clock_;
};
HWND ClockWindow::notify_ = nullptr;
HWND ClockWindow::controller_ = nullptr;
HWND ClockWindow::clock_ = nullptr;

TEST_F(ClockWindow, MessagesGoWhereTheyBelong) {
  const struct {
    UINT message;
    bool toController;
    bool toExplorer;
  } cases[] = {
      // The left button is the calendar's alone; the taskbar's own menu
      // still comes on a right click.
      {WM_LBUTTONDOWN, true, false},  {WM_LBUTTONUP, true, false},    {WM_RBUTTONDOWN, true, true},
      {WM_RBUTTONUP, true, true},     {WM_MBUTTONDOWN, true, true},   {WM_MBUTTONUP, true, true},
      {WM_XBUTTONDOWN, true, true},   {WM_XBUTTONUP, true, true},     {WM_LBUTTONDBLCLK, true, false},
      {WM_RBUTTONDBLCLK, true, false}, {WM_MOUSEWHEEL, true, false},  {WM_CONTEXTMENU, true, true},
      {WM_DROPFILES, true, false},    {WM_MOUSEMOVE, false, false},   {WM_NCRBUTTONUP, false, false},
      {WM_SIZE, false, false},        {WM_TIMER, false, false},       {WM_TIMECHANGE, false, false},
      {WM_SETFOCUS, false, false},    {WM_KILLFOCUS, false, false},   {MSG_CLOCK_REFRESH, false, false},
      {WM_SYSCOLORCHANGE, false, false}, {WM_SETTINGCHANGE, false, false},
      {WM_MBUTTONDBLCLK, false, true}, {WM_ERASEBKGND, false, true},  {WM_USER + 50, false, true},
  };
  for (const auto& c : cases) {
    drain();  // Explorer's default handling may have posted more (WM_CONTEXTMENU)
    g_explorerSaw.clear();
    const WPARAM wParam = c.message == WM_ERASEBKGND ? 0 : 0x1234;
    SendMessageA(clock_, c.message, wParam, 0x00560078);
    MSG msg{};
    bool forwarded = takePosted(controller_, c.message, msg);
    EXPECT_EQ(forwarded, c.toController) << std::hex << c.message;
    if (forwarded) {
      EXPECT_EQ(msg.wParam, wParam) << std::hex << c.message;
      EXPECT_EQ(msg.lParam, 0x00560078) << std::hex << c.message;
    }
    EXPECT_EQ(explorerSaw(c.message), c.toExplorer) << std::hex << c.message;
  }
  WINDOWPOS pos{};
  for (UINT message : {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}) {
    g_explorerSaw.clear();
    SendMessageA(clock_, message, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_FALSE(explorerSaw(message)) << std::hex << message;
  }
}

TEST_F(ClockWindow, FixedAnswers) {
  EXPECT_EQ(SendMessageA(clock_, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
  RECT r{};
  GetWindowRect(clock_, &r);
  EXPECT_EQ(SendMessageA(clock_, WM_NCHITTEST, 0, MAKELPARAM(r.left + 5, r.top + 5)), HTCLIENT);
  EXPECT_EQ(SendMessageA(clock_, WM_NCHITTEST, 0, MAKELPARAM(r.left - 5, r.top - 5)), HTNOWHERE);
  EXPECT_FALSE(explorerSaw(WM_MOUSEACTIVATE));
  EXPECT_FALSE(explorerSaw(WM_NCHITTEST));
}

TEST_F(ClockWindow, RepaintRequestsInvalidate) {
  for (UINT message : {UINT{WM_SETFOCUS}, UINT{WM_KILLFOCUS}, MSG_CLOCK_REFRESH, UINT{WM_SYSCOLORCHANGE}}) {
    ValidateRect(clock_, nullptr);
    SendMessageA(clock_, message, 0, 0);
    EXPECT_TRUE(invalidated(clock_)) << std::hex << message;
  }
  // The repaint goes through the painter, not Explorer.
  UpdateWindow(clock_);
  EXPECT_FALSE(invalidated(clock_));
  EXPECT_FALSE(explorerSaw(WM_PAINT));
  EXPECT_NE(workContext(), nullptr);
}

TEST_F(ClockWindow, SizeReply) {
  const struct {
    int above, below, left, right;
    unsigned reply;
  } cases[] = {
      {0, 0, 0, 0, packClockSize(16, 16)},
      {20, 0, 0, 0, packClockSize(16, 20)},
      {0, 0, 25, 0, packClockSize(25, 16)},
      {30, 7, 20, 5, packClockSize(25, 30)},
  };
  // The margins alone: a clock without texts (not the default row that a
  // missing key gives).
  releaseSettings();
  s().lines.clear();
  for (const auto& c : cases) {
    s().margins.above = c.above;
    s().margins.below = c.below;
    s().margins.left = c.left;
    s().margins.right = c.right;
    ValidateRect(clock_, nullptr);
    EXPECT_EQ(static_cast<unsigned>(SendMessageA(clock_, MSG_CLOCK_GET_SIZE, 0, 0)), c.reply);
    EXPECT_TRUE(invalidated(clock_));
  }
  EXPECT_FALSE(explorerSaw(MSG_CLOCK_GET_SIZE));
}

// A tick takes the time and repaints only when the minute differs from the
// one shown, or on every tick while seconds are shown.
TEST_F(ClockWindow, TimeRefresh) {
  constexpr int MARK = 99;  // no real second: tells whether the time was taken
  const struct {
    const char* what;
    UINT message;
    bool everyTick;
    int minuteOffset;
    int hourOffset;
    bool refreshed;
  } cases[] = {
      {"tick, same minute", WM_TIMER, false, 0, 0, false},
      {"tick, new minute", WM_TIMER, false, 1, 0, true},
      {"tick, seconds shown", WM_TIMER, true, 0, 0, true},
      // Whole hours later at the same minute (a resume from sleep) is a
      // change too: the shown time is compared as a whole.
      {"tick, whole hours later", WM_TIMER, false, 0, 5, true},
      {"time change, same minute", WM_TIMECHANGE, false, 0, 0, true},
      {"time change, seconds shown", WM_TIMECHANGE, true, 0, 0, true},
  };
  for (const auto& c : cases) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::tm before = now();
      s().clockTime = before;
      s().clockTime.tm_min = (before.tm_min + c.minuteOffset) % 60;
      s().clockTime.tm_hour = (before.tm_hour + c.hourOffset) % 24;
      s().clockTime.tm_sec = MARK;
      s().redrawEveryTick = c.everyTick;
      ValidateRect(clock_, nullptr);
      SendMessageA(clock_, c.message, CLOCK_TIMER_ID, 0);
      if (now().tm_min != before.tm_min) continue;  // the minute turned meanwhile: again
      EXPECT_EQ(s().clockTime.tm_sec != MARK, c.refreshed) << c.what;
      EXPECT_EQ(invalidated(clock_), c.refreshed) << c.what;
      if (c.refreshed) {
        EXPECT_EQ(s().clockTime.tm_min, before.tm_min) << c.what;
        EXPECT_EQ(s().clockTime.tm_hour, before.tm_hour) << c.what;
      }
      break;
    }
  }
  // Explorer's own timers are swallowed as well, and show nothing new: a
  // stale shown time stays until our own tick.
  for (WPARAM explorersTimer : {WPARAM{0}, WPARAM{1}, WPARAM{CLOCK_TIMER_ID + 1}}) {
    s().clockTime = now();
    s().clockTime.tm_year -= 1;
    s().redrawEveryTick = true;
    ValidateRect(clock_, nullptr);
    SendMessageA(clock_, WM_TIMER, explorersTimer, 0);
    EXPECT_NE(s().clockTime.tm_year, now().tm_year) << explorersTimer;
    EXPECT_FALSE(invalidated(clock_)) << explorersTimer;
  }
  EXPECT_FALSE(explorerSaw(WM_TIMER));
  SendMessageA(clock_, WM_TIMER, CLOCK_TIMER_ID, 0);
  EXPECT_EQ(s().clockTime.tm_year, now().tm_year);
  EXPECT_TRUE(invalidated(clock_));
}

// A zone's rules are read once and kept: a tick uses the kept ones, a time
// change or a setting change (Windows' zones updated) reads them again.
TEST_F(ClockWindow, TimeAndSettingChangesRereadTheZonesRules) {
  const wchar_t ZONE_KEY[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Kvarnel Test Zone";
  UniqueKey zone;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ZONE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, zone.put(), nullptr),
            ERROR_SUCCESS);
  for (const wchar_t* name : {L"Std", L"Dlt"}) {
    const wchar_t text[] = L"Kvarnel Test Time";
    RegSetValueExW(zone.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
  }
  auto storeBias = [&](LONG bias) {
    BYTE tzi[44] = {};
    std::memcpy(tzi, &bias, sizeof(bias));
    ASSERT_EQ(RegSetValueExW(zone.get(), L"TZI", 0, REG_BINARY, tzi, sizeof(tzi)), ERROR_SUCCESS);
  };
  {
    UniqueKey settings = createKey(SETTINGS_KEY_PATH);
    writeNumber(settings.get(), VALUE_CLOCK_LINES, 1);
    writeUnits(settings.get(), rowValueName(u'c', 0),
               std::u16string{0xFFFF, 1} + storedField(FIELD_HOUR_2) + storedField(FIELD_OFFSET_HOURS_MINUTES));
    writeUnits(settings.get(), rowValueName(u'z', 0), std::u16string{0xFFFF, 1, 0xFFFF});
    writeUnits(settings.get(), zoneValueName(0), u"Kvarnel Test Zone");
  }
  for (UINT change : {UINT{WM_TIMECHANGE}, UINT{WM_SETTINGCHANGE}}) {
    storeBias(-90);
    forgetZoneRules();
    SendMessageA(clock_, msgClockReload(), 0, 0);
    ASSERT_EQ(s().zones.size(), 1u);
    ASSERT_TRUE(s().zones[0].known);
    EXPECT_EQ(s().zones[0].offsetMinutes, 90);
    storeBias(-180);
    SendMessageA(clock_, WM_TIMER, CLOCK_TIMER_ID, 0);
    EXPECT_EQ(s().zones[0].offsetMinutes, 90) << "a tick read the rules again";
    SendMessageA(clock_, change, 0, 0);
    EXPECT_EQ(s().zones[0].offsetMinutes, 180) << change;
    ASSERT_TRUE(s().lines[1]);
    expand(*s().lines[1]);
    EXPECT_EQ(s().lines[1]->text.substr(2), u"+03:00") << change;
  }
  zone.reset();
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, ZONE_KEY);
  forgetZoneRules();
}

TEST_F(ClockWindow, MovesAndSettingChangesRereadTheTheme) {
  UniqueKey theme = createKey(THEME_KEY_PATH);
  WINDOWPOS pos{};
  const struct {
    const char16_t* value;
    UINT message;
    bool active;
  } cases[] = {
      {u"0", WM_WINDOWPOSCHANGED, false},
      {u"1", WM_WINDOWPOSCHANGING, true},
      {u"", WM_SETTINGCHANGE, false},
      {u"00", WM_WINDOWPOSCHANGED, true},
  };
  for (const auto& c : cases) {
    writeUnits(theme.get(), VALUE_THEME_ACTIVE, c.value);
    ValidateRect(clock_, nullptr);
    SendMessageA(clock_, c.message, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(s().themeActive, c.active) << std::hex << c.message;
    EXPECT_TRUE(invalidated(clock_));
  }
}

// A switch between light and dark mode reaches the clock as the refresh
// that the controller passes on, and every theme re-check reads it too.
TEST_F(ClockWindow, RefreshesAndThemeChecksRereadTheLightMode) {
  deleteKey(PERSONALIZE_KEY_PATH);
  UniqueKey personalize = createKey(PERSONALIZE_KEY_PATH);
  ASSERT_TRUE(personalize);
  WINDOWPOS pos{};
  const struct {
    int stored;  // -1: no value
    UINT message;
    bool light;
  } cases[] = {
      {1, MSG_CLOCK_REFRESH, true},      {0, MSG_CLOCK_REFRESH, false},
      {1, WM_SETTINGCHANGE, true},       {-1, MSG_CLOCK_REFRESH, false},
      {1, WM_WINDOWPOSCHANGED, true},    {-1, WM_SETTINGCHANGE, false},
      {1, WM_WINDOWPOSCHANGING, true},   {0, WM_WINDOWPOSCHANGED, false},
  };
  for (const auto& c : cases) {
    if (c.stored < 0) {
      RegDeleteValueW(personalize.get(), wide(VALUE_SYSTEM_USES_LIGHT_THEME));
    } else {
      writeNumber(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, c.stored);
    }
    ValidateRect(clock_, nullptr);
    SendMessageA(clock_, c.message, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(s().lightTaskbar, c.light) << std::hex << c.message << " after " << c.stored;
    EXPECT_TRUE(invalidated(clock_)) << std::hex << c.message;
  }
  EXPECT_FALSE(explorerSaw(MSG_CLOCK_REFRESH));
  // Other repaint requests leave the mode as it was read last.
  writeNumber(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, 1);
  for (UINT message : {UINT{WM_SETFOCUS}, UINT{WM_KILLFOCUS}, UINT{WM_SYSCOLORCHANGE}}) {
    SendMessageA(clock_, message, 0, 0);
    EXPECT_FALSE(s().lightTaskbar) << std::hex << message;
  }
}

TEST_F(ClockWindow, ForegroundOnlyForTheControllersProcess) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND a = CreateWindowExA(0, "KvarnelTestWindow", "a", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr,
                           nullptr, instance, nullptr);
  HWND b = CreateWindowExA(0, "KvarnelTestWindow", "b", WS_POPUP | WS_VISIBLE, 400, 300, 50, 50, nullptr,
                           nullptr, instance, nullptr);
  // A window of another process: the desktop window belongs to Wine's explorer.
  HWND elsewhere = GetDesktopWindow();
  DWORD ours = GetCurrentProcessId();
  DWORD theirs = 0;
  GetWindowThreadProcessId(elsewhere, &theirs);
  ASSERT_NE(theirs, ours);

  SetForegroundWindow(a);
  ASSERT_EQ(foregroundAfter(2000, a), a);
  hookState().controllerWindow = elsewhere;  // the controller is not in the target's process
  SendMessageA(clock_, MSG_SET_FOREGROUND, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(foregroundAfter(500, b), a);

  hookState().controllerWindow = controller_;
  SendMessageA(clock_, MSG_SET_FOREGROUND, 0, 0);
  SendMessageA(clock_, MSG_SET_FOREGROUND, 0x7777, 0);  // no window
  EXPECT_EQ(foregroundAfter(300, b), a);
  SendMessageA(clock_, MSG_SET_FOREGROUND, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(foregroundAfter(2000, b), b);
  EXPECT_FALSE(explorerSaw(MSG_SET_FOREGROUND));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(ClockWindow, DetachGivesTheWindowBack) {
  // Taken over again with a settings key: the default row, with its font.
  SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
  UniqueKey key = createKey(SETTINGS_KEY_PATH);
  takeOver(clock_);
  SendMessageA(clock_, MSG_CLOCK_GET_SIZE, 0, 0);
  ASSERT_NE(workContext(), nullptr);
  ASSERT_EQ(s().lines.size(), 3u);
  ASSERT_TRUE(s().lines[1] && s().lines[1]->font);
  HFONT font = s().lines[1]->font->handle.get();
  drain();
  g_explorerSaw.clear();

  EXPECT_EQ(SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0), 0);
  EXPECT_EQ(procOf(clock_), explorerClockProc);
  EXPECT_FALSE(explorerSaw(MSG_HOOK_DETACH));
  EXPECT_EQ(hookState().previousWindowProc, nullptr);
  MSG msg{};
  EXPECT_TRUE(takePosted(controller_, WM_CLOSE, msg));
  EXPECT_EQ(msg.wParam, 0u) << "a detach is no destruction of the clock";
  // Ready for another takeover: the windows are looked up afresh.
  EXPECT_EQ(hookState().controllerWindow, nullptr);
  EXPECT_EQ(hookState().clockWindow, nullptr);
  EXPECT_FALSE(hookState().attached);
  ASSERT_TRUE(takePosted(clock_, WM_TIMER, msg));
  EXPECT_EQ(msg.wParam, 0u);  // Explorer's own procedure gets it
  EXPECT_FALSE(KillTimer(clock_, CLOCK_TIMER_ID));  // already stopped
  EXPECT_EQ(workContext(), nullptr);
  EXPECT_FALSE(s().lines[1]);
  EXPECT_EQ(GetObjectType(font), 0u);

  // Once released, a second detach reaches Explorer's procedure.
  SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
  EXPECT_TRUE(explorerSaw(MSG_HOOK_DETACH));
  EXPECT_FALSE(takePosted(controller_, WM_CLOSE, msg));
}

TEST_F(ClockWindow, DestroyingTheClockReleasesIt) {
  SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
  drain();
  HWND doomed = CreateWindowExA(0, CLOCK_CLASS, "", WS_CHILD, 0, 0, 50, 20, notify_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  takeOver(doomed);
  g_explorerSaw.clear();
  DestroyWindow(doomed);
  EXPECT_EQ(hookState().previousWindowProc, nullptr);
  // Explorer's own clean-up runs, on its own procedure once more.
  EXPECT_TRUE(explorerSaw(WM_DESTROY));
  MSG msg{};
  EXPECT_TRUE(takePosted(controller_, WM_CLOSE, msg));
  EXPECT_EQ(msg.wParam, CLOSE_CLOCK_DESTROYED) << "a restarting controller waits for the new taskbar";
}

// The controller ended without giving the clock back (killed), or its handle
// now names a window of another process: the clock's own timer finds it on
// the third tick at the latest (it asks every third), gives the clock back
// and has the taskbar lay it out again. Other timers do not look.
TEST_F(ClockWindow, ClockGoesBackWithinThreeTicksWhenTheControllerIsGone) {
  HWND taskbar = CreateWindowExA(0, "KvarnelTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  HWND gone = CreateWindowExA(0, "KvarnelTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(gone);
  // The desktop window belongs to Wine's explorer, not to us.
  HWND otherProcess = GetDesktopWindow();
  const struct {
    const char* what;
    HWND controller;
  } cases[] = {{"destroyed", gone}, {"another process's window", otherProcess}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (procOf(clock_) != clockWindowProc) takeOver(clock_);  // given back by the case before
    ASSERT_EQ(procOf(clock_), clockWindowProc);
    hookState().taskbarWindow = taskbar;
    hookState().controllerWindow = c.controller;
    drain();
    for (int tick = 1; tick < static_cast<int>(CONTROLLER_CHECK_TICKS); ++tick) {
      SendMessageA(clock_, WM_TIMER, 1, 0);  // Explorer's own timer: still ours
      SendMessageA(clock_, WM_TIMER, CLOCK_TIMER_ID, 0);
      EXPECT_EQ(procOf(clock_), clockWindowProc) << "asked already on tick " << tick;
    }
    SendMessageA(clock_, WM_TIMER, CLOCK_TIMER_ID, 0);
    EXPECT_EQ(procOf(clock_), explorerClockProc) << "still ours after " << CONTROLLER_CHECK_TICKS << " ticks";
    EXPECT_EQ(hookState().previousWindowProc, nullptr);
    EXPECT_FALSE(KillTimer(clock_, CLOCK_TIMER_ID));
    MSG msg{};
    ASSERT_TRUE(takePosted(taskbar, WM_SIZE, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SIZE_RESTORED));
  }
  DestroyWindow(taskbar);
}

}  // namespace
