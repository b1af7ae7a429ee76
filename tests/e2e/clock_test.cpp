// The configured clock as the stand-in taskbar shows it: sized from the
// settings, painted over the taskbar's own background, repainted once a
// minute or every second, and following the theme setting and Windows'
// light or dark mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared/protocol.h"
#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"

using namespace kvarnel;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

constexpr unsigned WHITE = 0xFFFFFF;
constexpr unsigned BLACK = 0x000000;

// 0x00BBGGRR (a COLORREF) as the 0x00RRGGBB the screen reader gives.
unsigned screenColour(unsigned colorref) {
  return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

int countPixels(const rig::ScreenPixels& shot, unsigned colour) {
  int n = 0;
  for (unsigned p : shot.pixels) n += p == colour;
  return n;
}

void setThemeActive(const char16_t* value) {
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, THEME_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_TRUE(writeString(key.get(), VALUE_THEME_ACTIVE, value));
}

UniqueKey personalizeKey() {
  UniqueKey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, PERSONALIZE_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                  KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr);
  return key;
}

// What Windows' "Choose your mode" leaves in the registry, and the other
// things a hand-edited registry may hold there.
enum class Mode { LIGHT, DARK, STRING, NO_VALUE };
void setMode(Mode mode) {
  UniqueKey key = personalizeKey();
  ASSERT_TRUE(key);
  const wchar_t* name = wide(VALUE_SYSTEM_USES_LIGHT_THEME);
  DWORD number = mode == Mode::LIGHT ? 1 : 0;
  const wchar_t text[] = L"1";
  switch (mode) {
    case Mode::LIGHT:
    case Mode::DARK:
      ASSERT_EQ(RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                               sizeof(number)),
                ERROR_SUCCESS);
      break;
    case Mode::STRING:
      ASSERT_EQ(RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
                ERROR_SUCCESS);
      break;
    case Mode::NO_VALUE:
      RegDeleteValueW(key.get(), name);
      break;
  }
}

// As Windows does after a switch of mode: sent to every top-level window
// (a posted string would not arrive in another process).
void broadcastSettingChange(const char* section) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section),
                      SMTO_ABORTIFHUNG, WAIT_MS, &result);
}

class Clock : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    setThemeActive(u"1");
    setMode(Mode::NO_VALUE);
  }

  // Ends this Kvarnel and its taskbar: the library reads its settings once
  // per load into a taskbar, so a new setting needs a new one.
  void endRun() {
    PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
    ASSERT_EQ(kvarnel.waitExit(WAIT_MS), 0);
    bar.command(standin::COMMAND_DESTROY_AND_EXIT);
    ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
    spy.clear();
    bar = rig::Taskbar();
  }

  // Waits until the clock shows its text in `ink` and none in `other`.
  bool showsTextIn(unsigned ink, unsigned other) {
    return rig::waitUntil(
        [&] {
          rig::ScreenPixels shot = rig::readWindow(bar.clock);
          return countPixels(shot, ink) > 5 && countPixels(shot, other) == 0;
        },
        WAIT_MS);
  }

  void startWith(const std::string& settings, const std::string& taskbarArguments = "--no-refresh") {
    dir.writeFile("Kvarnel.ini", settings);
    ASSERT_TRUE(rig::startTaskbar(bar, taskbarArguments));
    ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
    ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != OWN_SIZE; }, WAIT_MS));
  }

  // WM_PAINT that the clock window took from its queue during `ms`.
  int paintsDuring(DWORD ms) {
    int before = spy.clockCount(WM_PAINT);
    Sleep(ms);
    return spy.clockCount(WM_PAINT) - before;
  }

  // One tick of the clock's own timer: what the clock showed when the tick
  // came and how often it painted before the next one.
  struct Tick {
    unsigned shown = 0;
    int paints = 0;
  };

  // The clock's own ticks among the messages seen from `from` on, once
  // `count` complete ones are there (the last one seen has not had its paint
  // yet: it only tells what the one before it painted). Counts Explorer's
  // timer ticks on the way.
  std::vector<Tick> ticksFrom(std::size_t from, std::size_t count) {
    std::vector<Tick> ticks;
    auto collect = [&] {
      ticks.clear();
      explorersTicks = 0;
      const std::vector<rig::Spy::Seen>& seen = spy.clockSeen();
      for (std::size_t i = from; i < seen.size(); ++i) {
        if (seen[i].message == WM_TIMER && seen[i].wParam == CLOCK_TIMER_ID) {
          ticks.push_back(Tick{seen[i].shown, 0});
        } else if (seen[i].message == WM_TIMER) {
          ++explorersTicks;
        } else if (seen[i].message == WM_PAINT && !ticks.empty()) {
          ++ticks.back().paints;
        }
      }
      return ticks.size() > count;
    };
    rig::waitUntil(collect, WAIT_MS);
    if (!ticks.empty()) ticks.back().paints = -1;  // not complete: never compared
    return ticks;
  }

  // Lets the paints of the takeover and the first layout pass: two ticks.
  bool settle() {
    const std::size_t from = spy.clockSeen().size();
    return ticksFrom(from, 2).size() > 2;
  }

  int explorersTicks = 0;

  // Waits until the clock has painted at least once more.
  bool nextPaint() { return paintAfter(spy.clockCount(WM_PAINT)); }
  // Waits until the clock has painted more than `before` times: counted
  // before the message that causes the paint is posted, so that a paint
  // that comes at once is not missed.
  bool paintAfter(int before) {
    return rig::waitUntil([&] { return spy.clockCount(WM_PAINT) > before; }, WAIT_MS);
  }
};

TEST_F(Clock, TaskbarMakesRoomForTheConfiguredClock) {
  startWith("font Tahoma; 12; bold\ncline HH:mm\nnline\ncline dd.MM.yyyy\n");
  DWORD answer = lastAnswer();
  unsigned width = clockSizeWidth(answer);
  unsigned height = clockSizeHeight(answer);
  EXPECT_GT(width, 8u);
  EXPECT_GT(height, 8u);
  RECT client{};
  GetClientRect(bar.clock, &client);
  EXPECT_EQ(static_cast<unsigned>(client.right), width);
  EXPECT_EQ(static_cast<unsigned>(client.bottom), height < standin::TASKBAR_HEIGHT ? height : standin::TASKBAR_HEIGHT);
  EXPECT_EQ(bar.clockSize(), answer);

  // The same clock with one row of the two is as wide and less tall.
  endRun();
  startWith("font Tahoma; 12; bold\ncline HH:mm\n");
  EXPECT_LT(clockSizeHeight(lastAnswer()), height);
  EXPECT_GT(clockSizeHeight(lastAnswer()), 0u);
}

TEST_F(Clock, PaintedOverTheTaskbarsOwnBackground) {
  startWith("cline HH:mm:ss\n");
  ASSERT_TRUE(nextPaint());
  ASSERT_TRUE(nextPaint());  // a whole second painted after the layout settled
  rig::ScreenPixels shot = rig::readWindow(bar.clock);
  ASSERT_GT(shot.width, 2);
  EXPECT_GT(countPixels(shot, WHITE), 5) << "the text is drawn in white on a themed taskbar";

  // Left of the text the clock shows the notification area's gradient, row
  // by row, at the clock's place in it.
  RECT clockRect{}, notifyRect{};
  GetWindowRect(bar.clock, &clockRect);
  GetWindowRect(bar.notify, &notifyRect);
  int top = clockRect.top - notifyRect.top;
  for (int y = 0; y < shot.height; ++y) {
    EXPECT_EQ(shot.at(0, y), screenColour(standin::notifyBackground(top + y))) << "row " << y;
  }
}

TEST_F(Clock, SecondsRepaintEveryTickAndExplorersTimerIsSwallowed) {
  startWith("cline H:mm:ss\n");
  long ownTicks = bar.query(standin::COUNTER_CLOCK_TIMER);
  ASSERT_TRUE(settle());
  const std::vector<Tick> ticks = ticksFrom(spy.clockSeen().size(), 6);
  ASSERT_GE(ticks.size(), 6u);
  for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].paints, 1) << "tick " << i << " paints exactly once";
    ASSERT_NE(ticks[i + 1].shown, 0u);
    EXPECT_NE(ticks[i + 1].shown, ticks[i].shown) << "paint " << i << " shows a new second";
  }
  EXPECT_GT(explorersTicks, 0) << "the stand-in's own clock timer kept firing";
  EXPECT_EQ(bar.query(standin::COUNTER_CLOCK_TIMER), ownTicks)
      << "the stand-in's own clock timer must not reach its procedure";
}

TEST_F(Clock, WithoutSecondsItRepaintsOncePerMinuteAndOnATimeChange) {
  startWith("cline H:mm\n");
  ASSERT_TRUE(settle());
  const std::vector<Tick> ticks = ticksFrom(spy.clockSeen().size(), 5);
  ASSERT_GE(ticks.size(), 5u);
  int minuteChanges = 0;
  for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
    const bool changed = ticks[i + 1].shown != ticks[i].shown;
    minuteChanges += changed;
    // Only the tick on which the minute turns paints, and it shows the new one.
    EXPECT_EQ(ticks[i].paints, changed ? 1 : 0) << "tick " << i;
  }
  EXPECT_LE(minuteChanges, 1) << "at most one minute boundary falls into these few seconds";
  const int paints = spy.clockCount(WM_PAINT);
  PostMessageA(bar.clock, WM_TIMECHANGE, 0, 0);
  EXPECT_TRUE(paintAfter(paints)) << "a change of the system time repaints at once";
}

TEST_F(Clock, MovingTheClockRereadsTheTheme) {
  startWith("cline HH:mm:ss\n");
  ASSERT_TRUE(nextPaint());
  ASSERT_GT(countPixels(rig::readWindow(bar.clock), WHITE), 5);

  setThemeActive(u"0");
  // Any move of the clock window re-reads the setting.
  RECT place{};
  GetWindowRect(bar.clock, &place);
  MapWindowPoints(nullptr, bar.notify, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(bar.clock, nullptr, place.left - 1, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(nextPaint());
  ASSERT_TRUE(nextPaint());
  rig::ScreenPixels shot = rig::readWindow(bar.clock);
  EXPECT_EQ(countPixels(shot, WHITE), 0) << "an unthemed taskbar draws in the system's button text colour";
  EXPECT_GT(countPixels(shot, screenColour(GetSysColor(COLOR_BTNTEXT))), 5);
}

TEST_F(Clock, InLightModeTheTextIsDarkOnTheLightTaskbarAndTheClockAsLarge) {
  const std::string settings = "font Tahoma; 12; bold\ncline HH:mm\n";
  setMode(Mode::DARK);
  startWith(settings, "--no-refresh --look test-light");
  EXPECT_TRUE(showsTextIn(WHITE, BLACK)) << "dark mode: white text, even on a light taskbar";
  const DWORD darkAnswer = lastAnswer();
  endRun();

  setMode(Mode::LIGHT);
  startWith(settings, "--no-refresh --look test-light");
  // The clock's place in the notification area, read anew: the layout after
  // the takeover may still move it.
  auto clockTop = [&] {
    RECT clockRect{}, notifyRect{};
    GetWindowRect(bar.clock, &clockRect);
    GetWindowRect(bar.notify, &notifyRect);
    return clockRect.top - notifyRect.top;
  };
  auto lightGradientLeftOfTheText = [&](const rig::ScreenPixels& shot) {
    const int top = clockTop();
    for (int y = 0; y < shot.height; ++y) {
      if (shot.at(0, y) != screenColour(standin::lightNotifyBackground(top + y))) return false;
    }
    return shot.height > 0;
  };
  // The stand-in's own clock is black on grey in this look too: until our
  // first paint after the takeover lands, the screen still shows it. Only
  // black text on the light gradient is ours.
  EXPECT_TRUE(rig::waitUntil(
      [&] {
        rig::ScreenPixels shot = rig::readWindow(bar.clock);
        return countPixels(shot, BLACK) > 5 && countPixels(shot, WHITE) == 0 && lightGradientLeftOfTheText(shot);
      },
      WAIT_MS))
      << "light mode: black text on the light taskbar from the start";
  EXPECT_EQ(lastAnswer(), darkAnswer) << "the colours change, the size does not";
  // Left of the text the light taskbar's own gradient.
  rig::ScreenPixels shot = rig::readWindow(bar.clock);
  EXPECT_GT(countPixels(shot, BLACK), 5);
  EXPECT_EQ(countPixels(shot, WHITE), 0);
  const int top = clockTop();
  for (int y = 0; y < shot.height; ++y) {
    EXPECT_EQ(shot.at(0, y), screenColour(standin::lightNotifyBackground(top + y))) << "row " << y;
  }
}

// No seconds shown and no refresh from the taskbar: only the controller's
// passing on of the broadcast can repaint the clock in its new colours.
TEST_F(Clock, SwitchingTheModeFlipsTheTextAtOnce) {
  setMode(Mode::LIGHT);
  startWith("font Tahoma; 12; bold\ncline HH:mm\n", "--no-refresh --look test-light");
  ASSERT_TRUE(showsTextIn(BLACK, WHITE));
  const DWORD answer = lastAnswer();
  const struct {
    const char* what;
    Mode mode;
    bool dark;
  } steps[] = {
      {"switched to dark", Mode::DARK, false},
      {"switched to light", Mode::LIGHT, true},
      {"a string value", Mode::STRING, false},
      {"light again", Mode::LIGHT, true},
      {"the value removed", Mode::NO_VALUE, false},
      {"light once more", Mode::LIGHT, true},
  };
  for (const auto& step : steps) {
    setMode(step.mode);
    broadcastSettingChange(IMMERSIVE_COLOR_SET);
    if (step.dark) {
      EXPECT_TRUE(showsTextIn(BLACK, WHITE)) << step.what << ": black text";
    } else {
      EXPECT_TRUE(showsTextIn(WHITE, BLACK)) << step.what << ": white text";
    }
    EXPECT_EQ(bar.clockSize(), answer) << step.what;
  }
  EXPECT_TRUE(kvarnel.running());
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 1) << "no restart";
}

// Windows tells top-level windows only of new settings, system colours,
// accent colours and composition switched on or off; the controller passes
// each on to the clock as a refresh that takes the background afresh.
TEST_F(Clock, EveryColourNewsIsPassedOnAsARefresh) {
  startWith("cline HH:mm\n");
  int refreshes = spy.clockCount(MSG_CLOCK_REFRESH);
  for (UINT message : {UINT{WM_SETTINGCHANGE}, UINT{WM_SYSCOLORCHANGE}, UINT{ACCENT_COLOUR_CHANGED},
                       UINT{COMPOSITION_CHANGED}}) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &result);
    EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(MSG_CLOCK_REFRESH) == refreshes + 1; }, WAIT_MS))
        << std::hex << message;
    refreshes = spy.clockCount(MSG_CLOCK_REFRESH);
    const auto& seen = spy.clockSeen();
    const auto last = std::find_if(seen.rbegin(), seen.rend(),
                                   [](const rig::Spy::Seen& m) { return m.message == MSG_CLOCK_REFRESH; });
    ASSERT_NE(last, seen.rend());
    EXPECT_EQ(last->wParam, static_cast<WPARAM>(REFRESH_LOOK_CHANGED)) << std::hex << message;
  }
  broadcastSettingChange("Environment");
  EXPECT_TRUE(rig::waitUntil([&] { return spy.clockCount(MSG_CLOCK_REFRESH) == refreshes + 1; }, WAIT_MS));
}

// The taskbar repainted in another colour at the same size (a switch of
// mode, an accent colour, a theme of the same size): the clock takes its
// background afresh on the refresh that the controller passes on, or on
// WM_THEMECHANGED, and never keeps the old one.
TEST_F(Clock, ANewBackgroundOfTheSameSizeIsShown) {
  startWith("font Tahoma; 12; bold\ncline HH:mm\n");
  RECT clockRect{}, notifyRect{};
  GetWindowRect(bar.clock, &clockRect);
  GetWindowRect(bar.notify, &notifyRect);
  const int top = clockRect.top - notifyRect.top;
  // Left of the text: the notification area's own gradient, row by row.
  auto showsNow = [&](bool light) {
    rig::ScreenPixels shot = rig::readWindow(bar.clock);
    for (int y = 0; y < shot.height; ++y) {
      const unsigned want = light ? standin::lightNotifyBackground(top + y) : standin::notifyBackground(top + y);
      if (shot.at(0, y) != screenColour(want)) return false;
    }
    return shot.height > 0;
  };
  auto shows = [&](bool light) { return rig::waitUntil([&] { return showsNow(light); }, WAIT_MS); };
  ASSERT_TRUE(shows(false));
  const DWORD answer = lastAnswer();
  const struct {
    const char* what;
    UINT message;  // broadcast to the top-level windows; 0: WM_THEMECHANGED to the clock
    bool light;
  } steps[] = {
      {"mode setting", WM_SETTINGCHANGE, true},
      {"system colours", WM_SYSCOLORCHANGE, false},
      {"accent colour", ACCENT_COLOUR_CHANGED, true},
      {"theme", 0, false},
  };
  for (const auto& step : steps) {
    bar.command(step.light ? standin::COMMAND_LIGHT_BACKGROUND : standin::COMMAND_DARK_BACKGROUND);
    // A repaint without news paints the copy it has: what follows is the
    // news's doing.
    RedrawWindow(bar.clock, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(showsNow(!step.light)) << step.what << ": repainted before the news";
    if (step.message) {
      DWORD_PTR result = 0;
      SendMessageTimeoutA(HWND_BROADCAST, step.message, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &result);
    } else {
      // The theme service sends it to every window, the clock among them.
      SendMessageTimeoutA(bar.clock, WM_THEMECHANGED, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, nullptr);
    }
    EXPECT_TRUE(shows(step.light)) << step.what << ": the old background stayed";
    EXPECT_EQ(bar.clockSize(), answer) << step.what;
  }
}

}  // namespace
