// The hook library holds itself in the process while it has the clock. When
// the controller dies, Windows removes its hook and drops the library; the
// clock window's procedure still points into it. Here the library is loaded
// at run time, so that once every other reference is gone it really unloads:
// the test's thread plays Explorer's clock thread, a second thread plays the
// controller and dies.
#include <gtest/gtest.h>

#include <windows.h>

#include "shared/protocol.h"
#include "tests/win/stub_taskbar_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

int g_attached = 0;

LRESULT CALLBACK controllerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == MSG_HOOK_ATTACHED) ++g_attached;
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
StartHook g_startHook = nullptr;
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
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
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
  HMODULE library = LoadLibraryA(KVARNEL_HOOK_FILE);
  ASSERT_TRUE(library);
  g_startHook = reinterpret_cast<StartHook>(reinterpret_cast<void (*)()>(GetProcAddress(library, "startHook")));
  ASSERT_TRUE(g_startHook);

  g_controllerReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD controllerId = 0;
  HANDLE controller = CreateThread(nullptr, 0, controllerThread, nullptr, 0, &controllerId);
  ASSERT_TRUE(controller);
  ASSERT_EQ(WaitForSingleObject(g_controllerReady, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(g_hooked);

  // Wine brings another thread's hook in when this thread next waits for a
  // message.
  PostMessageA(clock, WM_NULL, 0, 0);
  MSG msg;
  GetMessageA(&msg, nullptr, 0, 0);
  DispatchMessageA(&msg);
  // The first message to the clock brings the takeover.
  EXPECT_NE(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  ASSERT_EQ(g_attached, 1);

  // Our own reference goes: the library stays, held by itself.
  FreeLibrary(library);
  ASSERT_TRUE(libraryLoaded()) << "the library was unloaded under the clock window's procedure";
  EXPECT_NE(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);

  // The controller dies: its window and its hook are gone.
  PostThreadMessageA(controllerId, WM_QUIT, 0, 0);
  ASSERT_EQ(WaitForSingleObject(controller, 10000), WAIT_OBJECT_0);
  CloseHandle(controller);
  ASSERT_TRUE(libraryLoaded());

  // The clock's next own tick gives the clock back, and the library leaves
  // once this thread is back in its message loop.
  SendMessageA(clock, WM_TIMER, CLOCK_TIMER_ID, 0);
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  EXPECT_TRUE(pumpUntil([] { return !libraryLoaded(); }, 10000)) << "the library's reference was never dropped";
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(clock, GWLP_WNDPROC)), stub_taskbar::clockProc);
  EXPECT_EQ(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0), OWN_SIZE);
  DestroyWindow(taskbar);
  CloseHandle(g_controllerReady);
}

}  // namespace
