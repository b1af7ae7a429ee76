// What Kvarnel must never cost Explorer, against the stand-in taskbar: a
// subclass that another program put on top of ours survives our end, the
// taskbar's thread keeps answering while a failure box is up, the clock
// window stays Unicode, the detach goes once and only to a clock we hold,
// and a stop followed by a new start takes the clock over again, as often as
// the user likes.
#include <gtest/gtest.h>

#include <string>

#include "shared/protocol.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/e2e/hostile_clock_file.h"
#include "tools/msg_spy/msg_spy.h"

using namespace kvarnel;
using rig::OWN_SIZE;
using rig::WAIT_MS;

namespace {

// Visible "Error" boxes of one process.
int errorBoxesOf(const rig::Process& process) { return rig::boxesOf(process.id(), "Error"); }

class TaskbarSafety : public rig::HookedTest {
 protected:
  // A third program asks the stand-in's thread (the clock's thread) for a
  // counter, with a limit, and has it lay out again by a posted command: a
  // thread that waits inside a SendMessage of its own still answers sent
  // messages, but its own queue, input among it, waits. True when both were
  // done within the limit.
  bool taskbarAnswers(DWORD ms) const {
    DWORD_PTR layouts = 0;
    if (!SendMessageTimeoutA(bar.taskbar, standin::STANDIN_QUERY, standin::COUNTER_LAYOUTS, 0, SMTO_NORMAL, ms,
                             &layouts)) {
      return false;
    }
    bar.command(standin::COMMAND_RELAYOUT);
    return rig::waitUntil([&] { return static_cast<DWORD_PTR>(bar.query(standin::COUNTER_LAYOUTS)) > layouts; },
                          ms);
  }

  std::wstring clockText() const {
    wchar_t text[64] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(bar.clock, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, WAIT_MS,
                        &length);
    return std::wstring(text, length);
  }

  // The spy's reports come posted: whatever the clock received before now
  // is counted once a message posted to it now has been reported.
  int detachesSeen() {
    const int marks = spy.clockCount(WM_NULL);
    PostMessageA(bar.clock, WM_NULL, 0, 0);
    rig::waitUntil([&] { return spy.clockCount(WM_NULL) > marks; }, WAIT_MS);
    return spy.clockCount(MSG_HOOK_DETACH);
  }

  // A middle click ends this Kvarnel; the clock is Explorer's again.
  void stopByMiddleClick(rig::Process& process) {
    PostMessageA(bar.clock, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
    PostMessageA(bar.clock, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(process.waitExit(WAIT_MS), 0);
    EXPECT_EQ(bar.clockSize(), OWN_SIZE) << "the clock is not Windows' own between the runs";
  }

  // Starts another Kvarnel against the same taskbar and waits until it has
  // the clock.
  void startAgain(rig::Process& process) {
    const int attached = spy.count(MSG_HOOK_ATTACHED);
    ASSERT_TRUE(rig::startKvarnel(process, dir.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return spy.count(MSG_HOOK_ATTACHED) > attached; }, WAIT_MS))
        << "the clock was not taken over again";
    ASSERT_TRUE(rig::waitUntil([&] { return bar.clockSize() != OWN_SIZE; }, WAIT_MS));
  }
};

// Another program subclassed the clock after our takeover: our end leaves
// its subclass on top and the clock Explorer's to see; a new Kvarnel is
// refused with stage 6 and says so in a box, while the taskbar's thread
// answers as ever; the box comes once however many reports arrive, and the
// program ends with 1 after it. Once the other program has gone, a new
// Kvarnel takes the clock over again.
TEST_F(TaskbarSafety, ASubclassOnTopOfOursIsLeftAloneAndANewStartIsRefused) {
  startHooked();
  bar.command(standin::COMMAND_SUBCLASS_CLOCK);
  // Our procedure answers through the other's subclass.
  ASSERT_TRUE(rig::waitUntil(
      [&] { return bar.clockSize() != OWN_SIZE && SendMessageA(bar.taskbar, standin::STANDIN_SUBCLASS_COUNT, 0, 0) > 0; },
      WAIT_MS));
  stopByMiddleClick(kvarnel);
  const LRESULT passedOn = SendMessageA(bar.taskbar, standin::STANDIN_SUBCLASS_COUNT, 0, 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  EXPECT_GT(SendMessageA(bar.taskbar, standin::STANDIN_SUBCLASS_COUNT, 0, 0), passedOn)
      << "the other program's subclass was cut out of the chain";
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer() == OWN_SIZE; }, WAIT_MS))
      << "the taskbar was not asked to lay Explorer's clock out again";

  spy.clear();
  rig::Process refused;
  ASSERT_TRUE(rig::startKvarnel(refused, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text,
            "failed to start Kvarnel: 6\nStage 6: another program took the clock over after Kvarnel did, so "
            "Kvarnel gave it back. End the other clock program, then start Kvarnel again.");
  // (The box asks to be topmost and in front; Wine's box shows no
  // WS_EX_TOPMOST for it, so that is seen only on Windows.)
  // While the box is up, Explorer's thread is nobody's hostage.
  EXPECT_TRUE(taskbarAnswers(2000)) << "the taskbar's thread waits for the controller";
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  // Forged reports open no more boxes.
  HWND controller = rig::findControllerWindow();
  ASSERT_NE(controller, nullptr);
  for (int i = 0; i < 100; ++i) PostMessageA(controller, MSG_HOOK_FAILED, 0, HOOK_FAILED_NO_CLOCK);
  ASSERT_TRUE(rig::waitUntil([&] { return spy.count(MSG_HOOK_FAILED) >= 101; }, WAIT_MS));
  Sleep(500);
  EXPECT_EQ(errorBoxesOf(refused), 1);
  EXPECT_EQ(detachesSeen(), 0) << "a detach went to a clock that was never taken over";
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(refused.waitExit(WAIT_MS), 1) << "a start that ends on a failure report exits 1";
  EXPECT_EQ(errorBoxesOf(refused), 0);
  EXPECT_EQ(detachesSeen(), 0);

  // The other program goes; the next start has the clock again.
  bar.command(standin::COMMAND_UNSUBCLASS_CLOCK);
  rig::Process next;
  startAgain(next);
  stopByMiddleClick(next);
}

// The README's way of applying a changed file: stop, start again. Against
// one taskbar that still has the library loaded, five times in a row, each
// stop with exactly one detach; then a second start's Yes while the old
// controller still exists, and a new start after it.
TEST_F(TaskbarSafety, StartAgainAfterAStopAsOftenAsTheUserLikes) {
  startHooked();
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    spy.clear();
    rig::Process process;
    if (run == 1) {
      process = std::move(kvarnel);
    } else {
      startAgain(process);
    }
    stopByMiddleClick(process);
    EXPECT_EQ(detachesSeen(), 1) << "one detach per stop, none after the release";
  }

  rig::Process first;
  startAgain(first);
  rig::Process second;
  ASSERT_TRUE(rig::startKvarnel(second, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Already running!", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  spy.clear();
  rig::pressButton(box.window, IDYES);
  EXPECT_EQ(second.waitExit(WAIT_MS), 1);
  EXPECT_EQ(first.waitExit(WAIT_MS), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  EXPECT_EQ(detachesSeen(), 1);
  rig::Process third;
  startAgain(third);
  stopByMiddleClick(third);
}

// Explorer's clock window is Unicode; our subclass keeps it so, and what it
// answers to WM_GETTEXT (what screen readers read) is its own text, unchanged.
TEST_F(TaskbarSafety, TheClockWindowStaysUnicode) {
  ASSERT_TRUE(rig::startTaskbar(bar));
  ASSERT_EQ(clockText(), standin::OWN_CLOCK_TEXT);
  ASSERT_TRUE(IsWindowUnicode(bar.clock));
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  ASSERT_TRUE(rig::waitUntil([&] { return bar.clockSize() != OWN_SIZE; }, WAIT_MS));
  EXPECT_EQ(clockText(), standin::OWN_CLOCK_TEXT) << "the text lost its characters while taken over";
  EXPECT_TRUE(IsWindowUnicode(bar.clock));
  stopByMiddleClick(kvarnel);
  EXPECT_EQ(clockText(), standin::OWN_CLOCK_TEXT);
  EXPECT_TRUE(IsWindowUnicode(bar.clock));
}

// A file the import accepts that once made every size query format and keep
// every text of every row: the clock is still taken over and painted, and
// the taskbar answers. (How much memory and time it costs is a benchmark's
// figure.)
TEST_F(TaskbarSafety, AHostileFileStillGivesAPaintedClock) {
  dir.writeFile("Kvarnel.ini", rig::hostileClockFile());
  ASSERT_TRUE(rig::startTaskbar(bar, "--no-refresh"));
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, 6 * WAIT_MS)) << "not imported or not taken over";
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != OWN_SIZE; }, WAIT_MS));
  EXPECT_TRUE(taskbarAnswers(WAIT_MS));
  // Painted: the clock shows ink of its own, not only the taskbar's gradient.
  RECT clockRect{}, notifyRect{};
  GetWindowRect(bar.clock, &clockRect);
  GetWindowRect(bar.notify, &notifyRect);
  const int top = clockRect.top - notifyRect.top;
  EXPECT_TRUE(rig::waitUntil(
      [&] {
        rig::ScreenPixels shot = rig::readWindow(bar.clock);
        int ink = 0;
        for (int y = 0; y < shot.height; ++y) {
          const unsigned row = standin::notifyBackground(top + y);
          const unsigned background = ((row & 0xFF) << 16) | (row & 0xFF00) | ((row >> 16) & 0xFF);
          for (int x = 0; x < shot.width; ++x) ink += shot.at(x, y) != background;
        }
        return ink > 20;
      },
      WAIT_MS))
      << "the clock shows no text";
  stopByMiddleClick(kvarnel);
}

// The controller window cannot be made: a box says so and the program ends
// with 1, touching nothing of the taskbar's.
TEST_F(TaskbarSafety, AFailedWindowCreationIsShownAndExitsOne) {
  ASSERT_TRUE(rig::startTaskbar(bar));
  kvarnel::UniqueModule module(LoadLibraryA((rig::binDir() + "\\msg_spy.dll").c_str()));
  ASSERT_TRUE(module);
  auto refuse = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), spy::REFUSE_CONTROLLER_WINDOW_EXPORT)));
  ASSERT_TRUE(refuse);
  kvarnel::UniqueHook hook(SetWindowsHookExA(WH_CBT, refuse, module.get(), 0));
  ASSERT_TRUE(hook);
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "a failed window creation ends without a word";
  EXPECT_EQ(box.text,
            "failed to start Kvarnel\nWindows refused Kvarnel its hidden window, so it cannot take the clock "
            "over. Start Kvarnel again; if this box comes back, sign out and in again.");
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
}

}  // namespace
