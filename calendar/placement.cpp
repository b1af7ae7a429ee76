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
  if (y < monitor.top || y > monitor.bottom - REACH) fitted.y = middle(monitor.top, monitor.bottom);
  if (x + width < monitor.left + REACH || x > monitor.right - REACH) {
    fitted.x = middle(monitor.left, monitor.right);
  }
  return fitted;
}

}  // namespace kvarnel
