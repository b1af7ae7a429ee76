// The hook library holds itself in the process while it has the clock. When
// the controller dies, Windows removes its hook and drops the library; the
// clock window's procedure still points into it. Here the library is loaded
// at run time, so that once every other reference is gone it really unloads:
// the test's thread plays Explorer's clock thread, a second thread plays the
// controller and dies (or ends Kvarnel as a stop does).
#include <gtest/gtest.h>

#include <windows.h>

#include "shared/protocol.h"
#include "tests/win/stub_taskbar_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

// Written on the controller's thread, read on the test's.
volatile LONG g_attached = 0;

LRESULT CALLBACK controllerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == MSG_HOOK_ATTACHED) InterlockedIncrement(&g_attached);
  return DefWindowProcA(w, m, wp, lp);
}

constexpr LRESULT OWN_SIZE = stub_taskbar::OWN_CLOCK_SIZE;

bool pumpUntil(bool (*done)(), DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(10);
  }
}

bool libraryLoaded() { return GetModuleHandleA(KVARNEL_HOOK_FILE) != nullptr; }

using StartHook = bool (*)(HWND);
using EndHook = void (*)();
StartHook g_startHook = nullptr;
EndHook g_endHook = nullptr;
// Posted to the controller's thread: end as a stop does, with endHook.
constexpr UINT END_BY_STOP = WM_APP + 1;
HANDLE g_controllerReady = nullptr;
bool g_hooked = false;

// The controller: its window, the hook, a message loop until it is told to
// end; its window and its hook go with the thread.
DWORD WINAPI controllerThread(LPVOID) {
  HWND window = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  g_hooked = window && g_startHook(window);
  SetEvent(g_controllerReady);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == END_BY_STOP) {
      g_endHook();
      break;
    }
    DispatchMessageA(&msg);
  }
  return 0;
}

// Waits for a thread's end while this thread answers the messages sent to
// its windows (the detach of endHook).
bool pumpUntilEnded(HANDLE thread, DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    DWORD woken = MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return true;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  return false;
}

// The library loaded at run time, a controller thread with its hook, and the
// takeover that the clock's first message brings.
struct InProcessTakeover {
  HMODULE library = nullptr;
  HANDLE controller = nullptr;
  DWORD controllerId = 0;
};

void takeOverInProcess(HWND clock, InProcessTakeover& t) {
  t.library = LoadLibraryA(KVARNEL_HOOK_FILE);
  ASSERT_TRUE(t.library);
  g_startHook = reinterpret_cast<StartHook>(reinterpret_cast<void (*)()>(GetProcAddress(t.library, "startHook")));
  g_endHook = reinterpret_cast<EndHook>(reinterpret_cast<void (*)()>(GetProcAddress(t.library, "endHook")));
  ASSERT_TRUE(g_startHook && g_endHook);
  g_attached = 0;
  g_controllerReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  t.controller = CreateThread(nullptr, 0, controllerThread, nullptr, 0, &t.controllerId);
  ASSERT_TRUE(t.controller);
  ASSERT_EQ(WaitForSingleObject(g_controllerReady, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(g_hooked);

  // Wine brings another thread's hook in when this thread next waits for a
  // message.
  PostMessageA(clock, WM_NULL, 0, 0);
  MSG msg;
  GetMessageA(&msg, nullptr, 0, 0);
  DispatchMessageA(&msg);
  // The first message to the clock brings the takeover; its report is
  // posted to the controller's thread.
  EXPECT_NE(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  ASSERT_TRUE(pumpUntil([] { return g_attached == 1; }, 10000));
}

TEST(LibraryReference, HeldWhileTheClockIsOursAndDroppedOnceGivenBack) {
  standin::hideWineTray();
  stub_taskbar::registerClass(CONTROLLER_CLASS, controllerProc);
  stub_taskbar::registerClasses();
  const stub_taskbar::Windows windows = stub_taskbar::build(3);
  HWND taskbar = windows.taskbar;
  HWND clock = windows.clock;
  ASSERT_TRUE(clock);

  ASSERT_FALSE(libraryLoaded());
  InProcessTakeover t;
  ASSERT_NO_FATAL_FAILURE(takeOverInProcess(clock, t));
  HMODULE library = t.library;
  HANDLE controller = t.controller;
  const DWORD controllerId = t.controllerId;

  // Our own reference goes: the library stays, held by itself.
  FreeLibrary(library);
  ASSERT_TRUE(libraryLoaded()) << "the library was unloaded under the clock window's procedure";
  EXPECT_NE(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);

  // The controller dies: its window and its hook are gone.
  PostThreadMessageA(controllerId, WM_QUIT, 0, 0);
  ASSERT_EQ(WaitForSingleObject(controller, 10000), WAIT_OBJECT_0);
  CloseHandle(controller);
  ASSERT_TRUE(libraryLoaded());

  // The clock's own ticks give the clock back within three (it asks every
  // third), and the library leaves once this thread is back in its message
  // loop.
  for (unsigned tick = 0; tick < CONTROLLER_CHECK_TICKS; ++tick) SendMessageA(clock, WM_TIMER, CLOCK_TIMER_ID, 0);
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  EXPECT_TRUE(pumpUntil([] { return !libraryLoaded(); }, 10000)) << "the library's reference was never dropped";
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(clock, GWLP_WNDPROC)), stub_taskbar::clockProc);
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  DestroyWindow(taskbar);
  CloseHandle(g_controllerReady);
}

}  // namespace

namespace {

// Another program's subclass on top of ours (a tooltip, an accessibility
// tool): it saves the procedure it replaced and calls it.
WNDPROC g_savedByOther = nullptr;
LRESULT CALLBACK otherSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(g_savedByOther, w, m, wp, lp);
}

WNDPROC procOf(HWND w) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)); }

// Kvarnel ends while someone else's subclass sits on ours. Putting Explorer's
// procedure back would cut that subclass out, and once the library left, the
// other's saved pointer would run freed code. We stay in the chain, handing
// everything to Explorer's procedure, and the library stays for good.
TEST(LibraryReference, ASubclassAfterOursKeepsTheLibraryAndThePassThrough) {
  standin::hideWineTray();
  stub_taskbar::registerClass(CONTROLLER_CLASS, controllerProc);
  stub_taskbar::registerClasses();
  const stub_taskbar::Windows windows = stub_taskbar::build(3);
  HWND taskbar = windows.taskbar;
  HWND clock = windows.clock;
  ASSERT_TRUE(clock);

  InProcessTakeover t;
  ASSERT_NO_FATAL_FAILURE(takeOverInProcess(clock, t));
  HMODULE library = t.library;
  HANDLE controller = t.controller;
  const DWORD controllerId = t.controllerId;

  WNDPROC ours = procOf(clock);
  ASSERT_NE(ours, stub_taskbar::clockProc);
  g_savedByOther = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(clock, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(otherSubclass)));
  ASSERT_EQ(g_savedByOther, ours);
  FreeLibrary(library);  // the test's own reference

  // A stop: endHook gives the clock back while the other's subclass is on top.
  PostThreadMessageA(controllerId, END_BY_STOP, 0, 0);
  ASSERT_TRUE(pumpUntilEnded(controller, 10000));
  CloseHandle(controller);
  EXPECT_EQ(procOf(clock), otherSubclass) << "the other program's subclass was cut out";
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE) << "the clock is not Explorer's again";

  // The other program goes: our procedure is on top again, and stays safe to
  // call, whatever time passes.
  SetWindowLongPtrA(clock, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedByOther));
  EXPECT_FALSE(pumpUntil([] { return !libraryLoaded(); }, 2000)) << "unloaded under a saved pointer";
  ASSERT_TRUE(libraryLoaded());
  for (UINT message : {UINT{WM_NULL}, UINT{WM_TIMER}, UINT{WM_PAINT}, MSG_HOOK_DETACH, MSG_CLOCK_REFRESH}) {
    SendMessageA(clock, message, CLOCK_TIMER_ID, 0);
  }
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE) << "answered by ours, not Explorer's";
  EXPECT_EQ(procOf(clock), ours);
  DestroyWindow(taskbar);
  EXPECT_TRUE(libraryLoaded());
  CloseHandle(g_controllerReady);
}

}  // namespace
