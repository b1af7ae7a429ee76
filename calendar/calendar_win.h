// The month calendar that a left click on the clock toggles.
#pragma once

#include <windows.h>

#include "calendar/month_grid.h"
#include "shared/controller_options.h"

namespace kvarnel {

// Shows the calendar, or hides it when it is shown. The controller hands in
// its options and Explorer's clock window (the target of the foreground
// request and what a first calendar opens beside). The options must stay
// alive while the calendar exists: its buttons draw with them later.
void toggleCalendarWith(HINSTANCE instance, const ControllerOptions& options, HWND clockWindow);

// The options handed to the last toggle have changed (a new import): an open
// calendar repaints in place with the new names and week start, and takes
// the new top-most and transparency.
void calendarOptionsChanged();

// For the controller's message loop, before TranslateMessage: the calendar's
// own keys, then the dialog's keyboard navigation. True when the message was
// taken and must not be dispatched again.
bool handleCalendarMessage(MSG& msg);

// The dialog, once the first toggle has made it (null before).
HWND calendarWindow();

// What a right click (or Shift+F10, the Menu key) in the calendar opens: the
// program's menu, at a point on the screen, owned by the calendar.
using CalendarMenu = void (*)(HWND owner, POINT screenPoint);
void setCalendarMenu(CalendarMenu menu);

// Where the calendar learns today's date; null gives back the local clock.
using CalendarDateSource = CalendarDate (*)();
void setCalendarDateSource(CalendarDateSource source);

}  // namespace kvarnel
