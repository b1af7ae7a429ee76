// The month calendar that a left click on the clock toggles.
#pragma once

#include <windows.h>

#include "shared/controller_options.h"

namespace kvarnel {

// Shows the calendar, or hides it when it is shown; reads the controller's
// options and sends the foreground request to the controller's clock window.
void toggleCalendar(HINSTANCE instance);

// The same toggle with what it reads handed in. The options must stay alive
// while the calendar exists: its buttons draw with them later.
void toggleCalendarWith(HINSTANCE instance, const ControllerOptions& options, HWND clockWindow);

// The dialog, once the first toggle has made it (null before).
HWND calendarWindow();

}  // namespace kvarnel
