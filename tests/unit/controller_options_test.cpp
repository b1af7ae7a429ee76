/*
 * Checks how the calendar's name lists are made from two texts, week days first and months second,
 * whose names are separated by U+0001. An empty week day text falls back to seven built-in names,
 * while an empty month text leaves its list empty.
 */
#include <gtest/gtest.h>

#include "shared/controller_options.h"

using namespace kvarnel;

TEST(CalendarLists, BuiltInWeekDaysWithoutText) {
  ControllerOptions options;
  buildCalendarLists(options, u"", u"");
  std::vector<std::u16string> expected{u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
  EXPECT_EQ(options.calendarWeekDays, expected);
  EXPECT_TRUE(options.calendarMonths.empty());
}

TEST(CalendarLists, ImportedTexts) {
  ControllerOptions options;
  buildCalendarLists(options, u"S\u0001M\u0001T\u0001W\u0001T\u0001F\u0001S",
                     u"Jan\u0001Feb\u0001Mar\u0001Apr\u0001May\u0001Jun\u0001Jul\u0001"
                     u"Aug\u0001Sep\u0001Oct\u0001Nov\u0001Dec");
  ASSERT_EQ(options.calendarWeekDays.size(), 7u);
  EXPECT_EQ(options.calendarWeekDays[1], u"M");
  ASSERT_EQ(options.calendarMonths.size(), 12u);
  EXPECT_EQ(options.calendarMonths[11], u"Dec");
}
