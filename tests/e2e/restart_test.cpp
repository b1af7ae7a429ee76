// Explorer rebuilding its taskbar while Kvarnel runs, with the settings
// file's restart option.
#include <gtest/gtest.h>

#include "shared/protocol.h"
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
  EXPECT_NE(next.clockSize(), OWN_SIZE);
  EXPECT_TRUE(kvarnel.running());

  // The new clock is ours in full: a middle click ends the program.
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
  EXPECT_EQ(box.text, "failed to start Vintral.: 1");
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1);
}

}  // namespace
