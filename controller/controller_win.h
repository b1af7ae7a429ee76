// The controller: start-up, the hidden controller window, its message loop.
#pragma once

#include <windows.h>

namespace kvarnel {

// The whole program run; returns the exit code.
int runController(HINSTANCE instance);

}  // namespace kvarnel
