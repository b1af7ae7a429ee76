/*
 * Checks the conversions between seconds since 1970 and calendar fields in both directions. A
 * table of known instants pins the values themselves, since a round trip alone would miss an error
 * that both directions share. The daily sweep then covers the whole range and compares with gmtime
 * where it can. The offset test builds on brokenDownTime, so a failure there may start in the
 * conversion.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "shared/civil_time.h"

using namespace kvarnel;

namespace {

// Known instants against the calendar: the epoch, leap days, the turn of
// centuries that are and are not leap years, and before 1970.
TEST(CivilTime, KnownInstants) {
  // The entry for 1900 is counted out by hand: 70 years of 365 days plus the 17 leap days from
  // 1904 to 1968.
  const struct {
    long long seconds;
    int year, month, day, hour, minute, second, weekDay, yearDay;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 4, 0},
      {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
      {978307199, 2000, 12, 31, 23, 59, 59, 0, 365},
      {4107542400, 2100, 3, 1, 0, 0, 0, 1, 59},  // 2100 has no 29 February
      {1616893200, 2021, 3, 28, 1, 0, 0, 0, 86},
      {-1, 1969, 12, 31, 23, 59, 59, 3, 364},
      {-86400LL * 365 * 70 - 86400LL * 17, 1900, 1, 1, 0, 0, 0, 1, 0},
      {1956441600, 2031, 12, 31, 0, 0, 0, 3, 364},
  };
  for (const auto& c : cases) {
    const std::tm t = brokenDownTime(c.seconds);
    // tm counts years from 1900 and months from 0, while the table holds calendar numbers.
    EXPECT_EQ(t.tm_year + 1900, c.year) << c.seconds;
    EXPECT_EQ(t.tm_mon + 1, c.month) << c.seconds;
    EXPECT_EQ(t.tm_mday, c.day) << c.seconds;
    EXPECT_EQ(t.tm_hour, c.hour) << c.seconds;
    EXPECT_EQ(t.tm_min, c.minute) << c.seconds;
    EXPECT_EQ(t.tm_sec, c.second) << c.seconds;
    EXPECT_EQ(t.tm_wday, c.weekDay) << c.seconds;
    EXPECT_EQ(t.tm_yday, c.yearDay) << c.seconds;
    EXPECT_EQ(wallClockSeconds(t), c.seconds);
    EXPECT_EQ(daysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second, c.seconds);
  }
}

// Every day from 1899 to 2101 round trips, and agrees with the runtime's
// own UTC conversion where it has one.
TEST(CivilTime, EveryDayRoundTrips) {
  for (long long day = daysFromCivil(1899, 1, 1); day <= daysFromCivil(2101, 12, 31); ++day) {
    // A time of 12:34:56 makes hour, minute and second all nonzero, so a mix-up between them
    // cannot cancel out.
    const long long seconds = day * 86400 + 12 * 3600 + 34 * 60 + 56;
    const std::tm t = brokenDownTime(seconds);
    ASSERT_EQ(wallClockSeconds(t), seconds) << day;
    ASSERT_EQ(daysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), day);
    // Kept to what a 32-bit time_t holds, and to instants from 1970 on, as some runtimes' gmtime
    // refuses negative ones.
    if (seconds >= 0 && seconds < 0x7FFFFFFF) {
      const std::time_t instant = static_cast<std::time_t>(seconds);
      const std::tm* runtime = std::gmtime(&instant);
      ASSERT_NE(runtime, nullptr);
      ASSERT_EQ(runtime->tm_wday, t.tm_wday) << day;
      ASSERT_EQ(runtime->tm_yday, t.tm_yday) << day;
      ASSERT_EQ(runtime->tm_mday, t.tm_mday) << day;
      ASSERT_EQ(runtime->tm_mon, t.tm_mon) << day;
    }
  }
}

// The offset is wall clock minus UTC in minutes, negative when behind: -12600 seconds give -210.
TEST(CivilTime, OffsetOfAWallClock) {
  const long long utc = 1616893200;  // 2021-03-28 01:00 UTC
  const struct {
    long long ahead;
    int minutes;
  } cases[] = {{0, 0}, {7200, 120}, {19800, 330}, {20700, 345}, {-12600, -210}, {-43200, -720}, {50400, 840}};
  for (const auto& c : cases) EXPECT_EQ(offsetMinutes(brokenDownTime(utc + c.ahead), utc), c.minutes) << c.ahead;
}

}  // namespace
