// The overlay's place over a taskbar's clock end, which taskbars get one,
// and the samples its background colour is chosen from.
#include <gtest/gtest.h>

#include "overlay/overlay_layout.h"
#include "tests/unit/pixel_rect_text.h"

using namespace kvarnel;

namespace {

// Starting at 0,0, so the coordinates in the tables can be read directly as distances from the
// monitor's left and top edges.
constexpr PixelRect MONITOR{0, 0, 1280, 800};

// The request that the placement cases start from, a bar along the bottom edge. Fields not set
// here keep their defaults, and the default offset must differ from 0: left alone, the overlay
// ends at 1236, while an offset of 0 takes it to 1280.
OverlayRequest bottomBar() {
  OverlayRequest q;
  q.bar = PixelRect{0, 752, 1280, 800};
  q.monitor = MONITOR;
  q.ours = PixelSize{70, 36};
  q.windows = PixelSize{60, 32};
  // Comes to 44 pixels at 100 %, so the overlay ends at 1280 - 44 = 1236 and, 70 wide, starts at
  // 1166.
  q.allowance = WIN11_SHOW_DESKTOP_WIDTH + WIN11_BELL_WIDTH;
  return q;
}

// An empty expected rectangle means that no overlay is placed.
struct PlaceCase {
  const char* name;
  OverlayRequest request;
  PixelRect expected;
};

// Takes the request by value, so a case's change never reaches another case. The plain function
// pointer accepts only lambdas without captures.
OverlayRequest with(OverlayRequest q, void (*change)(OverlayRequest&)) {
  change(q);
  return q;
}

TEST(OverlayPlace, StandsAtTheClockEndOfEveryBar) {
  // On a horizontal bar the overlay takes the bar's full height and the wider of the two clock
  // widths. On a vertical bar it takes the bar's width, 62 even though ours needs 70, and the
  // taller clock's height: it ends at 800 - 44 = 756 and starts at 756 - 36 = 720.
  const PlaceCase cases[] = {
      {"bottom: ours wider than Windows', left of the allowance", bottomBar(), {1166, 752, 1236, 800}},
      {"Windows' own clock wider than ours", with(bottomBar(), [](OverlayRequest& q) { q.windows.width = 90; }),
       {1146, 752, 1236, 800}},
      {"overlayWidth widens it", with(bottomBar(), [](OverlayRequest& q) { q.minimum = 120; }),
       {1116, 752, 1236, 800}},
      {"overlayOffset replaces the allowance", with(bottomBar(), [](OverlayRequest& q) { q.offset = 10; }),
       {1200, 752, 1270, 800}},
      {"overlayOffset 0 reaches the bar's end", with(bottomBar(), [](OverlayRequest& q) { q.offset = 0; }),
       {1210, 752, 1280, 800}},
      {"at 150 % the allowance and the minimum scale",
       with(bottomBar(),
            [](OverlayRequest& q) {
              // The allowance becomes 66 and the minimum 150, giving 1280 - 66 = 1214 and 1214 -
              // 150 = 1064. The measured clock sizes are not scaled again.
              q.dpi = 144;
              q.minimum = 100;
            }),
       {1064, 752, 1214, 800}},
      {"top edge", with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{0, 0, 1280, 48}; }),
       {1166, 0, 1236, 48}},
      {"right to left: mirrored to the bar's left end",
       with(bottomBar(), [](OverlayRequest& q) { q.rightToLeft = true; }), {44, 752, 114, 800}},
      {"left edge: the bottom of the bar, as wide as the bar",
       with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{0, 0, 62, 800}; }), {0, 720, 62, 756}},
      {"right edge", with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{1218, 0, 1280, 800}; }),
       {1218, 720, 1280, 756}},
      {"never past the bar's start",
       with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{1200, 752, 1280, 800}; }),
       {1200, 752, 1236, 800}},
      {"Windows 10's secondary clock window covered, widened for ours",
       with(bottomBar(),
            [](OverlayRequest& q) {
              q.bar = PixelRect{0, 0, 1280, 40};
              q.coverWindow = true;
              // The window's right edge stays at 1250 and the allowance plays no part; the width
              // missing for ours is added on the left, 1250 - 70 = 1180.
              q.clockWindow = PixelRect{1200, 0, 1250, 40};
            }),
       {1180, 0, 1250, 40}},
      {"a clock window wider than ours is covered whole",
       with(bottomBar(),
            [](OverlayRequest& q) {
              q.bar = PixelRect{0, 0, 1280, 40};
              q.coverWindow = true;
              // Already 150 wide, so nothing is added, and its own top and bottom are kept instead
              // of the bar's.
              q.clockWindow = PixelRect{1100, 2, 1250, 38};
            }),
       {1100, 2, 1250, 38}},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(show(placeOverlay(c.request)), show(c.expected)) << c.name;
  }
}

TEST(OverlayPlace, NothingWhereTheClockEndIsNotOnItsMonitor) {
  // The monitor limits the result in two ways: a bar 24 pixels in view gives a cut overlay, one
  // with 2 pixels in view gives none. In the third case the overlay would span 1566 to 1636,
  // wholly past the monitor's edge at 1280.
  const PlaceCase cases[] = {
      {"auto-hidden: two pixels left on the monitor",
       with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{0, 798, 1280, 846}; }), {}},
      {"half slid in still shows, cut to the monitor",
       with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{0, 776, 1280, 824}; }),
       {1166, 776, 1236, 800}},
      {"clock end beyond the monitor's right edge",
       with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{400, 752, 1680, 800}; }), {}},
      {"no bar", with(bottomBar(), [](OverlayRequest& q) { q.bar = PixelRect{}; }), {}},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(show(placeOverlay(c.request)), show(c.expected)) << c.name;
  }
}

// A bar as long as its monitor touches three of its edges, so position alone cannot settle the
// edge; whether the bar is wide or tall has to count as well.
TEST(OverlayEdge, FollowsTheBarsShapeAndPlace) {
  EXPECT_EQ(edgeOf(PixelRect{0, 752, 1280, 800}, MONITOR), TaskbarEdge::Bottom);
  EXPECT_EQ(edgeOf(PixelRect{0, 0, 1280, 48}, MONITOR), TaskbarEdge::Top);
  EXPECT_EQ(edgeOf(PixelRect{0, 0, 62, 800}, MONITOR), TaskbarEdge::Left);
  EXPECT_EQ(edgeOf(PixelRect{1218, 0, 1280, 800}, MONITOR), TaskbarEdge::Right);
  // On a second monitor to the left of the first.
  EXPECT_EQ(edgeOf(PixelRect{-1920, 0, -1880, 1080}, PixelRect{-1920, 0, 0, 1080}), TaskbarEdge::Left);
}

TEST(OverlayCover, OnlyWhereWindowsShowsAClockWeDoNotTakeOver) {
  struct Case {
    bool primary;
    bool classicClock;
    unsigned build;
    // Not enough by itself: with build 10586 a child window is present and the answer is still
    // None.
    bool clockChild;
    ClockCover expected;
  } cases[] = {
      {true, true, 19045, false, ClockCover::Takeover},     // Windows 10's primary taskbar
      {true, false, 22621, false, ClockCover::ClockArea},   // Windows 11's primary taskbar
      {true, false, 19045, false, ClockCover::None},        // Windows 10's, still being built or its clock off
      {false, false, 22000, false, ClockCover::ClockArea},  // Windows 11's secondary taskbars
      {false, false, 19045, true, ClockCover::ClockWindow}, // Windows 10 from 1607
      {false, false, 14393, true, ClockCover::ClockWindow},
      {false, false, 10586, true, ClockCover::None},        // Windows 10 1511: no clock there
      {false, false, 9600, false, ClockCover::None},        // Windows 8.1
      {false, false, 19045, false, ClockCover::None},       // no clock window found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coverFor(c.primary, c.classicClock, c.build, c.clockChild), c.expected)
        << c.primary << " " << c.classicClock << " " << c.build << " " << c.clockChild;
  }
}

// The window must reach every edge of the monitor but may extend past it; a gap of one pixel is
// enough to fail.
TEST(OverlayFullScreen, OnlyAWindowOverTheWholeMonitor) {
  EXPECT_TRUE(coversMonitor(MONITOR, MONITOR));
  EXPECT_TRUE(coversMonitor(PixelRect{-8, -8, 1288, 808}, MONITOR));  // a maximised window's borders
  EXPECT_FALSE(coversMonitor(PixelRect{0, 0, 1280, 752}, MONITOR));   // the work area only
  EXPECT_FALSE(coversMonitor(PixelRect{1, 0, 1280, 800}, MONITOR));
  EXPECT_FALSE(coversMonitor(MONITOR, PixelRect{}));
}

TEST(OverlayScale, RoundsToTheNearestPixel) {
  EXPECT_EQ(scaledForDpi(44, 96), 44);
  EXPECT_EQ(scaledForDpi(44, 144), 66);
  EXPECT_EQ(scaledForDpi(45, 120), 56);  // 56.25
  EXPECT_EQ(scaledForDpi(12, 0), 12);    // no DPI known: 100 %
  // Doubling this value would overflow a 32-bit int; the result is capped at 32767 instead.
  EXPECT_EQ(scaledForDpi(2000000000, 192), 0x7FFF);
}

// The width is the wider text plus padding that scales with the DPI: 62 + 24 = 86 at 96 DPI, 70 +
// 36 = 106 at 144. The height is twice the line height passed in.
TEST(OverlayWindowsClock, TheWiderTextAndItsPadding) {
  EXPECT_EQ(windowsClockSize(40, 62, 16, 96), (PixelSize{86, 32}));
  EXPECT_EQ(windowsClockSize(70, 62, 24, 144), (PixelSize{106, 48}));
}

TEST(OverlayColour, EachChannelsMedianOutvotesAFewIconPixels) {
  EXPECT_EQ(medianColour({0x202020, 0x202020, 0xFFFFFF, 0x202020, 0x000000}), 0x202020u);
  // Each channel holds 0, 0 and 255, so each median is 0 and the result is black, a colour that
  // none of the samples has.
  EXPECT_EQ(medianColour({0x0000FF, 0x00FF00, 0xFF0000}), 0u);
  EXPECT_EQ(medianColour({0x102030, 0x112131, 0x0F1F2F}), 0x102030u);
  EXPECT_EQ(medianColour({}), 0u);
}

}  // namespace
