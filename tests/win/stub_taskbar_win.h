// A taskbar of plain windows in the test's own process, for the hook
// library's tests: the taskbar, its notification area and its clock, of the
// classes the library looks for. The clock answers the size query with its
// own size, so that a test sees whether our procedure or its own answered.
#pragma once

#include <windows.h>

#include "shared/protocol.h"

namespace stub_taskbar {

constexpr DWORD OWN_CLOCK_SIZE = kvarnel::packClockSize(10, 10);

inline LRESULT CALLBACK clockProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kvarnel::MSG_CLOCK_GET_SIZE) return OWN_CLOCK_SIZE;
  return DefWindowProcA(w, m, wp, lp);
}

inline void registerClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

// The three classes; the taskbar's procedure may be the test's own.
inline void registerClasses(WNDPROC taskbarProc = DefWindowProcA) {
  registerClass(kvarnel::TASKBAR_CLASS, taskbarProc);
  registerClass(kvarnel::NOTIFY_CLASS, DefWindowProcA);
  registerClass(kvarnel::CLOCK_CLASS, clockProc);
}

struct Windows {
  HWND taskbar = nullptr;
  HWND notify = nullptr;
  HWND clock = nullptr;
};

// The windows down to `depth` (0 none, 1 the taskbar, 2 with the
// notification area, 3 with the clock). Destroying the taskbar destroys the
// others.
inline Windows build(int depth, const char* clockTitle = "") {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  Windows w;
  if (depth >= 1) {
    w.taskbar = CreateWindowExA(0, kvarnel::TASKBAR_CLASS, "", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr,
                                instance, nullptr);
  }
  if (depth >= 2) {
    w.notify = CreateWindowExA(0, kvarnel::NOTIFY_CLASS, "", WS_CHILD, 0, 0, 50, 30, w.taskbar, nullptr,
                               instance, nullptr);
  }
  if (depth >= 3) {
    w.clock = CreateWindowExA(0, kvarnel::CLOCK_CLASS, clockTitle, WS_CHILD, 0, 0, 40, 30, w.notify,
                              nullptr, instance, nullptr);
  }
  return w;
}

}  // namespace stub_taskbar
