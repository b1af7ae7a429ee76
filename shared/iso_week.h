// ISO 8601 week numbers, used by the clock's week fields and the calendar.
#pragma once

namespace kvarnel {

bool isLeapYear(int year);

// Week 1 to 53 of a date given as the broken-down time gives it: week day
// (0 = Sunday), day of the year (from 0), day of the month and the year
// (full, e.g. 2026). Weeks begin on Monday; week 1 holds the first Thursday.
int isoWeekNumber(int weekDay, int yearDay, int monthDay, int year);

}  // namespace kvarnel
