#include <gtest/gtest.h>

#include <ctime>

#include "clock_render/time_refresh.h"

using namespace kvarnel;

namespace {

TEST(TimeRefresh, TickComparesTheWholeShownTime) {
  std::tm shown{};
  shown.tm_year = 126;
  shown.tm_mon = 11;
  shown.tm_mday = 22;
  shown.tm_hour = 17;
  shown.tm_min = 5;
  shown.tm_sec = 10;
  auto with = [&](int std::tm::*field, int value) {
    std::tm t = shown;
    t.*field = value;
    return t;
  };
  const struct {
    const char* what;
    std::tm now;
    bool secondsShown;
    bool refreshes;
  } cases[] = {
      {"same time", shown, false, false},
      {"same time, seconds shown", shown, true, false},
      {"next second", with(&std::tm::tm_sec, 11), false, false},
      {"next second, seconds shown", with(&std::tm::tm_sec, 11), true, true},
      {"next minute", with(&std::tm::tm_min, 6), false, true},
      {"whole hours later", with(&std::tm::tm_hour, 20), false, true},
      {"whole days later", with(&std::tm::tm_mday, 23), false, true},
      {"a month later", with(&std::tm::tm_mon, 0), false, true},
      {"a year later", with(&std::tm::tm_year, 127), false, true},
      {"whole hours later, seconds shown", with(&std::tm::tm_hour, 3), true, true},
      // Nothing shown depends on these.
      {"week day alone", with(&std::tm::tm_wday, 4), false, false},
      {"daylight flag alone", with(&std::tm::tm_isdst, 1), true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(tickRefreshes(shown, c.now, c.secondsShown), c.refreshes) << c.what;

  // A change of the system time repaints on the next comparison, also at
  // the very second that is shown.
  for (bool secondsShown : {false, true}) {
    std::tm changed = shown;
    forgetShownTime(changed);
    EXPECT_TRUE(tickRefreshes(changed, shown, secondsShown)) << secondsShown;
  }
}

TEST(TimeRefresh, NextTickFallsJustAfterTheNextSecondBoundary) {
  const struct {
    unsigned millisecond;
    unsigned delay;
  } cases[] = {
      {0, 1000 + TICK_AFTER_BOUNDARY_MS},   // the tick that came on time waits a whole second
      {1, 999 + TICK_AFTER_BOUNDARY_MS},
      {5, 995 + TICK_AFTER_BOUNDARY_MS},
      {500, 500 + TICK_AFTER_BOUNDARY_MS},
      {634, 366 + TICK_AFTER_BOUNDARY_MS},
      {998, 2 + TICK_AFTER_BOUNDARY_MS},
      {999, 1 + TICK_AFTER_BOUNDARY_MS},    // a tick that came early still waits past the boundary
      {1000, 1 + TICK_AFTER_BOUNDARY_MS},   // no millisecond past 999: treated as 999
      {4000000000u, 1 + TICK_AFTER_BOUNDARY_MS},
  };
  for (const auto& c : cases) {
    const unsigned delay = nextTickDelay(c.millisecond);
    EXPECT_EQ(delay, c.delay) << c.millisecond;
    // Whatever the time, the tick lands after the boundary, within the margin.
    const unsigned landsAt = (c.millisecond < 1000 ? c.millisecond : 999) + delay;
    EXPECT_EQ(landsAt % 1000, TICK_AFTER_BOUNDARY_MS) << c.millisecond;
  }
  static_assert(TICK_AFTER_BOUNDARY_MS > 0 && TICK_AFTER_BOUNDARY_MS < 20, "just after the boundary");
}

// A tick that came on time leaves a timer that runs at the whole second
// alone; only a tick that drifted away from the boundary arms it anew.
TEST(TimeRefresh, TheTimerIsArmedAnewOnlyWhenTheTickDrifted) {
  const unsigned aligning = nextTickDelay(300);
  const struct {
    const char* what;
    unsigned millisecond;
    unsigned armedPeriod;
    unsigned rearm;
  } cases[] = {
      {"on time at the whole second", TICK_AFTER_BOUNDARY_MS, TICK_PERIOD_MS, 0},
      {"right at the boundary", 0, TICK_PERIOD_MS, 0},
      {"at the latest still on time", MAX_TICK_LAG_MS, TICK_PERIOD_MS, 0},
      {"one millisecond too late", MAX_TICK_LAG_MS + 1, TICK_PERIOD_MS, nextTickDelay(MAX_TICK_LAG_MS + 1)},
      {"far off, after a time change", 480, TICK_PERIOD_MS, 520 + TICK_AFTER_BOUNDARY_MS},
      {"just before the boundary", 997, TICK_PERIOD_MS, 3 + TICK_AFTER_BOUNDARY_MS},
      {"the aligning tick came on time", 6, aligning, TICK_PERIOD_MS},
      {"the first tick after the takeover", 9, 0, TICK_PERIOD_MS},
      {"the aligning tick came late too", 40, aligning, nextTickDelay(40)},
  };
  for (const auto& c : cases) EXPECT_EQ(tickRearmPeriod(c.millisecond, c.armedPeriod), c.rearm) << c.what;
  static_assert(MAX_TICK_LAG_MS < 20, "the shown second lags the true one by at most 20 ms");
}

TEST(TimeRefresh, WallClockFromFileTime) {
  constexpr unsigned long long UNITS_PER_S = 10000000ull;
  constexpr unsigned long long EPOCH = 11644473600ull * UNITS_PER_S;  // 1970-01-01 in file time
  const struct {
    unsigned long long fileTime;
    long long seconds;
    unsigned millisecond;
  } cases[] = {
      {EPOCH, 0, 0},
      {EPOCH + 9999, 0, 0},                          // below one millisecond
      {EPOCH + 10000, 0, 1},
      {EPOCH + UNITS_PER_S - 1, 0, 999},
      {EPOCH + 1798003805ull * UNITS_PER_S + 6340000ull, 1798003805, 634},
      {EPOCH - UNITS_PER_S, -1, 0},                  // before 1970
      {0, -11644473600LL, 0},
  };
  for (const auto& c : cases) {
    const WallClock w = wallClockFromFileTime(c.fileTime);
    EXPECT_EQ(w.seconds, c.seconds) << c.fileTime;
    EXPECT_EQ(w.millisecond, c.millisecond) << c.fileTime;
  }
}

}  // namespace
