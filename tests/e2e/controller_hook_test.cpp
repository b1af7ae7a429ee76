// Kvarnel.exe and its hook library against the stand-in taskbar: start-up,
// the single-instance question, the takeover and release of the clock, the
// clicks and the ways out.
#include <gtest/gtest.h>

#include "shared/protocol.h"
#include "shared/win_handles_win.h"
#include "tests/e2e/hooked_fixture.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;
using rig::Process;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

using ControllerAndHook = rig::HookedTest;

// Every test program runs in a copy of the prepared prefix, whose windows are
// left unmanaged: on Xvfb no window manager would ever withdraw a hidden
// window, and each hide of a managed one waits 2 s for it.
TEST(Rig, ThePrefixLeavesWindowsUnmanaged) {
  UniqueKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, KEY_QUERY_VALUE, key.put()),
            ERROR_SUCCESS);
  char value[8] = {};
  DWORD type = 0;
  DWORD size = sizeof(value) - 1;
  ASSERT_EQ(RegQueryValueExA(key.get(), "Managed", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(value, "N");
}

TEST_F(ControllerAndHook, StartTakesTheClockOver) {
  startHooked();
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
  EXPECT_EQ(spy.count(MSG_HOOK_FAILED), 0);
  EXPECT_NE(bar.clockSize(), OWN_SIZE);
  EXPECT_EQ(bar.clockSize(), lastAnswer());

  // Size queries no longer reach the stand-in's own clock procedure.
  long ownAnswers = bar.query(standin::COUNTER_CLOCK_OWN_SIZE);
  long layouts = bar.query(standin::COUNTER_LAYOUTS);
  bar.command(standin::COMMAND_RELAYOUT);
  ASSERT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_LAYOUTS) > layouts; }, WAIT_MS));
  EXPECT_EQ(bar.query(standin::COUNTER_CLOCK_OWN_SIZE), ownAnswers);
  EXPECT_TRUE(kvarnel.running());
}

TEST_F(ControllerAndHook, SecondStartAnsweredNoLeavesTheFirstRunning) {
  startHooked();
  Process second;
  ASSERT_TRUE(rig::startKvarnel(second, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Already running!", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text,
            "Stop Kvarnel?\nKvarnel is already running. Yes ends it, and Windows shows its own clock again; No leaves "
            "it running.");
  rig::pressButton(box.window, IDNO);
  EXPECT_EQ(second.waitExit(WAIT_MS), 1);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1) << "the second instance must not hook";
  EXPECT_TRUE(kvarnel.running());
  EXPECT_NE(bar.clockSize(), OWN_SIZE);
}

TEST_F(ControllerAndHook, SecondStartAnsweredYesEndsTheFirst) {
  startHooked();
  long sizesBefore = bar.query(standin::COUNTER_TASKBAR_SIZE);
  Process second;
  ASSERT_TRUE(rig::startKvarnel(second, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Already running!", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  rig::pressButton(box.window, IDYES);
  EXPECT_EQ(second.waitExit(WAIT_MS), 1);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(rig::findControllerWindow(), nullptr);
  // The clock is Explorer's again, and the taskbar was asked to lay out.
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  EXPECT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_TASKBAR_SIZE) > sizesBefore; }, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer() == OWN_SIZE; }, WAIT_MS));
  // The release hands Explorer's procedure a timer tick of id 0.
  EXPECT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_CLOCK_TIMER_ID0) >= 1; }, WAIT_MS));
}

TEST_F(ControllerAndHook, NoTaskbarIsReported) {
  standin::hideWineTray();
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text,
            "Can't replace Tray Clock\nKvarnel found no taskbar to show its clock on. Start Kvarnel again once the "
            "taskbar shows.");
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1);
}

TEST_F(ControllerAndHook, MiddleButtonReleaseEndsTheProgram) {
  startHooked();
  PostMessageA(bar.clock, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
}

TEST_F(ControllerAndHook, ClicksReachTheControllerAndOnlyTheMiddleOneEndsIt) {
  startHooked();
  const long ownLeftUps = bar.query(standin::COUNTER_CLOCK_LBUTTONUP);
  const long ownMenus = bar.query(standin::COUNTER_CLOCK_CONTEXTMENU);
  struct Forwarded {
    UINT message;
    WPARAM wParam;
  } clicks[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0},     {WM_RBUTTONDOWN, MK_RBUTTON},
      {WM_RBUTTONUP, 0},            {WM_LBUTTONDBLCLK, 0}, {WM_RBUTTONDBLCLK, 0},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16}, {WM_CONTEXTMENU, 0},
  };
  for (const Forwarded& c : clicks) PostMessageA(bar.clock, c.message, c.wParam, MAKELPARAM(5, 5));
  for (const Forwarded& c : clicks) {
    EXPECT_TRUE(spy.waitFor(c.message, WAIT_MS)) << "message 0x" << std::hex << c.message;
  }
  // The context menu goes on to Explorer's procedure too, for the taskbar's
  // own menu: the one posted and the one its default handling makes of the
  // right button's release. The left button is the calendar's alone, or
  // Windows would open its own date flyout beside it.
  EXPECT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_CLOCK_CONTEXTMENU) >= ownMenus + 2; }, WAIT_MS));
  EXPECT_EQ(bar.query(standin::COUNTER_CLOCK_LBUTTONUP), ownLeftUps);

  // A session that does not end changes nothing.
  PostMessageA(rig::findControllerWindow(), WM_ENDSESSION, 0, 0);
  EXPECT_TRUE(spy.waitFor(WM_ENDSESSION, WAIT_MS));
  EXPECT_EQ(kvarnel.waitExit(1000), -1);
  EXPECT_NE(bar.clockSize(), OWN_SIZE);
}

TEST_F(ControllerAndHook, ClockDestroyedInOrderClosesTheController) {
  startHooked();
  bar.command(standin::COMMAND_DESTROY_AND_EXIT);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_GE(spy.count(WM_CLOSE), 1);
  EXPECT_EQ(bar.process.waitExit(WAIT_MS), 0);
}

TEST_F(ControllerAndHook, ExplorerRestartWithoutRestartOptionEndsTheProgram) {
  startHooked();
  bar.command(standin::COMMAND_EXIT_ABRUPTLY);
  ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
  // Nothing was released, so nothing told the controller.
  EXPECT_EQ(kvarnel.waitExit(1000), -1);

  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));  // broadcasts "TaskbarCreated"
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
}

// Killed while hooked: nobody gives the clock back, so the library does it
// on the clock's next tick and has the taskbar lay Explorer's clock out. A
// new Kvarnel then takes the same clock over in the same taskbar process and
// ends on a middle click.
TEST_F(ControllerAndHook, KilledControllerLeavesTheClockToTheNextKvarnel) {
  startHooked();
  kvarnel.kill();
  EXPECT_TRUE(rig::waitUntil([&] { return bar.clockSize() == OWN_SIZE; }, 3 * WAIT_MS))
      << "the clock stayed taken over without its controller";
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer() == OWN_SIZE; }, WAIT_MS))
      << "the taskbar was not asked to lay out Explorer's clock again";
  // The taskbar lives on, and its own clock procedure has its ticks and
  // paints again.
  const long ownTicks = bar.query(standin::COUNTER_CLOCK_TIMER);
  EXPECT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_CLOCK_TIMER) > ownTicks + 1; }, WAIT_MS));
  EXPECT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 100));
  EXPECT_TRUE(bar.process.running());

  spy.clear();
  Process next;
  ASSERT_TRUE(rig::startKvarnel(next, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the second Kvarnel never got the clock";
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != OWN_SIZE; }, WAIT_MS));
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(next.waitExit(WAIT_MS), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
}

// Two starts at the same moment: one runs, the other ends with 1 (silently,
// or after the question when the first had its window by then).
TEST_F(ControllerAndHook, TwoStartsAtOnceLeaveOneController) {
  ASSERT_TRUE(rig::startTaskbar(bar));
  Process second;
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(rig::startKvarnel(second, dir.path()));
  Process* loser = nullptr;
  ASSERT_TRUE(rig::waitUntil(
      [&] {
        if (HWND box = FindWindowA("#32770", "Already running!")) rig::pressButton(box, IDNO);
        // The loser saw the other's mutex before its window: on a slow
        // machine it may say so after its wait.
        if (HWND box = FindWindowA("#32770", "Kvarnel")) rig::pressButton(box, IDOK);
        if (!kvarnel.running()) loser = &kvarnel;
        if (!second.running()) loser = &second;
        return loser != nullptr;
      },
      WAIT_MS));
  EXPECT_EQ(loser->waitExit(WAIT_MS), 1);
  Process& winner = loser == &kvarnel ? second : kvarnel;
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  EXPECT_EQ(winner.waitExit(2000), -1) << "the other start must keep running";
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
  EXPECT_NE(rig::findControllerWindow(), nullptr);
  EXPECT_NE(bar.clockSize(), OWN_SIZE);
}

// An "Already running!" box left open: once the running Kvarnel has ended,
// a new start runs as if the box were not there, and the box's No still
// ends its own process.
TEST_F(ControllerAndHook, AnOpenAlreadyRunningBoxKeepsNoLaterStartOut) {
  startHooked();
  Process asking;
  ASSERT_TRUE(rig::startKvarnel(asking, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Already running!", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  ASSERT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() == OWN_SIZE; }, WAIT_MS));

  spy.clear();
  Process next;
  ASSERT_TRUE(rig::startKvarnel(next, dir.path()));
  EXPECT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the open box kept the new start out";
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer() != OWN_SIZE; }, WAIT_MS));
  EXPECT_TRUE(next.running());
  EXPECT_EQ(rig::boxesOf(next.id(), "Kvarnel"), 0);

  rig::pressButton(box.window, IDNO);
  EXPECT_EQ(asking.waitExit(WAIT_MS), 1);
  EXPECT_TRUE(next.running()) << "the old box's No ended the new Kvarnel";
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(next.waitExit(WAIT_MS), 0);
}

// Another start holds the instance mutex and has no window (yet): a start
// waits for it, goes on when the other lets go within 5 seconds, and says
// so in a box when it does not.
TEST_F(ControllerAndHook, AStartThatFindsTheMutexButNoWindowWaitsThenSays) {
  ASSERT_TRUE(rig::startTaskbar(bar));
  struct Case {
    const char* what;
    DWORD heldMs;  // how long the other start holds the mutex after ours began
    bool starts;
  };
  const Case cases[] = {{"let go within the wait", 1500, true}, {"held past the wait", 60000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvarnel::UniqueKernelHandle other(CreateMutexA(nullptr, FALSE, "Local\\Kvarnel.SingleInstance"));
    ASSERT_TRUE(other);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    spy.clear();
    Process start;
    const DWORD began = GetTickCount();
    ASSERT_TRUE(rig::startKvarnel(start, dir.path()));
    if (c.starts) {
      Sleep(c.heldMs);
      EXPECT_TRUE(start.running()) << "ended silently while the other held the mutex";
      other.reset();
      EXPECT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "did not go on once the other let go";
      EXPECT_EQ(rig::boxesOf(start.id(), "Kvarnel"), 0);
      PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
      EXPECT_EQ(start.waitExit(WAIT_MS), 0);
      ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() == OWN_SIZE; }, WAIT_MS));
      continue;
    }
    rig::MessageBoxSeen box = rig::waitForMessageBox("Kvarnel", WAIT_MS);
    ASSERT_NE(box.window, nullptr) << "ended without a word";
    EXPECT_GE(GetTickCount() - began, 5000u) << "did not wait for the other's window";
    EXPECT_EQ(box.text, "Another Kvarnel is starting or is asking whether to stop; try again in a moment");
    EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 0);
    rig::pressButton(box.window, IDOK);
    EXPECT_EQ(start.waitExit(WAIT_MS), 1);
  }
}

// Reports with a stage that the protocol does not define are no reports:
// no box, and the clean stop that follows still exits 0. An in-range one
// still is.
TEST_F(ControllerAndHook, FailureReportsOutsideTheProtocolAreIgnored) {
  startHooked();
  HWND controller = rig::findControllerWindow();
  ASSERT_NE(controller, nullptr);
  const LPARAM outside[] = {0, -1, HOOK_FAILED_LAST_STAGE + 1, 0x10001, 255};
  for (LPARAM stage : outside) PostMessageA(controller, MSG_HOOK_FAILED, 0, stage);
  ASSERT_TRUE(rig::waitUntil([&] { return spy.count(MSG_HOOK_FAILED) >= 5; }, WAIT_MS));
  Sleep(500);
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Error"), 0);
  EXPECT_TRUE(kvarnel.running());
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0) << "a report outside the protocol changed the exit code";

  spy.clear();
  Process next;
  ASSERT_TRUE(rig::startKvarnel(next, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  controller = rig::findControllerWindow();
  ASSERT_NE(controller, nullptr);
  PostMessageA(controller, MSG_HOOK_FAILED, 0, 0);
  PostMessageA(controller, MSG_HOOK_FAILED, 0, HOOK_FAILED_LAST_STAGE);
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "the report after one outside the protocol was silenced";
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')),
            "failed to start Kvarnel: " + std::to_string(HOOK_FAILED_LAST_STAGE));
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(next.waitExit(WAIT_MS), 1);
}

}  // namespace
