// Where the calendar may open: a remembered position is kept only while the
// calendar stays reachable on the monitor it falls on.
#pragma once

#include "calendar/resizer_layout.h"

namespace kvarnel {

struct CalendarPosition {
  int x = 0;
  int y = 0;
};

bool operator==(const CalendarPosition& a, const CalendarPosition& b);

// The rectangle of the calendar at `position`, `width` by `height`; edges
// that would pass the integer range stop at its end.
PixelRect calendarRect(const CalendarPosition& position, int width, int height);

// Brings the position back onto `monitor` (its full rectangle): a top edge
// above the monitor or within 10 pixels of its bottom goes to the vertical
// middle, a calendar ending within 10 pixels of the left edge or starting
// within 10 pixels of the right edge goes to the horizontal middle.
CalendarPosition fitToMonitor(const CalendarPosition& position, int width, const PixelRect& monitor);

// Where a calendar with no remembered position opens: beside the clock, on
// the side of the taskbar that faces the rest of the monitor (above a bottom
// taskbar, below a top one, right of a left one, left of a right one), flush
// with the clock's side nearer the screen's edge, and inside the work area.
CalendarPosition besideClock(const PixelRect& clock, const PixelRect& taskbar,
                             const PixelRect& monitor, const PixelRect& workArea, int width,
                             int height);

// Where the calendar goes when no monitor can be found at all.
constexpr CalendarPosition NO_MONITOR_POSITION{100, 100};

}  // namespace kvarnel
