// The settings checker without Windows: the clock's height needs the real
// fonts and the taskbar, so it is measured by KvarnelCheck.exe and by the
// preview, not here.
#include "checker/settings_check.h"

namespace kvarnel {

namespace {

ClockHeight notMeasuredHere(const ClockPlan&) { return ClockHeight{}; }

}  // namespace

ClockMeasurer platformClockMeasurer() { return notMeasuredHere; }

}  // namespace kvarnel
