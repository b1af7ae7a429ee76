/*
 * Checks the calendar's geometry with tables of plain numbers; no window is created. The first
 * half follows one edge's move up through whole rectangles: edgeMove turns a size change into an
 * offset, placeRect applies that to four edges, and the registered CALENDAR_ANCHORS are then run
 * through placeRect. The second half covers where the calendar opens: a remembered position fitted
 * to a monitor, a position derived from the clock and taskbar, and the final rectangle. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "calendar/calendar_ids.h"
#include "calendar/placement.h"
#include "calendar/resizer_layout.h"

using namespace kvarnel;

namespace {
// Rectangles are compared as text, so a mismatch prints all four edges at once, in the order left,
// top, right, bottom.
std::string show(const PixelRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
}  // namespace

TEST(ResizerArithmetic, EdgeMoves) {
  // A scaled edge moves by change times factor, cut toward zero. The 1.0f / 3 row is the delicate
  // one: the float is slightly above a third, so 9 times it does not drop below 3 and get cut to
  // 2.
  struct Case {
    unsigned field;
    int change;
    float factor;
    int move;
  } cases[] = {
      {0, 10, 0.5f, 0},   // the edge stays
      {3, 10, 0.5f, 0},   // both bits: stays as well
      {1, 10, 0.5f, 10},  // the full change, whatever the factor
      {1, -7, 0.0f, -7},
      {2, 10, 0.5f, 5},
      {2, 3, 0.5f, 1},    // 1.5 truncated
      {2, -3, 0.5f, -1},  // -1.5 truncated toward zero, not down
      {2, 1, 0.5f, 0},
      {2, 10, 0.0f, 0},
      {2, 9, 1.0f / 3, 3},
      {2, 100, 0.25f, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edgeMove(c.field, c.change, c.factor), c.move)
        << "field " << c.field << " change " << c.change << " factor " << c.factor;
  }
}

TEST(ResizerArithmetic, EachEdgeReadsItsOwnField) {
  // Four different edge values, so that an offset added to the wrong edge shows in the text.
  const PixelRect initial{10, 20, 30, 40};
  // The scaled rows tell which factor belongs to which edge: with a change of 8, left and top move
  // by 4 (0.5), right and bottom by 2 (0.25).
  const AnchorFactors factors{0.5f, 0.25f, 0.5f, 0.25f};
  struct Case {
    unsigned flags;
    int dx, dy;
    PixelRect expected;
  } cases[] = {
      {ANCHOR_LEFT, 8, 8, {18, 20, 30, 40}},
      {ANCHOR_RIGHT, 8, 8, {10, 20, 38, 40}},
      {ANCHOR_TOP, 8, 8, {10, 28, 30, 40}},
      {ANCHOR_BOTTOM, 8, 8, {10, 20, 30, 48}},
      {ANCHOR_LEFT_SCALED | ANCHOR_RIGHT_SCALED, 8, 8, {14, 20, 32, 40}},
      {ANCHOR_TOP_SCALED | ANCHOR_BOTTOM_SCALED, 8, 8, {10, 24, 30, 42}},
      {0xFF, 8, 8, {10, 20, 30, 40}},  // every field 3: nothing moves
      {ANCHOR_RIGHT | ANCHOR_BOTTOM, -4, 6, {10, 20, 26, 46}},
      {ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, {10, 20, 30, 40}},
  };
  // The flags hold a two-bit field per edge, which is why 0xFF means 3 in all four. The row with
  // -4 and 6 keeps the axes apart: right becomes 30 - 4 = 26, bottom 40 + 6 = 46.
  for (const Case& c : cases) {
    EXPECT_EQ(show(placeRect(initial, c.flags, factors, c.dx, c.dy)), show(c.expected))
        << "flags " << c.flags;
  }
}

// What the calendar's own registrations do to its controls, in the order they
// are registered.
TEST(ResizerArithmetic, CalendarControlsFollowTheDialog) {
  const PixelRect initial{100, 200, 132, 216};
  // Offsets from the initial edges, not coordinates. For -3, -2 the previous-month button goes
  // from 100,200,132,216 to 99,198,131,214: half of -3 is cut to -1 on both sides, so its width
  // stays 32.
  struct Expected {
    int id;
    int dLeft, dTop, dRight, dBottom;
  };
  struct Case {
    int dx, dy;
    Expected controls[CALENDAR_CONTROL_COUNT];
  } cases[] = {
      {10, 0,
       {{IDC_CALENDAR_GRID, 0, 0, 10, 0},
        {IDC_PREVIOUS_YEAR, 0, 0, 0, 0},
        {IDC_PREVIOUS_MONTH, 5, 0, 5, 0},
        {IDC_TODAY, 5, 0, 5, 0},
        {IDC_NEXT_MONTH, 5, 0, 5, 0},
        {IDC_NEXT_YEAR, 10, 0, 10, 0}}},
      {0, 7,
       {{IDC_CALENDAR_GRID, 0, 0, 0, 7},
        {IDC_PREVIOUS_YEAR, 0, 7, 0, 7},
        {IDC_PREVIOUS_MONTH, 0, 7, 0, 7},
        {IDC_TODAY, 0, 7, 0, 7},
        {IDC_NEXT_MONTH, 0, 7, 0, 7},
        {IDC_NEXT_YEAR, 0, 7, 0, 7}}},
      {-3, -2,
       {{IDC_CALENDAR_GRID, 0, 0, -3, -2},
        {IDC_PREVIOUS_YEAR, 0, -2, 0, -2},
        {IDC_PREVIOUS_MONTH, -1, -2, -1, -2},
        {IDC_TODAY, -1, -2, -1, -2},
        {IDC_NEXT_MONTH, -1, -2, -1, -2},
        {IDC_NEXT_YEAR, -3, -2, -3, -2}}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < CALENDAR_CONTROL_COUNT; ++i) {
      const ControlAnchor& anchor = CALENDAR_ANCHORS[i];
      const Expected& e = c.controls[i];
      // Rows are matched to registrations by index. A changed order stops the test here, before
      // offsets are compared with another control's.
      ASSERT_EQ(anchor.id, e.id) << "registration " << i;
      PixelRect expected{initial.left + e.dLeft, initial.top + e.dTop, initial.right + e.dRight,
                          initial.bottom + e.dBottom};
      EXPECT_EQ(show(placeRect(initial, anchor.flags, anchor.factors, c.dx, c.dy)), show(expected))
          << "control " << anchor.id << " dx " << c.dx << " dy " << c.dy;
    }
  }
}

TEST(CalendarPlacement, FitToMonitor) {
  const PixelRect primary{0, 0, 1280, 800};
  const PixelRect leftOfPrimary{-1280, 0, 0, 1024};
  // Only the width is passed on, so vertically the top edge alone decides. Horizontally both ends
  // count: -191 + 200 leaves 9 visible pixels and is moved, -190 leaves 10 and stays.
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
  // Each axis is corrected on its own, and a rejected coordinate becomes the monitor's midpoint:
  // the calendar's corner goes there, not its centre. For the monitor from -1280 to 0 that is x =
  // -640. The INT_MAX row matters because x + width does not fit an int.
  for (const Case& c : cases) {
    CalendarPosition fitted = fitToMonitor(c.from, width, c.monitor);
    EXPECT_EQ(fitted.x, c.to.x) << c.what;
    EXPECT_EQ(fitted.y, c.to.y) << c.what;
  }
}

TEST(CalendarPlacement, BesideTheClock) {
  const PixelRect monitor{0, 0, 1280, 800};
  // With the whole monitor as work area, the taskbar's own edge must set the position: y = 40
  // under a top taskbar, x = 60 beside a left one.
  const PixelRect full = monitor;
  const PixelRect work{0, 0, 1280, 760};  // a bottom taskbar's work area
  // The calendar lines up with the clock's nearer end: at the right 1264 - 200 = 1064, at the left
  // the clock's own 16; above a bottom taskbar y is 760 - 150 = 610. In the short work area 150
  // does not fit into 120, and the top limit wins over the bottom one, giving 0 instead of -30.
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
    // The case's name selects its monitor, so renaming that row means changing this string too.
    // The std::string makes == compare characters, not pointers.
    PixelRect m = c.what == std::string("second monitor") ? PixelRect{-1280, 0, 0, 800} : monitor;
    CalendarPosition p = besideClock(c.clock, c.taskbar, m, c.workArea, w, h);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(CalendarPlacement, RectangleStopsAtTheIntegerRange) {
  EXPECT_EQ(show(calendarRect({10, 20}, 200, 120)), show({10, 20, 210, 140}));
  EXPECT_EQ(show(calendarRect({-1200, -5}, 200, 120)), show({-1200, -5, -1000, 115}));
  // INT_MAX - 5 + 200 would overflow a signed int, which is undefined; the far edges stop at
  // INT_MAX instead, leaving a rectangle 5 wide and 0 high.
  EXPECT_EQ(show(calendarRect({INT_MAX - 5, INT_MAX}, 200, 120)),
            show({INT_MAX - 5, INT_MAX, INT_MAX, INT_MAX}));
}
