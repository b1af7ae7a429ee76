// Explorer's taskbars as the controller finds them: the primary one, found
// as the clock lookup finds it, and every visible secondary taskbar of the
// same process.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace kvarnel {

struct TaskbarFound {
  HWND taskbar = nullptr;
  HWND island = nullptr;       // Windows 11's XAML island: the visible bar
  HWND clockWindow = nullptr;  // a child whose class names a clock (Windows 10's secondary taskbars)
  bool primary = false;
  bool classicClock = false;   // the primary taskbar's TrayClockWClass
  DWORD process = 0;
};

// The primary taskbar first; empty without one.
std::vector<TaskbarFound> listTaskbars();

// Whether a window's class is exactly one of `names`.
bool classIsOneOf(HWND window, std::initializer_list<const char*> names);

// Whether a window is one of the taskbar classes.
bool isTaskbarWindow(HWND window);

// Windows' build number as RtlGetVersion tells it (GetVersionEx lies to
// programs without a manifest naming newer Windows); 0 when unknown.
unsigned windowsBuild();

}  // namespace kvarnel
