// The procedure of Explorer's clock window while it is taken over.
#include <ctime>

#include "clock_render/clock_layout.h"
#include "clock_render/painter_win.h"
#include "clock_render/time_now_win.h"
#include "clock_render/time_refresh.h"
#include "clock_settings/clock_settings_win.h"
#include "hook/hook_state_win.h"
#include "shared/clock_messages_win.h"
#include "shared/protocol.h"

namespace kvarnel {

namespace {

LRESULT callExplorer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const HookState& h = hookState();
  return callWindowProc(h.previousWindowProc, h.unicodeClock, window, message, wParam, lParam);
}

LRESULT defaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return callWindowProc(nullptr, hookState().unicodeClock, window, message, wParam, lParam);
}

// A clock given back while another program's subclass sat on top of ours:
// every message goes on to Explorer's procedure, nothing of ours is painted
// or answered. The window's end is the end of the pass-through.
LRESULT passThrough(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HookState& h = hookState();
  WNDPROC explorers = h.passThroughProc;
  const bool unicode = h.passThroughUnicode;
  if (message == WM_NCDESTROY) {
    h.passThroughClock = nullptr;
    h.passThroughProc = nullptr;
  }
  return callWindowProc(explorers, unicode, window, message, wParam, lParam);
}

// Repaints come as WM_PAINT; the background is ours, so nothing is erased.
void invalidate(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void forwardToController(UINT message, WPARAM wParam, LPARAM lParam) { postToController(message, wParam, lParam); }

// Only the controller may bring a window forward through us: anyone can post
// to the clock window, and SetForegroundWindow inside Explorer is a privilege.
void onSetForeground(WPARAM wParam) {
  HWND target = reinterpret_cast<HWND>(wParam);
  if (!target || !IsWindow(target) || !controllerStillThere()) return;
  DWORD targetProcess = 0;
  GetWindowThreadProcessId(target, &targetProcess);
  if (targetProcess == hookState().controllerProcess) SetForegroundWindow(target);
}

void onPaint(HWND window) {
  PaintDc paint(window);
  if (paint.get()) renderClock(window, paint.get());
}

// Windows 10 changes a display's scale without signing out, and each
// monitor may have its own: the taskbar's DPI is then its own, and the fonts
// are made again for it. WM_DPICHANGED reaches only top-level windows, and
// the clock is a child; a change of scale moves or resizes it, and the
// taskbar asks for its size again.
void followClockDpi(HWND window) { useFontDpi(windowDpi(window)); }

LRESULT onGetSize(HWND window) {
  followClockDpi(window);
  unsigned size = clockSizeReply(renderClock(window, nullptr));
  invalidate(window);
  return static_cast<LRESULT>(size);
}

void armTick(HWND window, unsigned period) {
  SetTimer(window, CLOCK_TIMER_ID, period, nullptr);
  hookState().timerPeriodMs = period;
}

// Only the clock's own tick takes the time: one repaint per change of what
// is shown, a second or a minute. The tick falls a few milliseconds after
// each second boundary, so that the shown second turns with the true one;
// the timer is armed anew only when a tick has drifted from there, since
// each arming is a call into the window manager on Explorer's thread.
void onClockTick(HWND window) {
  const TimeNow now = readTimeNow();
  if (const unsigned period = tickRearmPeriod(now.millisecond, hookState().timerPeriodMs)) armTick(window, period);
  if (takeClockTime(clockSettings(), now)) invalidate(window);
}

// A new system time or time zone, or new rules for the zones (an update of
// Windows' zones comes as a setting change): the rules are read again and
// the time is taken at once.
void onTimeChange(HWND window) {
  forgetClockTime(clockSettings());
  onClockTick(window);
}

// A controller that ended without giving the clock back (killed, crashed)
// leaves it to us: Explorer gets its clock back and lays it out, so that a
// new Kvarnel can take it over. Asked on every third tick only: the question
// crosses into the window manager, and within 3 s is soon enough.
bool giveBackIfControllerGone() {
  HookState& h = hookState();
  if (++h.ticksSinceControllerCheck < CONTROLLER_CHECK_TICKS) return false;
  h.ticksSinceControllerCheck = 0;
  if (controllerStillThere()) return false;
  HWND taskbar = h.taskbarWindow;
  releaseClockWindow(ReleaseReason::ControllerGone);
  if (taskbar) PostMessageA(taskbar, WM_SIZE, SIZE_RESTORED, 0);
  return true;
}

// A new theme, or a new mode or colour behind the refresh, may paint the
// taskbar anew at the same size: the background copy is taken afresh.
void onThemeChanged(HWND window) {
  releaseBuffers();
  checkComposition();
  checkTheme();
  checkLightTheme();
  refreshColours();
  invalidate(window);
}

void onThemeMayHaveChanged(HWND window) {
  checkTheme();
  refreshColours();
  invalidate(window);
}

// Windows tells only top-level windows of a switch between light and dark
// mode, of new colours and of composition switched on or off; the
// controller passes each on as a refresh marked REFRESH_LOOK_CHANGED, and
// the background is taken afresh. The taskbar sends refreshes of its own now
// and then: the copy of its background stays while the clock keeps its size
// and place (the painter checks those), since taking it again has the
// taskbar paint itself once more.
void onRefresh(HWND window, WPARAM wParam) {
  ClockSettings& s = clockSettings();
  const bool wasLight = s.lightTaskbar;
  checkLightTheme();
  if (wParam == REFRESH_LOOK_CHANGED || s.lightTaskbar != wasLight) releaseBuffers();
  if (wParam == REFRESH_LOOK_CHANGED) checkComposition();
  refreshColours();
  invalidate(window);
}

// Kvarnel.ini was saved and imported whole: the settings, their fonts and
// the painter's buffers are made again from the key, and the taskbar lays
// the clock out for its new size.
void onReloadSettings(HWND window) {
  releaseBuffers();
  followClockDpi(window);
  loadSettings();
  refreshColours();
  if (HWND taskbar = hookState().taskbarWindow) PostMessageA(taskbar, WM_SIZE, SIZE_RESTORED, 0);
  invalidate(window);
}

LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: {
      // Explorer frees what its clock holds on its WM_DESTROY: it gets the
      // message once the window is its own again.
      const WNDPROC explorers = hookState().previousWindowProc;
      const bool unicode = hookState().unicodeClock;
      releaseClockWindow(ReleaseReason::ClockDestroyed);
      return callWindowProc(explorers, unicode, window, message, wParam, lParam);
    }
    case MSG_HOOK_DETACH:
      releaseClockWindow(ReleaseReason::Detached);
      return 0;
    case WM_SIZE:
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      invalidate(window);
      return 0;
    case MSG_CLOCK_REFRESH:
      onRefresh(window, wParam);
      return 0;
    case WM_PAINT:
      onPaint(window);
      return 0;
    case WM_THEMECHANGED:
      // Explorer's clock keeps its own theme data for when it is back.
      onThemeChanged(window);
      return callExplorer(window, message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
      refreshColours();
      invalidate(window);
      return 0;
    case WM_WINDOWPOSCHANGED:
      followClockDpi(window);
      onThemeMayHaveChanged(window);
      return 0;
    case WM_SETTINGCHANGE:
      onTimeChange(window);
      onThemeMayHaveChanged(window);
      return 0;
    case WM_WINDOWPOSCHANGING:
      onThemeMayHaveChanged(window);
      return 0;
    case WM_TIMECHANGE:
      onTimeChange(window);
      return 0;
    case WM_TIMER:
      // Explorer's own clock timers are swallowed too, but they show nothing
      // new: only our tick refreshes.
      if (wParam == CLOCK_TIMER_ID && !giveBackIfControllerGone()) onClockTick(window);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NCHITTEST:
      return defaultProcessing(window, message, wParam, lParam);
    case WM_NCRBUTTONUP:
    case WM_MOUSEMOVE:
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_DROPFILES:
      // The left button is the calendar's alone: Windows 7 to 10 open their
      // own date flyout on it, and two calendars would open.
      forwardToController(message, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU:
      // The taskbar's own menu appears on a right click, as over Windows'
      // clock.
      forwardToController(message, wParam, lParam);
      return callExplorer(window, message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      forwardToController(message, wParam, lParam);
      return callExplorer(window, message, wParam, lParam);
    case MSG_SET_FOREGROUND:
      onSetForeground(wParam);
      return 0;
    case MSG_CLOCK_GET_SIZE:
      return onGetSize(window);
    default:
      // A registered number cannot be a case label; zero (registration
      // failed) is no message anybody posts.
      if (message != 0 && message == msgClockReload()) {
        onReloadSettings(window);
        return 0;
      }
      return callExplorer(window, message, wParam, lParam);
  }
}

}  // namespace

void startClockTimer(HWND clock) {
  hookState().ticksSinceControllerCheck = 0;
  armTick(clock, nextTickDelay(readTimeNow().millisecond));
}

LRESULT CALLBACK clockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LibraryFrame frame;
  if (window == hookState().passThroughClock) return passThrough(window, message, wParam, lParam);
  try {
    return dispatch(window, message, wParam, lParam);
  } catch (...) {
    // Nothing may unwind into Explorer: hand the message to its own procedure.
  }
  return callExplorer(window, message, wParam, lParam);
}

}  // namespace kvarnel
