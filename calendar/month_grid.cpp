/*
 * Works out the days, marks, texts and cell positions of a month's grid from its arguments alone,
 * without a window or a clock. Date arithmetic turns a date into a running day number and back, so
 * month ends and leap years need no special cases elsewhere. The grid begins at the week start on
 * or before the 1st and is filled by stepping one day at a time. The geometry is built separately
 * from the size of one text cell, and its rectangles share the same gaps, which must change
 * together.
 */
#include "calendar/month_grid.h"

#include <algorithm>

#include "shared/decimal.h"
#include "shared/iso_week.h"

namespace kvarnel {

namespace {

// Days from 1 January 1970 of a civil date, and back (Gregorian, any year).
// Counting days directly keeps the grid independent of the time zone and of
// the range a run-time library's mktime accepts.
long long daysFromCivil(int year, int month, int day) {
  // The year is counted from March, so that the leap day comes last; January and February
  // therefore belong to the year before.
  long long y = static_cast<long long>(year) - (month < 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives -400 / 400 = -1, not 0.
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yearOfEra = y - era * 400;
  int shifted = (month + 10) % 12;  // March = 0
  // The fraction yields the days before each month counted from March: April (1) gives 155 / 5 =
  // 31, May (2) gives 308 / 5 = 61.
  long long dayOfYearMarch = (153 * shifted + 2) / 5 + day - 1;
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYearMarch;
  // A 400-year era has 146097 days. For 1 January 1970 the era is 4 and dayOfEra 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

CalendarDate civilFromDays(long long days) {
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long dayOfEra = days - era * 146097;
  // Leap days are taken out before dividing by 365. The last term matters on the last day of an
  // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long long dayOfYearMarch = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long long shifted = (5 * dayOfYearMarch + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(dayOfYearMarch - (153 * shifted + 2) / 5 + 1);
  date.month = static_cast<int>((shifted + 2) % 12);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month < 2 ? 1 : 0));
  return date;
}

int positiveModulo(long long value, int divisor) {
  // The remainder takes the sign of the value in C++; adding the divisor mends that: -1 modulo 7
  // becomes 6.
  return static_cast<int>(((value % divisor) + divisor) % divisor);
}

}  // namespace

bool operator==(const CalendarDate& a, const CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

int weekDayOf(const CalendarDate& date) {
  // 1 January 1970 was a Thursday.
  return positiveModulo(daysFromCivil(date.year, date.month, date.day) + 4, 7);
}

int dayOfYear(const CalendarDate& date) {
  return static_cast<int>(daysFromCivil(date.year, date.month, date.day) -
                          daysFromCivil(date.year, 0, 1));
}

CalendarDate addDays(const CalendarDate& date, int days) {
  return civilFromDays(daysFromCivil(date.year, date.month, date.day) + days);
}

CalendarDate moveMonth(const CalendarDate& date, int months, int years) {
  // Months are counted in one number, so a year's end needs no carry: December 2025 plus one month
  // is 24312, which splits into year 2026, month 0. The clamp below also keeps the number
  // positive, as the plain division and remainder require.
  long long index = static_cast<long long>(date.year) * 12 + date.month + months +
                    static_cast<long long>(years) * 12;
  const long long first = static_cast<long long>(FIRST_CALENDAR_YEAR) * 12;
  const long long last = static_cast<long long>(LAST_CALENDAR_YEAR) * 12 + 11;
  index = std::clamp(index, first, last);
  CalendarDate moved;
  moved.year = static_cast<int>(index / 12);
  moved.month = static_cast<int>(index % 12);
  moved.day = 1;
  return moved;
}

CalendarDate gridStartDate(const CalendarDate& shownMonth, int weekStart) {
  CalendarDate first{shownMonth.year, shownMonth.month, 1};
  // With weeks from Monday, a 1st on a Sunday gives 0 - 1 = -1, hence 6 days back; a 1st on the
  // week start itself gives 0, and the grid begins with it.
  int back = positiveModulo(static_cast<long long>(weekDayOf(first)) - weekStart, 7);
  return addDays(first, -back);
}

MonthGrid buildMonthGrid(const CalendarDate& shownMonth, int weekStart, const CalendarDate& today) {
  MonthGrid grid;
  CalendarDate day = gridStartDate(shownMonth, weekStart);
  // The week number of a row is that of its Monday: the second day when the
  // week begins on Sunday.
  CalendarDate weekReference = positiveModulo(weekStart, 7) == 0 ? addDays(day, 1) : day;
  for (int row = 0; row < GRID_ROWS; ++row) {
    grid.weekNumbers[row] = isoWeekNumber(weekDayOf(weekReference), dayOfYear(weekReference),
                                          weekReference.day, weekReference.year);
    weekReference = addDays(weekReference, 7);
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      GridDay& cell = grid.days[row * GRID_COLUMNS + column];
      int weekDay = weekDayOf(day);
      cell.date = day;
      cell.weekend = weekDay == 0 || weekDay == 6;
      // Comparing the month alone is enough: 42 days are too few to reach the same month of
      // another year.
      cell.neighbouring = day.month != shownMonth.month;
      cell.today = day == today;
      day = addDays(day, 1);
    }
  }
  return grid;
}

const char16_t CELL_MEASURE_TEXT[] = u"000 ";

PixelRect headerCell(const PixelSize& cell, int column) {
  return {cell.width + column * cell.width, 0, cell.width + (column + 1) * cell.width, cell.height};
}

namespace {
// Rows start 4 pixels under the header; the day columns sit 4 pixels right
// of the header columns, clear of the etched separator.
constexpr int ROW_GAP = 4;
constexpr int COLUMN_GAP = 4;
int rowTop(const PixelSize& cell, int row) { return cell.height + ROW_GAP + row * cell.height; }
}  // namespace

PixelRect weekNumberCell(const PixelSize& cell, int row) {
  int top = rowTop(cell, row);
  return {0, top, cell.width, top + cell.height};
}

PixelRect dayCell(const PixelSize& cell, int row, int column) {
  int top = rowTop(cell, row);
  int left = cell.width + COLUMN_GAP + column * cell.width;
  return {left, top, left + cell.width, top + cell.height};
}

PixelRect bottomSeparator(const PixelSize& cell) {
  // Eight columns are the week numbers and seven days; seven rows are the header and six weeks.
  // The cells end at 8w + 4 and 7h + 4, so the line lies 2 pixels beyond them.
  return {0, 0, 8 * cell.width + 6, 7 * cell.height + 6};
}

PixelRect headerSeparator(const PixelSize& cell) {
  PixelRect bottom = bottomSeparator(cell);
  // The week numbers end at w and the days start at w + 4; the line stands in the middle of that
  // gap.
  return {cell.width + 2, cell.height, bottom.right, bottom.bottom};
}

PixelSize neededGridSize(const PixelSize& cell) {
  return {8 * cell.width + 8, 7 * cell.height + 8};
}

const std::u16string* headerName(const std::vector<std::u16string>& weekDays, int column,
                                 int weekStart) {
  // The names are listed from Sunday: with weeks from Monday, column 0 takes index 1 and column 6
  // wraps to index 0.
  std::size_t index = static_cast<std::size_t>(positiveModulo(static_cast<long long>(column) + weekStart, 7));
  return index < weekDays.size() ? &weekDays[index] : nullptr;
}

namespace {
std::u16string decimal(long long value) {
  std::u16string digits;
  appendDecimal(digits, value);
  return digits;
}
}  // namespace

std::u16string weekNumberText(int week) {
  std::u16string text = decimal(week);
  if (week >= 0 && week < 10) text.insert(text.begin(), u'0');
  return text;
}

std::u16string dayText(int day) { return decimal(day); }

bool customTitle(const std::vector<std::u16string>& months, const CalendarDate& shownMonth,
                 std::u16string& title) {
  if (shownMonth.month < 0 || static_cast<std::size_t>(shownMonth.month) >= months.size()) {
    return false;
  }
  title = months[shownMonth.month] + u" - " + decimal(shownMonth.year);
  if (title.size() > MAX_TITLE_LENGTH) title.resize(MAX_TITLE_LENGTH);
  return true;
}

}  // namespace kvarnel
