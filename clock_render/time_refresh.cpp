#include "clock_render/time_refresh.h"

namespace kvarnel {

namespace {

constexpr unsigned MS_PER_SECOND = 1000;
constexpr unsigned long long FILE_TIME_UNITS_PER_MS = 10000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr long long FILE_TIME_EPOCH_OFFSET_S = 11644473600LL;

}  // namespace

unsigned nextTickDelay(unsigned millisecond) {
  if (millisecond >= MS_PER_SECOND) millisecond = MS_PER_SECOND - 1;
  return MS_PER_SECOND - millisecond + TICK_AFTER_BOUNDARY_MS;
}

unsigned tickRearmPeriod(unsigned millisecond, unsigned armedPeriod) {
  if (millisecond > MAX_TICK_LAG_MS) return nextTickDelay(millisecond);
  return armedPeriod == TICK_PERIOD_MS ? 0 : TICK_PERIOD_MS;
}

WallClock wallClockFromFileTime(unsigned long long fileTime) {
  const unsigned long long ms = fileTime / FILE_TIME_UNITS_PER_MS;
  WallClock clock;
  clock.seconds = static_cast<long long>(ms / MS_PER_SECOND) - FILE_TIME_EPOCH_OFFSET_S;
  clock.millisecond = static_cast<unsigned>(ms % MS_PER_SECOND);
  return clock;
}

bool tickRefreshes(const std::tm& shown, const std::tm& now, bool secondsShown) {
  if (secondsShown && shown.tm_sec != now.tm_sec) return true;
  return shown.tm_min != now.tm_min || shown.tm_hour != now.tm_hour ||
         shown.tm_mday != now.tm_mday || shown.tm_mon != now.tm_mon ||
         shown.tm_year != now.tm_year;
}

// No real minute is -1, so the next tick repaints even when the clock was
// set to the very second it showed.
void forgetShownTime(std::tm& shown) { shown.tm_min = -1; }

}  // namespace kvarnel
