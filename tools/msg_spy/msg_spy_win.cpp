/*
 * Hook procedures that pass on what two watched windows receive: one sees sent messages, the other
 * those taken from a queue, and both feed a common filter that picks the report kind by window
 * class and posts it to the report window. For the clock's timer and paint messages a digest of
 * its pixels follows. A third procedure stands apart and vetoes one window's creation. No state is
 * kept between calls.
 */
#include <windows.h>

#include <cstring>

#include "shared/protocol.h"
#include "shared/win_handles_win.h"
#include "tools/msg_spy/msg_spy.h"
#include "tools/probes/screen_pixels_win.h"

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
  // Looked up anew for each message, so the report window may come and go; while there is none,
  // the message goes unreported.
  if (HWND target = FindWindowA(spy::REPORT_CLASS, nullptr)) {
    // Posted, not sent, so the hooked thread does not wait for the test to handle it.
    PostMessageA(target, kind, message, static_cast<LPARAM>(wParam));
  }
}

// FNV-1a over the pixels of the window's client area; 0 when they cannot be
// read.
unsigned shownDigest(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return 0;
  kvarnel::WindowDc windowDc(window);
  if (!windowDc) return 0;
  const probes::Pixels shot = probes::readPixels(windowDc.get(), client);
  if (shot.pixels.empty()) return 0;
  unsigned digest = 2166136261u;
  // Multiplying after each XOR makes the digest depend on pixel order, so the same colours in
  // other places normally give another value.
  for (unsigned pixel : shot.pixels) digest = (digest ^ pixel) * 16777619u;
  return digest;
}

void reportShown(HWND window, UINT message) {
  if (message != WM_TIMER && message != WM_PAINT) return;
  if (reportFor(window) != spy::SPY_REPORT_CLOCK) return;
  if (HWND target = FindWindowA(spy::REPORT_CLASS, nullptr)) {
    PostMessageA(target, spy::SPY_REPORT_CLOCK_SHOWN, message, static_cast<LPARAM>(shownDigest(window)));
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
  // A peek that leaves the message queued comes with PM_NOREMOVE; counting it too would report one
  // message twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && lParam) {
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    report(m->hwnd, m->message, m->wParam);
    // Must follow report(), since the receiver expects the digest right after the message it
    // belongs to.
    reportShown(m->hwnd, m->message);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A non-zero result makes the window creation fail with a null handle; other windows go on to the
// next hook.
extern "C" __declspec(dllexport) LRESULT CALLBACK spyRefuseControllerWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && lParam) {
    const CREATESTRUCTA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
    // The class may come as an atom; the title always comes as text.
    if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName) &&
        std::strcmp(create->lpszName, kvarnel::CONTROLLER_TITLE) == 0 &&
        (IS_INTRESOURCE(create->lpszClass) || std::strcmp(create->lpszClass, kvarnel::CONTROLLER_CLASS) == 0)) {
      return 1;  // refused
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
