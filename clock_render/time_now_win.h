// The system time in one reading, for a clock's tick.
#pragma once

#include <ctime>

namespace kvarnel {

struct ClockSettings;

// The local time shown, the same instant in seconds since 1970-01-01 UTC (for
// the texts in other zones), and the milliseconds that place the next tick.
struct TimeNow {
  std::tm local{};
  long long seconds = 0;
  unsigned millisecond = 0;
  bool valid = false;
};

TimeNow readTimeNow();

// Takes `now` into `s`, the local time and every zone's wall clock, when what
// any text shows changes (to the second while seconds are shown). True when
// it was taken.
bool takeClockTime(ClockSettings& s, const TimeNow& now);
// The next take is taken whatever it shows, with the zones' rules read again:
// the system's time, its zone or Windows' zones changed.
void forgetClockTime(ClockSettings& s);

}  // namespace kvarnel
