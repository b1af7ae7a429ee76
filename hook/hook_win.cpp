// Exports, the WH_CALLWNDPROC hook that brings the library into Explorer, and
// the takeover and the release of Explorer's clock window.
#include <initializer_list>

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

// How long the thread that drops our reference waits for each answer of the
// clock's thread before it asks again.
constexpr UINT SYNC_TIMEOUT_MS = 5000;

// Posted, never sent: Explorer's thread must not wait for our process (the
// controller shows a box for it). One report per controller, that is per
// installation of the hook, however many messages fail the lookups.
void reportFailure(HookFailure stage) {
  HookState& s = g_hook;
  const HWND controller = s.controllerWindow;
  // The controller we gave the clock back to is ending or waiting for a new
  // taskbar: lookups that fail while the old taskbar goes away are no news.
  if (!controller || controller == s.releasedController || controller == s.endedController) return;
  if (controller == s.reportedController) return;
  s.reportedController = controller;
  postToController(MSG_HOOK_FAILED, 0, stage);
}

DWORD processOf(HWND window) {
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  return process;
}

// The controller that set its properties on the clock before it hooked,
// while its window still belongs to the process it named. Never a window
// found by our class's name: a stray one of another program would get the
// clock's clicks.
void adoptControllerOf(HWND clock) {
  HookState& s = g_hook;
  HWND window = static_cast<HWND>(GetPropA(clock, CONTROLLER_WINDOW_PROPERTY));
  const DWORD process = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropA(clock, CONTROLLER_PROCESS_PROPERTY)));
  // A controller that has ended, or that asked for the clock back and is
  // ending, is nobody's now.
  if (!window || process == 0 || window == s.endedController || processOf(window) != process) {
    window = nullptr;
  }
  s.controllerWindow = window;
  s.controllerProcess = window ? process : 0;
}

void removeControllerProperties(HWND clock, HWND controller) {
  if (!clock || GetPropA(clock, CONTROLLER_WINDOW_PROPERTY) != static_cast<HANDLE>(controller)) return;
  RemovePropA(clock, CONTROLLER_WINDOW_PROPERTY);
  RemovePropA(clock, CONTROLLER_PROCESS_PROPERTY);
}

// The character set of a subclass must be the window's own: the other set
// would make a Unicode clock an ANSI one (WM_GETTEXT answering '?'), and
// reading the procedure with it returns a thunk, not the address installed.
void setWindowProc(HWND window, WNDPROC proc, bool unicode) {
#ifdef _WIN64
  const LONG_PTR value = reinterpret_cast<LONG_PTR>(proc);
  if (unicode) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, value);
  } else {
    SetWindowLongPtrA(window, GWLP_WNDPROC, value);
  }
#else
  const LONG value = reinterpret_cast<LONG>(proc);
  if (unicode) {
    SetWindowLongW(window, GWL_WNDPROC, value);
  } else {
    SetWindowLongA(window, GWL_WNDPROC, value);
  }
#endif
}

// A clock that another program subclassed after us, which has since taken
// its subclass away again, has our procedure on top once more: Explorer's
// goes back and the clock can be taken over afresh. While the other is still
// on top, nothing changes.
bool leavePassThrough() {
  HookState& s = g_hook;
  if (windowProcOf(s.passThroughClock, s.passThroughUnicode) != clockWindowProc) return false;
  setWindowProc(s.passThroughClock, s.passThroughProc, s.passThroughUnicode);
  s.passThroughClock = nullptr;
  s.passThroughProc = nullptr;
  return true;
}

// Runs inside Explorer for every message sent to a window of the clock's
// thread until the controller removes the hook. Lookups that fail are
// repeated on the next message; a failure is reported once to each
// controller.
void onHookedMessage(const CWPSTRUCT& message) {
  HookState& s = g_hook;
  // After a release the old taskbar may be going away: windows found then
  // are looked up again once they are gone.
  for (HWND* found : {&s.taskbarWindow, &s.notifyWindow, &s.clockWindow}) {
    if (*found && !IsWindow(*found)) *found = nullptr;
  }
  if (!s.taskbarWindow) {
    s.taskbarWindow = findTaskbar();
    if (!s.taskbarWindow) reportFailure(HOOK_FAILED_NO_TASKBAR);
  }
  if (!s.notifyWindow && s.taskbarWindow) {
    s.notifyWindow = findNotifyArea(s.taskbarWindow);
    if (!s.notifyWindow) reportFailure(HOOK_FAILED_NO_NOTIFY_AREA);
  }
  if (!s.clockWindow && s.notifyWindow) {
    s.clockWindow = findClock(s.notifyWindow);
    if (!s.clockWindow) reportFailure(HOOK_FAILED_NO_CLOCK);
  }
  // The controller of the clock as it stands now: a new Kvarnel started
  // against this taskbar (the library is still loaded here) has set its own.
  if (s.clockWindow) adoptControllerOf(s.clockWindow);
  // Without a controller nobody could end the clock or get its clicks.
  if (!s.clockWindow || message.hwnd != s.clockWindow || !s.controllerWindow) return;
  if (s.clockWindow == s.releasedClock && s.controllerWindow == s.releasedController) {
    // Just given back (and maybe still being destroyed): looked up afresh next
    // time, so that a new taskbar's clock is found.
    s.taskbarWindow = s.notifyWindow = s.clockWindow = nullptr;
    return;
  }
  if (s.clockWindow == s.passThroughClock && !leavePassThrough()) {
    reportFailure(HOOK_FAILED_CLOCK_SUBCLASSED);
    return;
  }
  // Set first: a message sent to this thread during the takeover comes
  // through the hook again.
  s.attached = true;
  if (!takeOverClockWindow(s.clockWindow)) {
    s.attached = false;
    reportFailure(HOOK_FAILED_NO_REFERENCE);
    return;
  }
  // Only now, with our own reference held and the clock subclassed: the
  // controller removes the hook on this report, and on Windows the system
  // may unload a hook's library soon after. Wine never unloads one, so no
  // test here shows this order at work.
  postToController(MSG_HOOK_ATTACHED, 0, 0);
}

LRESULT CALLBACK hookProcedure(int code, WPARAM wParam, LPARAM lParam) {
  LibraryFrame frame;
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

// Runs on a thread of its own, in our code until FreeLibraryAndExitThread,
// which never returns into it. The clock's thread answers a sent message only
// from a message loop, and it was outside every frame of ours when this
// thread was started, so once the answer has come it no longer runs our
// code. A window of the system's STATIC class is the partner, because the
// clock window may be gone already (the release on its WM_DESTROY) and
// because its procedure is not ours. Wine never unloads a hook library, so
// only real Windows shows what this protects against.
DWORD WINAPI dropReferenceWhenLeft(LPVOID parameter) {
  HWND partner = static_cast<HWND>(parameter);
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&dropReferenceWhenLeft), &module);
  DWORD_PTR answer = 0;
  // A hung clock thread keeps the library (and this thread) for good; a
  // thread that has ended took the partner window with it.
  while (IsWindow(partner) &&
         !SendMessageTimeoutA(partner, WM_NULL, 0, 0, SMTO_NORMAL, SYNC_TIMEOUT_MS, &answer)) {
  }
  // The STATIC class's default procedure destroys the window on its own
  // thread.
  PostMessageA(partner, WM_CLOSE, 0, 0);
  FreeLibraryAndExitThread(module, 0);
  return 0;
}

// Hands the held reference to the thread that drops it. Without the partner
// window or the thread the library stays pinned until Explorer ends, which is
// safe.
void dropHeldReference() {
  HookState& s = g_hook;
  s.referenceToDrop = false;
  if (!s.heldModule || s.pinned) return;
  HWND partner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!partner) {
    s.heldModule = nullptr;  // kept for good
    return;
  }
  HANDLE thread = CreateThread(nullptr, 0, dropReferenceWhenLeft, partner, 0, nullptr);
  if (!thread) {
    DestroyWindow(partner);
    s.heldModule = nullptr;  // kept for good
    return;
  }
  CloseHandle(thread);
  // The thread owns the reference now.
  s.heldModule = nullptr;
}

}  // namespace

HookState& hookState() { return g_hook; }

WNDPROC windowProcOf(HWND window, bool unicode) {
#ifdef _WIN64
  return reinterpret_cast<WNDPROC>(unicode ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                           : GetWindowLongPtrA(window, GWLP_WNDPROC));
#else
  return reinterpret_cast<WNDPROC>(unicode ? GetWindowLongW(window, GWL_WNDPROC)
                                           : GetWindowLongA(window, GWL_WNDPROC));
#endif
}

LRESULT callWindowProc(WNDPROC proc, bool unicode, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) {
    return unicode ? DefWindowProcW(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
  }
  return unicode ? CallWindowProcW(proc, window, message, wParam, lParam)
                 : CallWindowProcA(proc, window, message, wParam, lParam);
}

LibraryFrame::LibraryFrame() { ++g_hook.callDepth; }

LibraryFrame::~LibraryFrame() {
  if (--g_hook.callDepth == 0 && g_hook.referenceToDrop) dropHeldReference();
}

bool controllerStillThere() {
  const HookState& s = g_hook;
  return s.controllerWindow && s.controllerProcess != 0 && processOf(s.controllerWindow) == s.controllerProcess;
}

void postToController(UINT message, WPARAM wParam, LPARAM lParam) {
  if (controllerStillThere()) PostMessageA(g_hook.controllerWindow, message, wParam, lParam);
}

bool takeOverClockWindow(HWND clock) {
  HookState& s = g_hook;
  // The controller removes the hook once we report the takeover, and when it
  // ends without giving the clock back (killed, crashed) Windows removes it
  // too; either way Windows may then unload this library while the clock
  // window's procedure points into it. Our own reference keeps it, so
  // without one the clock is not taken.
  if (!s.heldModule) {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&takeOverClockWindow), &self)) {
      return false;
    }
    s.heldModule = self;
  }
  s.referenceToDrop = false;
  useFontDpi(windowDpi(clock));
  loadSettings();
  checkComposition();
  s.unicodeClock = IsWindowUnicode(clock) != FALSE;
  s.previousWindowProc = windowProcOf(clock, s.unicodeClock);
  setWindowProc(clock, clockWindowProc, s.unicodeClock);
  SetPropA(clock, CLOCK_OWNER_PROPERTY, reinterpret_cast<HANDLE>(s.controllerWindow));
  startClockTimer(clock);
  return true;
}

void releaseClockWindow(ReleaseReason reason) {
  HookState& s = g_hook;
  const bool hadClock = s.previousWindowProc != nullptr;
  KillTimer(s.clockWindow, CLOCK_TIMER_ID);
  if (hadClock) {
    RemovePropA(s.clockWindow, CLOCK_OWNER_PROPERTY);
    // Explorer's window as we found it: a killed controller could not take
    // its properties away.
    removeControllerProperties(s.clockWindow, s.controllerWindow);
    postToController(WM_CLOSE, reason == ReleaseReason::ClockDestroyed ? CLOSE_CLOCK_DESTROYED : 0, 0);
    // Explorer's own procedure gets a timer tick of its own once it is back,
    // so that it refreshes its clock at once.
    PostMessageA(s.clockWindow, WM_TIMER, 0, 0);
    if (windowProcOf(s.clockWindow, s.unicodeClock) == clockWindowProc) {
      setWindowProc(s.clockWindow, s.previousWindowProc, s.unicodeClock);
    } else {
      // Another program subclassed the clock after us (a tooltip, an
      // accessibility or theming tool): putting Explorer's procedure back
      // would cut it out of the chain, and its saved pointer to our
      // procedure would run freed code once we were unloaded. We stay in
      // the chain as a plain pass-through and in the process for good, and
      // the clock is Explorer's again to see.
      s.passThroughClock = s.clockWindow;
      s.passThroughProc = s.previousWindowProc;
      s.passThroughUnicode = s.unicodeClock;
      s.pinned = true;
      if (reason != ReleaseReason::ClockDestroyed) {
        InvalidateRect(s.clockWindow, nullptr, TRUE);
        if (s.taskbarWindow) PostMessageA(s.taskbarWindow, WM_SIZE, SIZE_RESTORED, 0);
      }
    }
    s.previousWindowProc = nullptr;
  }
  releaseBuffers();
  releaseSettings();
  if (!hadClock) return;
  // Ready for another takeover in this process: a new controller, or a new
  // taskbar of this Explorer, is looked up afresh.
  s.attached = false;
  s.releasedController = s.controllerWindow;
  s.releasedClock = s.clockWindow;
  // A controller that asked for the clock back, or is gone, is ending: a
  // destroyed clock's controller may wait for the new taskbar instead.
  if (reason != ReleaseReason::ClockDestroyed) s.endedController = s.controllerWindow;
  s.controllerWindow = s.taskbarWindow = s.notifyWindow = s.clockWindow = nullptr;
  s.controllerProcess = 0;
  s.referenceToDrop = !s.pinned;
  if (s.callDepth == 0 && s.referenceToDrop) dropHeldReference();
}

// The controller names itself on the clock window before the hook can run
// there: the library inside Explorer learns its controller from the clock.
void nameController(HWND clock, HWND controller) {
  SetPropA(clock, CONTROLLER_WINDOW_PROPERTY, static_cast<HANDLE>(controller));
  SetPropA(clock, CONTROLLER_PROCESS_PROPERTY,
           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GetCurrentProcessId())));
}

}  // namespace kvarnel

using namespace kvarnel;

extern "C" bool startHook(HWND controller) {
  HookState& s = g_hook;
  s.controllerWindow = controller;
  s.controllerProcess = GetCurrentProcessId();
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
    nameController(s.clockWindow, controller);
    s.hookHandle.reset(SetWindowsHookExA(WH_CALLWNDPROC, hookProcedure, module, thread));
    if (s.hookHandle) {
      PostMessageA(s.taskbarWindow, WM_SIZE, SIZE_RESTORED, 0);
      return true;
    }
    removeControllerProperties(s.clockWindow, controller);
    stage = HOOK_FAILED_SET_HOOK;
  }
  // Posted like every report, so that the controller shows its box from its
  // own message loop.
  PostMessageA(controller, MSG_HOOK_FAILED, 0, stage);
  return false;
}

// The library has its own reference inside Explorer by now (it reports the
// takeover only then), so the hook's only work is done.
extern "C" void removeHook() { g_hook.hookHandle.reset(); }

extern "C" void endHook() {
  HookState& s = g_hook;
  // Taken first: where one process plays both sides (the tests), the release
  // forgets the windows.
  HWND taskbar = s.taskbarWindow;
  HWND clock = s.clockWindow;
  HWND controller = s.controllerWindow;
  // Only a clock held for this controller gets the detach: on Explorer's own
  // procedure (a clock never taken over, or given back already) 0x403 means
  // something of Explorer's. Returns once Explorer's clock thread has run
  // the release, or gives up on an Explorer that does not answer.
  if (clock && controller && IsWindow(clock) &&
      GetPropA(clock, CLOCK_OWNER_PROPERTY) == reinterpret_cast<HANDLE>(controller)) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(clock, MSG_HOOK_DETACH, 0, 0, SMTO_ABORTIFHUNG, DETACH_TIMEOUT_MS, &ignored);
  }
  // Also where the clock was never taken over, or Explorer did not answer.
  if (clock && controller && IsWindow(clock)) removeControllerProperties(clock, controller);
  // Detached once: later calls send nothing more.
  s.clockWindow = nullptr;
  s.hookHandle.reset();
  if (taskbar) PostMessageA(taskbar, WM_SIZE, SIZE_RESTORED, 0);
}

// Does nothing for any reason. The library's reference to itself is a plain
// handle, so nothing calls FreeLibrary from here at process exit.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
