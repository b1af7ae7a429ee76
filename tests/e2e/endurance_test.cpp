// The taken-over clock worked hard for a long time: thousands of paints and
// hundreds of resizes, twenty taskbar restarts in a row, and message storms
// from another process. Nothing may grow, nothing may crash, and the clock
// stays ours until it is let go.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/protocol.h"
#include "tests/e2e/hooked_fixture.h"
#include "tools/probes/gdi_objects_win.h"

using namespace kvarnel;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

struct Counts {
  long gdi = 0;
  long handles = 0;
};

Counts countsOf(const rig::Taskbar& bar) {
  return {bar.query(standin::COUNTER_GDI_OBJECTS), bar.query(standin::COUNTER_HANDLES)};
}

// A clock of three rows in two fonts with every effect: each paint selects
// fonts, draws shadows and copies the buffered background.
constexpr char BUSY_CLOCK[] =
    "font Tahoma; 9; bold\nfx shadow\ncline HH:mm:ss\nnline\n"
    "font Tahoma; 8; normal\nfx engrave\nlline dddd\nrline d MMMM\nnline\n"
    "fx emboss\ncline yyyy 'week' ww\n";

class Endurance : public rig::HookedTest {
 protected:
  // The first paints and resizes after a takeover fill Wine's own DC cache
  // with a fixed handful of objects; what comes after that must not grow.
  Counts warmUp() {
    EXPECT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 50));
    EXPECT_TRUE(bar.exercise(standin::EXERCISE_RESIZES, 50));
    return countsOf(bar);
  }

  void endWithMiddleClick(const rig::Taskbar& taskbar) {
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
    EXPECT_EQ(taskbar.clockSize(), OWN_SIZE);
  }
};

TEST_F(Endurance, ThousandsOfPaintsAndHundredsOfResizesLeaveTheTaskbarsObjectsFlat) {
  dir.writeFile("Kvarnel.ini", BUSY_CLOCK);
  startHooked();
  const DWORD size = bar.clockSize();
  const Counts warm = warmUp();
  ASSERT_GT(warm.gdi, 0) << "the stand-in cannot count its GDI objects";
  ASSERT_GT(warm.handles, 0) << "the stand-in cannot count its handles";
  const int paintsBefore = spy.clockCount(WM_PAINT);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 2500));
    ASSERT_TRUE(bar.exercise(standin::EXERCISE_RESIZES, 250));
    const Counts now = countsOf(bar);
    EXPECT_EQ(now.gdi, warm.gdi) << "GDI objects of the taskbar's process grew";
    EXPECT_EQ(now.handles, warm.handles) << "handles of the taskbar's process grew";
  }
  // The paints were the clock's own, and it is still ours and the same size.
  EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(WM_PAINT) >= paintsBefore + 2 * 2750; }, WAIT_MS))
      << spy.clockCount(WM_PAINT) - paintsBefore << " paints seen";
  EXPECT_EQ(bar.clockSize(), size);
  endWithMiddleClick(bar);
}

TEST_F(Endurance, MessageStormsFromAnotherProcessChangeNothingAndADetachLetsGo) {
  dir.writeFile("Kvarnel.ini", BUSY_CLOCK);
  startHooked();
  const DWORD size = bar.clockSize();
  ASSERT_NE(size, OWN_SIZE);
  const Counts warm = warmUp();
  ASSERT_GT(warm.gdi, 0);
  ASSERT_GT(warm.handles, 0);
  HWND controller = rig::findControllerWindow();
  ASSERT_NE(controller, nullptr);

  auto send = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 5000, &result), 0)
        << "message " << message << " was not answered";
    return static_cast<DWORD>(result);
  };
  const WPARAM junk[] = {0, 1, 0x7FFFFFFF, static_cast<WPARAM>(-1), static_cast<WPARAM>(0xDEADBEEF)};
  int wrongAnswers = 0;
  for (int i = 0; i < 10000; ++i) {
    const WPARAM w = junk[i % 5];
    const LPARAM l = static_cast<LPARAM>(junk[(i / 5) % 5]);
    wrongAnswers += send(bar.clock, MSG_CLOCK_GET_SIZE, w, l) != size;
  }
  EXPECT_EQ(wrongAnswers, 0) << "size answers that differ from the first";
  for (int i = 0; i < 500; ++i) {
    const WPARAM w = junk[i % 5];
    const LPARAM l = static_cast<LPARAM>(junk[(i / 5) % 5]);
    send(bar.clock, MSG_CLOCK_REFRESH, w, l);
    send(bar.clock, WM_TIMECHANGE, w, l);
    // WM_SETTINGCHANGE carries a string that Windows copies across; junk
    // there would be our own fault, not the clock's.
    send(bar.clock, WM_SETTINGCHANGE, w, i % 2 ? 0 : reinterpret_cast<LPARAM>("ImmersiveColorSet"));
    send(bar.clock, MSG_SET_FOREGROUND, w, l);
    send(bar.clock, WM_TIMER, CLOCK_TIMER_ID, 0);
    send(controller, MSG_HOOK_ATTACHED, w, l);
  }
  // The paints the storm asked for are done once the clock answers again.
  EXPECT_EQ(bar.clockSize(), size);
  const Counts now = countsOf(bar);
  EXPECT_EQ(now.gdi, warm.gdi) << "GDI objects of the taskbar's process grew";
  EXPECT_EQ(now.handles, warm.handles) << "handles of the taskbar's process grew";
  EXPECT_TRUE(bar.process.running());
  EXPECT_EQ(kvarnel.waitExit(0), -1) << "the storm ended the controller";

  // A detach from anyone releases the clock and ends the controller.
  send(bar.clock, MSG_HOOK_DETACH, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  EXPECT_TRUE(rig::waitUntil([&] { return bar.clockSize() == OWN_SIZE; }, WAIT_MS));
  EXPECT_TRUE(bar.process.running());
}

// Explorer restarting again and again, in order and by crashing in turn:
// every new taskbar is hooked once, and the controller gathers nothing.
TEST_F(Endurance, TwentyTaskbarRestartsInARow) {
  dir.writeFile("Kvarnel.ini", "restart\ncline HH:mm\n");
  startHooked();
  auto current = std::make_unique<rig::Taskbar>(std::move(bar));
  Counts controllerWarm;
  for (int restart = 1; restart <= 20; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    current->command(restart % 2 ? standin::COMMAND_EXIT_ABRUPTLY : standin::COMMAND_DESTROY_AND_EXIT);
    ASSERT_EQ(current->process.waitExit(WAIT_MS), 0);
    auto next = std::make_unique<rig::Taskbar>();
    ASSERT_TRUE(rig::startTaskbar(*next));
    ASSERT_TRUE(rig::waitUntil([&] { return spy.count(MSG_HOOK_ATTACHED) == restart + 1; }, WAIT_MS))
        << "the new taskbar was not hooked";
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(*next) != OWN_SIZE; }, WAIT_MS));
    current = std::move(next);
    // The first two restarts, one of each kind, settle what Wine keeps;
    // the counts are read a few times, as probing the handles takes a while.
    if (restart != 2 && restart != 11 && restart != 20) continue;
    const Counts controller{gdi_objects::liveCountOf(kvarnel.handle()), gdi_objects::liveHandlesOf(kvarnel.handle())};
    ASSERT_GT(controller.handles, 0) << "the controller's handles cannot be counted";
#ifdef _WIN64
    ASSERT_GT(controller.gdi, 0) << "the controller's GDI objects cannot be counted";
#endif
    if (restart == 2) {
      controllerWarm = controller;
    } else {
      EXPECT_EQ(controller.gdi, controllerWarm.gdi) << "the controller's GDI objects grew";
      EXPECT_EQ(controller.handles, controllerWarm.handles) << "the controller's handles grew";
    }
  }
  // One hook at a time: a stale one would report a second takeover, or a
  // failure, on the last taskbar.
  EXPECT_EQ(kvarnel.waitExit(2000), -1);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 21);
  EXPECT_EQ(spy.count(MSG_HOOK_FAILED), 0);
  endWithMiddleClick(*current);
}

}  // namespace
