// Calendar arithmetic on wall clocks, in whole seconds since 1970-01-01
// 00:00 of the proleptic Gregorian calendar, so that a zone's local time and
// its offset from UTC come from one reading of the system clock. Portable.
#pragma once

#include <ctime>

namespace kvarnel {

// Days from 1970-01-01 to the date; month 1 to 12.
long long daysFromCivil(long long year, int month, int day);

// The wall-clock reading `seconds` after 1970-01-01 00:00, with its week day
// and day of the year; tm_isdst is 0.
std::tm brokenDownTime(long long seconds);

// The seconds since 1970-01-01 00:00 that the reading shows, from its year,
// month, day, hour, minute and second alone.
long long wallClockSeconds(const std::tm& time);

// How far the wall clock `local` is ahead of UTC at `utcSeconds`, in whole
// minutes (negative west of Greenwich).
int offsetMinutes(const std::tm& local, long long utcSeconds);

}  // namespace kvarnel
