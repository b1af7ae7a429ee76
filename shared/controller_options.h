// The controller's and the calendar's options in the program's memory:
// filled by the settings import from the file, or from the key where the
// import stored them when the start has no file; read by the controller and
// the calendar. Kvarnel.exe alone uses them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvarnel {

struct ControllerOptions {
  bool restart = false;               // hook the new taskbar after Explorer restarts
  int weekStart = 0;                  // 0: weeks begin on Sunday, 1: on Monday
  bool topCalendar = false;
  std::uint8_t calendarTransparency = 0;  // 0 opaque; alpha is 255 - value
  // Kvarnel's own clock windows, in pixels at 100 %: from the bar's end
  // (-1: the built-in room for the show-desktop strip and the bell), and
  // the least width (0: none).
  int overlayOffset = -1;
  int overlayWidth = 0;
  std::vector<std::u16string> calendarWeekDays;  // Sunday first
  std::vector<std::u16string> calendarMonths;    // January first; may be empty
};

// The calendar's names from the joined lists the import handed over: the
// built-in Su..Sa when the week-day text is empty, no month names when the
// month text is empty.
void buildCalendarLists(ControllerOptions& options, const std::u16string& weekDayText,
                        const std::u16string& monthText);

}  // namespace kvarnel
