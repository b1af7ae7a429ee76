#include "calendar/calendar_win.h"

namespace kvarnel {

// The calendar dialog is not built yet: a click on the clock reaches the
// controller and ends here.
void toggleCalendar(HINSTANCE) {}

}  // namespace kvarnel
