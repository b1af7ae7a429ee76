// Start-up, the single-instance rule, the hidden controller window and its
// reaction to what the hooked clock reports.
#include "controller/controller_win.h"

#include <cstdio>
#include <string>

#include "calendar/calendar_win.h"
#include "controller/resource_ids.h"
#include "hook/exports.h"
#include "settings_import/settings_import_win.h"
#include "shared/protocol.h"
#include "shared/tray_windows_win.h"

namespace kvarnel {

namespace {

constexpr char ERROR_CAPTION[] = "Error";
constexpr char FAILURE_SENTENCE[] = "failed to start Vintral.";

HINSTANCE g_instance = nullptr;
HWND g_controllerWindow = nullptr;
HWND g_clockWindow = nullptr;
UINT g_taskbarCreatedMessage = 0;
ControllerOptions g_options;

void showWarning(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_ICONWARNING);
}

// Explorer has built a new taskbar: the old clock window is gone with the old
// one, so endHook only removes the old hook here.
void onTaskbarCreated(HWND window) {
  endHook();
  g_clockWindow = nullptr;
  if (g_options.restart) {
    SetTimer(window, RESTART_TIMER_ID, TIMER_INTERVAL_MS, nullptr);
  } else {
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
}

void onRestartTimer(HWND window) {
  KillTimer(window, RESTART_TIMER_ID);
  endHook();
  // The hook finds the new clock by itself; we look it up again so that the
  // calendar's foreground request has a target after a restart too.
  if (startHook(window)) g_clockWindow = findTrayClock();
}

void onHookFailed(HWND window, LPARAM stage) {
  char text[128];
  std::snprintf(text, sizeof(text), "%s: %d", FAILURE_SENTENCE, static_cast<int>(stage));
  showWarning(text, ERROR_CAPTION);
  PostMessageA(window, WM_CLOSE, 0, 0);
}

void endAndClose(HWND window) {
  endHook();
  PostMessageA(window, WM_CLOSE, 0, 0);
}

LRESULT defaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_taskbarCreatedMessage != 0 && message == g_taskbarCreatedMessage) onTaskbarCreated(window);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK controllerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      if (window == g_controllerWindow) {
        endHook();
        // The thread's quit message: a message posted to a window that is
        // being destroyed may be dropped with it.
        PostQuitMessage(0);
      }
      return 0;
    case WM_ENDSESSION:
      if (wParam == 0) return defaultProcessing(window, message, wParam, lParam);
      endAndClose(window);
      return 0;
    case WM_MBUTTONUP:
      endAndClose(window);
      return 0;
    case WM_LBUTTONUP:
      toggleCalendarWith(g_instance, g_options, g_clockWindow);
      return 0;
    case WM_TIMER:
      if (wParam == RESTART_TIMER_ID) onRestartTimer(window);
      return defaultProcessing(window, message, wParam, lParam);
    case MSG_HOOK_FAILED:
      onHookFailed(window, lParam);
      return 0;
    case MSG_HOOK_ATTACHED:
      return 0;
    default:
      return defaultProcessing(window, message, wParam, lParam);
  }
}

bool registerControllerClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = controllerWindowProc;
  wc.hInstance = g_instance;
  wc.hIcon = LoadIconA(g_instance, MAKEINTRESOURCEA(IDI_KVARNEL));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = CONTROLLER_CLASS;
  return RegisterClassExA(&wc) != 0;
}

}  // namespace

const ControllerOptions& controllerOptions() { return g_options; }
HWND controllerClockWindow() { return g_clockWindow; }
HWND controllerWindow() { return g_controllerWindow; }

int runController(HINSTANCE instance) {
  g_instance = instance;

  if (HWND running = FindWindowA(CONTROLLER_CLASS, CONTROLLER_TITLE)) {
    if (MessageBoxA(nullptr, "Stop Kvarnel?", "Already running!", MB_ICONWARNING | MB_YESNO) == IDYES) {
      PostMessageA(running, WM_ENDSESSION, 1, 0);
    }
    return 1;
  }

  g_clockWindow = findTrayClock();
  if (!g_clockWindow) {
    showWarning("Can't replace Tray Clock", ERROR_CAPTION);
    return 1;
  }

  std::u16string weekDayText;
  std::u16string monthText;
  if (!importSettingsFile(g_options, weekDayText, monthText)) return 1;
  buildCalendarLists(g_options, weekDayText, monthText);

  g_taskbarCreatedMessage = RegisterWindowMessageA(TASKBAR_CREATED_MESSAGE);

  registerControllerClass();
  HWND window = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  g_controllerWindow = window;
  startHook(window);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (handleCalendarMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }

  endHook();
  UnregisterClassA(CONTROLLER_CLASS, instance);
  return 0;
}

}  // namespace kvarnel
