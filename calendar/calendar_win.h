// The month calendar that a left click on the clock toggles.
#pragma once

#include <windows.h>

namespace kvarnel {

void toggleCalendar(HINSTANCE instance);

}  // namespace kvarnel
