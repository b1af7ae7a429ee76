// Exports, the WH_CALLWNDPROC hook that brings the library into Explorer, and
// the one-time takeover and the release of Explorer's clock window.
#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "hook/exports.h"
#include "hook/hook_state_win.h"
#include "shared/protocol.h"
#include "shared/tray_windows_win.h"

namespace kvarnel {

namespace {

HookState g_hook;

// The library finds its own module by its file name: the hook must name the
// module that holds the hook procedure.
#ifndef KVARNEL_HOOK_FILE
#error "KVARNEL_HOOK_FILE must name the library's file"
#endif

void reportFailure(HWND controller, HookFailure stage) {
  if (controller) SendMessageA(controller, MSG_HOOK_FAILED, 0, stage);
}

void setWindowProc(HWND window, WNDPROC proc) {
#ifdef _WIN64
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
#else
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(proc));
#endif
}

WNDPROC getWindowProc(HWND window) {
#ifdef _WIN64
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
#else
  return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
#endif
}

// Runs inside Explorer for every message sent to a window of the clock's
// thread. Lookups that fail are repeated on the next message, so a failure
// is reported again until the controller removes the hook.
void onHookedMessage(const CWPSTRUCT& message) {
  HookState& s = g_hook;
  if (!s.controllerWindow) s.controllerWindow = FindWindowA(CONTROLLER_CLASS, CONTROLLER_TITLE);
  if (!s.taskbarWindow) {
    s.taskbarWindow = findTaskbar();
    if (!s.taskbarWindow) reportFailure(s.controllerWindow, HOOK_FAILED_NO_TASKBAR);
  }
  if (!s.notifyWindow && s.taskbarWindow) {
    s.notifyWindow = findNotifyArea(s.taskbarWindow);
    if (!s.notifyWindow) reportFailure(s.controllerWindow, HOOK_FAILED_NO_NOTIFY_AREA);
  }
  if (!s.clockWindow && s.notifyWindow) {
    s.clockWindow = findClock(s.notifyWindow);
    if (!s.clockWindow) reportFailure(s.controllerWindow, HOOK_FAILED_NO_CLOCK);
  }
  if (message.hwnd == s.clockWindow && s.clockWindow) {
    s.attached = true;
    if (s.controllerWindow) SendMessageA(s.controllerWindow, MSG_HOOK_ATTACHED, 0, 0);
    takeOverClockWindow(s.clockWindow);
  }
}

LRESULT CALLBACK hookProcedure(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message && message->hwnd && !g_hook.attached) {
    try {
      onHookedMessage(*message);
    } catch (...) {
      // Nothing may unwind into Explorer; the clock simply stays Explorer's.
    }
  }
  return CallNextHookEx(g_hook.hookHandle.get(), code, wParam, lParam);
}

HINSTANCE ownModule() { return GetModuleHandleA(KVARNEL_HOOK_FILE); }

}  // namespace

HookState& hookState() { return g_hook; }

void takeOverClockWindow(HWND clock) {
  loadSettings();
  g_hook.previousWindowProc = getWindowProc(clock);
  setWindowProc(clock, clockWindowProc);
  startClockTimer(clock);
}

void releaseClockWindow() {
  HookState& s = g_hook;
  KillTimer(s.clockWindow, CLOCK_TIMER_ID);
  if (s.previousWindowProc) {
    // A null window would post to this thread's own queue: Explorer's.
    if (s.controllerWindow) PostMessageA(s.controllerWindow, WM_CLOSE, 0, 0);
    // Explorer's own procedure gets a timer tick of its own once it is back,
    // so that it refreshes its clock at once.
    PostMessageA(s.clockWindow, WM_TIMER, 0, 0);
    setWindowProc(s.clockWindow, s.previousWindowProc);
    s.previousWindowProc = nullptr;
  }
  releaseBuffers();
  releaseSettings();
}

}  // namespace kvarnel

using namespace kvarnel;

extern "C" bool startHook(HWND controller) {
  HookState& s = g_hook;
  s.controllerWindow = controller;
  HINSTANCE module = ownModule();

  HookFailure stage;
  DWORD thread = 0;
  if (!(s.taskbarWindow = findTaskbar())) {
    stage = HOOK_FAILED_NO_TASKBAR;
  } else if (!(s.notifyWindow = findNotifyArea(s.taskbarWindow))) {
    stage = HOOK_FAILED_NO_NOTIFY_AREA;
  } else if (!(s.clockWindow = findClock(s.notifyWindow))) {
    stage = HOOK_FAILED_NO_CLOCK;
  } else if ((thread = GetWindowThreadProcessId(s.clockWindow, nullptr)) == 0) {
    stage = HOOK_FAILED_NO_THREAD;
  } else {
    s.hookHandle.reset(SetWindowsHookExA(WH_CALLWNDPROC, hookProcedure, module, thread));
    if (s.hookHandle) {
      PostMessageA(s.taskbarWindow, WM_SIZE, SIZE_RESTORED, 0);
      return true;
    }
    stage = HOOK_FAILED_SET_HOOK;
  }
  SendMessageA(controller, MSG_HOOK_FAILED, 0, stage);
  return false;
}

extern "C" void endHook() {
  HookState& s = g_hook;
  // Returns once Explorer's clock thread has run the release.
  if (s.clockWindow && IsWindow(s.clockWindow)) SendMessageA(s.clockWindow, MSG_HOOK_DETACH, 0, 0);
  s.hookHandle.reset();
  if (s.taskbarWindow) PostMessageA(s.taskbarWindow, WM_SIZE, SIZE_RESTORED, 0);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
