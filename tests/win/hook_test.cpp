// The hook library's exports inside one process: the failure stage for each
// missing window, a hook that installs and asks the taskbar to lay out, and
// endHook that may run any number of times. The test plays both sides: its
// own windows are the controller and the taskbar.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "hook/exports.h"
#include "shared/protocol.h"
#include "tests/win/stub_taskbar_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

std::vector<LPARAM> g_failures;
int g_attached = 0;
int g_taskbarSizes = 0;
int g_controllerCloses = 0;

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

LRESULT CALLBACK controllerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case MSG_HOOK_FAILED:
      g_failures.push_back(lp);
      return 0;
    case MSG_HOOK_ATTACHED:
      // As the controller does: the library holds itself from now on.
      ++g_attached;
      removeHook();
      return 0;
    case WM_CLOSE:
      ++g_controllerCloses;
      return 0;
    default:
      return DefWindowProcA(w, m, wp, lp);
  }
}

LRESULT CALLBACK taskbarProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SIZE && wp == SIZE_RESTORED) ++g_taskbarSizes;
  return DefWindowProcA(w, m, wp, lp);
}

class Exports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin::hideWineTray();
    stub_taskbar::registerClass(CONTROLLER_CLASS, controllerProc);
    stub_taskbar::registerClasses(taskbarProc);
  }

  void SetUp() override {
    g_failures.clear();
    g_attached = g_taskbarSizes = g_controllerCloses = 0;
    controller = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(controller, nullptr);
  }
  void TearDown() override {
    endHook();
    for (HWND w : {clock, notify, taskbar, controller}) {
      if (w) DestroyWindow(w);
    }
  }

  // Builds the taskbar's windows down to `depth` (0 none, 1 taskbar, 2 with
  // the notification area, 3 with the clock).
  void buildTaskbar(int depth) {
    const stub_taskbar::Windows w = stub_taskbar::build(depth, "clock");
    taskbar = w.taskbar;
    notify = w.notify;
    clock = w.clock;
  }

  // A message sent to the clock, as Explorer's own thread gets them, and
  // what it posted handled.
  void sendToClock() {
    SendMessageA(clock, WM_NULL, 0, 0);
    pump();
  }

  // Hooked for the controller, and the clock taken over by the first
  // message sent to it.
  void hookAndTakeOver() {
    buildTaskbar(3);
    ASSERT_TRUE(startHook(controller));
    sendToClock();
    ASSERT_EQ(g_attached, 1);
  }

  HWND controller = nullptr;
  HWND taskbar = nullptr;
  HWND notify = nullptr;
  HWND clock = nullptr;
};

TEST_F(Exports, EndHookBeforeAnyStartDoesNoHarm) {
  endHook();
  endHook();
  pump();
  EXPECT_TRUE(g_failures.empty());
  EXPECT_EQ(g_controllerCloses, 0);
}

TEST_F(Exports, EachMissingWindowHasItsStage) {
  struct Case {
    int depth;
    LPARAM stage;
  } cases[] = {{0, HOOK_FAILED_NO_TASKBAR}, {1, HOOK_FAILED_NO_NOTIFY_AREA}, {2, HOOK_FAILED_NO_CLOCK}};
  for (const Case& c : cases) {
    buildTaskbar(c.depth);
    g_failures.clear();
    EXPECT_FALSE(startHook(controller)) << "depth " << c.depth;
    EXPECT_TRUE(g_failures.empty()) << "a report is posted, never sent";
    pump();
    ASSERT_EQ(g_failures.size(), 1u) << "depth " << c.depth;
    EXPECT_EQ(g_failures[0], c.stage);
    for (HWND* w : {&notify, &taskbar}) {
      if (*w) DestroyWindow(*w);
      *w = nullptr;
    }
  }
}

TEST_F(Exports, HookInstallsTakesTheClockOverAndGivesItBack) {
  buildTaskbar(3);
  pump();
  g_taskbarSizes = 0;  // creating the window sent one
  EXPECT_TRUE(startHook(controller));
  pump();
  EXPECT_TRUE(g_failures.empty());
  EXPECT_EQ(g_taskbarSizes, 1) << "startHook asks the taskbar to lay itself out";

  // The first message sent to the clock brings the takeover.
  DWORD size = static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0));
  EXPECT_EQ(g_attached, 0) << "the takeover's report is posted, never sent";
  pump();
  EXPECT_EQ(g_attached, 1);
  EXPECT_NE(size, stub_taskbar::OWN_CLOCK_SIZE);
  SendMessageA(clock, WM_NULL, 0, 0);
  pump();
  EXPECT_EQ(g_attached, 1) << "the takeover happens once while the clock is ours";

  endHook();
  pump();
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0)), stub_taskbar::OWN_CLOCK_SIZE);
  EXPECT_EQ(g_controllerCloses, 1) << "the release tells the controller to close";
  EXPECT_EQ(g_taskbarSizes, 2);

  // Again: the clock is Explorer's already, nothing more is released. (One
  // process plays both sides here, so the release has also forgotten the
  // windows that endHook would detach and lay out.)
  endHook();
  pump();
  EXPECT_EQ(g_controllerCloses, 1);
  EXPECT_EQ(g_attached, 1);
}

// A library that stays loaded (Wine never unloads a hook library; Windows
// keeps it while its reference is dropped) takes the clock over again for the
// next controller: a new Kvarnel after the first ended or was killed.
TEST_F(Exports, TheClockIsTakenOverAgainInTheSameProcess) {
  buildTaskbar(3);
  for (int round = 1; round <= 3; ++round) {
    // Each Kvarnel has a controller window of its own.
    DestroyWindow(controller);
    controller = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(startHook(controller)) << "round " << round;
    SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0);
    pump();
    EXPECT_EQ(g_attached, round);
    EXPECT_NE(static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0)), stub_taskbar::OWN_CLOCK_SIZE);
    endHook();
    pump();
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0)), stub_taskbar::OWN_CLOCK_SIZE);
    EXPECT_EQ(g_controllerCloses, round);
  }
  EXPECT_TRUE(g_failures.empty());

  // The controller that asked for the clock back does not get it again
  // from messages that come before its hook is gone.
  ASSERT_TRUE(startHook(controller));
  SendMessageA(clock, WM_NULL, 0, 0);
  pump();
  EXPECT_EQ(g_attached, 3);
}

// The release on a clock window's WM_DESTROY: the messages that the dying
// window still gets through the hook must not take it over again, and the
// lookups that then fail are not reported to the controller that had it.
TEST_F(Exports, ADestroyedClockIsNotTakenOverAgain) {
  ASSERT_NO_FATAL_FAILURE(hookAndTakeOver());
  DestroyWindow(taskbar);  // the clock with it, in order
  taskbar = notify = clock = nullptr;
  pump();
  EXPECT_EQ(g_attached, 1);
  EXPECT_EQ(g_controllerCloses, 1);
  EXPECT_TRUE(g_failures.empty());
  // A new taskbar of the same process: its clock is taken over once the
  // controller has named itself on it and hooked again, as it does on
  // "TaskbarCreated"; a window of our class alone is not enough.
  buildTaskbar(3);
  sendToClock();
  EXPECT_EQ(g_attached, 1);
  endHook();
  ASSERT_TRUE(startHook(controller));
  sendToClock();
  EXPECT_EQ(g_attached, 2);
}

// Once the takeover is reported the controller removes the hook, and the
// library needs it for nothing: the detach still gives the clock back. A
// clock given back and named again without a new hook is not taken over: no
// hook is left behind.
TEST_F(Exports, NoHookIsLeftAfterTheTakeover) {
  ASSERT_NO_FATAL_FAILURE(hookAndTakeOver());
  EXPECT_EQ(GetPropA(clock, CONTROLLER_WINDOW_PROPERTY), static_cast<HANDLE>(controller));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropA(clock, CONTROLLER_PROCESS_PROPERTY)), GetCurrentProcessId());

  SendMessageA(clock, MSG_HOOK_DETACH, 0, 0);
  pump();
  EXPECT_EQ(g_controllerCloses, 1);
  EXPECT_EQ(GetPropA(clock, CONTROLLER_WINDOW_PROPERTY), nullptr) << "the release leaves the clock as it was";
  EXPECT_EQ(GetPropA(clock, CONTROLLER_PROCESS_PROPERTY), nullptr);

  HWND next = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  SetPropA(clock, CONTROLLER_WINDOW_PROPERTY, next);
  SetPropA(clock, CONTROLLER_PROCESS_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GetCurrentProcessId())));
  sendToClock();
  EXPECT_EQ(g_attached, 1) << "a hook is still installed after the takeover";
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0)), stub_taskbar::OWN_CLOCK_SIZE);
  RemovePropA(clock, CONTROLLER_WINDOW_PROPERTY);
  RemovePropA(clock, CONTROLLER_PROCESS_PROPERTY);
  DestroyWindow(next);
}

// The library learns its controller from the clock window's properties, and
// takes the clock over only for a window that still belongs to the process
// named there.
TEST_F(Exports, OnlyTheNamedControllerOfTheNamedProcessGetsTheClock) {
  buildTaskbar(3);
  ASSERT_TRUE(startHook(controller));
  // Named with a process that does not own the window: a stale pair.
  SetPropA(clock, CONTROLLER_PROCESS_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GetCurrentProcessId() + 4)));
  sendToClock();
  EXPECT_EQ(g_attached, 0);
  RemovePropA(clock, CONTROLLER_PROCESS_PROPERTY);
  sendToClock();
  EXPECT_EQ(g_attached, 0);
  SetPropA(clock, CONTROLLER_PROCESS_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GetCurrentProcessId())));
  sendToClock();
  EXPECT_EQ(g_attached, 1);
  EXPECT_NE(static_cast<DWORD>(SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0)), stub_taskbar::OWN_CLOCK_SIZE);
}

}  // namespace
