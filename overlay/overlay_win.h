// Clock windows of our own, in our own process, over the taskbars whose
// clock we do not take over (Windows 11's, and secondary taskbars): each
// shows the same design as the taken-over clock, with a painter and settings
// of its own.
#pragma once

#include <windows.h>

namespace kvarnel {

// Posted by an overlay to the controller window on a left click: wParam is
// the overlay, which the calendar opens beside.
constexpr UINT MSG_OVERLAY_CALENDAR = WM_APP + 2;
constexpr char OVERLAY_CLASS[] = "KvarnelOverlay";

// The user's corrections of the place, at 100 %.
struct OverlayOptions {
  int offset = -1;  // overlayOffset: between the overlay and the bar's end; -1: the built-in allowance
  int minimum = 0;  // overlayWidth: the least width
};

// Whether there is any taskbar to serve: a classic clock to take over, or
// a clock of Windows to cover.
bool anyClockToServe();
// Whether the primary taskbar's classic clock is there to be taken over.
bool primaryTakenOver();

// Looks at the taskbars and stands an overlay over each that needs one;
// the controller then calls checkTaskbars once a second and on every
// "TaskbarCreated".
void startOverlays(HINSTANCE instance, HWND controller, const OverlayOptions& options);
// Taskbars that appeared get an overlay, those that went lose theirs, and
// every overlay follows its taskbar.
void checkTaskbars();
// A new import: every overlay loads the settings again.
void reloadOverlays(const OverlayOptions& options);
// Every overlay is destroyed with all it holds. Safe to call repeatedly.
void stopOverlays();
int overlayCount();

// Kvarnel's menu for an overlay that was right-clicked; `windows11` asks for
// Notifications among its items.
using OverlayMenu = void (*)(HWND owner, POINT screenPoint, bool windows11);
void setOverlayMenu(OverlayMenu menu);

// Windows 11 is running: its build, or its taskbar (an island and no
// classic clock).
bool windows11Taskbar();

}  // namespace kvarnel
