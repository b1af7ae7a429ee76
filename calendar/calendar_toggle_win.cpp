// The program's toggle: the calendar reads the controller's own options and
// clock window. Kept apart so that tests can link the calendar without the
// controller.
#include "calendar/calendar_win.h"
#include "controller/controller_win.h"

namespace kvarnel {

void toggleCalendar(HINSTANCE instance) {
  toggleCalendarWith(instance, controllerOptions(), controllerClockWindow());
}

}  // namespace kvarnel
