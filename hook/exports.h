// The two exports of the hook library, imported by the controller at load time.
#pragma once

#include <windows.h>

extern "C" {
// Installs the hook on the clock window's thread for this controller window.
// False after the failure stage has been sent to `controller`.
bool startHook(HWND controller);
// Gives the clock back, removes the hook, asks the taskbar to lay itself out.
// Safe any number of times, also before startHook.
void endHook();
}
