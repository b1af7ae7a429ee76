// Explorer's clock window and the two windows it lives in, looked up by
// class and (empty) title as the controller, the hook library and the test
// tools all do. Each step finds nothing when given no parent.
#pragma once

#include <windows.h>

#include "shared/protocol.h"

namespace kvarnel {

inline HWND findTaskbar() { return FindWindowA(TASKBAR_CLASS, ""); }

inline HWND findNotifyArea(HWND taskbar) {
  return taskbar ? FindWindowExA(taskbar, nullptr, NOTIFY_CLASS, "") : nullptr;
}

// Any title: Explorer's clock window may carry the time as its text.
inline HWND findClock(HWND notifyArea) {
  return notifyArea ? FindWindowExA(notifyArea, nullptr, CLOCK_CLASS, nullptr) : nullptr;
}

inline HWND findTrayClock() { return findClock(findNotifyArea(findTaskbar())); }

}  // namespace kvarnel
