// The system time in one reading, for a clock's tick.
#pragma once

#include <ctime>

namespace kvarnel {

// The local time shown and the milliseconds that place the next tick.
struct TimeNow {
  std::tm local{};
  unsigned millisecond = 0;
  bool valid = false;
};

TimeNow readTimeNow();

}  // namespace kvarnel
