// The procedure of Explorer's clock window while it is taken over.
#include "hook/hook_state_win.h"
#include "shared/protocol.h"

namespace kvarnel {

namespace {

// Until the clock is measured from its settings it asks for a fixed area.
constexpr unsigned FIXED_CLOCK_WIDTH = 120;
constexpr unsigned FIXED_CLOCK_HEIGHT = 30;

LRESULT callExplorer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = hookState().previousWindowProc;
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

void forwardToController(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND controller = hookState().controllerWindow;
  if (controller) PostMessageA(controller, message, wParam, lParam);
}

// Only the controller may bring a window forward through us: anyone can post
// to the clock window, and SetForegroundWindow inside Explorer is a privilege.
void onSetForeground(WPARAM wParam) {
  HWND target = reinterpret_cast<HWND>(wParam);
  HWND controller = hookState().controllerWindow;
  if (!target || !controller || !IsWindow(target)) return;
  DWORD targetProcess = 0;
  DWORD controllerProcess = 0;
  GetWindowThreadProcessId(target, &targetProcess);
  GetWindowThreadProcessId(controller, &controllerProcess);
  if (targetProcess != 0 && targetProcess == controllerProcess) SetForegroundWindow(target);
}

LRESULT onGetSize() { return packClockSize(FIXED_CLOCK_WIDTH, FIXED_CLOCK_HEIGHT); }

LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      releaseClockWindow();
      return 0;
    case MSG_HOOK_DETACH:
      releaseClockWindow();
      return 0;
    case MSG_CLOCK_GET_SIZE:
      return onGetSize();
    case MSG_SET_FOREGROUND:
      onSetForeground(wParam);
      return 0;
    case WM_CONTEXTMENU:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_DROPFILES:
      forwardToController(message, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      forwardToController(message, wParam, lParam);
      return callExplorer(window, message, wParam, lParam);
    default:
      return callExplorer(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK clockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return dispatch(window, message, wParam, lParam);
  } catch (...) {
    // Nothing may unwind into Explorer: hand the message to its own procedure.
  }
  return callExplorer(window, message, wParam, lParam);
}

}  // namespace kvarnel
