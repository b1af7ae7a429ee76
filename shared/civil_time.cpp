#include "shared/civil_time.h"

namespace kvarnel {

namespace {

constexpr long long SECONDS_PER_DAY = 86400;

long long floorDivide(long long value, long long by) {
  long long quotient = value / by;
  if ((value % by != 0) && ((value < 0) != (by < 0))) --quotient;
  return quotient;
}

}  // namespace

// By whole 400-year eras counted from 1 March, so that the leap day ends
// its year and needs no case of its own.
long long daysFromCivil(long long year, int month, int day) {
  const long long y = month <= 2 ? year - 1 : year;
  const long long era = floorDivide(y, 400);
  const long long yearOfEra = y - era * 400;
  const long long monthFromMarch = (month + 9) % 12;
  const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::tm brokenDownTime(long long seconds) {
  const long long days = floorDivide(seconds, SECONDS_PER_DAY);
  const long long inDay = seconds - days * SECONDS_PER_DAY;
  const long long shifted = days + 719468;
  const long long era = floorDivide(shifted, 146097);
  const long long dayOfEra = shifted - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  std::tm time{};
  time.tm_year = static_cast<int>(year - 1900);
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = static_cast<int>(inDay / 3600);
  time.tm_min = static_cast<int>(inDay / 60 % 60);
  time.tm_sec = static_cast<int>(inDay % 60);
  time.tm_wday = static_cast<int>(floorDivide(days + 4, 7) * -7 + days + 4);  // 1970-01-01 was a Thursday
  time.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
  return time;
}

long long wallClockSeconds(const std::tm& time) {
  const long long days = daysFromCivil(static_cast<long long>(time.tm_year) + 1900, time.tm_mon + 1, time.tm_mday);
  return days * SECONDS_PER_DAY + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

int offsetMinutes(const std::tm& local, long long utcSeconds) {
  return static_cast<int>(floorDivide(wallClockSeconds(local) - utcSeconds + 30, 60));
}

}  // namespace kvarnel
