// What Kvarnel must never cost Explorer, against the stand-in taskbar: a
// subclass that another program put on top of ours survives our end, the
// taskbar's thread keeps answering while a failure box is up, the clock
// window stays Unicode, the detach goes once and only to a clock we hold,
// and a stop followed by a new start takes the clock over again, as often as
// the user likes.
#include <gtest/gtest.h>

#include <functional>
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

// The hook exists only to bring the library into Explorer: once the
// library reports the takeover, the controller removes it, and no hook of
// ours runs for the messages sent to the taskbar's thread any more. The
// stand-in's own probe hook, the oldest on that thread, runs as deep as it
// did before Kvarnel started. Clicks still reach the controller and a
// middle click still ends it.
TEST_F(TaskbarSafety, NoHookIsLeftOnTheTaskbarsThreadAfterTheTakeover) {
  ASSERT_TRUE(rig::startTaskbar(bar, "--hook-probe"));
  const long alone = bar.hookProbeDepth();
  ASSERT_GT(alone, 0) << "the stand-in has no probe";
  {
    // The probe sees a hook put on the thread after it: the spy's procedure,
    // as a hook of the taskbar's thread alone.
    HMODULE spyLibrary = GetModuleHandleA("msg_spy.dll");
    ASSERT_TRUE(spyLibrary);
    auto procedure = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(spyLibrary, spy::CALL_WND_PROC_EXPORT)));
    kvarnel::UniqueHook other(
        SetWindowsHookExA(WH_CALLWNDPROC, procedure, spyLibrary, GetWindowThreadProcessId(bar.taskbar, nullptr)));
    ASSERT_TRUE(other);
    EXPECT_GT(bar.hookProbeDepth(), alone) << "the probe cannot tell a hook above it";
  }
  ASSERT_EQ(bar.hookProbeDepth(), alone);

  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != OWN_SIZE; }, WAIT_MS));
  EXPECT_TRUE(rig::waitUntil([&] { return bar.hookProbeDepth() == alone; }, WAIT_MS))
      << "a hook is still on the taskbar's thread: " << bar.hookProbeDepth() << " bytes deep, " << alone
      << " without";

  // The library needs the hook for nothing: the clock ticks, paints and
  // forwards the clicks, and a middle click ends Kvarnel.
  EXPECT_TRUE(bar.exercise(standin::EXERCISE_PAINTS, 10));
  for (UINT click : {UINT{WM_LBUTTONDBLCLK}, UINT{WM_MOUSEWHEEL}, UINT{WM_RBUTTONUP}}) {
    PostMessageA(bar.clock, click, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(spy.waitFor(click, WAIT_MS)) << "click 0x" << std::hex << click << " never reached the controller";
  }
  EXPECT_EQ(bar.hookProbeDepth(), alone);
  stopByMiddleClick(kvarnel);
  EXPECT_EQ(bar.hookProbeDepth(), alone);
}

// Another program's top-level window of our class and title, made while
// Kvarnel runs: after a taskbar restart the library in the new taskbar
// learns its controller from the clock window's properties, never by our
// class's name, so the stray window gets none of the clock's clicks and a
// middle click still ends Kvarnel.
class StrayWindow {
 public:
  StrayWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = CONTROLLER_CLASS;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              wc.hInstance, nullptr);
  }
  ~StrayWindow() {
    if (window_) DestroyWindow(window_);
    UnregisterClassA(CONTROLLER_CLASS, GetModuleHandleA(nullptr));
  }
  HWND window() const { return window_; }
  static int received;  // forwarded mouse messages and reports that reached it

 private:
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_CONTEXTMENU ||
        message == MSG_HOOK_ATTACHED || message == MSG_HOOK_FAILED) {
      ++received;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
};
int StrayWindow::received = 0;

TEST_F(TaskbarSafety, AnotherProgramsWindowOfOurClassGetsNothing) {
  dir.writeFile("Kvarnel.ini", "restart\n");
  startHooked();
  StrayWindow stray;
  ASSERT_TRUE(stray.window());
  ASSERT_EQ(FindWindowA(CONTROLLER_CLASS, CONTROLLER_TITLE), stray.window()) << "the stray window is not found first";
  StrayWindow::received = 0;
  bar.command(standin::COMMAND_EXIT_ABRUPTLY);
  ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
  spy.clear();

  rig::Taskbar next;
  ASSERT_TRUE(rig::startTaskbar(next));  // "TaskbarCreated": Kvarnel hooks the new taskbar
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS)) << "the new taskbar's clock was not taken over";
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != OWN_SIZE; }, WAIT_MS));
  for (UINT click : {UINT{WM_LBUTTONDBLCLK}, UINT{WM_MOUSEWHEEL}, UINT{WM_RBUTTONUP}}) {
    PostMessageA(next.clock, click, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(spy.waitFor(click, WAIT_MS)) << "click 0x" << std::hex << click << " never reached the controller";
  }
  PostMessageA(next.clock, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
  PostMessageA(next.clock, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0) << "the middle click did not end Kvarnel";
  EXPECT_EQ(next.clockSize(), OWN_SIZE);
  rig::waitUntil([] { return false; }, 300);  // anything posted to the stray window is dispatched by now
  EXPECT_EQ(StrayWindow::received, 0) << "the stray window got the clock's messages";
}

// The taskbar asks the clock to repaint now and then: the copy of its
// background stays while the clock keeps its size and place, since taking
// it again has the taskbar paint itself once more. A new theme, and the
// setting changes that the controller passes on, take it afresh.
TEST_F(TaskbarSafety, ATaskbarRefreshKeepsTheBackgroundAndANewThemeTakesItAfresh) {
  startHooked("", "--no-refresh");
  ASSERT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_PRINTCLIENT) >= 1; }, WAIT_MS))
      << "the clock never took the taskbar's background";
  auto paintsAfter = [&](const std::function<void()>& cause) {
    const int paints = spy.clockCount(WM_PAINT);
    cause();
    return rig::waitUntil([&] { return spy.clockCount(WM_PAINT) > paints; }, WAIT_MS);
  };
  const long captured = bar.query(standin::COUNTER_PRINTCLIENT);
  for (int refresh = 1; refresh <= 3; ++refresh) {
    ASSERT_TRUE(paintsAfter([&] { bar.command(standin::COMMAND_REFRESH_CLOCK); })) << "refresh " << refresh;
  }
  EXPECT_EQ(bar.query(standin::COUNTER_PRINTCLIENT), captured) << "a refresh took the background again";

  const struct {
    const char* what;
    std::function<void()> cause;
  } news[] = {
      {"theme", [&] { SendMessageTimeoutA(bar.clock, WM_THEMECHANGED, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, nullptr); }},
      {"setting", [&] {
         DWORD_PTR result = 0;
         SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &result);
       }},
  };
  long expected = captured;
  for (const auto& n : news) {
    ++expected;
    n.cause();
    EXPECT_TRUE(rig::waitUntil([&] { return bar.query(standin::COUNTER_PRINTCLIENT) == expected; }, WAIT_MS))
        << n.what << ": the old background stayed";
  }
  ASSERT_TRUE(paintsAfter([&] { bar.command(standin::COMMAND_REFRESH_CLOCK); }));
  EXPECT_EQ(bar.query(standin::COUNTER_PRINTCLIENT), expected);
  stopByMiddleClick(kvarnel);
}

}  // namespace
