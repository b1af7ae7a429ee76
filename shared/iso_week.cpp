#include "shared/iso_week.h"

namespace kvarnel {

namespace {
constexpr int THURSDAY = 4;
constexpr int FRIDAY = 5;
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int isoWeekNumber(int weekDay, int yearDay, int monthDay, int year) {
  int isoDay = weekDay == 0 ? 7 : weekDay;  // Monday 1 .. Sunday 7
  int week = (yearDay - isoDay + 11) / 7;
  if (week == 0) {
    // Belongs to the last week of the previous year, which has 53 weeks when
    // its 31 December is a Thursday, or a Friday in a leap year.
    int lastDay = ((weekDay - monthDay) % 7 + 7) % 7;
    return (lastDay == THURSDAY || (lastDay == FRIDAY && isLeapYear(year - 1))) ? 53 : 52;
  }
  if (week == 53) {
    int lastDay = ((weekDay - monthDay + 31) % 7 + 7) % 7;  // this year's 31 December
    return (lastDay == THURSDAY || (lastDay == FRIDAY && isLeapYear(year))) ? 53 : 1;
  }
  return week;
}

}  // namespace kvarnel
