// The settings checker without Windows: the clock's height needs the real
// fonts and the taskbar, and which face Windows draws its installed fonts,
// so they are known to KvarnelCheck.exe and the preview, not here.
#include "checker/settings_check.h"

namespace kvarnel {

namespace {

ClockHeight notMeasuredHere(const ClockPlan&) { return ClockHeight{}; }

FaceAnswer notKnownHere(const FontEntry&) { return FaceAnswer{}; }

}  // namespace

ClockMeasurer platformClockMeasurer() { return notMeasuredHere; }

FaceLookup platformFaceLookup() { return notKnownHere; }

}  // namespace kvarnel
