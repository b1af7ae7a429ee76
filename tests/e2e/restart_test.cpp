// Explorer rebuilding its taskbar while Kvarnel runs, with the settings
// file's restart option.
#include <gtest/gtest.h>

#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "shared/tray_windows_win.h"
#include "tests/e2e/hooked_fixture.h"

using namespace kvarnel;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

class Restart : public rig::HookedTest {
 protected:
  // Explorer dies without destroying its windows: nothing is released.
  void killTaskbar() {
    bar.command(standin::COMMAND_EXIT_ABRUPTLY);
    ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
  }

  // A restart timer left running would unhook and hook the clock again every
  // second, and the release that brings would end the program.
  void expectStaysHooked(const rig::Taskbar& taskbar) {
    EXPECT_EQ(kvarnel.waitExit(3000), -1) << "Kvarnel ended";
    EXPECT_NE(taskbar.clockSize(), OWN_SIZE) << "the clock is no longer ours";
  }

  // Index in the spy's list of the first report of `message` (with `wParam`
  // when given), or -1.
  int firstSeen(UINT message, long wParam = -1) {
    const auto& seen = spy.seen();
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].message == message && (wParam < 0 || seen[i].wParam == static_cast<WPARAM>(wParam))) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
};

TEST_F(Restart, RestartOptionHooksTheNewTaskbar) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  killTaskbar();
  spy.clear();

  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));  // broadcasts "TaskbarCreated"
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  // The hook comes back through the restart timer, not at once.
  int timer = firstSeen(WM_TIMER, RESTART_TIMER_ID);
  ASSERT_GE(timer, 0);
  EXPECT_LT(timer, firstSeen(MSG_HOOK_ATTACHED));
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != OWN_SIZE; }, WAIT_MS));
  expectStaysHooked(next);

  // The new clock is ours in full: a middle click ends the program.
  PostMessageA(next.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
}

// Each taskbar is hooked until its clock is ours, and no longer: the new
// taskbar after a restart gets a hook of its own, its clock is taken over,
// and its thread is left without a hook again, as the first one was. The
// stand-ins' probe hooks run as deep as they did with no hook of ours.
TEST_F(Restart, TheNewTaskbarIsHookedAgainAndLeftWithoutAHook) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  ASSERT_TRUE(rig::startTaskbar(bar, "--hook-probe"));
  const long alone = bar.hookProbeDepth();
  ASSERT_GT(alone, 0);
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return bar.hookProbeDepth() == alone; }, WAIT_MS)) << "the first taskbar";
  killTaskbar();
  spy.clear();

  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next, "--hook-probe"));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the new taskbar was not hooked again";
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != OWN_SIZE; }, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return next.hookProbeDepth() == alone; }, WAIT_MS))
      << "a hook is still on the new taskbar's thread: " << next.hookProbeDepth() << " bytes deep, " << alone
      << " without";
  expectStaysHooked(next);
  PostMessageA(next.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
}

TEST_F(Restart, RestartZeroInTheFileEndsTheProgram) {
  dir.writeFile("Kvarnel.ini", "restart 1\nrestart 0\n");
  startHooked();
  killTaskbar();
  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
}

TEST_F(Restart, RestartTimerBeforeTheNewTaskbarReportsStageOne) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  killTaskbar();
  // "TaskbarCreated" arrives, but no taskbar exists when the timer fires.
  PostMessageA(HWND_BROADCAST, RegisterWindowMessageA(TASKBAR_CREATED_MESSAGE), 0, 0);
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text,
            "failed to start Kvarnel: 1\nStage 1: Explorer's taskbar was not found. Start Kvarnel again once the "
            "taskbar shows.");
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1) << "a start that ends on a failure tells so";
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
}

// Tray programs broadcast "TaskbarCreated" too, while the taskbar lives on:
// that is no restart, with the option or without.
TEST_F(Restart, TaskbarCreatedWhileTheClockLivesChangesNothing) {
  // "restart 0", not an empty file: that has nothing to import, and the
  // stored option of the run before would stay.
  for (const char* file : {"restart\n", "restart 0\n"}) {
    SCOPED_TRACE(file[7] == '\n' ? "with restart" : "without restart");
    dir.writeFile("Kvarnel.ini", file);
    startHooked();
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA(TASKBAR_CREATED_MESSAGE), 0, 0);
    expectStaysHooked(bar);
    EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
    PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
    bar.command(standin::COMMAND_DESTROY_AND_EXIT);
    ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
    spy.clear();
  }
}

// The option is stored: a start without the file (a shortcut without "Start
// in") restarts as the last import said, and an import without the line
// removes it again.
TEST_F(Restart, TheStoredOptionHoldsForAStartWithoutTheFile) {
  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  {
    dir.writeFile("Kvarnel.ini", "restart\ncline HH:mm\n");
    rig::Taskbar first;
    rig::Process importer;
    ASSERT_TRUE(rig::startTaskbar(first));
    ASSERT_TRUE(rig::startKvarnel(importer, dir.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
    PostMessageA(first.clock, WM_MBUTTONUP, 0, 0);
    ASSERT_EQ(importer.waitExit(WAIT_MS), 0);
  }
  ASSERT_TRUE(DeleteFileA((dir.path() + "\\Kvarnel.ini").c_str()));
  spy.clear();
  startHooked();
  killTaskbar();
  spy.clear();
  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the stored restart option was not read";
  expectStaysHooked(next);
  PostMessageA(next.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

// Explorer restarted from Task Manager destroys its windows in order before
// the new one starts: with the option Kvarnel waits for the new taskbar.
TEST_F(Restart, OrderlyRebuildWithTheOptionHooksTheNewTaskbar) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  bar.command(standin::COMMAND_DESTROY_AND_EXIT);
  ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
  EXPECT_EQ(kvarnel.waitExit(1500), -1) << "the release of the destroyed clock ended the program";
  spy.clear();

  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != OWN_SIZE; }, WAIT_MS));
  expectStaysHooked(next);
  PostMessageA(next.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
}

// The same taskbar process rebuilding its windows (as Explorer may without
// restarting): the library, still loaded there, takes the new clock over.
TEST_F(Restart, RebuildInTheSameProcessWithTheOption) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  bar.command(standin::COMMAND_RECREATE);
  HWND oldClock = bar.clock;
  ASSERT_TRUE(rig::waitUntil(
      [&] {
        bar.clock = kvarnel::findTrayClock();
        return bar.clock && bar.clock != oldClock;
      },
      WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return bar.clockSize() != OWN_SIZE; }, WAIT_MS));
  expectStaysHooked(bar);
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
}

}  // namespace
