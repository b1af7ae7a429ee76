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

// The latest a tick may come after its second boundary and still count as on
// time: later, and the timer is armed anew for the next boundary. A timer
// that runs at a whole second keeps its phase for many ticks, so most ticks
// arm nothing.
constexpr unsigned MAX_TICK_LAG_MS = 12;
// The period of a clock tick that keeps the shown second turning with the
// true one.
constexpr unsigned TICK_PERIOD_MS = 1000;

// On a tick `millisecond` into its second, with the timer running at
// `armedPeriod` ms: the period to arm the timer with now, or 0 to leave it
// as it is. On time, the timer runs at TICK_PERIOD_MS; early or late, it is
// armed for just after the next boundary (and back at the whole second on
// the tick that follows).
unsigned tickRearmPeriod(unsigned millisecond, unsigned armedPeriod);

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
