/*
 * Chooses where the calendar window goes, in pure pixel arithmetic on rectangles handed in. One
 * path finds a place against the taskbar next to the clock; the other checks a given position and
 * moves it to the monitor's middle where too little would be in reach. Coordinates may be
 * negative, as on a monitor left of the primary one. Sums are made in 64 bits and saturated on the
 * way back to int, so extreme positions cannot wrap around.
 */
#include "calendar/placement.h"

#include <algorithm>
#include <climits>

namespace kvarnel {

namespace {
// The calendar must keep this much of itself on the monitor to be grabbed.
constexpr long long REACH = 10;

int saturate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int middle(int low, int high) {
  // Halved toward zero, as integer division does.
  return static_cast<int>((static_cast<long long>(low) + high) / 2);
}
// Moves a span of `length` starting at `start` between `low` and `high`;
// a span too long for them starts at `low`, so its start stays reachable.
long long clampSpan(long long start, long long length, long long low, long long high) {
  // The low end is applied last and so wins. Between 0 and 1920, a start of 1900 with length 200
  // becomes 1720; with length 2000 it becomes -80, then 0.
  if (start + length > high) start = high - length;
  if (start < low) start = low;
  return start;
}

// Comparing doubled centres avoids halving, which would round away half a pixel.
long long twiceCentre(int low, int high) { return static_cast<long long>(low) + high; }
}  // namespace

bool operator==(const CalendarPosition& a, const CalendarPosition& b) {
  return a.x == b.x && a.y == b.y;
}

PixelRect calendarRect(const CalendarPosition& position, int width, int height) {
  return {position.x, position.y, saturate(static_cast<long long>(position.x) + width),
          saturate(static_cast<long long>(position.y) + height)};
}

CalendarPosition fitToMonitor(const CalendarPosition& position, int width, const PixelRect& monitor) {
  CalendarPosition fitted = position;
  long long x = position.x;
  long long y = position.y;
  // Each axis is judged alone, and only the failing one is centred. Nothing may lie above the top
  // edge, but the sides may overhang: on a monitor starting at 0, width 200 keeps x = -190 and
  // centres x = -191.
  if (y < monitor.top || y > monitor.bottom - REACH) fitted.y = middle(monitor.top, monitor.bottom);
  if (x + width < monitor.left + REACH || x > monitor.right - REACH) {
    fitted.x = middle(monitor.left, monitor.right);
  }
  return fitted;
}

CalendarPosition besideClock(const PixelRect& clock, const PixelRect& taskbar,
                             const PixelRect& monitor, const PixelRect& workArea, int width,
                             int height) {
  long long x = 0;
  long long y = 0;
  const long long taskbarWidth = static_cast<long long>(taskbar.right) - taskbar.left;
  const long long taskbarHeight = static_cast<long long>(taskbar.bottom) - taskbar.top;
  // A taskbar at least as wide as it is high counts as horizontal. With one at 1040 to 1080 on a
  // 1920 by 1080 monitor, a clock ending at 1920 and a calendar of 240 by 200, y is 840 and x is
  // 1680.
  if (taskbarWidth >= taskbarHeight) {
    bool atBottom = twiceCentre(taskbar.top, taskbar.bottom) > twiceCentre(monitor.top, monitor.bottom);
    y = atBottom ? static_cast<long long>(taskbar.top) - height : taskbar.bottom;
    bool nearerLeft = static_cast<long long>(clock.left) - monitor.left <=
                      static_cast<long long>(monitor.right) - clock.right;
    x = nearerLeft ? clock.left : static_cast<long long>(clock.right) - width;
  } else {
    bool atRight = twiceCentre(taskbar.left, taskbar.right) > twiceCentre(monitor.left, monitor.right);
    x = atRight ? static_cast<long long>(taskbar.left) - width : taskbar.right;
    bool nearerTop = static_cast<long long>(clock.top) - monitor.top <=
                     static_cast<long long>(monitor.bottom) - clock.bottom;
    y = nearerTop ? clock.top : static_cast<long long>(clock.bottom) - height;
  }
  x = clampSpan(x, width, workArea.left, workArea.right);
  y = clampSpan(y, height, workArea.top, workArea.bottom);
  return {saturate(x), saturate(y)};
}

}  // namespace kvarnel
