// The calendar dialog: created on the first click on the clock, afterwards
// shown and hidden; it remembers where it was in the settings key.
#include "calendar/calendar_win.h"

#include <windowsx.h>

#include <ctime>

#include "calendar/calendar_ids.h"
#include "calendar/grid_painter_win.h"
#include "calendar/month_grid.h"
#include "calendar/placement.h"
#include "calendar/resizer_win.h"
#include "shared/protocol.h"
#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr BYTE OPAQUE_ALPHA = 255;

// The calendar's process-wide state: the controller's thread alone makes,
// shows and hides the dialog, so nothing here needs a lock.
struct CalendarState {
  HWND window = nullptr;
  // The controller's; the defaults until the first toggle hands them in.
  const ControllerOptions* options = nullptr;
  CalendarDateSource dateSource = nullptr;
  CalendarMenu menu = nullptr;
  // Year 0 until the dialog is first made.
  CalendarDate shownMonth{0, 0, 1};
  CalendarDate today{1970, 0, 1};
  RECT gridRect{};
  GridSurface surface;
  PixelSize neededSize;
  CalendarPosition position;
  // False until a position has been read from the settings key or taken at a
  // hide: until then the calendar opens beside the clock.
  bool positionKnown = false;
  Resizer resizer;
};

CalendarState g_calendar;

const ControllerOptions& options(const CalendarState& c) {
  static const ControllerOptions defaults;
  return c.options ? *c.options : defaults;
}

// The current local date; the previous one if the clock cannot be read.
CalendarDate currentDate(const CalendarState& c) {
  if (c.dateSource) return c.dateSource();
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) {
    return {local->tm_year + 1900, local->tm_mon, local->tm_mday};
  }
  return c.today;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

void drawGrid(CalendarState& c) {
  if (!c.surface) return;
  const ControllerOptions& o = options(c);
  MonthGrid grid = buildMonthGrid(c.shownMonth, o.weekStart, c.today);
  c.neededSize = drawMonthGrid(c.surface.dc(), width(c.gridRect), height(c.gridRect), grid,
                               o.calendarWeekDays, o.weekStart);
}

void moveBy(CalendarState& c, int months, int years) {
  c.today = currentDate(c);
  c.shownMonth = moveMonth(c.shownMonth, months, years);
  setCalendarTitle(c.window, c.shownMonth, options(c).calendarMonths);
  drawGrid(c);
  InvalidateRect(c.window, nullptr, FALSE);
}

void showCurrentMonth(CalendarState& c) { c.shownMonth = moveMonth(currentDate(c), 0, 0); }

// The grid is drawn by us, not by its placeholder: remember where the
// placeholder lies, make a surface of that size and hide the placeholder.
// The surface covers the placeholder's whole window rectangle, frame
// included, so that painting never copies from outside the bitmap.
void takeGridPlaceholder(CalendarState& c) {
  HWND placeholder = GetDlgItem(c.window, IDC_CALENDAR_GRID);
  if (!placeholder) return;
  RECT rect;
  if (!GetWindowRect(placeholder, &rect)) return;
  MapWindowPoints(nullptr, c.window, reinterpret_cast<POINT*>(&rect), 2);
  c.gridRect = rect;
  c.surface.create(width(rect), height(rect));
  ShowWindow(placeholder, SW_HIDE);
}

// Layered windows came with Windows 2000: every Windows we run on has them.
void makeTranslucent(HWND dialog, int transparency) {
  LONG_PTR exStyle = GetWindowLongPtrA(dialog, GWL_EXSTYLE);
  if (transparency == 0) {
    // Opaque again after an import without transparency.
    if (exStyle & WS_EX_LAYERED) SetWindowLongPtrA(dialog, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
    return;
  }
  if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrA(dialog, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  SetLayeredWindowAttributes(dialog, 0, static_cast<BYTE>(OPAQUE_ALPHA - transparency), LWA_ALPHA);
}

INT_PTR CALLBACK calendarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

bool createCalendar(CalendarState& c, HINSTANCE instance) {
  c.window = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_CALENDAR), nullptr,
                                calendarDialogProc, 0);
  if (!c.window) return false;
  // A new window has been nowhere yet: it opens beside the clock unless the
  // settings key remembers a place.
  c.positionKnown = false;
  makeTranslucent(c.window, options(c).calendarTransparency);
  for (const ControlAnchor& anchor : CALENDAR_ANCHORS) {
    c.resizer.registerControl(anchor.id, anchor.flags, anchor.factors.left, anchor.factors.right,
                              anchor.factors.top, anchor.factors.bottom);
  }
  c.resizer.layout(0, 0, c.window);
  takeGridPlaceholder(c);
  if (c.shownMonth.year == 0) showCurrentMonth(c);
  return true;
}

// The dialog was made for the template's grid; the font decides the size
// the month really needs.
void fitToNeededSize(CalendarState& c) {
  // Nothing was drawn (no surface): there is no size to fit to.
  if (c.neededSize.width <= 0 || c.neededSize.height <= 0) return;
  int dx = c.neededSize.width - width(c.gridRect);
  int dy = c.neededSize.height - height(c.gridRect);
  if (dx == 0 && dy == 0) return;
  RECT window;
  if (!GetWindowRect(c.window, &window)) return;
  SetWindowPos(c.window, nullptr, 0, 0, width(window) + dx, height(window) + dy,
               SWP_NOZORDER | SWP_NOMOVE);
  RECT client;
  if (GetClientRect(c.window, &client)) c.resizer.layout(width(client), height(client), c.window);
  takeGridPlaceholder(c);
  drawGrid(c);
}

// Each coordinate that can be read is taken; the position counts as known
// only when both could.
void readPosition(CalendarPosition& position, bool& positionKnown) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE, key.put()) !=
      ERROR_SUCCESS) {
    return;
  }
  bool readX = readDword(key.get(), VALUE_CALENDAR_X, position.x);
  bool readY = readDword(key.get(), VALUE_CALENDAR_Y, position.y);
  if (readX && readY) positionKnown = true;
}

PixelRect layoutRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The first calendar opens where the user just clicked, not in a corner.
// Without a clock (after a restart found none) the remembered position,
// 0, 0 at first, is used as it is.
void placeBesideClock(HWND calendarWindow, HWND clockWindow, CalendarPosition& position) {
  if (!clockWindow || !IsWindow(clockWindow)) return;
  RECT clock;
  RECT taskbar;
  RECT calendar;
  HWND taskbarWindow = GetAncestor(clockWindow, GA_ROOT);
  // A clock window of our own over a taskbar is a top-level window that
  // names the taskbar it stands over.
  if (HWND under = static_cast<HWND>(GetPropA(clockWindow, OVERLAY_TASKBAR_PROPERTY))) taskbarWindow = under;
  if (!GetWindowRect(clockWindow, &clock) || !taskbarWindow || !GetWindowRect(taskbarWindow, &taskbar) ||
      !GetWindowRect(calendarWindow, &calendar)) {
    return;
  }
  HMONITOR monitor = MonitorFromWindow(clockWindow, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return;
  position = besideClock(layoutRect(clock), layoutRect(taskbar), layoutRect(info.rcMonitor),
                         layoutRect(info.rcWork), width(calendar), height(calendar));
}

// The position is judged with the grid's size: that is the part of the
// calendar that must stay reachable.
CalendarPosition keptOnScreen(CalendarPosition position, PixelSize gridSize) {
  PixelRect r = calendarRect(position, gridSize.width, gridSize.height);
  RECT rect{r.left, r.top, r.right, r.bottom};
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return NO_MONITOR_POSITION;
  const RECT& m = info.rcMonitor;
  return fitToMonitor(position, gridSize.width, {m.left, m.top, m.right, m.bottom});
}

void hideAndSave(CalendarState& c) {
  if (!c.window || !IsWindowVisible(c.window)) return;
  RECT rect;
  if (GetWindowRect(c.window, &rect)) {
    c.position = {rect.left, rect.top};
    c.positionKnown = true;
  }
  ShowWindow(c.window, SW_HIDE);
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    key.put()) != ERROR_SUCCESS) {
    return;
  }
  writeDword(key.get(), VALUE_CALENDAR_X, c.position.x);
  writeDword(key.get(), VALUE_CALENDAR_Y, c.position.y);
}

// Asked of the top-level dialog, which passes the change down to every
// control.
void setFocusCues(HWND dialog, WORD action) {
  SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(action, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}
void hideFocusCues(HWND dialog) { setFocusCues(dialog, UIS_SET); }

void show(CalendarState& c, HWND clockWindow) {
  moveBy(c, 0, 0);
  fitToNeededSize(c);
  readPosition(c.position, c.positionKnown);
  if (!c.positionKnown) placeBesideClock(c.window, clockWindow, c.position);
  c.position = keptOnScreen(c.position, c.neededSize);
  // Raised above everything once; it stays there only when asked to.
  const UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE;
  SetWindowPos(c.window, HWND_TOPMOST, c.position.x, c.position.y, 0, 0, flags);
  if (!options(c).topCalendar) {
    SetWindowPos(c.window, HWND_NOTOPMOST, c.position.x, c.position.y, 0, 0, flags);
  }
  SetFocus(GetDlgItem(c.window, IDC_TODAY));
  // Shown by a click: no focus rectangle over the tiny captions until the
  // keyboard is used.
  hideFocusCues(c.window);
  // We may not take the foreground ourselves; Explorer, which has it when
  // its clock is clicked, hands it over.
  if (clockWindow) {
    PostMessageA(clockWindow, MSG_SET_FOREGROUND, reinterpret_cast<WPARAM>(c.window), 0);
  }
}

void onPaint(const CalendarState& c, HWND dialog) {
  PaintDc paint(dialog);
  if (c.surface && paint.get()) {
    BitBlt(paint.get(), c.gridRect.left, c.gridRect.top, width(c.gridRect), height(c.gridRect),
           c.surface.dc(), 0, 0, SRCCOPY);
  }
}

void onCommand(CalendarState& c, int id) {
  switch (id) {
    case IDC_PREVIOUS_YEAR:
      moveBy(c, 0, -1);
      break;
    case IDC_NEXT_YEAR:
      moveBy(c, 0, 1);
      break;
    case IDC_PREVIOUS_MONTH:
      moveBy(c, -1, 0);
      break;
    case IDC_NEXT_MONTH:
      moveBy(c, 1, 0);
      break;
    case IDC_TODAY:
      showCurrentMonth(c);
      moveBy(c, 0, 0);
      break;
    case IDCANCEL:  // Esc, through the dialog manager
      hideAndSave(c);
      break;
    default:
      break;
  }
}

// Turned away from the user (a positive delta) goes back in time.
void onMouseWheel(CalendarState& c, WPARAM wParam) {
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (delta > 0) moveBy(c, -1, 0);
  if (delta < 0) moveBy(c, 1, 0);
}

// From the keyboard the menu has no pointer to open at: it opens at the
// focused button, or at the calendar's corner. On the caption the right
// button keeps its own meanings (the window menu, a year back on a double
// click): false leaves those to the dialog.
bool onContextMenu(const CalendarState& c, HWND dialog, LPARAM lParam) {
  if (!c.menu) return false;
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (lParam != -1) {
    POINT inside = at;
    RECT client{};
    GetClientRect(dialog, &client);
    if (!ScreenToClient(dialog, &inside) || !PtInRect(&client, inside)) return false;
  } else {
    HWND focus = GetFocus();
    RECT r{};
    GetWindowRect(focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog, &r);
    at = {r.left, r.bottom};
  }
  c.menu(dialog, at);
  return true;
}

INT_PTR CALLBACK calendarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CalendarState& c = g_calendar;
  try {
    switch (message) {
      case WM_PAINT:
        onPaint(c, dialog);
        return FALSE;
      case WM_CLOSE:
        hideAndSave(c);
        return TRUE;
      case WM_COMMAND:
        onCommand(c, LOWORD(wParam));
        return TRUE;
      case WM_MOUSEWHEEL:
        onMouseWheel(c, wParam);
        return TRUE;
      case WM_CONTEXTMENU:
        return onContextMenu(c, dialog, lParam) ? TRUE : FALSE;
      case WM_NCRBUTTONDBLCLK:
        moveBy(c, 0, -1);
        return TRUE;
      case WM_NCMBUTTONDOWN:
        moveBy(c, 0, 1);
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
bool onCalendarKey(CalendarState& c, WPARAM key) {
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
      showCurrentMonth(c);
      moveBy(c, 0, 0);
      return true;
    default:
      return false;
  }
  if (control) {
    moveBy(c, 0, step);
  } else {
    moveBy(c, step, 0);
  }
  return true;
}

}  // namespace

HWND calendarWindow() { return g_calendar.window; }

void setCalendarDateSource(CalendarDateSource source) { g_calendar.dateSource = source; }

void setCalendarMenu(CalendarMenu menu) { g_calendar.menu = menu; }

bool handleCalendarMessage(MSG& msg) {
  CalendarState& c = g_calendar;
  try {
    if (!c.window || !IsWindow(c.window)) return false;
    if (msg.hwnd != c.window && !IsChild(c.window, msg.hwnd)) return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      // The keyboard is in use: show where the focus is, as Windows does.
      setFocusCues(c.window, UIS_CLEAR);
      if (msg.message == WM_KEYDOWN && onCalendarKey(c, msg.wParam)) return true;
    }
    return IsDialogMessageW(c.window, &msg) != FALSE;
  } catch (...) {
    // Out of memory for a title: the key is dropped, the loop goes on.
    return true;
  }
}

void calendarOptionsChanged() {
  CalendarState& c = g_calendar;
  try {
    if (!c.window || !IsWindow(c.window)) return;
    makeTranslucent(c.window, options(c).calendarTransparency);
    if (!IsWindowVisible(c.window)) return;
    moveBy(c, 0, 0);
    fitToNeededSize(c);
    SetWindowPos(c.window, options(c).topCalendar ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A window that stops being layered has no image of its own until it is
    // painted whole again, its background and frame included.
    RedrawWindow(c.window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  } catch (...) {
    // Out of memory for a title: the calendar keeps what it shows.
  }
}

void toggleCalendarWith(HINSTANCE instance, const ControllerOptions& controllerOptions,
                        HWND clockWindow) {
  CalendarState& c = g_calendar;
  try {
    c.options = &controllerOptions;
    if (!c.window || !IsWindow(c.window)) {
      c.window = nullptr;
      if (!createCalendar(c, instance)) return;
    }
    if (IsWindowVisible(c.window)) {
      hideAndSave(c);
      return;
    }
    show(c, clockWindow);
  } catch (...) {
    // The click is lost; the controller's window procedure goes on.
  }
}

}  // namespace kvarnel
