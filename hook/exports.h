// The two exports of the hook library, imported by the controller at load time.
#pragma once

#include <windows.h>

extern "C" {
// Installs the hook on the clock window's thread for this controller window.
// False after the failure stage has been sent to `controller`.
bool startHook(HWND controller);
// Removes the hook once the library has reported the takeover: it holds
// itself in Explorer by its own reference from then on, and the hook would
// only cost every message sent to the taskbar's thread.
void removeHook();
// Gives the clock back, removes the hook, asks the taskbar to lay itself out.
// Safe any number of times, also before startHook.
void endHook();
}
