// The month the calendar shows: which 42 days its grid holds, how each is
// marked, the week numbers of its rows, and where every cell lies. Portable:
// the dialog draws what this describes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "shared/geometry.h"

namespace kvarnel {

// A date of the proleptic Gregorian calendar, numbered as the broken-down
// time numbers it: month 0 = January, day of the month from 1.
struct CalendarDate {
  int year = 0;   // full year, e.g. 2026
  int month = 0;  // 0..11
  int day = 1;    // 1..31
};

bool operator==(const CalendarDate& a, const CalendarDate& b);
inline bool operator!=(const CalendarDate& a, const CalendarDate& b) { return !(a == b); }

// The years the calendar can show; moves stop at either end.
constexpr int FIRST_CALENDAR_YEAR = 1;
constexpr int LAST_CALENDAR_YEAR = 9999;

constexpr int GRID_ROWS = 6;
constexpr int GRID_COLUMNS = 7;
constexpr int GRID_DAYS = GRID_ROWS * GRID_COLUMNS;

int weekDayOf(const CalendarDate& date);  // 0 = Sunday .. 6 = Saturday
int dayOfYear(const CalendarDate& date);  // 0 = 1 January
CalendarDate addDays(const CalendarDate& date, int days);
// The 1st of the month `months` months and `years` years away from the
// month of `date`.
CalendarDate moveMonth(const CalendarDate& date, int months, int years);
// The first day of the week (0 Sunday, 1 Monday) that holds the 1st of the
// month of `shownMonth`.
CalendarDate gridStartDate(const CalendarDate& shownMonth, int weekStart);

struct GridDay {
  CalendarDate date;
  bool weekend = false;      // Saturday or Sunday, whatever the week start
  bool neighbouring = false; // of the month before or after the shown one
  bool today = false;
};

struct MonthGrid {
  std::array<GridDay, GRID_DAYS> days;      // row by row
  std::array<int, GRID_ROWS> weekNumbers;   // ISO 8601, one per row
};

MonthGrid buildMonthGrid(const CalendarDate& shownMonth, int weekStart, const CalendarDate& today);

// Geometry, all from the size of one text cell (the width and height of
// "000 " in the grid's font).
extern const char16_t CELL_MEASURE_TEXT[];  // "000 "

PixelRect headerCell(const PixelSize& cell, int column);
PixelRect weekNumberCell(const PixelSize& cell, int row);
PixelRect dayCell(const PixelSize& cell, int row, int column);
// The etched line under the header and left of the days; it ends where the
// bottom line does, so that neither sticks out past the other.
PixelRect headerSeparator(const PixelSize& cell);
// The etched line along the bottom of the grid.
PixelRect bottomSeparator(const PixelSize& cell);
// The grid surface the cells need: 8w + 8 by 7h + 8.
PixelSize neededGridSize(const PixelSize& cell);

// The header name of a column, or null when the list has no name for it.
const std::u16string* headerName(const std::vector<std::u16string>& weekDays, int column,
                                 int weekStart);
std::u16string weekNumberText(int week);  // two digits: "01" .. "53"
std::u16string dayText(int day);          // no leading zero

// The longest title, in UTF-16 units; a title buffer of 1024 with its NUL.
constexpr std::size_t MAX_TITLE_LENGTH = 1023;

// The title from the user's month names: "<name> - <year>", cut to
// MAX_TITLE_LENGTH. False when the list has no name for the month; the
// caller then formats it by the locale.
bool customTitle(const std::vector<std::u16string>& months, const CalendarDate& shownMonth,
                 std::u16string& title);

}  // namespace kvarnel
