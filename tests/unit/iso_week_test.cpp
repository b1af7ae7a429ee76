#include <gtest/gtest.h>

#include "shared/iso_week.h"

using namespace kvarnel;

namespace {
// Week day and day of year of a date by Zeller-free counting, so the table
// below needs only calendar dates.
int dayOfYear(int year, int month, int day) {
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[month - 1] + day - 1 + (month > 2 && isLeapYear(year) ? 1 : 0);
}
int weekDayOf(int year, int month, int day) {
  // Days since 1 January 1900 (a Monday).
  long days = 0;
  for (int y = 1900; y < year; ++y) days += isLeapYear(y) ? 366 : 365;
  days += dayOfYear(year, month, day);
  return static_cast<int>((days + 1) % 7);
}
}  // namespace

TEST(IsoWeek, KnownDates) {
  struct Case {
    int year, month, day, week;
  } cases[] = {
      {2010, 1, 1, 53},   // a Friday after a 53-week year
      {2012, 12, 31, 1},  // a Monday: week 1 of 2013
      {2009, 1, 1, 1},    // a Thursday
      {2015, 12, 31, 53},
      {2021, 1, 3, 53},   // a Sunday
      {2008, 12, 31, 1},  // a Wednesday
      {2005, 1, 1, 53},   // a Saturday after 2004 (leap, 31 Dec a Friday)
      {2006, 1, 1, 52},   // a Sunday after 2005 (not leap, 31 Dec a Saturday)
      {2026, 12, 22, 52},
      {2020, 12, 31, 53},  // leap year whose 31 December is a Thursday
      {2024, 12, 30, 1},
      {2026, 2, 16, 8},
  };
  for (const Case& c : cases) {
    int wd = weekDayOf(c.year, c.month, c.day);
    EXPECT_EQ(isoWeekNumber(wd, dayOfYear(c.year, c.month, c.day), c.day, c.year), c.week)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(IsoWeek, LeapYears) {
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_TRUE(isLeapYear(2024));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_FALSE(isLeapYear(2026));
}
