/*
 * Tests how control rectangles follow a change in the dialog's size, working from one edge up to
 * the calendar's real controls. The first table checks the move of a single edge, the second how
 * the flags give each edge of a rectangle its own rule. The last runs the registered anchors
 * through the same placement function and compares the result with per-edge differences.
 */
#include <gtest/gtest.h>

#include "calendar/calendar_ids.h"
#include "calendar/resizer_layout.h"
#include "tests/unit/pixel_rect_text.h"

using namespace kvarnel;

// Field 2 multiplies the change by the factor and drops the fraction. As a float, 1.0f / 3 lies
// slightly above a third, so 9 times it still gives 3 and not 2.
TEST(ResizerArithmetic, EdgeMoves) {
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
  const PixelRect initial{10, 20, 30, 40};
  // The order is left, right, top, bottom. Opposite edges get different factors so that a swap
  // shows: a change of 8 moves the left edge by 4 but the right edge by 2.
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
  for (const Case& c : cases) {
    EXPECT_EQ(show(placeRect(initial, c.flags, factors, c.dx, c.dy)), show(c.expected))
        << "flags " << c.flags;
  }
}

// What the calendar's own registrations do to its controls, in the order they
// are registered.
TEST(ResizerArithmetic, CalendarControlsFollowTheDialog) {
  const PixelRect initial{100, 200, 132, 216};
  // Differences from the initial edges, not coordinates. Equal dLeft and dRight mean the control
  // moves and keeps its width; the grid has only dRight and dBottom, so it stretches.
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
      // Expectations are matched to anchors by position, so a changed registration order must end
      // the test here, before one control's edges are compared with another's.
      ASSERT_EQ(anchor.id, e.id) << "registration " << i;
      PixelRect expected{initial.left + e.dLeft, initial.top + e.dTop, initial.right + e.dRight,
                          initial.bottom + e.dBottom};
      EXPECT_EQ(show(placeRect(initial, anchor.flags, anchor.factors, c.dx, c.dy)), show(expected))
          << "control " << anchor.id << " dx " << c.dx << " dy " << c.dy;
    }
  }
}
