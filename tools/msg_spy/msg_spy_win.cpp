#include <windows.h>

#include <cstring>

#include "shared/protocol.h"
#include "tools/msg_spy/msg_spy.h"

namespace {

// Which report a window's messages go to, or 0 for windows nobody watches.
UINT reportFor(HWND window) {
  char name[32];
  if (!window || GetClassNameA(window, name, sizeof(name)) <= 0) return 0;
  if (std::strcmp(name, kvarnel::CONTROLLER_CLASS) == 0) return spy::SPY_REPORT;
  if (std::strcmp(name, kvarnel::CLOCK_CLASS) == 0) return spy::SPY_REPORT_CLOCK;
  return 0;
}

void report(HWND window, UINT message, WPARAM wParam) {
  UINT kind = reportFor(window);
  if (kind == 0) return;
  if (HWND target = FindWindowA(spy::REPORT_CLASS, nullptr)) {
    PostMessageA(target, kind, message, static_cast<LPARAM>(wParam));
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK spyCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    report(m->hwnd, m->message, m->wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK spyGetMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE && lParam) {
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    report(m->hwnd, m->message, m->wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
