/*
 * Pins the arithmetic that places the calendar, using plain rectangles and positions. One table
 * starts from a wanted position and replaces a coordinate that would leave too little on the
 * monitor. Another derives the position from the clock, the taskbar and the work area. The last
 * test turns a position and a size into a rectangle, including edges past the int range.
 */
#include <gtest/gtest.h>

#include <climits>

#include "calendar/placement.h"
#include "tests/unit/pixel_rect_text.h"

using namespace kvarnel;

// Each axis is judged by itself. With x = -191 and width 200 the calendar ends at 9, less than 10
// pixels inside, so x becomes (0 + 1280) / 2 = 640 while y stays 200; at -190 it ends at 10 and is
// kept. The replacement puts the top-left corner at the monitor's middle, so the calendar itself
// is not centred.
TEST(CalendarPlacement, FitToMonitor) {
  const PixelRect primary{0, 0, 1280, 800};
  const PixelRect leftOfPrimary{-1280, 0, 0, 1024};
  const int width = 200;
  struct Case {
    const char* what;
    PixelRect monitor;
    CalendarPosition from, to;
  } cases[] = {
      {"first open at the origin", primary, {0, 0}, {0, 0}},
      {"well inside", primary, {300, 200}, {300, 200}},
      {"top within 10 of the bottom", primary, {300, 791}, {300, 400}},
      {"top exactly 10 above the bottom", primary, {300, 790}, {300, 790}},
      {"below the monitor", primary, {300, 900}, {300, 400}},
      {"above the monitor", primary, {300, -1}, {300, 400}},
      {"ends within 10 of the left edge", primary, {-191, 200}, {640, 200}},
      {"ends exactly 10 right of the left edge", primary, {-190, 200}, {-190, 200}},
      {"starts within 10 of the right edge", primary, {1271, 200}, {640, 200}},
      {"starts exactly 10 left of the right edge", primary, {1270, 200}, {1270, 200}},
      {"off in both directions", primary, {5000, -5000}, {640, 400}},
      {"on a monitor left of the primary", leftOfPrimary, {-1200, 100}, {-1200, 100}},
      {"off a monitor left of the primary", leftOfPrimary, {-3000, 2000}, {-640, 512}},
      // Halves truncate toward zero: -1281 / 2 is -640, not -641.
      {"odd negative monitor", {-1281, -3, 0, 0}, {5000, 5000}, {-640, -1}},
      {"extreme numbers from the registry", primary, {INT_MAX, INT_MIN}, {640, 400}},
      {"extreme negative x", primary, {INT_MIN, 100}, {640, 100}},
  };
  for (const Case& c : cases) {
    // For x = INT_MAX the sum x + width does not fit in an int, so the extreme rows also require
    // edge checks that do not depend on a wrapped sum.
    CalendarPosition fitted = fitToMonitor(c.from, width, c.monitor);
    EXPECT_EQ(fitted.x, c.to.x) << c.what;
    EXPECT_EQ(fitted.y, c.to.y) << c.what;
  }
}

// The calendar touches the taskbar's inner edge and lines up with the clock's edge nearer the
// monitor's end. For a bottom taskbar with the clock at the right, x = 1264 - 200 = 1064 and y =
// 760 - 150 = 610. The result is then kept in the work area: 1064 becomes 1180 - 200 = 980 when
// that area ends at 1180.
TEST(CalendarPlacement, BesideTheClock) {
  const PixelRect monitor{0, 0, 1280, 800};
  const PixelRect full = monitor;
  const PixelRect work{0, 0, 1280, 760};  // a bottom taskbar's work area
  const int w = 200, h = 150;
  struct Case {
    const char* what;
    PixelRect clock, taskbar, workArea;
    CalendarPosition expected;
  } cases[] = {
      {"bottom, clock at the right", {1200, 768, 1264, 792}, {0, 760, 1280, 800}, work, {1064, 610}},
      {"bottom, clock at the left", {16, 768, 80, 792}, {0, 760, 1280, 800}, work, {16, 610}},
      {"top, clock at the right", {1200, 8, 1264, 32}, {0, 0, 1280, 40}, full, {1064, 40}},
      {"left, clock at the bottom", {0, 740, 60, 780}, {0, 0, 60, 800}, full, {60, 630}},
      {"left, clock at the top", {0, 10, 60, 40}, {0, 0, 60, 800}, full, {60, 10}},
      {"right, clock at the bottom", {1220, 740, 1280, 780}, {1220, 0, 1280, 800}, full, {1020, 630}},
      // A clock nearer the middle than the calendar is wide: kept inside.
      {"bottom, kept inside on the left", {20, 768, 60, 792}, {0, 760, 1280, 800}, {100, 0, 1280, 760}, {100, 610}},
      {"bottom, kept inside on the right", {1200, 768, 1264, 792}, {0, 760, 1280, 800}, {0, 0, 1180, 760}, {980, 610}},
      // A taskbar with no room above it: the calendar stays in the work area.
      {"top of a short work area", {1200, 8, 1264, 32}, {0, 0, 1280, 40}, {0, 0, 1280, 120}, {1064, 0}},
      // Another monitor to the left of the primary one.
      {"second monitor", {-80, 768, -16, 792}, {-1280, 760, 0, 800}, {-1280, 0, 0, 760}, {-216, 610}},
  };
  for (const Case& c : cases) {
    // The monitor is picked by the row's label, compared as text through std::string. Renaming
    // that row without changing this line would pass the primary monitor instead.
    PixelRect m = c.what == std::string("second monitor") ? PixelRect{-1280, 0, 0, 800} : monitor;
    CalendarPosition p = besideClock(c.clock, c.taskbar, m, c.workArea, w, h);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(CalendarPlacement, RectangleStopsAtTheIntegerRange) {
  EXPECT_EQ(show(calendarRect({10, 20}, 200, 120)), show({10, 20, 210, 140}));
  EXPECT_EQ(show(calendarRect({-1200, -5}, 200, 120)), show({-1200, -5, -1000, 115}));
  // INT_MAX - 5 + 200 would overflow, so the right edge stops at INT_MAX and the rectangle is 5
  // wide; its bottom equals its top.
  EXPECT_EQ(show(calendarRect({INT_MAX - 5, INT_MAX}, 200, 120)),
            show({INT_MAX - 5, INT_MAX, INT_MAX, INT_MAX}));
}
