// The hook library's per-process state and the takeover/release pair. Each
// process that loads the library (the controller, Explorer) has its own copy.
#pragma once

#include <windows.h>

#include "shared/win_handles_win.h"

namespace kvarnel {

struct HookState {
  HWND controllerWindow = nullptr;
  HWND taskbarWindow = nullptr;
  HWND notifyWindow = nullptr;
  HWND clockWindow = nullptr;
  UniqueHook hookHandle;           // controller's copy only
  bool attached = false;           // Explorer's copy: never cleared
  WNDPROC previousWindowProc = nullptr;  // Explorer's own clock procedure
};

HookState& hookState();

// Inside Explorer, on the clock's thread.
void takeOverClockWindow(HWND clock);
void releaseClockWindow();
// Starts the clock's tick, due just after the next second boundary.
void startClockTimer(HWND clock);
LRESULT CALLBACK clockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kvarnel
