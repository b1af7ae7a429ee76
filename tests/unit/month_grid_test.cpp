#include <gtest/gtest.h>

#include <climits>

#include "calendar/month_grid.h"
#include "shared/iso_week.h"

using namespace kvarnel;

namespace {

constexpr int SUNDAY_START = 0;
constexpr int MONDAY_START = 1;

// Months are written as people write them (1 = January) in the tables below.
CalendarDate date(int year, int month, int day) { return {year, month - 1, day}; }

std::string show(const CalendarDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month + 1) + "-" + std::to_string(d.day);
}

// A day that no grid near the test months contains.
const CalendarDate FAR_AWAY = date(1900, 6, 15);

}  // namespace

TEST(CalendarDates, WeekDayAndDayOfYear) {
  struct Case {
    CalendarDate date;
    int weekDay;
    int yearDay;
  } cases[] = {
      {date(1970, 1, 1), 4, 0},
      {date(2026, 12, 22), 2, 355},
      {date(2024, 12, 31), 2, 365},  // leap year
      {date(2000, 3, 1), 3, 60},     // 2000 is a leap year
      {date(1900, 3, 1), 4, 59},     // 1900 is not
      {date(1, 1, 1), 1, 0},         // proleptic Gregorian: a Monday
      {date(9999, 12, 31), 5, 364},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weekDayOf(c.date), c.weekDay) << show(c.date);
    EXPECT_EQ(dayOfYear(c.date), c.yearDay) << show(c.date);
  }
}

TEST(CalendarDates, AddDaysCrossesMonthsAndYears) {
  struct Case {
    CalendarDate from;
    int days;
    CalendarDate to;
  } cases[] = {
      {date(2026, 1, 31), 1, date(2026, 2, 1)},
      {date(2026, 2, 28), 1, date(2026, 3, 1)},
      {date(2024, 2, 28), 1, date(2024, 2, 29)},
      {date(2026, 12, 31), 1, date(2027, 1, 1)},
      {date(2027, 1, 1), -5, date(2026, 12, 27)},
      {date(2026, 3, 1), -1, date(2026, 2, 28)},
      {date(2026, 12, 22), 0, date(2026, 12, 22)},
  };
  for (const Case& c : cases) EXPECT_EQ(show(addDays(c.from, c.days)), show(c.to)) << show(c.from);
}

TEST(CalendarDates, MoveMonthKeepsTheFirst) {
  struct Case {
    CalendarDate from;
    int months, years;
    CalendarDate to;
  } cases[] = {
      {date(2026, 1, 31), 1, 0, date(2026, 2, 1)},   // opened on the 31st: still February
      {date(2026, 1, 29), 1, 0, date(2026, 2, 1)},
      {date(2026, 12, 1), 1, 0, date(2027, 1, 1)},   // over the year end
      {date(2026, 1, 1), -1, 0, date(2025, 12, 1)},  // and back over it
      {date(2026, 5, 1), 0, -1, date(2025, 5, 1)},
      {date(2026, 5, 1), 0, 1, date(2027, 5, 1)},
      {date(2026, 5, 17), 0, 0, date(2026, 5, 1)},
      {date(2026, 3, 1), -15, 0, date(2024, 12, 1)},
      {date(1970, 1, 1), -1, 0, date(1969, 12, 1)},  // before the Unix epoch
      // The shown years stay within four digits.
      {date(9999, 12, 1), 1, 0, date(9999, 12, 1)},
      {date(9999, 6, 1), 0, 1, date(9999, 12, 1)},
      {date(1, 1, 1), -1, 0, date(1, 1, 1)},
      {date(2026, 1, 1), INT_MIN, INT_MIN, date(1, 1, 1)},
      {date(2026, 1, 1), INT_MAX, INT_MAX, date(9999, 12, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(moveMonth(c.from, c.months, c.years)), show(c.to))
        << show(c.from) << " by " << c.months << " months, " << c.years << " years";
  }
}

TEST(MonthGrid, StartDate) {
  struct Case {
    CalendarDate shown;
    int weekStart;
    CalendarDate start;
  } cases[] = {
      {date(2026, 2, 1), SUNDAY_START, date(2026, 2, 1)},   // the 1st is a Sunday
      {date(2026, 2, 1), MONDAY_START, date(2026, 1, 26)},
      {date(2021, 3, 1), MONDAY_START, date(2021, 3, 1)},   // the 1st is a Monday
      {date(2021, 3, 1), SUNDAY_START, date(2021, 2, 28)},
      {date(2026, 12, 1), SUNDAY_START, date(2026, 11, 29)},  // a Tuesday
      {date(2026, 12, 1), MONDAY_START, date(2026, 11, 30)},
      {date(2027, 1, 1), SUNDAY_START, date(2026, 12, 27)},   // a Friday, back over the year end
      {date(2027, 1, 1), MONDAY_START, date(2026, 12, 28)},
      {date(2026, 8, 1), MONDAY_START, date(2026, 7, 27)},    // a Saturday
      {date(2026, 11, 1), MONDAY_START, date(2026, 10, 26)},  // a Sunday: six days back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(gridStartDate(c.shown, c.weekStart)), show(c.start))
        << show(c.shown) << " week start " << c.weekStart;
  }
}

TEST(MonthGrid, HoldsFortyTwoConsecutiveDays) {
  for (int weekStart : {SUNDAY_START, MONDAY_START}) {
    for (int month = 1; month <= 12; ++month) {
      MonthGrid grid = buildMonthGrid(date(2026, month, 1), weekStart, FAR_AWAY);
      CalendarDate first = gridStartDate(date(2026, month, 1), weekStart);
      EXPECT_EQ(weekDayOf(grid.days[0].date), weekStart);
      for (int i = 0; i < GRID_DAYS; ++i) {
        ASSERT_EQ(show(grid.days[i].date), show(addDays(first, i))) << "month " << month << " cell " << i;
      }
      // The 1st is always in the first row.
      bool firstInFirstRow = false;
      for (int i = 0; i < GRID_COLUMNS; ++i) {
        firstInFirstRow |= grid.days[i].date == date(2026, month, 1);
      }
      EXPECT_TRUE(firstInFirstRow) << "month " << month;
    }
  }
}

TEST(MonthGrid, MonthBeginningOnTheWeekStart) {
  struct Case {
    CalendarDate shown;
    int weekStart;
    CalendarDate sixthRowStart;
  } cases[] = {
      // 31 days: five rows hold the month and 4 April; the sixth is April only.
      {date(2021, 3, 1), MONDAY_START, date(2021, 4, 5)},
      {date(2026, 3, 1), SUNDAY_START, date(2026, 4, 5)},
      // February of a year that is not leap: four rows, then two of March.
      {date(2026, 2, 1), SUNDAY_START, date(2026, 3, 8)},
      {date(2021, 2, 1), MONDAY_START, date(2021, 3, 8)},
  };
  for (const Case& c : cases) {
    MonthGrid grid = buildMonthGrid(c.shown, c.weekStart, FAR_AWAY);
    EXPECT_EQ(show(grid.days[0].date), show(c.shown));
    EXPECT_FALSE(grid.days[0].neighbouring);
    EXPECT_EQ(show(grid.days[5 * GRID_COLUMNS].date), show(c.sixthRowStart)) << show(c.shown);
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      EXPECT_TRUE(grid.days[5 * GRID_COLUMNS + column].neighbouring) << show(c.shown);
    }
  }
  // The non-leap February fills exactly its first four rows.
  MonthGrid february = buildMonthGrid(date(2026, 2, 1), SUNDAY_START, FAR_AWAY);
  for (int i = 0; i < GRID_DAYS; ++i) EXPECT_EQ(february.days[i].neighbouring, i >= 28) << i;
  EXPECT_EQ(show(february.days[27].date), show(date(2026, 2, 28)));
  EXPECT_EQ(show(february.days[28].date), show(date(2026, 3, 1)));
}

TEST(MonthGrid, WeekNumbersPerRow) {
  struct Case {
    CalendarDate shown;
    int weekStart;
    std::array<int, GRID_ROWS> weeks;
  } cases[] = {
      // Monday start: the week of each row's first day.
      {date(2026, 2, 1), MONDAY_START, {5, 6, 7, 8, 9, 10}},
      // Sunday start: the week of the row's Monday, its second day.
      {date(2026, 2, 1), SUNDAY_START, {6, 7, 8, 9, 10, 11}},
      // 1 January 2010 (a Friday) lies in week 53 of 2009.
      {date(2010, 1, 1), MONDAY_START, {53, 1, 2, 3, 4, 5}},
      {date(2010, 1, 1), SUNDAY_START, {53, 1, 2, 3, 4, 5}},
      // 31 December 2008 (a Wednesday) lies in week 1 of 2009.
      {date(2008, 12, 1), MONDAY_START, {49, 50, 51, 52, 1, 2}},
      {date(2008, 12, 1), SUNDAY_START, {49, 50, 51, 52, 1, 2}},
      // 2004 and 2032 are leap years ending on a Friday: 53 weeks, the
      // last from 27 December to 2 January.
      {date(2004, 12, 1), MONDAY_START, {49, 50, 51, 52, 53, 1}},
      {date(2005, 1, 1), SUNDAY_START, {53, 1, 2, 3, 4, 5}},
      {date(2032, 12, 1), SUNDAY_START, {49, 50, 51, 52, 53, 1}},
      {date(2033, 1, 1), MONDAY_START, {53, 1, 2, 3, 4, 5}},
      // 2026 has 53 weeks; the rows run over the year end into 2027.
      {date(2027, 1, 1), MONDAY_START, {53, 1, 2, 3, 4, 5}},
      {date(2026, 12, 1), SUNDAY_START, {49, 50, 51, 52, 53, 1}},
  };
  for (const Case& c : cases) {
    MonthGrid grid = buildMonthGrid(c.shown, c.weekStart, FAR_AWAY);
    for (int row = 0; row < GRID_ROWS; ++row) {
      EXPECT_EQ(grid.weekNumbers[row], c.weeks[row])
          << show(c.shown) << " week start " << c.weekStart << " row " << row;
    }
  }
}

// The week of a date is the week of its Thursday, counted in the Thursday's
// year: a rule of its own, with nothing of the table's arithmetic.
int weekByItsThursday(const CalendarDate& d) {
  int isoDay = weekDayOf(d) == 0 ? 7 : weekDayOf(d);
  CalendarDate thursday = addDays(d, 4 - isoDay);
  return dayOfYear(thursday) / 7 + 1;
}

TEST(IsoWeekNumbers, WeekFiftyThreeOfLeapYearsEndingOnAFriday) {
  for (int year : {2004, 2032, 2060}) {
    for (CalendarDate d = date(year, 12, 27); d != date(year + 1, 1, 3); d = addDays(d, 1)) {
      EXPECT_EQ(isoWeekNumber(weekDayOf(d), dayOfYear(d), d.day, d.year), 53) << show(d);
    }
    CalendarDate after = date(year + 1, 1, 3);
    EXPECT_EQ(isoWeekNumber(weekDayOf(after), dayOfYear(after), after.day, after.year), 1) << show(after);
  }
}

TEST(IsoWeekNumbers, EveryDayAgreesWithItsThursday) {
  int wrong = 0;
  for (CalendarDate d = date(2, 1, 1); d.year < 9999; d = addDays(d, 1)) {
    int week = isoWeekNumber(weekDayOf(d), dayOfYear(d), d.day, d.year);
    if (week != weekByItsThursday(d) && ++wrong <= 5) {
      ADD_FAILURE() << show(d) << ": " << week << ", its Thursday says " << weekByItsThursday(d);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MonthGrid, WeekendNeighbouringAndToday) {
  // December 2026 with Monday weeks: 30 November to 10 January.
  for (int weekStart : {SUNDAY_START, MONDAY_START}) {
    MonthGrid grid = buildMonthGrid(date(2026, 12, 1), weekStart, date(2026, 12, 22));
    int todays = 0;
    for (const GridDay& day : grid.days) {
      int weekDay = weekDayOf(day.date);
      EXPECT_EQ(day.weekend, weekDay == 0 || weekDay == 6) << show(day.date);
      EXPECT_EQ(day.neighbouring, day.date.month != 11) << show(day.date);
      EXPECT_EQ(day.today, day.date == date(2026, 12, 22)) << show(day.date);
      todays += day.today;
    }
    EXPECT_EQ(todays, 1);
  }
}

TEST(MonthGrid, TodayOnANeighbouringDayIsMarked) {
  // 2 January 2027 shows dimmed in December 2026, and is still today.
  MonthGrid grid = buildMonthGrid(date(2026, 12, 1), MONDAY_START, date(2027, 1, 2));
  const GridDay& day = grid.days[GRID_DAYS - 9];
  ASSERT_EQ(show(day.date), show(date(2027, 1, 2)));
  EXPECT_TRUE(day.today);
  EXPECT_TRUE(day.neighbouring);
  EXPECT_TRUE(day.weekend);
  // The same day a year earlier is not today.
  MonthGrid earlier = buildMonthGrid(date(2025, 12, 1), MONDAY_START, date(2027, 1, 2));
  for (const GridDay& d : earlier.days) EXPECT_FALSE(d.today) << show(d.date);
  // Nor is a grid that ends before today.
  MonthGrid november = buildMonthGrid(date(2026, 11, 1), MONDAY_START, date(2027, 1, 2));
  for (const GridDay& d : november.days) EXPECT_FALSE(d.today) << show(d.date);
}

TEST(GridGeometry, CellsFromTheCellSize) {
  const PixelSize cell{24, 16};
  struct Case {
    const char* what;
    PixelRect box;
    PixelRect expected;
  } cases[] = {
      {"header column 0", headerCell(cell, 0), {24, 0, 48, 16}},
      {"header column 6", headerCell(cell, 6), {168, 0, 192, 16}},
      {"week number row 0", weekNumberCell(cell, 0), {0, 20, 24, 36}},
      {"week number row 5", weekNumberCell(cell, 5), {0, 100, 24, 116}},
      {"day 0,0", dayCell(cell, 0, 0), {28, 20, 52, 36}},
      {"day 5,6", dayCell(cell, 5, 6), {172, 100, 196, 116}},
      // Ends with the bottom line: no tick under the week column.
      {"header separator", headerSeparator(cell), {26, 16, 198, 118}},
      {"bottom separator", bottomSeparator(cell), {0, 0, 198, 118}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.box.left, c.expected.left) << c.what;
    EXPECT_EQ(c.box.top, c.expected.top) << c.what;
    EXPECT_EQ(c.box.right, c.expected.right) << c.what;
    EXPECT_EQ(c.box.bottom, c.expected.bottom) << c.what;
  }
  PixelSize needed = neededGridSize(cell);
  EXPECT_EQ(needed.width, 8 * 24 + 8);
  EXPECT_EQ(needed.height, 7 * 16 + 8);
  // The last day cell and the bottom line stay inside the needed size.
  EXPECT_LE(dayCell(cell, 5, 6).right, needed.width);
  EXPECT_LE(bottomSeparator(cell).bottom, needed.height);
}

TEST(GridTexts, HeaderNamesFollowTheWeekStart) {
  const std::vector<std::u16string> names{u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
  ASSERT_NE(headerName(names, 0, SUNDAY_START), nullptr);
  EXPECT_EQ(*headerName(names, 0, SUNDAY_START), u"Su");
  EXPECT_EQ(*headerName(names, 6, SUNDAY_START), u"Sa");
  EXPECT_EQ(*headerName(names, 0, MONDAY_START), u"Mo");
  EXPECT_EQ(*headerName(names, 6, MONDAY_START), u"Su");
  // A short list leaves the missing columns empty instead of reading past it.
  const std::vector<std::u16string> short_names{u"Su", u"Mo"};
  EXPECT_EQ(headerName(short_names, 2, SUNDAY_START), nullptr);
  EXPECT_EQ(*headerName(short_names, 0, MONDAY_START), u"Mo");
  EXPECT_EQ(headerName({}, 0, SUNDAY_START), nullptr);
}

TEST(GridTexts, NumbersAndTitles) {
  EXPECT_EQ(weekNumberText(1), u"01");
  EXPECT_EQ(weekNumberText(9), u"09");
  EXPECT_EQ(weekNumberText(53), u"53");
  EXPECT_EQ(dayText(1), u"1");
  EXPECT_EQ(dayText(31), u"31");

  const std::vector<std::u16string> months{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dez"};
  std::u16string title = u"unchanged";
  ASSERT_TRUE(customTitle(months, date(2026, 12, 1), title));
  EXPECT_EQ(title, u"Dez - 2026");
  ASSERT_TRUE(customTitle(months, date(1, 1, 1), title));
  EXPECT_EQ(title, u"Jan - 1");
  // Too few names for the month: the caller falls back to the locale's.
  title = u"unchanged";
  EXPECT_FALSE(customTitle({u"Jan", u"Feb"}, date(2026, 3, 1), title));
  EXPECT_FALSE(customTitle({}, date(2026, 1, 1), title));
  EXPECT_EQ(title, u"unchanged");

  // A very long name (the import takes up to 10239 units) is cut to what a
  // title holds.
  std::vector<std::u16string> longNames(12, std::u16string(5000, u'x'));
  ASSERT_TRUE(customTitle(longNames, date(2026, 1, 1), title));
  EXPECT_EQ(title.size(), MAX_TITLE_LENGTH);
  EXPECT_EQ(title, std::u16string(MAX_TITLE_LENGTH, u'x'));
  std::vector<std::u16string> fitting(12, std::u16string(MAX_TITLE_LENGTH - 7, u'y'));
  ASSERT_TRUE(customTitle(fitting, date(2026, 1, 1), title));
  EXPECT_EQ(title, std::u16string(MAX_TITLE_LENGTH - 7, u'y') + u" - 2026");
}
