/*
 * Computes a control's new rectangle from the change in client size: edgeMove turns one edge's
 * two-bit field into a distance, placeRect applies that to the four edges, and the table supplies
 * the calendar's flags and factors.
 */
#include "calendar/resizer_layout.h"

#include "calendar/calendar_ids.h"

namespace kvarnel {

// The mask drops the bits of the higher edges, so callers only need to shift.
int edgeMove(unsigned field, int change, float factor) {
  switch (field & 3u) {
    case 1:
      return change;
    case 2:
      // Truncated toward zero, so that growing and shrinking by the same
      // amount move an edge by the same distance.
      return static_cast<int>(static_cast<float>(change) * factor);
    default:
      return 0;
  }
}

// Moves count from `initial`, not from an earlier result, so rounding does not add up. With flags
// 0x5A, side factors 0.5, dx 31 and dy 10, left and right move by 15, top and bottom by 10.
PixelRect placeRect(const PixelRect& initial, unsigned flags, const AnchorFactors& factors,
                     int dx, int dy) {
  PixelRect placed = initial;
  if (dx != 0) {
    placed.left += edgeMove(flags, dx, factors.left);
    placed.right += edgeMove(flags >> 2, dx, factors.right);
  }
  if (dy != 0) {
    placed.top += edgeMove(flags >> 4, dy, factors.top);
    placed.bottom += edgeMove(flags >> 6, dy, factors.bottom);
  }
  return placed;
}

namespace {
constexpr AnchorFactors FIXED{0, 0, 0, 0};
constexpr AnchorFactors CENTRED{0.5f, 0.5f, 0, 0};
constexpr unsigned STRETCH = ANCHOR_RIGHT | ANCHOR_BOTTOM;                      // 0x44
constexpr unsigned DOWN = ANCHOR_TOP | ANCHOR_BOTTOM;                           // 0x50
constexpr unsigned DOWN_CENTRED = DOWN | ANCHOR_LEFT_SCALED | ANCHOR_RIGHT_SCALED;  // 0x5A
constexpr unsigned DOWN_RIGHT = DOWN | ANCHOR_LEFT | ANCHOR_RIGHT;              // 0x55
}  // namespace

const ControlAnchor CALENDAR_ANCHORS[CALENDAR_CONTROL_COUNT] = {
    {IDC_CALENDAR_GRID, STRETCH, FIXED},
    {IDC_PREVIOUS_YEAR, DOWN, FIXED},
    {IDC_PREVIOUS_MONTH, DOWN_CENTRED, CENTRED},
    {IDC_TODAY, DOWN_CENTRED, CENTRED},
    {IDC_NEXT_MONTH, DOWN_CENTRED, CENTRED},
    {IDC_NEXT_YEAR, DOWN_RIGHT, FIXED},
};

}  // namespace kvarnel
