// When the clock takes the new local time, repaints, and ticks next. Portable.
#pragma once

#include <ctime>

namespace kvarnel {

// How long after a second boundary the clock's tick is due: late enough that
// the system time has surely turned, early enough that the shown second
// changes with the true one (platform timers add up to one scheduler tick).
constexpr unsigned TICK_AFTER_BOUNDARY_MS = 5;

// The delay of the next tick, from the milliseconds of the current second
// (0 to 999; more counts as 999): it falls TICK_AFTER_BOUNDARY_MS after the
// next second boundary.
unsigned nextTickDelay(unsigned millisecond);

// A point of the system clock in whole seconds since 1970 and the
// milliseconds into that second.
struct WallClock {
  long long seconds = 0;
  unsigned millisecond = 0;
};
// From the platform's file time: 100 ns units since 1601-01-01 UTC.
WallClock wallClockFromFileTime(unsigned long long fileTime);

// On the clock's tick: whether what is shown changes, comparing the whole
// shown time (date and time to the minute, or to the second while seconds
// are shown), so that a jump by whole hours or days shows at once.
bool tickRefreshes(const std::tm& shown, const std::tm& now, bool secondsShown);

// On a change of the system time: forces the next comparison to differ.
void forgetShownTime(std::tm& shown);

}  // namespace kvarnel
