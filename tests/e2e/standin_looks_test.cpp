// The stand-in taskbar's looks, which the demo, the preview and the gallery
// show: each has its Windows' height and show-desktop strip, paints its own
// clock over its notification area seamlessly, --light is the light
// Windows 10 look, and an unknown look is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/hooked_fixture.h"

namespace {

struct LookCase {
  const char* arguments;
  int height;        // at 96 DPI, as the tests' prefix has it
  int rightReserve;  // the show-desktop strip right of the notification area
  int ownHeight;     // the stand-in's own clock: Windows 7's and 10's fill the bar
};

constexpr int OWN = static_cast<int>(standin::OWN_CLOCK_HEIGHT);
constexpr LookCase LOOK_CASES[] = {
    {"", standin::TASKBAR_HEIGHT, 0, OWN},  // the tests' gradient
    {"--look test-light", standin::TASKBAR_HEIGHT, 0, OWN},
    {"--look xp", 30, 0, OWN},
    {"--look classic", 28, 0, OWN},
    {"--look win7", 40, 15, 40},
    {"--look win10-dark", 40, 5, 40},
    {"--look win10-light", 40, 5, 40},
    {"--light", 40, 5, 40},
};

RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The windows exist before their first layout: a query is answered only
// after it, when the stand-in's thread reads its messages.
bool startLaidOut(rig::Taskbar& bar, const std::string& arguments) {
  return rig::startTaskbar(bar, "--no-refresh " + arguments) &&
         rig::waitUntil([&] { return bar.query(standin::COUNTER_LAYOUTS) > 0; }, rig::WAIT_MS);
}

void endTaskbar(rig::Taskbar& bar) {
  bar.command(standin::COMMAND_DESTROY_AND_EXIT);
  EXPECT_EQ(bar.process.waitExit(rig::WAIT_MS), 0);
}

TEST(StandinLooks, EachLookHasItsHeightAndItsStripAtTheRight) {
  for (const LookCase& look : LOOK_CASES) {
    SCOPED_TRACE(std::string("arguments \"") + look.arguments + "\"");
    rig::Taskbar bar;
    ASSERT_TRUE(startLaidOut(bar, look.arguments));
    const RECT taskbar = windowRect(bar.taskbar);
    const RECT notify = windowRect(bar.notify);
    const RECT clock = windowRect(bar.clock);
    EXPECT_EQ(taskbar.bottom - taskbar.top, look.height);
    EXPECT_EQ(taskbar.bottom, GetSystemMetrics(SM_CYSCREEN)) << "on the screen's bottom edge";
    EXPECT_EQ(notify.bottom - notify.top, look.height);
    EXPECT_EQ(taskbar.right - notify.right, look.rightReserve);
    // The stand-in's own clock, vertically centred in the bar.
    EXPECT_EQ(clock.bottom - clock.top, look.ownHeight);
    EXPECT_EQ(clock.top - taskbar.top, (look.height - look.ownHeight) / 2);
    endTaskbar(bar);
  }
}

// The column left of the clock belongs to the notification area; the
// clock's first column must continue it row by row, or the clock would
// stand out as a box.
TEST(StandinLooks, TheOwnClockContinuesItsNotificationArea) {
  for (const char* look : {"xp", "classic", "win7", "win10-dark", "win10-light"}) {
    SCOPED_TRACE(look);
    rig::Taskbar bar;
    ASSERT_TRUE(startLaidOut(bar, std::string("--look ") + look));
    const RECT clock = windowRect(bar.clock);
    const RECT strip{clock.left - 1, clock.top, clock.left + 1, clock.bottom};
    rig::ScreenPixels shot;
    const bool seamless = rig::waitUntil(
        [&] {
          shot = rig::readScreen(strip);
          for (int y = 0; y < shot.height; ++y) {
            if (shot.at(0, y) != shot.at(1, y)) return false;
          }
          return shot.height > 0;
        },
        rig::WAIT_MS);
    EXPECT_TRUE(seamless);
    for (int y = 0; y < shot.height && !seamless; ++y) {
      EXPECT_EQ(shot.at(0, y), shot.at(1, y)) << "row " << y;
    }
    endTaskbar(bar);
  }
}

// The rows of a picture with ink: a pixel unlike the first one of its row.
struct InkBand {
  int top = -1;
  int bottom = -1;  // exclusive
  int right = -1;   // the column after the rightmost ink
};

std::vector<InkBand> inkBands(const rig::ScreenPixels& shot) {
  std::vector<InkBand> bands;
  bool inBand = false;
  for (int y = 0; y < shot.height; ++y) {
    int right = -1;
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) != shot.at(0, y)) right = x + 1;
    }
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back(InkBand{y, y + 1, right});
    inBand = true;
    bands.back().bottom = y + 1;
    if (right > bands.back().right) bands.back().right = right;
  }
  return bands;
}

// Windows 7 and 10 show their clock at 40 pixels as the time over the date,
// each right-aligned, the pair about the bar's middle.
TEST(StandinLooks, Windows7And10ShowTheTimeOverTheDateRightAligned) {
  for (const char* look : {"win7", "win10-dark", "win10-light"}) {
    SCOPED_TRACE(look);
    rig::Taskbar bar;
    ASSERT_TRUE(startLaidOut(bar, std::string("--look ") + look));
    std::vector<InkBand> bands;
    rig::ScreenPixels shot;
    ASSERT_TRUE(rig::waitUntil([&] {
      shot = rig::readWindow(bar.clock);
      bands = inkBands(shot);
      return bands.size() == 2;
    }, rig::WAIT_MS)) << bands.size() << " rows of text";
    EXPECT_LE(bands[0].bottom, shot.height / 2 + 1) << "the time is not above the middle";
    EXPECT_GE(bands[1].top, shot.height / 2 - 1) << "the date is not below the middle";
    EXPECT_LE(std::abs(bands[0].right - bands[1].right), 2) << "the rows do not end at one right edge";
    EXPECT_GE(bands[0].right, shot.width - 8);
    endTaskbar(bar);
  }
}

// A COLORREF as a screen picture's pixel holds it (0x00RRGGBB).
unsigned pixelOf(COLORREF colour) {
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// The Classic tray's sunken frame runs the whole height of the clock area,
// its shadow on the top row and its highlight on the bottom one.
TEST(StandinLooks, ClassicFrameIsAsTallAsTheClockArea) {
  rig::Taskbar bar;
  ASSERT_TRUE(startLaidOut(bar, "--look classic"));
  const RECT notify = windowRect(bar.notify);
  const RECT left{notify.left, notify.top, notify.left + 3, notify.bottom};
  rig::ScreenPixels shot;
  ASSERT_TRUE(rig::waitUntil([&] {
    shot = rig::readScreen(left);
    return shot.height == notify.bottom - notify.top && shot.at(1, 0) == pixelOf(GetSysColor(COLOR_BTNSHADOW));
  }, rig::WAIT_MS)) << "the frame's shadow is not on the clock area's top row";
  EXPECT_EQ(shot.at(1, shot.height - 1), pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "nor its highlight on the bottom row";
  EXPECT_EQ(shot.at(0, shot.height / 2), pixelOf(GetSysColor(COLOR_BTNSHADOW))) << "nor its shadow down the left";
  endTaskbar(bar);
}

// The notification area left of the clock (the clock shows the time, which
// moves on), of --light and of the light Windows 10 look.
rig::ScreenPixels lightArea(const char* arguments) {
  rig::Taskbar bar;
  if (!startLaidOut(bar, arguments)) return {};
  RECT area = windowRect(bar.notify);
  area.right = windowRect(bar.clock).left;
  // Painted: two reads alike, and no longer the black of an unpainted window.
  rig::ScreenPixels shot;
  rig::waitUntil(
      [&] {
        rig::ScreenPixels before = rig::readScreen(area);
        Sleep(100);
        shot = rig::readScreen(area);
        return shot.width > 0 && shot.pixels == before.pixels && shot.at(shot.width - 1, 0) != 0;
      },
      rig::WAIT_MS);
  endTaskbar(bar);
  return shot;
}

TEST(StandinLooks, LightIsTheLightWindows10Look) {
  const rig::ScreenPixels light = lightArea("--light");
  const rig::ScreenPixels look = lightArea("--look win10-light");
  ASSERT_GT(light.width, 0);
  EXPECT_EQ(light.width, look.width);
  EXPECT_EQ(light.height, look.height);
  EXPECT_TRUE(light.pixels == look.pixels);
  EXPECT_NE(light.pixels, lightArea("--look test-light").pixels) << "the tests' light gradient is another";
}

TEST(StandinLooks, AnUnknownLookIsRefused) {
  for (const char* arguments : {"--look vista", "--look", "--look WIN7"}) {
    SCOPED_TRACE(arguments);
    rig::Process process;
    ASSERT_TRUE(process.start("\"" + rig::binDir() + "\\standin_taskbar.exe\" " + arguments));
    EXPECT_EQ(process.waitExit(rig::WAIT_MS), 2);
  }
}

}  // namespace
