// Kvarnel's own clock window over the stand-in's Windows 11 taskbar, which
// has no classic clock window, and over a second monitor's taskbar: found by
// class and process, read back from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shared/protocol.h"
#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/e2e/program_folder.h"

using namespace kvarnel;

namespace {

using rig::WAIT_MS;

constexpr char OVERLAY_CLASS[] = "KvarnelOverlay";
// The stand-in's Windows 11 colours in dark mode (0x00RRGGBB, as the screen
// is read): the bar, and its clock's text.
constexpr unsigned WIN11_DARK_BAR = 0x1C1C1C;
constexpr unsigned WHITE = 0xFFFFFF;
// Nothing but a blank: the overlay shows only its background.
constexpr char BLANK_CLOCK[] = "cline ' '\n";
constexpr char SECONDS_CLOCK[] = "font Tahoma; 12; bold\ncline HH:mm:ss\n";

// The top-level windows of a process with this class, visible or all.
struct ClassSearch {
  DWORD process;
  const char* className;
  bool visibleOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK takeOfClass(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ClassSearch*>(parameter);
  char name[64] = "";
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && (!search->visibleOnly || IsWindowVisible(window)) &&
      GetClassNameA(window, name, sizeof(name)) && std::string(name) == search->className) {
    search->found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> windowsOf(const rig::Process& process, const char* className, bool visibleOnly) {
  ClassSearch search{process.id(), className, visibleOnly, {}};
  EnumWindows(takeOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> overlaysOf(const rig::Process& process) { return windowsOf(process, OVERLAY_CLASS, false); }

HWND visibleWindowOf(const rig::Process& process, const char* className) {
  std::vector<HWND> found = windowsOf(process, className, true);
  return found.empty() ? nullptr : found.front();
}

RECT rectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

bool contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

int countPixels(const rig::ScreenPixels& shot, unsigned colour) {
  int n = 0;
  for (unsigned p : shot.pixels) n += p == colour;
  return n;
}

bool allPixels(const rig::ScreenPixels& shot, unsigned colour) {
  return !shot.pixels.empty() && countPixels(shot, colour) == static_cast<int>(shot.pixels.size());
}

// Whether a taskbar stands above `window` in the z-order.
bool taskbarAbove(HWND window) {
  for (HWND w = GetWindow(window, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    char name[64] = "";
    GetClassNameA(w, name, sizeof(name));
    if (std::string(name) == TASKBAR_CLASS || std::string(name) == SECONDARY_TASKBAR_CLASS) return true;
  }
  return false;
}

class Overlay : public rig::HookedTest {
 protected:
  // The stand-in with these arguments and Kvarnel with this file, until
  // `count` overlays of Kvarnel's are shown.
  void startWith(const std::string& settings, const std::string& arguments = "--look win11", std::size_t count = 1) {
    dir.writeFile("Kvarnel.ini", settings);
    ASSERT_TRUE(rig::startTaskbar(bar, "--no-refresh " + arguments));
    ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return shownOverlays().size() == count; }, WAIT_MS))
        << "overlays shown: " << shownOverlays().size();
  }

  std::vector<HWND> shownOverlays() {
    std::vector<HWND> shown;
    for (HWND o : overlaysOf(kvarnel)) {
      if (IsWindowVisible(o)) shown.push_back(o);
    }
    return shown;
  }
  HWND overlay() {
    std::vector<HWND> shown = shownOverlays();
    return shown.empty() ? nullptr : shown.front();
  }
  // The overlay over the bar whose top is at `top`.
  HWND overlayAt(LONG top) {
    for (HWND o : shownOverlays()) {
      if (rectOf(o).top == top) return o;
    }
    return nullptr;
  }

  bool overlayCoversOwnText(bool secondary = false) {
    HWND o = secondary ? overlayAt(0) : overlayAt(rectOf(bar.island).top);
    return o && contains(rectOf(o), rig::ownClockText(bar, secondary));
  }

  void stopByMiddleClick(HWND o) {
    PostMessageA(o, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  }
};

TEST_F(Overlay, CoversWindows11sClockAndItsMiddleClickGivesItBack) {
  startWith(BLANK_CLOCK);
  const RECT text = rig::ownClockText(bar, false);
  ASSERT_LT(text.left, text.right);
  // The stand-in's own clock shows its text until the overlay is over it.
  ASSERT_TRUE(rig::waitUntil([&] { return overlayCoversOwnText(); }, WAIT_MS));
  // Not one pixel of the stand-in's time and date shows beside or under the
  // overlay: only its opaque background, the bar's own colour.
  EXPECT_TRUE(rig::waitUntil([&] { return allPixels(rig::readScreen(text), WIN11_DARK_BAR); }, WAIT_MS))
      << "text pixels left: " << countPixels(rig::readScreen(text), WHITE);
  // The bell right of the time stays visible.
  const RECT o = rectOf(overlay());
  const RECT barRect = rectOf(bar.island);
  RECT bell{o.right, o.top, barRect.right, o.bottom};
  EXPECT_GT(countPixels(rig::readScreen(bell), WHITE), 10);
  // Never in the taskbar, never in Alt+Tab, never the focus.
  const LONG_PTR style = GetWindowLongPtrA(overlay(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_EX_NOACTIVATE);
  EXPECT_TRUE(style & WS_EX_TOPMOST);

  stopByMiddleClick(overlay());
  EXPECT_TRUE(overlaysOf(kvarnel).empty());
  EXPECT_TRUE(rig::waitUntil([&] { return countPixels(rig::readScreen(text), WHITE) > 10; }, WAIT_MS))
      << "the stand-in's own clock did not show again";
}

TEST_F(Overlay, ShowsOurDesignAndAReloadResizesIt) {
  startWith(SECONDS_CLOCK);
  ASSERT_TRUE(rig::waitUntil([&] { return countPixels(rig::readWindow(overlay()), WHITE) > 20; }, WAIT_MS));
  const LONG narrow = rectOf(overlay()).right - rectOf(overlay()).left;
  dir.writeFile("Kvarnel.ini", "font Tahoma; 12; bold\ncline HH:mm:ss' and a much longer text'\n");
  EXPECT_TRUE(rig::waitUntil([&] { return overlay() && rectOf(overlay()).right - rectOf(overlay()).left > narrow + 40; },
                             WAIT_MS));
  EXPECT_TRUE(overlayCoversOwnText());
  stopByMiddleClick(overlay());
}

TEST_F(Overlay, LeftClickOpensTheCalendarBesideIt) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  PostMessageA(o, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND calendar = nullptr;
  ASSERT_TRUE(rig::waitUntil(
      [&] {
        calendar = rig::findDialogOf(kvarnel.id());
        return calendar && IsWindowVisible(calendar);
      },
      WAIT_MS));
  // Above the bottom taskbar, flush with the overlay's right edge or left of it.
  const RECT c = rectOf(calendar);
  EXPECT_LE(c.bottom, rectOf(bar.island).top);
  EXPECT_LE(c.right, rectOf(o).right);
  EXPECT_GT(c.right, rectOf(o).left - (c.right - c.left));
  // Right clicks, the wheel and double clicks do nothing; the overlay stays.
  for (UINT message : {WM_MOUSEWHEEL, WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK}) PostMessageA(o, message, 0, 0);
  EXPECT_TRUE(IsWindowVisible(o));
  stopByMiddleClick(o);
}

TEST_F(Overlay, PutsItselfBackAboveTheTaskbarThatRaisedItself) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  ASSERT_TRUE(rig::waitUntil([&] { return !taskbarAbove(o); }, WAIT_MS));
  for (int i = 0; i < 3; ++i) {
    // Sent: the taskbar is on top once this returns.
    SendMessageA(bar.taskbar, standin::STANDIN_COMMAND, standin::COMMAND_RAISE, 0);
    EXPECT_TRUE(rig::waitUntil([&] { return !taskbarAbove(o); }, WAIT_MS)) << "raise " << i;
  }
  stopByMiddleClick(o);
}

TEST_F(Overlay, StandsAsideForAFullScreenWindowAndComesBack) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  bar.command(standin::COMMAND_FULL_SCREEN_ON);
  EXPECT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(o); }, WAIT_MS)) << "still shown over a full-screen window";
  bar.command(standin::COMMAND_FULL_SCREEN_OFF);
  EXPECT_TRUE(rig::waitUntil([&] { return IsWindowVisible(o) && overlayCoversOwnText(); }, WAIT_MS));
  stopByMiddleClick(o);
}

// The taskbar moved to the top edge, made taller, auto-hidden and shown
// again: the overlay follows each, over the stand-in's clock.
TEST_F(Overlay, FollowsTheTaskbarsMovesSizesAndAutoHide) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  struct Step {
    standin::Command command;
    bool shown;
  } steps[] = {
      {standin::COMMAND_MOVE_TOP, true},     {standin::COMMAND_TALLER, true},
      {standin::COMMAND_NORMAL_HEIGHT, true}, {standin::COMMAND_MOVE_BOTTOM, true},
      {standin::COMMAND_AUTO_HIDE, false},   {standin::COMMAND_AUTO_SHOW, true},
  };
  for (const Step& step : steps) {
    bar.command(step.command);
    if (step.shown) {
      EXPECT_TRUE(rig::waitUntil(
          [&] {
            const RECT island = rectOf(bar.island);
            const RECT r = rectOf(o);
            return IsWindowVisible(o) && r.top == island.top && r.bottom == island.bottom && overlayCoversOwnText();
          },
          WAIT_MS))
          << "after command " << step.command;
    } else {
      EXPECT_TRUE(rig::waitUntil([&] { return !IsWindowVisible(o); }, WAIT_MS)) << "after command " << step.command;
    }
  }
  stopByMiddleClick(o);
}

TEST_F(Overlay, TaskbarCreatedRebuildsIt) {
  startWith(BLANK_CLOCK);
  HWND first = overlay();
  bar.command(standin::COMMAND_RECREATE);
  HWND second = nullptr;
  ASSERT_TRUE(rig::waitUntil(
      [&] {
        HWND taskbar = FindWindowA(TASKBAR_CLASS, "");
        HWND island = FindWindowExA(taskbar, nullptr, ISLAND_CLASS, nullptr);
        if (island) {
          bar.taskbar = taskbar;
          bar.island = island;
        }
        second = overlay();
        return island && second && second != first && overlayCoversOwnText();
      },
      WAIT_MS));
  EXPECT_EQ(overlaysOf(kvarnel).size(), 1u);
  EXPECT_FALSE(IsWindow(first));
  stopByMiddleClick(second);
}

// overlayOffset and overlayWidth move and widen it, at once after a save.
TEST_F(Overlay, OverlayOffsetAndWidthMoveAndWidenIt) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  const LONG barEnd = rectOf(bar.island).right;
  const LONG builtInRight = rectOf(o).right;
  EXPECT_LT(builtInRight, barEnd - 20) << "the built-in room for the strip and the bell";
  struct Step {
    const char* lines;
    LONG fromEnd;  // the overlay's right edge from the bar's end
    LONG width;    // 0: as measured
  } steps[] = {
      {"overlayOffset 0\n", 0, 0},
      {"overlayOffset 60\noverlayWidth 140\n", 60, 140},
      {"overlayWidth 300\n", barEnd - builtInRight, 300},
  };
  for (const Step& step : steps) {
    dir.writeFile("Kvarnel.ini", std::string(BLANK_CLOCK) + step.lines);
    EXPECT_TRUE(rig::waitUntil(
        [&] {
          const RECT r = rectOf(o);
          return r.right == barEnd - step.fromEnd && (step.width == 0 || r.right - r.left == step.width);
        },
        WAIT_MS))
        << step.lines << " gave " << rectOf(o).left << ".." << rectOf(o).right;
  }
  stopByMiddleClick(o);
}

void setLightMode(bool light) {
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, PERSONALIZE_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  const DWORD value = light ? 1 : 0;
  ASSERT_EQ(RegSetValueExW(key.get(), wide(VALUE_SYSTEM_USES_LIGHT_THEME), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
}

// Windows' switch to light mode: the taskbar repaints light, then every
// top-level window hears of it. The overlay takes the bar's new colour and
// the classic clock's dark text; back in dark mode, the other way round.
TEST_F(Overlay, FollowsASwitchBetweenDarkAndLightMode) {
  setLightMode(false);
  startWith(SECONDS_CLOCK);
  HWND o = overlay();
  constexpr unsigned WIN11_LIGHT_BAR = 0xEEEEEE;
  constexpr unsigned BLACK = 0x000000;
  struct Step {
    bool light;
    unsigned background;
    unsigned text;
  } steps[] = {{true, WIN11_LIGHT_BAR, BLACK}, {false, WIN11_DARK_BAR, WHITE}};
  for (const Step& step : steps) {
    setLightMode(step.light);
    bar.command(step.light ? standin::COMMAND_LIGHT_BACKGROUND : standin::COMMAND_DARK_BACKGROUND);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(IMMERSIVE_COLOR_SET),
                        SMTO_ABORTIFHUNG, WAIT_MS, &result);
    EXPECT_TRUE(rig::waitUntil(
        [&] {
          const rig::ScreenPixels shot = rig::readWindow(o);
          return !shot.pixels.empty() && shot.at(0, 0) == step.background && countPixels(shot, step.text) > 20;
        },
        WAIT_MS))
        << (step.light ? "light" : "dark") << ": corner " << std::hex << rig::readWindow(o).at(0, 0);
  }
  stopByMiddleClick(o);
}

void setScreenDpi(DWORD dpi) {
  for (auto [root, path] : {std::pair<HKEY, const char*>{HKEY_CURRENT_USER, "Control Panel\\Desktop"},
                            {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"}}) {
    UniqueKey key;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(),
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.get(), "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)),
              ERROR_SUCCESS);
  }
}

// The white pixels' bounding box height of a shot.
int inkHeight(const rig::ScreenPixels& shot) {
  int top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) != WHITE) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return bottom - top + 1;
}

class ScaledDisplay : public Overlay {
 protected:
  void TearDown() override { setScreenDpi(96); }
};

// At 144 DPI (150 %) the overlay is as tall as the 72-pixel bar and its
// fonts are those of 150 %: its text one and a half times as tall as at
// 96 DPI. (Wine scales no windows, so sharpness cannot be seen here.)
TEST_F(ScaledDisplay, At144DpiItsFontsAndSizeAreThoseOf150Percent) {
  struct Run {
    int barHeight = 0;
    int overlayHeight = 0;
    int ink = 0;
  } runs[2];
  const DWORD dpis[2] = {96, 144};
  for (int i = 0; i < 2; ++i) {
    setScreenDpi(dpis[i]);
    startWith(SECONDS_CLOCK);
    HWND o = overlay();
    ASSERT_TRUE(rig::waitUntil([&] { return inkHeight(rig::readWindow(o)) > 4; }, WAIT_MS));
    runs[i].barHeight = rectOf(bar.island).bottom - rectOf(bar.island).top;
    runs[i].overlayHeight = rectOf(o).bottom - rectOf(o).top;
    // The median of a few readings once the overlay has painted for a
    // while: a reading just as it shows may still see the stand-in's own
    // clock under it, another fall on a repaint.
    Sleep(1500);
    std::vector<int> inks;
    for (int reading = 0; reading < 5; ++reading) {
      inks.push_back(inkHeight(rig::readWindow(o)));
      Sleep(100);
    }
    std::sort(inks.begin(), inks.end());
    runs[i].ink = inks[inks.size() / 2];
    stopByMiddleClick(o);
    bar.command(standin::COMMAND_DESTROY_AND_EXIT);
    ASSERT_EQ(bar.process.waitExit(WAIT_MS), 0);
    bar = rig::Taskbar();
  }
  EXPECT_EQ(runs[0].barHeight, 48);
  EXPECT_EQ(runs[1].barHeight, 72);
  EXPECT_EQ(runs[1].overlayHeight, 72);
  EXPECT_NEAR(runs[1].ink * 2, runs[0].ink * 3, 4) << runs[0].ink << " at 96 DPI, " << runs[1].ink << " at 144";
}

void setClassesValue(const std::string& path, const char* name, const std::string& text) {
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

// The overlay covers Windows 11's clock button, which opens the
// notification centre: the right click's menu (Kvarnel's own) has
// Notifications, which opens ms-actioncenter: (here a stub registered for
// it records its command line).
TEST_F(Overlay, RightClickMenuOpensTheNotificationCentre) {
  rig::TempDir logDir;
  const std::string log = logDir.path() + "\\stub.log";
  SetEnvironmentVariableA(programfolder::STUB_LOG_VARIABLE, log.c_str());
  setClassesValue("ms-actioncenter", "URL Protocol", "");
  setClassesValue("ms-actioncenter\\shell\\open\\command", nullptr,
                  "\"" + rig::binDir() + "\\command_stub.exe\" open \"%1\"");
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  PostMessageA(o, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND menu = nullptr;
  ASSERT_TRUE(rig::waitUntil([&] { return (menu = visibleWindowOf(kvarnel, "#32768")) != nullptr; }, WAIT_MS))
      << "a right click on the overlay opened no menu";
  const RECT m = rectOf(menu);
  ASSERT_TRUE(rig::typeKeys("n", POINT{(m.left + m.right) / 2, (m.top + m.bottom) / 2}));
  std::string text;
  EXPECT_TRUE(rig::waitUntil([&] { return (text = programfolder::readFile(log)).find("ms-actioncenter:") != std::string::npos; },
                             WAIT_MS))
      << "the stub recorded: " << text;
  EXPECT_TRUE(kvarnel.running());
  SetEnvironmentVariableA(programfolder::STUB_LOG_VARIABLE, nullptr);
  for (const char* path : {"ms-actioncenter\\shell\\open\\command", "ms-actioncenter\\shell\\open",
                           "ms-actioncenter\\shell", "ms-actioncenter"}) {
    RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
  }
  stopByMiddleClick(o);
}

// A hover shows the long date in a tooltip beside the bar, as Windows' own
// clock does; the pointer leaving takes it away.
TEST_F(Overlay, AHoverShowsTheLongDate) {
  startWith(BLANK_CLOCK);
  HWND o = overlay();
  const RECT r = rectOf(o);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  rig::pointerAndFocusOn(o, POINT{middle.x - 4, middle.y});
  rig::pointerAndFocusOn(o, middle);
  HWND tip = nullptr;
  ASSERT_TRUE(rig::waitUntil([&] { return (tip = visibleWindowOf(kvarnel, "tooltips_class32")) != nullptr; }, WAIT_MS))
      << "no tooltip showed";
  EXPECT_LE(rectOf(tip).bottom, r.top) << "the tooltip stands over the bar";
  rig::pointerAndFocusOn(o, POINT{100, 100});
  EXPECT_TRUE(rig::waitUntil([&] { return visibleWindowOf(kvarnel, "tooltips_class32") == nullptr; }, WAIT_MS));
  stopByMiddleClick(o);
}

// The white pixels of a shot, cut to their bounding box, as text: two
// clocks showing the same text in the same fonts have the same mask
// whatever their backgrounds.
std::string inkMask(const rig::ScreenPixels& shot) {
  int left = shot.width, top = shot.height, right = -1, bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) != WHITE) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  std::string mask;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) mask += shot.at(x, y) == WHITE ? '#' : '.';
    mask += '\n';
  }
  return mask;
}

void setWindowsVersion(const char* version) {
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                            nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key.get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                           static_cast<DWORD>(std::strlen(version) + 1)),
            ERROR_SUCCESS);
}

class SecondTaskbar : public Overlay {
 protected:
  void TearDown() override { setWindowsVersion("win10"); }
};

// Windows 10 from 1607: the primary clock taken over inside the taskbar, the
// secondary taskbar's clock window covered by an overlay of ours; both show
// the same text at the same second.
TEST_F(SecondTaskbar, Windows10sClockTakenOverAndItsSecondaryClockCovered) {
  setWindowsVersion("win10");
  startWith(SECONDS_CLOCK, "--secondary");
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer() != rig::OWN_SIZE; }, WAIT_MS));
  ASSERT_TRUE(rig::waitUntil([&] { return overlayCoversOwnText(true); }, WAIT_MS));
  HWND o = overlayAt(0);
  ASSERT_NE(o, nullptr);
  // The same text at two different seconds, each read between two equal
  // readings of the taken-over clock: never across the turn of a second.
  std::string taken;
  std::string ours;
  std::string firstMatch;
  bool same = false;
  for (int attempt = 0; attempt < 100 && !same; ++attempt) {
    taken = inkMask(rig::readWindow(bar.clock));
    ours = inkMask(rig::readWindow(o));
    const bool match = !taken.empty() && taken == ours && taken == inkMask(rig::readWindow(bar.clock));
    if (match && firstMatch.empty()) firstMatch = taken;
    same = match && taken != firstMatch;
    if (!same) Sleep(100);
  }
  EXPECT_TRUE(same) << "taken over:\n" << taken << "overlay:\n" << ours;
  stopByMiddleClick(o);
  EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer() == rig::OWN_SIZE; }, WAIT_MS)) << "the classic clock stayed ours";
}

// A second monitor's taskbar that appears while Kvarnel runs gains an
// overlay, and one that goes away loses it.
TEST_F(SecondTaskbar, ComesAndGoesWithItsOverlay) {
  startWith(BLANK_CLOCK, "--look win11");
  bar.command(standin::COMMAND_ADD_SECONDARY);
  EXPECT_TRUE(rig::waitUntil([&] { return shownOverlays().size() == 2 && overlayCoversOwnText(true); }, WAIT_MS));
  EXPECT_TRUE(overlayCoversOwnText(false));
  bar.command(standin::COMMAND_REMOVE_SECONDARY);
  EXPECT_TRUE(rig::waitUntil([&] { return overlaysOf(kvarnel).size() == 1; }, WAIT_MS));
  EXPECT_TRUE(overlayCoversOwnText(false));
  stopByMiddleClick(overlay());
}

// Windows 8.1 shows no clock on a secondary taskbar: no overlay over its
// task buttons, whatever window there names a clock.
TEST_F(SecondTaskbar, NoneWhereWindowsShowsNoClock) {
  setWindowsVersion("win81");
  dir.writeFile("Kvarnel.ini", BLANK_CLOCK);
  ASSERT_TRUE(rig::startTaskbar(bar, "--no-refresh --secondary"));
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  // The poll has a few rounds to make one.
  for (int i = 0; i < 3; ++i) {
    Sleep(1000);
    EXPECT_TRUE(overlaysOf(kvarnel).empty());
  }
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

// Other programs make windows of the taskbars' classes too: a secondary
// taskbar of another process than Explorer's is no taskbar, and gets no
// overlay however much it looks like one.
TEST_F(SecondTaskbar, AnotherProgramsTaskbarWindowGetsNone) {
  setWindowsVersion("win10");
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = SECONDARY_TASKBAR_CLASS;
  RegisterClassA(&wc);
  wc.lpszClassName = "ClockButton";
  RegisterClassA(&wc);
  HWND impostor = CreateWindowExA(WS_EX_TOOLWINDOW, SECONDARY_TASKBAR_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), 40, nullptr, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
  ASSERT_TRUE(impostor);
  CreateWindowExA(0, "ClockButton", "", WS_CHILD | WS_VISIBLE, 1200, 0, 70, 40, impostor, nullptr,
                  GetModuleHandleA(nullptr), nullptr);
  dir.writeFile("Kvarnel.ini", BLANK_CLOCK);
  ASSERT_TRUE(rig::startTaskbar(bar, "--no-refresh"));
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  ASSERT_TRUE(spy.waitFor(MSG_HOOK_ATTACHED, WAIT_MS));
  for (int i = 0; i < 3; ++i) {
    rig::waitUntil([] { return false; }, 1000);  // the poll has its rounds
    EXPECT_TRUE(overlaysOf(kvarnel).empty());
  }
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
  DestroyWindow(impostor);
}

}  // namespace
