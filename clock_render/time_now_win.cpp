#include "clock_render/time_now_win.h"

#include <windows.h>

#include "clock_render/time_refresh.h"

namespace kvarnel {

TimeNow readTimeNow() {
  FILETIME fileTime{};
  GetSystemTimeAsFileTime(&fileTime);
  const WallClock clock = wallClockFromFileTime(
      (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
  TimeNow now;
  now.millisecond = clock.millisecond;
  const std::time_t seconds = static_cast<std::time_t>(clock.seconds);
  if (const std::tm* local = std::localtime(&seconds)) {
    now.local = *local;
    now.valid = true;
  }
  return now;
}

}  // namespace kvarnel
