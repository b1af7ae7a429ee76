// The controller: start-up, the hidden controller window, its message loop.
#pragma once

#include <windows.h>

#include "shared/controller_options.h"

namespace kvarnel {

// The whole program run; returns the exit code.
int runController(HINSTANCE instance);

const ControllerOptions& controllerOptions();
// Explorer's clock window as last looked up (none after the taskbar went away
// until the restart has found the new one).
HWND controllerClockWindow();
HWND controllerWindow();

}  // namespace kvarnel
