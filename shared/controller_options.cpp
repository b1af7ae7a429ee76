/*
 * Turns the joined name texts into the calendar's lists through splitNames; an empty month text
 * leaves calendarMonths as it was.
 */
#include "shared/controller_options.h"

#include "shared/name_lists.h"

namespace kvarnel {

namespace {
// The units between the names must equal LIST_SEPARATOR, or splitNames would return them all as
// one name.
const char16_t BUILT_IN_WEEK_DAYS[] = u"Su\u0001Mo\u0001Tu\u0001We\u0001Th\u0001Fr\u0001Sa";
}

void buildCalendarLists(ControllerOptions& options, const std::u16string& weekDayText,
                        const std::u16string& monthText) {
  options.calendarWeekDays = splitNames(weekDayText.empty() ? BUILT_IN_WEEK_DAYS : weekDayText);
  if (!monthText.empty()) options.calendarMonths = splitNames(monthText);
}

}  // namespace kvarnel
