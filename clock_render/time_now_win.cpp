#include "clock_render/time_now_win.h"

#include <windows.h>

#include "clock_render/time_refresh.h"
#include "clock_settings/clock_settings_win.h"
#include "shared/civil_time.h"
#include "shared/time_zones_win.h"

namespace kvarnel {

TimeNow readTimeNow() {
  FILETIME fileTime{};
  GetSystemTimeAsFileTime(&fileTime);
  const WallClock clock = wallClockFromFileTime(
      (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
  TimeNow now;
  now.millisecond = clock.millisecond;
  now.seconds = clock.seconds;
  // Windows' own conversion, as for the other zones: the C runtime's
  // localtime would follow a TZ variable by rules of its own.
  now.valid = localWallClock(clock.seconds, now.local);
  return now;
}

// Each zone is compared too: a zone's day, or its offset at a change of its
// own summer time, need not change with the local one.
bool takeClockTime(ClockSettings& s, const TimeNow& now) {
  if (!now.valid) return false;
  const bool secondsShown = s.redrawEveryTick;
  bool changed = tickRefreshes(s.clockTime, now.local, secondsShown);
  for (ZoneClock& zone : s.zones) {
    std::tm time{};
    int offset = 0;
    zoneTimeAt(zone, now.seconds, now.local, time, offset);
    changed = changed || tickRefreshes(zone.time, time, secondsShown) || offset != zone.offsetMinutes;
    zone.time = time;
    zone.offsetMinutes = offset;
  }
  if (!changed) return false;
  s.clockTime = now.local;
  s.localOffsetMinutes = offsetMinutes(now.local, now.seconds);
  return true;
}

void forgetClockTime(ClockSettings& s) {
  forgetZoneRules();
  forgetShownTime(s.clockTime);
  for (ZoneClock& zone : s.zones) forgetShownTime(zone.time);
}

}  // namespace kvarnel
