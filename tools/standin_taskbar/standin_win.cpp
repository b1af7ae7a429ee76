// The stand-in taskbar: a small program of ours that does what the clock
// expects of Explorer, for the tests and the demo.
//
//   standin_taskbar.exe [--no-refresh] [--look NAME] [--light] [--secondary]
//
// (The test gradient can also be switched at run time: COMMAND_DARK_BACKGROUND,
// COMMAND_LIGHT_BACKGROUND.)
//
// --no-refresh: no periodic refresh message, so that a test sees only the
// clock's own repaints.
// --hook-probe: a message hook of its own on the taskbar's thread, which
// notes how deep in the stack it runs (COUNTER_HOOK_PROBE_DEPTH).
// --look NAME: the taskbar of one Windows (xp, classic, win7, win10-dark,
// win10-light; standin_looks_win.h), at the screen's DPI, for pictures. The
// default is the test gradient; test-light is its light counterpart. The
// colours the clock itself reads (the theme, the light mode) are the
// registry's, which the test or demo sets.
// --light: the same as --look win10-light.
// --look win11, --look win11-light: Windows 11's taskbar, 48 pixels high,
// with no classic clock window: its clock is drawn by a XAML island
// (standin_modern_win.h).
// --secondary: also a second monitor's taskbar, along the top edge.
//
// It hides Wine's own hidden taskbar window (renaming it), makes its three
// windows, lays the clock out from its size answer, sends the refresh message
// now and then, and broadcasts "TaskbarCreated" as Explorer does whenever it
// has built a taskbar.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "shared/protocol.h"
#include "shared/win_handles_win.h"
#include "tools/probes/gdi_objects_win.h"
#include "tools/standin_taskbar/dpi_aware_win.h"
#include "tools/standin_taskbar/standin_looks_win.h"
#include "tools/standin_taskbar/standin_modern_win.h"
#include "tools/standin_taskbar/standin_paint_win.h"
#include "tools/standin_taskbar/standin_protocol.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace standin;

namespace {

constexpr UINT_PTR OWN_CLOCK_TIMER = 1;
constexpr UINT_PTR REFRESH_TIMER = 2;
constexpr UINT REFRESH_INTERVAL_MS = 3000;
// kvarnel::CLOCK_CLASS for the "W" functions.
constexpr wchar_t CLOCK_CLASS_W[] = L"TrayClockWClass";

HINSTANCE g_instance;
bool g_refresh = true;
bool g_light = false;
const Look* g_look = nullptr;  // null: the test gradient
bool g_win11 = false;          // Windows 11's taskbar (then g_look is null)
bool g_secondary = false;
HWND g_taskbar;
HWND g_notify;
HWND g_clock;
LONG g_counters[COUNTER_COUNT];
// With --hook-probe: the hook, and the top of the thread's stack as WinMain
// sees it, from which the probe measures.
HHOOK g_probeHook;
const char* g_stackTop;
// The other program's subclass of the clock window: what it saved, and how
// many messages it handed on.
WNDPROC g_savedClockProc;
LONG g_subclassCount;

void paintGradient(HDC dc, int width, int height) {
  for (int y = 0; y < height; ++y) {
    fillSolid(dc, RECT{0, y, width, y + 1}, g_light ? lightNotifyBackground(y) : notifyBackground(y));
  }
}

void paintNotifyArea(HDC dc, int width, int height) {
  if (g_look) {
    paintLookNotify(*g_look, dc, RECT{0, 0, width, height});
  } else {
    paintGradient(dc, width, height);
  }
}

void paintTaskbar(HDC dc, const RECT& area) {
  if (g_look) {
    RECT client;
    GetClientRect(g_taskbar, &client);
    paintLookBar(*g_look, dc, client);
  } else {
    fillSolid(dc, area, g_light ? RGB(0xEE, 0xEE, 0xF0) : RGB(0x18, 0x20, 0x38));
  }
}

void paintClock(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  if (g_look) {
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, g_notify, reinterpret_cast<POINT*>(&place), 2);
    RECT notify;
    GetClientRect(g_notify, &notify);
    paintLookClock(*g_look, dc, client, POINT{place.left, place.top}, notify);
  } else {
    paintOwnClock(dc, client, g_light);
  }
}

// The strip at the bar's right end that some looks keep free of the
// notification area (the show-desktop button).
int rightReserve() { return g_look ? lookScaled(g_look->showDesktopWidth) : 0; }

int taskbarHeight() {
  if (g_win11) return win11Height();
  return g_look ? lookHeight(*g_look) : TASKBAR_HEIGHT;
}

// "--look NAME" of the command line, "--light" for the light Windows 10 one,
// "test-light" the light test gradient; false for an unknown name.
bool chooseLook(const char* commandLine) {
  if (std::strstr(commandLine, "--light")) g_look = findLook("win10-light");
  const char* option = std::strstr(commandLine, "--look");
  if (!option) return true;
  option += std::strlen("--look");
  while (*option == ' ' || *option == '=') ++option;
  char name[32] = "";
  std::size_t length = std::strcspn(option, " ");
  if (length == 0 || length >= sizeof(name)) return false;
  std::memcpy(name, option, length);
  if (!std::strcmp(name, "test")) return true;
  if (!std::strcmp(name, "test-light")) {
    g_light = true;
    return true;
  }
  if (chooseWin11Look(name, g_light)) {
    g_win11 = true;
    return true;
  }
  g_look = findLook(name);
  return g_look != nullptr;
}

void layout() {
  if (!g_clock) return;
  ++g_counters[COUNTER_LAYOUTS];
  DWORD answer = static_cast<DWORD>(SendMessageA(g_clock, kvarnel::MSG_CLOCK_GET_SIZE, 0, 0));
  g_counters[COUNTER_LAST_SIZE_ANSWER] = static_cast<LONG>(answer);
  int clockWidth = static_cast<int>(kvarnel::clockSizeWidth(answer));
  int clockHeight = static_cast<int>(kvarnel::clockSizeHeight(answer));
  RECT bar;
  GetClientRect(g_taskbar, &bar);
  int notifyWidth = NOTIFY_ICONS_WIDTH + clockWidth + 2 * NOTIFY_PADDING;
  int notifyHeight = bar.bottom;
  MoveWindow(g_notify, bar.right - rightReserve() - notifyWidth, 0, notifyWidth, notifyHeight, TRUE);
  // A look's notification area has edges at its right: grown, all of it is
  // painted anew, not only the part that came into view.
  if (g_look) InvalidateRect(g_notify, nullptr, FALSE);
  // Right-aligned, vertically centred; a clock taller than the bar is cut.
  int y = clockHeight < notifyHeight ? (notifyHeight - clockHeight) / 2 : 0;
  MoveWindow(g_clock, notifyWidth - NOTIFY_PADDING - clockWidth, y, clockWidth,
             clockHeight < notifyHeight ? clockHeight : notifyHeight, TRUE);
}

LRESULT CALLBACK clockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      ++g_counters[COUNTER_CLOCK_TIMER];
      if (wParam == 0) ++g_counters[COUNTER_CLOCK_TIMER_ID0];
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      ++g_counters[COUNTER_CLOCK_LBUTTONUP];
      return 0;
    case WM_CONTEXTMENU:
      ++g_counters[COUNTER_CLOCK_CONTEXTMENU];
      return 0;
    case WM_WINDOWPOSCHANGED:
      ++g_counters[COUNTER_CLOCK_WINDOWPOS];
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      kvarnel::PaintDc paint(window);
      paintClock(window, paint.get());
      return 0;
    }
    default:
      if (message == kvarnel::MSG_CLOCK_GET_SIZE) {
        ++g_counters[COUNTER_CLOCK_OWN_SIZE];
        if (g_look) {
          const SIZE own = lookOwnClockSize(*g_look);
          return kvarnel::packClockSize(static_cast<unsigned>(own.cx), static_cast<unsigned>(own.cy));
        }
        return kvarnel::packClockSize(OWN_CLOCK_WIDTH, OWN_CLOCK_HEIGHT);
      }
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK otherProgramsSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_subclassCount;
  return CallWindowProcW(g_savedClockProc, window, message, wParam, lParam);
}

void subclassClock(bool on) {
  if (!g_clock || on == (g_savedClockProc != nullptr)) return;
  if (on) {
    g_savedClockProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_clock, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(otherProgramsSubclass)));
  } else {
    SetWindowLongPtrW(g_clock, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedClockProc));
    g_savedClockProc = nullptr;
  }
}

// Repaints the taskbar and the notification area in the new colours; the
// clock window keeps what it shows until it repaints itself.
void setBackground(bool light) {
  g_light = light;
  modernBars().light = light;
  repaintModern();
  for (HWND window : {g_taskbar, g_notify}) {
    if (window) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  }
}

LRESULT CALLBACK notifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PRINTCLIENT: {
      ++g_counters[COUNTER_PRINTCLIENT];
      RECT client;
      GetClientRect(window, &client);
      if (lParam & PRF_CLIENT) paintNotifyArea(reinterpret_cast<HDC>(wParam), client.right, client.bottom);
      return 0;
    }
    case WM_PAINT: {
      kvarnel::PaintDc paint(window);
      RECT client;
      GetClientRect(window, &client);
      paintNotifyArea(paint.get(), client.right, client.bottom);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool createWindows();
void createClassicWindows();

void destroyWindows() {
  HWND taskbar = g_taskbar;
  destroySecondary();
  showFullScreen(false);
  modernBars().primary = modernBars().island = nullptr;
  g_savedClockProc = nullptr;
  g_taskbar = g_notify = g_clock = nullptr;
  if (taskbar) DestroyWindow(taskbar);  // children go with it, each with WM_DESTROY
}

void announce() { PostMessageA(HWND_BROADCAST, RegisterWindowMessageA(kvarnel::TASKBAR_CREATED_MESSAGE), 0, 0); }

void onModernCommand(WPARAM command) {
  ModernBars& m = modernBars();
  switch (command) {
    case COMMAND_RAISE:
      for (HWND bar : {g_taskbar, m.secondary}) {
        if (bar) SetWindowPos(bar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      break;
    case COMMAND_MOVE_TOP:
    case COMMAND_MOVE_BOTTOM:
      m.top = command == COMMAND_MOVE_TOP;
      placePrimary();
      break;
    case COMMAND_TALLER:
    case COMMAND_NORMAL_HEIGHT:
      m.tall = command == COMMAND_TALLER;
      placePrimary();
      break;
    case COMMAND_AUTO_HIDE:
    case COMMAND_AUTO_SHOW:
      m.autoHidden = command == COMMAND_AUTO_HIDE;
      placePrimary();
      break;
    case COMMAND_FULL_SCREEN_ON:
    case COMMAND_FULL_SCREEN_OFF:
      showFullScreen(command == COMMAND_FULL_SCREEN_ON);
      break;
    case COMMAND_ANNOUNCE:
      announce();
      break;
    case COMMAND_ADD_SECONDARY:
      createSecondary();
      break;
    case COMMAND_REMOVE_SECONDARY:
      destroySecondary();
      break;
  }
}

LONG rectEdge(const RECT& r, int edge) {
  switch (edge) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
  }
}

void onCommand(WPARAM command) {
  switch (command) {
    case COMMAND_RELAYOUT:
      layout();
      break;
    case COMMAND_RECREATE:
      destroyWindows();
      createWindows();
      break;
    case COMMAND_DESTROY_AND_EXIT:
      destroyWindows();
      PostQuitMessage(0);
      break;
    case COMMAND_EXIT_ABRUPTLY:
      ExitProcess(0);
    case COMMAND_DARK_BACKGROUND:
    case COMMAND_LIGHT_BACKGROUND:
      setBackground(command == COMMAND_LIGHT_BACKGROUND);
      break;
    case COMMAND_SUBCLASS_CLOCK:
    case COMMAND_UNSUBCLASS_CLOCK:
      subclassClock(command == COMMAND_SUBCLASS_CLOCK);
      break;
    case COMMAND_REFRESH_CLOCK:
      if (g_clock) SendMessageA(g_clock, kvarnel::MSG_CLOCK_REFRESH, 0, 0);
      break;
    default:
      onModernCommand(command);
      break;
  }
}

LRESULT query(WPARAM counter) {
  switch (counter) {
    case COUNTER_GDI_OBJECTS:
      return gdi_objects::liveCount();
    case COUNTER_HANDLES:
      return gdi_objects::liveHandles();
    case COUNTER_OWN_TEXT_LEFT:
    case COUNTER_OWN_TEXT_TOP:
    case COUNTER_OWN_TEXT_RIGHT:
    case COUNTER_OWN_TEXT_BOTTOM:
      return rectEdge(ownClockText(false), static_cast<int>(counter - COUNTER_OWN_TEXT_LEFT));
    case COUNTER_SECONDARY_TEXT_LEFT:
    case COUNTER_SECONDARY_TEXT_TOP:
    case COUNTER_SECONDARY_TEXT_RIGHT:
    case COUNTER_SECONDARY_TEXT_BOTTOM:
      return rectEdge(ownClockText(true), static_cast<int>(counter - COUNTER_SECONDARY_TEXT_LEFT));
    default:
      return counter < COUNTER_COUNT ? g_counters[counter] : -1;
  }
}

// Paints and resizes as the real taskbar causes them, only many more.
void exercise(WPARAM what, LPARAM times) {
  if (!g_clock) return;
  RECT original;
  GetWindowRect(g_clock, &original);
  MapWindowPoints(nullptr, g_notify, reinterpret_cast<POINT*>(&original), 2);
  for (LPARAM i = 0; i < times; ++i) {
    if (what == EXERCISE_RESIZES) {
      const int width = 20 + static_cast<int>(i * 37 % 300);
      const int height = 8 + static_cast<int>(i * 11 % TASKBAR_HEIGHT);
      SetWindowPos(g_clock, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    RedrawWindow(g_clock, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  if (what == EXERCISE_RESIZES) {
    SetWindowPos(g_clock, nullptr, 0, 0, original.right - original.left, original.bottom - original.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK taskbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      ++g_counters[COUNTER_TASKBAR_SIZE];
      if (window == g_taskbar) layout();
      return 0;
    case WM_TIMER:
      if (wParam == REFRESH_TIMER && g_clock) SendMessageA(g_clock, kvarnel::MSG_CLOCK_REFRESH, 0, 0);
      return 0;
    case WM_PAINT: {
      kvarnel::PaintDc paint(window);
      paintTaskbar(paint.get(), paint.paint().rcPaint);
      return 0;
    }
    default:
      if (message == STANDIN_QUERY) return query(wParam);
      if (message == STANDIN_SUBCLASS_COUNT) return g_subclassCount;
      if (message == STANDIN_EXERCISE) {
        exercise(wParam, lParam);
        return 0;
      }
      if (message == STANDIN_COMMAND) {
        onCommand(wParam);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Runs for every message sent to a window of this thread, after every hook
// installed on the thread since; for its own query it notes its depth.
LRESULT CALLBACK probeHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message && message->message == STANDIN_QUERY &&
      message->wParam == COUNTER_HOOK_PROBE_DEPTH) {
    volatile char here = 0;
    g_counters[COUNTER_HOOK_PROBE_DEPTH] = static_cast<LONG>(g_stackTop - const_cast<const char*>(&here));
  }
  return CallNextHookEx(g_probeHook, code, wParam, lParam);
}

void registerClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = g_instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  wc.style = CS_DBLCLKS;
  RegisterClassA(&wc);
}

bool createWindows() {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  g_taskbar = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kvarnel::TASKBAR_CLASS, "",
                              WS_POPUP | WS_CLIPCHILDREN, 0, screenHeight - taskbarHeight(),
                              screenWidth, taskbarHeight(), nullptr, nullptr, g_instance, nullptr);
  if (!g_taskbar) return false;
  ModernBars& m = modernBars();
  m.win11 = g_win11;
  m.light = g_light;
  m.win10 = g_look;
  if (g_win11) {
    createIsland(g_taskbar);
    placePrimary();
  } else {
    createClassicWindows();
  }
  if (g_secondary) createSecondary();
  ShowWindow(g_taskbar, SW_SHOWNOACTIVATE);
  UpdateWindow(g_taskbar);
  announce();
  return true;
}

void createClassicWindows() {
  g_notify = CreateWindowExA(0, kvarnel::NOTIFY_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             0, 0, 1, 1, g_taskbar, nullptr, g_instance, nullptr);
  // Unicode, as Explorer's clock window is.
  g_clock = CreateWindowExW(0, CLOCK_CLASS_W, OWN_CLOCK_TEXT, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, g_notify,
                            nullptr, g_instance, nullptr);
  SetTimer(g_clock, OWN_CLOCK_TIMER, 1000, nullptr);
  if (g_refresh) SetTimer(g_taskbar, REFRESH_TIMER, REFRESH_INTERVAL_MS, nullptr);
  layout();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  volatile char stackTop = 0;
  g_stackTop = const_cast<const char*>(&stackTop);
  g_instance = instance;
  g_refresh = std::strstr(commandLine, "--no-refresh") == nullptr;
  if (!chooseLook(commandLine)) {
    std::fprintf(stderr, "standin_taskbar: unknown look (xp, classic, win7, win10-dark, win10-light, win11, win11-light, test, test-light)\n");
    return 2;
  }
  // With a look its bar and the clock inside it are drawn at the screen's
  // DPI; the tests' gradient stays as it always was.
  g_secondary = std::strstr(commandLine, "--secondary") != nullptr;
  if (g_look || g_win11) becomeDpiAware();
  hideWineTray();
  registerClass(kvarnel::TASKBAR_CLASS, taskbarProc);
  registerClass(kvarnel::NOTIFY_CLASS, notifyProc);
  WNDCLASSW clockClass{};
  clockClass.lpfnWndProc = clockProc;
  clockClass.hInstance = g_instance;
  clockClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  clockClass.lpszClassName = CLOCK_CLASS_W;
  clockClass.style = CS_DBLCLKS;
  RegisterClassW(&clockClass);
  registerModernClasses(instance);
  if (std::strstr(commandLine, "--hook-probe")) {
    g_probeHook = SetWindowsHookExA(WH_CALLWNDPROC, probeHook, nullptr, GetCurrentThreadId());
  }
  if (!createWindows()) {
    std::fprintf(stderr, "standin_taskbar: could not create its windows\n");
    return 1;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
