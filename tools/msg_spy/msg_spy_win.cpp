#include <windows.h>

#include <cstring>

#include "shared/protocol.h"
#include "tools/msg_spy/msg_spy.h"

namespace {

bool isControllerWindow(HWND window) {
  char name[32];
  return window && GetClassNameA(window, name, sizeof(name)) > 0 &&
         std::strcmp(name, kvarnel::CONTROLLER_CLASS) == 0;
}

void report(HWND window, UINT message, WPARAM wParam) {
  if (!isControllerWindow(window)) return;
  if (HWND target = FindWindowA(spy::REPORT_CLASS, nullptr)) {
    PostMessageA(target, spy::SPY_REPORT, message, static_cast<LPARAM>(wParam));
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
