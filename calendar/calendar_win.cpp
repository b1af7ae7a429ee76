// The calendar dialog: created on the first click on the clock, afterwards
// shown and hidden; it remembers where it was in the settings key.
#include "calendar/calendar_win.h"

#include <ctime>

#include "calendar/calendar_ids.h"
#include "calendar/grid_painter_win.h"
#include "calendar/month_grid.h"
#include "calendar/placement.h"
#include "calendar/resizer_win.h"
#include "shared/protocol.h"
#include "shared/registry_win.h"
#include "shared/value_names.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

using SetLayeredWindowAttributesFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

constexpr BYTE OPAQUE_ALPHA = 255;

HWND g_window = nullptr;
// Year 0 until the dialog is first made.
CalendarDate g_shownMonth{0, 0, 1};
CalendarDate g_today{1970, 0, 1};
RECT g_gridRect{};
GridSurface g_surface;
PixelSize g_neededSize;
CalendarPosition g_position;
// False until a position has been read from the settings key or taken at a
// hide: until then the calendar opens beside the clock.
bool g_positionKnown = false;
CalendarDateSource g_dateSource = nullptr;
// Found once in user32 at run time: Windows before 2000 has no layered windows.
UniqueModule g_user32;
SetLayeredWindowAttributesFunction g_setLayeredAttributes = nullptr;
const ControllerOptions* g_options = nullptr;
c_Resizer g_resizer;

const ControllerOptions& options() {
  static const ControllerOptions defaults;
  return g_options ? *g_options : defaults;
}

// The current local date; the previous one if the clock cannot be read.
CalendarDate currentDate() {
  if (g_dateSource) return g_dateSource();
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) {
    return {local->tm_year + 1900, local->tm_mon, local->tm_mday};
  }
  return g_today;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

void drawGrid() {
  if (!g_surface) return;
  MonthGrid grid = buildMonthGrid(g_shownMonth, options().weekStart, g_today);
  g_neededSize = drawMonthGrid(g_surface.dc(), width(g_gridRect), height(g_gridRect), grid,
                               options().calendarWeekDays, options().weekStart);
}

void moveBy(int months, int years) {
  g_today = currentDate();
  g_shownMonth = moveMonth(g_shownMonth, months, years);
  setCalendarTitle(g_window, g_shownMonth, options().calendarMonths);
  drawGrid();
  InvalidateRect(g_window, nullptr, FALSE);
}

void showCurrentMonth() { g_shownMonth = moveMonth(currentDate(), 0, 0); }

// The grid is drawn by us, not by its placeholder: remember where the
// placeholder lies, make a surface of that size and hide the placeholder.
// The surface covers the placeholder's whole window rectangle, frame
// included, so that painting never copies from outside the bitmap.
void takeGridPlaceholder() {
  HWND placeholder = GetDlgItem(g_window, IDC_CALENDAR_GRID);
  if (!placeholder) return;
  RECT rect;
  if (!GetWindowRect(placeholder, &rect)) return;
  MapWindowPoints(nullptr, g_window, reinterpret_cast<POINT*>(&rect), 2);
  g_gridRect = rect;
  g_surface.create(width(rect), height(rect));
  ShowWindow(placeholder, SW_HIDE);
}

void makeTranslucent() {
  if (options().calendarTransparency == 0) {
    // Opaque again after an import without transparency.
    LONG_PTR exStyle = GetWindowLongPtrA(g_window, GWL_EXSTYLE);
    if (exStyle & WS_EX_LAYERED) SetWindowLongPtrA(g_window, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
    return;
  }
  if (!g_setLayeredAttributes) {
    UniqueModule user32(LoadLibraryA("user32.dll"));
    FARPROC found = user32 ? GetProcAddress(user32.get(), "SetLayeredWindowAttributes") : nullptr;
    if (!found) return;  // the library is freed again; the calendar stays opaque
    g_setLayeredAttributes = reinterpret_cast<SetLayeredWindowAttributesFunction>(
        reinterpret_cast<void (*)()>(found));
    g_user32 = std::move(user32);
  }
  LONG_PTR exStyle = GetWindowLongPtrA(g_window, GWL_EXSTYLE);
  if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrA(g_window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  g_setLayeredAttributes(g_window, 0, static_cast<BYTE>(OPAQUE_ALPHA - options().calendarTransparency),
                         LWA_ALPHA);
}

INT_PTR CALLBACK calendarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

bool createCalendar(HINSTANCE instance) {
  g_window = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_CALENDAR), nullptr,
                                calendarDialogProc, 0);
  if (!g_window) return false;
  // A new window has been nowhere yet: it opens beside the clock unless the
  // settings key remembers a place.
  g_positionKnown = false;
  makeTranslucent();
  for (const ControlAnchor& anchor : CALENDAR_ANCHORS) {
    g_resizer.registerControl(anchor.id, anchor.flags, anchor.factors.left, anchor.factors.right,
                              anchor.factors.top, anchor.factors.bottom);
  }
  g_resizer.layout(0, 0, g_window);
  takeGridPlaceholder();
  if (g_shownMonth.year == 0) showCurrentMonth();
  return true;
}

// The dialog was made for the template's grid; the font decides the size
// the month really needs.
void fitToNeededSize() {
  // Nothing was drawn (no surface): there is no size to fit to.
  if (g_neededSize.width <= 0 || g_neededSize.height <= 0) return;
  int dx = g_neededSize.width - width(g_gridRect);
  int dy = g_neededSize.height - height(g_gridRect);
  if (dx == 0 && dy == 0) return;
  RECT window;
  if (!GetWindowRect(g_window, &window)) return;
  SetWindowPos(g_window, nullptr, 0, 0, width(window) + dx, height(window) + dy,
               SWP_NOZORDER | SWP_NOMOVE);
  RECT client;
  if (GetClientRect(g_window, &client)) g_resizer.layout(width(client), height(client), g_window);
  takeGridPlaceholder();
  drawGrid();
}

void readPosition() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE, key.put()) !=
      ERROR_SUCCESS) {
    return;
  }
  bool readX = readDword(key.get(), VALUE_CALENDAR_X, g_position.x);
  bool readY = readDword(key.get(), VALUE_CALENDAR_Y, g_position.y);
  if (readX && readY) g_positionKnown = true;
}

PixelRect layoutRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The first calendar opens where the user just clicked, not in a corner.
// Without a clock (after a restart found none) the remembered position,
// 0, 0 at first, is used as it is.
void placeBesideClock(HWND clockWindow) {
  if (g_positionKnown || !clockWindow || !IsWindow(clockWindow)) return;
  RECT clock;
  RECT taskbar;
  RECT calendar;
  HWND taskbarWindow = GetAncestor(clockWindow, GA_ROOT);
  if (!GetWindowRect(clockWindow, &clock) || !taskbarWindow || !GetWindowRect(taskbarWindow, &taskbar) ||
      !GetWindowRect(g_window, &calendar)) {
    return;
  }
  HMONITOR monitor = MonitorFromWindow(clockWindow, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return;
  g_position = besideClock(layoutRect(clock), layoutRect(taskbar), layoutRect(info.rcMonitor),
                           layoutRect(info.rcWork), width(calendar), height(calendar));
}

// The position is judged with the grid's size: that is the part of the
// calendar that must stay reachable.
void keepOnScreen() {
  PixelRect r = calendarRect(g_position, g_neededSize.width, g_neededSize.height);
  RECT rect{r.left, r.top, r.right, r.bottom};
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) {
    g_position = NO_MONITOR_POSITION;
    return;
  }
  const RECT& m = info.rcMonitor;
  g_position = fitToMonitor(g_position, g_neededSize.width, {m.left, m.top, m.right, m.bottom});
}

void hideAndSave() {
  if (!g_window || !IsWindowVisible(g_window)) return;
  RECT rect;
  if (GetWindowRect(g_window, &rect)) {
    g_position = {rect.left, rect.top};
    g_positionKnown = true;
  }
  ShowWindow(g_window, SW_HIDE);
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    key.put()) != ERROR_SUCCESS) {
    return;
  }
  writeDword(key.get(), VALUE_CALENDAR_X, g_position.x);
  writeDword(key.get(), VALUE_CALENDAR_Y, g_position.y);
}

// Asked of the top-level dialog, which passes the change down to every
// control.
void setFocusCues(WORD action) {
  SendMessageW(g_window, WM_CHANGEUISTATE, MAKEWPARAM(action, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}
void hideFocusCues() { setFocusCues(UIS_SET); }

void show(HWND clockWindow) {
  moveBy(0, 0);
  fitToNeededSize();
  readPosition();
  placeBesideClock(clockWindow);
  keepOnScreen();
  // Raised above everything once; it stays there only when asked to.
  const UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE;
  SetWindowPos(g_window, HWND_TOPMOST, g_position.x, g_position.y, 0, 0, flags);
  if (!options().topCalendar) {
    SetWindowPos(g_window, HWND_NOTOPMOST, g_position.x, g_position.y, 0, 0, flags);
  }
  SetFocus(GetDlgItem(g_window, IDC_TODAY));
  // Shown by a click: no focus rectangle over the tiny captions until the
  // keyboard is used.
  hideFocusCues();
  // We may not take the foreground ourselves; Explorer, which has it when
  // its clock is clicked, hands it over.
  if (clockWindow) {
    PostMessageA(clockWindow, MSG_SET_FOREGROUND, reinterpret_cast<WPARAM>(g_window), 0);
  }
}

void onPaint(HWND dialog) {
  PaintDc paint(dialog);
  if (g_surface && paint.get()) {
    BitBlt(paint.get(), g_gridRect.left, g_gridRect.top, width(g_gridRect), height(g_gridRect),
           g_surface.dc(), 0, 0, SRCCOPY);
  }
}

void onCommand(int id) {
  switch (id) {
    case IDC_PREVIOUS_YEAR:
      moveBy(0, -1);
      break;
    case IDC_NEXT_YEAR:
      moveBy(0, 1);
      break;
    case IDC_PREVIOUS_MONTH:
      moveBy(-1, 0);
      break;
    case IDC_NEXT_MONTH:
      moveBy(1, 0);
      break;
    case IDC_TODAY:
      showCurrentMonth();
      moveBy(0, 0);
      break;
    case IDCANCEL:  // Esc, through the dialog manager
      hideAndSave();
      break;
    default:
      break;
  }
}

// Turned away from the user (a positive delta) goes back in time.
void onMouseWheel(WPARAM wParam) {
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (delta > 0) moveBy(-1, 0);
  if (delta < 0) moveBy(1, 0);
}

INT_PTR CALLBACK calendarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  try {
    switch (message) {
      case WM_PAINT:
        onPaint(dialog);
        return FALSE;
      case WM_CLOSE:
        hideAndSave();
        return TRUE;
      case WM_COMMAND:
        onCommand(LOWORD(wParam));
        return TRUE;
      case WM_MOUSEWHEEL:
        onMouseWheel(wParam);
        return TRUE;
      case WM_NCRBUTTONDBLCLK:
        moveBy(0, -1);
        return TRUE;
      case WM_NCMBUTTONDOWN:
        moveBy(0, 1);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    // Out of memory for a title: the calendar keeps what it shows.
    return FALSE;
  }
}

// The calendar's own keys. They come before the dialog manager, which would
// take the arrow keys to move the focus between the buttons.
bool onCalendarKey(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  int step = 0;
  switch (key) {
    case VK_PRIOR:
    case VK_LEFT:
      step = -1;
      break;
    case VK_NEXT:
    case VK_RIGHT:
      step = 1;
      break;
    case VK_HOME:
      showCurrentMonth();
      moveBy(0, 0);
      return true;
    default:
      return false;
  }
  if (control) {
    moveBy(0, step);
  } else {
    moveBy(step, 0);
  }
  return true;
}

}  // namespace

HWND calendarWindow() { return g_window; }

void setCalendarDateSource(CalendarDateSource source) { g_dateSource = source; }

bool handleCalendarMessage(MSG& msg) {
  try {
    if (!g_window || !IsWindow(g_window)) return false;
    if (msg.hwnd != g_window && !IsChild(g_window, msg.hwnd)) return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      // The keyboard is in use: show where the focus is, as Windows does.
      setFocusCues(UIS_CLEAR);
      if (msg.message == WM_KEYDOWN && onCalendarKey(msg.wParam)) return true;
    }
    return IsDialogMessageW(g_window, &msg) != FALSE;
  } catch (...) {
    // Out of memory for a title: the key is dropped, the loop goes on.
    return true;
  }
}

void calendarOptionsChanged() {
  try {
    if (!g_window || !IsWindow(g_window)) return;
    makeTranslucent();
    if (!IsWindowVisible(g_window)) return;
    moveBy(0, 0);
    fitToNeededSize();
    SetWindowPos(g_window, options().topCalendar ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A window that stops being layered has no image of its own until it is
    // painted whole again, its background and frame included.
    RedrawWindow(g_window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  } catch (...) {
    // Out of memory for a title: the calendar keeps what it shows.
  }
}

void toggleCalendarWith(HINSTANCE instance, const ControllerOptions& controllerOptions,
                        HWND clockWindow) {
  try {
    g_options = &controllerOptions;
    if (!g_window || !IsWindow(g_window)) {
      g_window = nullptr;
      if (!createCalendar(instance)) return;
    }
    if (IsWindowVisible(g_window)) {
      hideAndSave();
      return;
    }
    show(clockWindow);
  } catch (...) {
    // The click is lost; the controller's window procedure goes on.
  }
}

}  // namespace kvarnel
