// Each overlay is a top-most tool window that never takes the focus, placed
// over the clock end of its taskbar and painted by the same layout and
// renderer as the taken-over clock, over an opaque background of the bar's
// own colour. Everything runs on the controller's one thread.
#include "overlay/overlay_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "clock_render/clock_layout.h"
#include "clock_render/painter_win.h"
#include "clock_render/time_now_win.h"
#include "clock_render/time_refresh.h"
#include "clock_settings/clock_settings_win.h"
#include "overlay/overlay_layout.h"
#include "overlay/taskbars_win.h"
#include "shared/protocol.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

// Resampling the bar's colour a moment after a change of theme or mode:
// the taskbar may repaint itself after we hear of the change.
constexpr UINT_PTR RESAMPLE_TIMER_ID = 7778;
constexpr UINT RESAMPLE_DELAY_MS = 300;
// A walk up the z-order ends here whatever the window list holds.
constexpr int MAX_ZORDER_STEPS = 4096;
// WM_DPICHANGED (Windows 8.1 and later): the XP build's headers lack it,
// and on XP it never comes.
constexpr UINT DPI_CHANGED = 0x02E0;

struct Overlay {
  HWND window = nullptr;
  HWND tooltip = nullptr;  // owned by the window, destroyed with it
  bool hoverTracked = false;
  TaskbarFound bar;
  ClockCover cover = ClockCover::None;
  UniquePainter painter;
  ClockSettings settings;
  int dpi = DEFAULT_DPI;
  PixelSize ours;
  PixelRect place;
  COLORREF background = 0;  // the bar's colour as last sampled
  // Windows' own clock as last estimated, for this DPI and minute: its
  // texts change once a minute, and measuring them makes a font.
  PixelSize windowsClock;
  int windowsClockDpi = 0;
  int windowsClockMinute = -1;
  bool shown = false;
};

struct OverlayState {
  HINSTANCE instance = nullptr;
  HWND controller = nullptr;
  bool classRegistered = false;
  unsigned build = 0;
  OverlayOptions options;
  std::vector<std::unique_ptr<Overlay>> overlays;
  HWINEVENTHOOK locationHook = nullptr;
  DWORD hookedProcess = 0;
  OverlayMenu menu = nullptr;
};

OverlayState g_overlays;

PixelRect pixelRect(const RECT& r) { return PixelRect{r.left, r.top, r.right, r.bottom}; }

// Per-monitor DPI awareness for our own windows only (the calendar stays as
// it is): SetThreadDpiAwarenessContext is there from Windows 10 1607 on,
// looked up at run time; elsewhere the thread stays as it was.
class PerMonitorAware {
 public:
  PerMonitorAware() {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    static SetContext set = reinterpret_cast<SetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetThreadDpiAwarenessContext")));
    set_ = set;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; the XP build's headers lack it.
    if (set_) previous_ = set_(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
  }
  ~PerMonitorAware() {
    if (set_ && previous_) set_(previous_);
  }
  PerMonitorAware(const PerMonitorAware&) = delete;
  PerMonitorAware& operator=(const PerMonitorAware&) = delete;

 private:
  HANDLE(WINAPI* set_)(HANDLE) = nullptr;
  HANDLE previous_ = nullptr;
};

PixelRect windowRect(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return PixelRect{};
  return pixelRect(r);
}

// The visible bar: on Windows 11 the island's rectangle, since the
// taskbar's own window may be taller than what it draws.
PixelRect visibleBar(const TaskbarFound& bar) {
  const PixelRect island = windowRect(bar.island);
  return isEmpty(island) ? windowRect(bar.taskbar) : island;
}

// A taskbar laid out right to left has its clock at its left end.
bool rightToLeft(const TaskbarFound& bar) {
  return (GetWindowLongA(bar.taskbar, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

PixelRect monitorOf(const PixelRect& bar) {
  RECT r{bar.left, bar.top, bar.right, bar.bottom};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return PixelRect{};
  return pixelRect(info.rcMonitor);
}

// The user's short time and date from Windows' own functions: the *Ex
// forms (Vista and later) where they are, looked up at run time, else the
// older ones, which give the same for the user's default locale.
std::wstring shortTime(bool date) {
  using TimeFormatEx = int(WINAPI*)(LPCWSTR, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);
  using DateFormatEx = int(WINAPI*)(LPCWSTR, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int, LPCWSTR);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  static auto timeEx = reinterpret_cast<TimeFormatEx>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetTimeFormatEx")));
  static auto dateEx = reinterpret_cast<DateFormatEx>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDateFormatEx")));
  wchar_t text[80] = L"";
  int length = 0;
  if (date) {
    length = dateEx ? dateEx(nullptr, DATE_SHORTDATE, nullptr, nullptr, text, 80, nullptr)
                    : GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 80);
  } else {
    length = timeEx ? timeEx(nullptr, TIME_NOSECONDS, nullptr, nullptr, text, 80)
                    : GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, 80);
  }
  return length > 0 ? std::wstring(text) : std::wstring();
}

int CALLBACK faceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool faceInstalled(HDC dc, const char* face) {
  LOGFONTA query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExA(dc, &query, faceFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// Windows' own clock at `dpi`: its face is Segoe UI Variable Text on
// Windows 11, Segoe UI before; Tahoma where neither is (XP, Wine).
PixelSize estimateWindowsClock(int dpi) {
  WindowDc screen(nullptr);
  if (!screen) return PixelSize{};
  LOGFONTA request{};
  request.lfHeight = -MulDiv(WIN11_CLOCK_POINTS, dpi, 72);
  request.lfWeight = FW_NORMAL;
  request.lfCharSet = DEFAULT_CHARSET;
  const char* face = "Tahoma";
  for (const char* wanted : {"Segoe UI Variable Text", "Segoe UI"}) {
    if (faceInstalled(screen.get(), wanted)) {
      face = wanted;
      break;
    }
  }
  lstrcpynA(request.lfFaceName, face, LF_FACESIZE);
  UniqueFont font(CreateFontIndirectA(&request));
  if (!font) return PixelSize{};
  SelectObjectGuard select(screen.get(), font.get());
  const std::wstring time = shortTime(false);
  const std::wstring date = shortTime(true);
  SIZE timeSize{};
  SIZE dateSize{};
  GetTextExtentPoint32W(screen.get(), time.c_str(), static_cast<int>(time.size()), &timeSize);
  GetTextExtentPoint32W(screen.get(), date.c_str(), static_cast<int>(date.size()), &dateSize);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen.get(), &metrics);
  return windowsClockSize(timeSize.cx, dateSize.cx, metrics.tmHeight, dpi);
}

// Beside the overlay, on the bar: a column of samples on each of two lines
// just outside its start, where only the bar (and now and then a tray icon,
// which the median outvotes) is.
COLORREF sampleBarColour(const Overlay& o) {
  const PixelRect bar = visibleBar(o.bar);
  const bool horizontal = (bar.right - bar.left) >= (bar.bottom - bar.top);
  const bool fromRight = rightToLeft(o.bar);
  WindowDc screen(nullptr);
  std::vector<unsigned> samples;
  if (!screen) return 0;
  constexpr int STEPS = 8;
  for (int offset : {3, 8}) {
    for (int k = 1; k < STEPS; ++k) {
      int x = 0;
      int y = 0;
      if (horizontal) {
        x = fromRight ? o.place.right + offset - 1 : o.place.left - offset;
        y = o.place.top + (o.place.bottom - o.place.top) * k / STEPS;
      } else {
        x = o.place.left + (o.place.right - o.place.left) * k / STEPS;
        y = o.place.top - offset;
      }
      const COLORREF pixel = GetPixel(screen.get(), x, y);
      if (pixel != CLR_INVALID) samples.push_back(pixel);
    }
  }
  return medianColour(samples);
}

void resample(Overlay& o) {
  if (isEmpty(o.place)) return;
  o.background = sampleBarColour(o);
  paintOverColour(o.background);
  InvalidateRect(o.window, nullptr, FALSE);
}

// Text colour as the classic clock chooses it, from the same theme values.
void followTheme() {
  checkTheme();
  checkLightTheme();
  refreshColours();
}

void measure(Overlay& o) {
  const unsigned size = renderClock(o.window, nullptr);
  o.ours = PixelSize{static_cast<int>(clockSizeWidth(size)), static_cast<int>(clockSizeHeight(size))};
}

// Not measured here: the callers measure once the time to show is set,
// which a load replaces with the time now.
void loadFor(Overlay& o) {
  releaseBuffers();
  useFontDpi(o.dpi);
  loadSettings();
  followTheme();
}

void estimateWindowsClockOf(Overlay& o) {
  const TimeNow now = readTimeNow();
  const int minute = now.valid ? now.local.tm_hour * 60 + now.local.tm_min : -1;
  if (o.windowsClockDpi == o.dpi && o.windowsClockMinute == minute && minute >= 0) return;
  o.windowsClock = estimateWindowsClock(o.dpi);
  o.windowsClockDpi = o.dpi;
  o.windowsClockMinute = minute;
}

PixelRect wantedPlace(const Overlay& o) {
  OverlayRequest q;
  q.bar = visibleBar(o.bar);
  q.monitor = monitorOf(q.bar);
  q.dpi = o.dpi;
  q.rightToLeft = rightToLeft(o.bar);
  q.ours = o.ours;
  q.offset = g_overlays.options.offset;
  q.minimum = g_overlays.options.minimum;
  if (o.cover == ClockCover::ClockWindow) {
    q.coverWindow = true;
    q.clockWindow = windowRect(o.bar.clockWindow);
  } else {
    q.windows = o.windowsClock;
    q.allowance = WIN11_SHOW_DESKTOP_WIDTH + WIN11_BELL_WIDTH;
  }
  return placeOverlay(q);
}

bool isOwnWindow(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

// A full-screen video, game or presentation in front on the overlay's
// monitor; the desktop and the taskbars never count. (A game in exclusive
// full-screen mode may not be a window Windows reports here at all; only
// Windows can show that.)
bool fullScreenInFront(const PixelRect& monitor) {
  HWND front = GetForegroundWindow();
  if (!front || front == GetDesktopWindow() || front == GetShellWindow() || isOwnWindow(front)) return false;
  if (!IsWindowVisible(front) || IsIconic(front)) return false;
  // "#32769": the desktop window itself, foreground when nothing else is.
  if (classIsOneOf(front, {"Progman", "WorkerW", "#32769", TASKBAR_CLASS, SECONDARY_TASKBAR_CLASS})) return false;
  return coversMonitor(windowRect(front), monitor);
}

// The taskbar puts itself on top when clicked: when a taskbar stands above
// the overlay, the overlay goes right above the highest of them, and never
// above another program's top-most window that stands above the taskbar
// (an on-screen keyboard), so that the two never swap places every second.
void keepAboveTaskbars(Overlay& o) {
  HWND highestTaskbar = nullptr;
  HWND window = GetWindow(o.window, GW_HWNDPREV);
  for (int steps = 0; window && steps < MAX_ZORDER_STEPS; ++steps) {
    if (isTaskbarWindow(window)) highestTaskbar = window;
    window = GetWindow(window, GW_HWNDPREV);
  }
  if (!highestTaskbar) return;
  HWND above = GetWindow(highestTaskbar, GW_HWNDPREV);
  SetWindowPos(o.window, above ? above : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void showTooltip(Overlay& o, bool show);

void hide(Overlay& o) {
  if (!o.shown) return;
  showTooltip(o, false);
  o.shown = false;
  ShowWindow(o.window, SW_HIDE);
}

// Follows the bar: its place and size, or hidden while the bar is away or a
// full-screen window is in front; shown again with the colour sampled anew.
void follow(Overlay& o) {
  ClockInUse inUse(o.painter.get(), &o.settings);
  if (o.cover == ClockCover::ClockArea) estimateWindowsClockOf(o);
  const PixelRect place = wantedPlace(o);
  if (isEmpty(place) || fullScreenInFront(monitorOf(visibleBar(o.bar)))) {
    hide(o);
    return;
  }
  if (place != o.place) {
    o.place = place;
    SetWindowPos(o.window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!o.shown) {
    resample(o);
    ShowWindow(o.window, SW_SHOWNOACTIVATE);
    // Painted at once: until then the screen would show Windows' clock.
    UpdateWindow(o.window);
    o.shown = true;
  }
  keepAboveTaskbars(o);
}

Overlay* overlayOf(HWND window) {
  for (auto& o : g_overlays.overlays) {
    if (o->window == window) return o.get();
  }
  return nullptr;
}

void onPaint(Overlay& o) {
  PaintDc paint(o.window);
  if (!paint.get()) return;
  ClockInUse inUse(o.painter.get(), &o.settings);
  RECT client{};
  GetClientRect(o.window, &client);
  // Rows centred across the bar, as the taskbar centres its clock: the
  // clock is painted lower by half the room it leaves, over a strip of the
  // background colour.
  const int room = client.bottom - o.ours.height;
  const int down = room > 0 ? room / 2 : 0;
  if (down > 0) {
    UniqueBrush brush(CreateSolidBrush(o.background));
    RECT strip{0, 0, client.right, down};
    if (brush) FillRect(paint.get(), &strip, brush.get());
  }
  POINT previous{};
  SetViewportOrgEx(paint.get(), 0, down, &previous);
  renderClock(o.window, paint.get());
  SetViewportOrgEx(paint.get(), previous.x, previous.y, nullptr);
}

void onTick(Overlay& o) {
  {
    ClockInUse inUse(o.painter.get(), &o.settings);
    const TimeNow now = readTimeNow();
    SetTimer(o.window, CLOCK_TIMER_ID, nextTickDelay(now.millisecond), nullptr);
    if (takeClockTime(o.settings, now)) {
      measure(o);  // a wider text widens the overlay
      InvalidateRect(o.window, nullptr, FALSE);
    }
  }
  follow(o);
}

void onDpiChanged(Overlay& o) {
  {
    ClockInUse inUse(o.painter.get(), &o.settings);
    o.dpi = std::max(1, static_cast<int>(windowDpi(o.window)));
    loadFor(o);
    measure(o);
  }
  follow(o);
}

void onThemeChanged(Overlay& o) {
  o.windowsClockMinute = -1;  // a new locale may give Windows' clock other texts
  {
    ClockInUse inUse(o.painter.get(), &o.settings);
    releaseBuffers();
    followTheme();
    resample(o);
  }
  SetTimer(o.window, RESAMPLE_TIMER_ID, RESAMPLE_DELAY_MS, nullptr);
}

void onResample(Overlay& o) {
  KillTimer(o.window, RESAMPLE_TIMER_ID);
  ClockInUse inUse(o.painter.get(), &o.settings);
  if (o.shown) resample(o);
}

// Kvarnel's own menu, which the controller shows for us; on Windows 11 with
// Notifications, since the overlay covers the clock button that opens them.
void onContextMenu(Overlay& o, POINT at) {
  if (g_overlays.menu) g_overlays.menu(o.window, at, g_overlays.build >= WIN11_FIRST_BUILD);
}

// Windows' own clock shows the long date in a tooltip after a hover; so
// does ours. A tracking tooltip, shown and hidden by the overlay itself on
// its hover and leave, since the overlay is never the active window that
// an ordinary tooltip waits for. The control is comctl32's, loaded at run
// time (the program imports nothing of it); without it there is none.
void addTooltip(Overlay& o) {
  using InitControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  static HMODULE controls = LoadLibraryA("comctl32.dll");  // kept for the program's life, as its classes are
  if (!controls) return;
  auto init = reinterpret_cast<InitControls>(
      reinterpret_cast<void (*)()>(GetProcAddress(controls, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_BAR_CLASSES};
  if (!init || !init(&classes)) return;
  o.tooltip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, o.window, nullptr, g_overlays.instance, nullptr);
  if (!o.tooltip) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = o.window;
  tool.uId = reinterpret_cast<UINT_PTR>(o.window);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(o.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void showTooltip(Overlay& o, bool show) {
  if (!o.tooltip) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = o.window;
  tool.uId = reinterpret_cast<UINT_PTR>(o.window);
  if (show) {
    wchar_t date[128] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, 128)) date[0] = 0;
    tool.lpszText = date;
    SendMessageW(o.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Beside the bar, over the rest of the screen: above a bottom taskbar.
    const bool top = o.place.top <= monitorOf(visibleBar(o.bar)).top;
    const int y = top ? o.place.bottom + 4 : o.place.top - 28;
    SendMessageW(o.tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(o.place.left, y));
  }
  SendMessageW(o.tooltip, TTM_TRACKACTIVATE, show ? TRUE : FALSE, reinterpret_cast<LPARAM>(&tool));
}

void onMouseMove(Overlay& o) {
  if (o.hoverTracked) return;
  TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, o.window, HOVER_DEFAULT};
  o.hoverTracked = TrackMouseEvent(&track) != FALSE;
}

void onMouseLeave(Overlay& o) {
  o.hoverTracked = false;
  showTooltip(o, false);
}

// Only the calendar of our own process is brought forward through us.
void onSetForeground(WPARAM wParam) {
  HWND target = reinterpret_cast<HWND>(wParam);
  if (target && IsWindow(target) && isOwnWindow(target)) SetForegroundWindow(target);
}

LRESULT dispatch(Overlay& o, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      onPaint(o);
      return 0;
    case WM_TIMER:
      if (wParam == CLOCK_TIMER_ID) onTick(o);
      if (wParam == RESAMPLE_TIMER_ID) onResample(o);
      return 0;
    case WM_TIMECHANGE:
      forgetClockTime(o.settings);
      onTick(o);
      return 0;
    case WM_LBUTTONUP:
      PostMessageA(g_overlays.controller, MSG_OVERLAY_CALENDAR, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case WM_MBUTTONUP:
      PostMessageA(g_overlays.controller, WM_MBUTTONUP, 0, 0);
      return 0;
    case WM_RBUTTONUP: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(window, &at);
      onContextMenu(o, at);
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return 0;
    case MSG_SET_FOREGROUND:
      onSetForeground(wParam);
      return 0;
    case WM_MOUSEMOVE:
      onMouseMove(o);
      return 0;
    case WM_MOUSEHOVER:
      showTooltip(o, true);
      return 0;
    case WM_MOUSELEAVE:
      onMouseLeave(o);
      return 0;
    case DPI_CHANGED:
      onDpiChanged(o);
      return 0;
    case WM_DISPLAYCHANGE:
      follow(o);
      return 0;
    case WM_SETTINGCHANGE:
      // Windows' zones may have changed: their rules are read again.
      forgetClockTime(o.settings);
      onTick(o);
      onThemeChanged(o);
      follow(o);
      return 0;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case ACCENT_COLOUR_CHANGED:
      onThemeChanged(o);
      follow(o);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK overlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (Overlay* o = overlayOf(window)) return dispatch(*o, window, message, wParam, lParam);
  } catch (...) {
    // Out of memory in a handler: the message gets the default.
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool registerOverlayClass() {
  OverlayState& g = g_overlays;
  if (g.classRegistered) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = overlayProc;
  wc.hInstance = g.instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = OVERLAY_CLASS;
  g.classRegistered = RegisterClassExA(&wc) != 0;
  return g.classRegistered;
}

void destroyOverlay(Overlay& o) {
  {
    ClockInUse inUse(o.painter.get(), &o.settings);
    releaseSettings();
    releaseBuffers();
  }
  if (o.window) {
    KillTimer(o.window, CLOCK_TIMER_ID);
    RemovePropA(o.window, OVERLAY_TASKBAR_PROPERTY);
    HWND window = o.window;
    o.window = nullptr;
    DestroyWindow(window);
  }
}

std::unique_ptr<Overlay> createOverlay(const TaskbarFound& bar, ClockCover cover) {
  OverlayState& g = g_overlays;
  std::unique_ptr<Overlay> o(new (std::nothrow) Overlay);
  if (!o || !registerOverlayClass()) return nullptr;
  o->painter = makePainter();
  if (!o->painter) return nullptr;
  o->bar = bar;
  o->cover = cover;
  PerMonitorAware aware;
  o->window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, OVERLAY_CLASS, "Kvarnel",
                              WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, g.instance, nullptr);
  if (!o->window) return nullptr;
  SetPropA(o->window, OVERLAY_TASKBAR_PROPERTY, bar.taskbar);
  addTooltip(*o);
  {
    ClockInUse inUse(o->painter.get(), &o->settings);
    o->dpi = std::max(1, static_cast<int>(windowDpi(o->window)));
    loadFor(*o);
    const TimeNow now = readTimeNow();
    if (now.valid) o->settings.clockTime = now.local;
    measure(*o);
  }
  SetTimer(o->window, CLOCK_TIMER_ID, nextTickDelay(readTimeNow().millisecond), nullptr);
  return o;
}

void CALLBACK onLocationChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
  if (object != OBJID_WINDOW || !window) return;
  PerMonitorAware aware;
  try {
    for (auto& o : g_overlays.overlays) {
      if (window == o->bar.taskbar || window == o->bar.island || window == o->bar.clockWindow) follow(*o);
    }
  } catch (...) {
  }
}

// Windows tells us of the taskbars' moves at once (an auto-hidden taskbar
// slides in and out) where it has out-of-context win events for Explorer's
// process; Wine has none across processes, and the poll is the fallback.
void watchLocations(DWORD process) {
  OverlayState& g = g_overlays;
  if (g.locationHook && g.hookedProcess == process) return;
  if (g.locationHook) UnhookWinEvent(g.locationHook);
  g.locationHook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, onLocationChange,
                                   process, 0, WINEVENT_OUTOFCONTEXT);
  g.hookedProcess = g.locationHook ? process : 0;
}

// Windows 11 is told by its build number, and by its primary taskbar: an
// island and no classic clock is Windows 11's own taskbar (Wine here cannot
// report a build of Windows 11).
unsigned effectiveBuild(unsigned build, const std::vector<TaskbarFound>& bars) {
  if (!bars.empty() && bars.front().island && !bars.front().classicClock) return std::max(build, WIN11_FIRST_BUILD);
  return build;
}

bool sameTaskbar(const TaskbarFound& a, const TaskbarFound& b) {
  return a.taskbar == b.taskbar && a.island == b.island && a.clockWindow == b.clockWindow;
}

}  // namespace

bool primaryTakenOver() {
  const std::vector<TaskbarFound> bars = listTaskbars();
  return !bars.empty() && bars.front().classicClock;
}

bool anyClockToServe() {
  const std::vector<TaskbarFound> bars = listTaskbars();
  const unsigned build = effectiveBuild(windowsBuild(), bars);
  for (const TaskbarFound& bar : bars) {
    if (coverFor(bar.primary, bar.classicClock, build, bar.clockWindow != nullptr) != ClockCover::None) return true;
  }
  return false;
}

void startOverlays(HINSTANCE instance, HWND controller, const OverlayOptions& options) {
  OverlayState& g = g_overlays;
  g.instance = instance;
  g.controller = controller;
  g.options = options;
  checkTaskbars();
}

void checkTaskbars() {
  OverlayState& g = g_overlays;
  if (!g.controller) return;
  // Called from the controller's window, which is not DPI aware: the
  // taskbars' and the overlays' rectangles are read and set in the
  // overlays' own awareness, so that both are in physical pixels.
  PerMonitorAware aware;
  std::vector<TaskbarFound> bars = listTaskbars();
  g.build = effectiveBuild(windowsBuild(), bars);
  // Overlays whose taskbar went, or changed its windows, go.
  for (std::size_t i = g.overlays.size(); i-- > 0;) {
    Overlay& o = *g.overlays[i];
    // Also one whose taskbar now needs something else: a taskbar being
    // built may show its classic clock only a moment after it appears.
    const bool kept = std::any_of(bars.begin(), bars.end(), [&](const TaskbarFound& b) {
      return sameTaskbar(b, o.bar) && coverFor(b.primary, b.classicClock, g.build, b.clockWindow != nullptr) == o.cover;
    });
    if (!kept || !IsWindow(o.bar.taskbar)) {
      destroyOverlay(o);
      g.overlays.erase(g.overlays.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const TaskbarFound& bar : bars) {
    const ClockCover cover = coverFor(bar.primary, bar.classicClock, g.build, bar.clockWindow != nullptr);
    if (cover != ClockCover::ClockArea && cover != ClockCover::ClockWindow) continue;
    const bool known = std::any_of(g.overlays.begin(), g.overlays.end(),
                                   [&](const std::unique_ptr<Overlay>& o) { return sameTaskbar(o->bar, bar); });
    if (known) continue;
    std::unique_ptr<Overlay> o = createOverlay(bar, cover);
    if (!o) continue;
    g.overlays.push_back(std::move(o));
  }
  if (!bars.empty() && !g.overlays.empty()) watchLocations(bars.front().process);
  for (auto& o : g.overlays) follow(*o);
}

void reloadOverlays(const OverlayOptions& options) {
  OverlayState& g = g_overlays;
  PerMonitorAware aware;
  g.options = options;
  for (auto& o : g.overlays) {
    {
      ClockInUse inUse(o->painter.get(), &o->settings);
      const std::tm shown = o->settings.clockTime;
      loadFor(*o);
      o->settings.clockTime = shown;
      measure(*o);
      resample(*o);
    }
    follow(*o);
    InvalidateRect(o->window, nullptr, FALSE);
  }
}

void stopOverlays() {
  OverlayState& g = g_overlays;
  if (g.locationHook) UnhookWinEvent(g.locationHook);
  g.locationHook = nullptr;
  g.hookedProcess = 0;
  for (auto& o : g.overlays) destroyOverlay(*o);
  g.overlays.clear();
  g.controller = nullptr;
}

int overlayCount() { return static_cast<int>(g_overlays.overlays.size()); }

void setOverlayMenu(OverlayMenu menu) { g_overlays.menu = menu; }

bool windows11Taskbar() {
  const std::vector<TaskbarFound> bars = listTaskbars();
  return !bars.empty() && effectiveBuild(windowsBuild(), bars) >= WIN11_FIRST_BUILD;
}

}  // namespace kvarnel
