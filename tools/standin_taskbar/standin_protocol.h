// How tests and the demo drive and observe the stand-in taskbar. The stand-in
// plays Explorer's part: Shell_TrayWnd holding TrayNotifyWnd holding
// TrayClockWClass, the size query, the refresh message, WM_PRINTCLIENT of the
// notification area and the "TaskbarCreated" broadcast.
#pragma once

namespace standin {

constexpr unsigned WM_APP_BASE = 0x8000;

// Sent to the taskbar window: returns the counter named by wParam.
constexpr unsigned STANDIN_QUERY = WM_APP_BASE + 1;
enum Counter : unsigned {
  COUNTER_CLOCK_TIMER = 0,        // WM_TIMER that reached the stand-in's own clock procedure
  COUNTER_CLOCK_TIMER_ID0 = 1,    //   of those, with timer id 0
  COUNTER_CLOCK_OWN_SIZE = 2,     // size queries its own clock procedure answered
  COUNTER_TASKBAR_SIZE = 3,       // WM_SIZE that reached the taskbar window
  COUNTER_LAST_SIZE_ANSWER = 4,   // the clock's answer to the last size query
  COUNTER_LAYOUTS = 5,            // layouts done (each asks the clock for its size)
  COUNTER_CLOCK_LBUTTONUP = 6,    // WM_LBUTTONUP that reached its own clock procedure
  COUNTER_CLOCK_WINDOWPOS = 7,    // WM_WINDOWPOSCHANGED that reached its own clock procedure
  COUNTER_GDI_OBJECTS = 8,        // live GDI objects of the stand-in's process now (-1 unknown)
  COUNTER_HANDLES = 9,            // kernel handles of the stand-in's process now (-1 unknown)
  COUNTER_CLOCK_CONTEXTMENU = 10, // WM_CONTEXTMENU that reached its own clock procedure
  COUNTER_PRINTCLIENT = 11,       // WM_PRINTCLIENT that reached the notification area (a background capture)
  // With --hook-probe: how deep in the stand-in's stack its own message hook
  // ran for this very query, in bytes. The probe is a hook of the taskbar's
  // thread installed at the start, so every hook installed on that thread
  // later runs before it and calls it from deeper down: the depth tells
  // whether another hook sits on the thread, and it is the same for the same
  // query whenever none does.
  COUNTER_HOOK_PROBE_DEPTH = 12,
  COUNTER_COUNT,
  // The screen rectangle of the text of the stand-in's own clock on the
  // Windows 11 primary taskbar, and on the secondary taskbar (0 without).
  COUNTER_OWN_TEXT_LEFT = 20,
  COUNTER_OWN_TEXT_TOP = 21,
  COUNTER_OWN_TEXT_RIGHT = 22,
  COUNTER_OWN_TEXT_BOTTOM = 23,
  COUNTER_SECONDARY_TEXT_LEFT = 24,
  COUNTER_SECONDARY_TEXT_TOP = 25,
  COUNTER_SECONDARY_TEXT_RIGHT = 26,
  COUNTER_SECONDARY_TEXT_BOTTOM = 27,
};

// Sent to the taskbar window: the stand-in works its clock window lParam
// times, on its own thread, and returns when done.
constexpr unsigned STANDIN_EXERCISE = WM_APP_BASE + 3;
enum Exercise : unsigned {
  EXERCISE_PAINTS = 0,   // invalidate the clock and have it paint at once
  EXERCISE_RESIZES = 1,  // give the clock another size (and paint it), cycling through widths and heights
};

// Posted to the taskbar window, wParam one of these.
constexpr unsigned STANDIN_COMMAND = WM_APP_BASE + 2;
enum Command : unsigned {
  COMMAND_RELAYOUT = 0,         // lay out again now
  COMMAND_RECREATE = 1,         // destroy the windows in order, make them anew, broadcast
  COMMAND_DESTROY_AND_EXIT = 2, // destroy the windows in order, then end (Explorer ending)
  COMMAND_EXIT_ABRUPTLY = 3,    // end the process without destroying anything (a crash)
  // The background at run time, as a switch between dark and light mode
  // repaints the taskbar: the taskbar and the notification area are painted
  // anew, the clock window is not touched (it is not even invalidated).
  COMMAND_DARK_BACKGROUND = 4,
  COMMAND_LIGHT_BACKGROUND = 5,
  // Another program subclasses the clock window on top of whatever it has
  // now (a pass-through in the "W" functions), or takes that subclass away
  // again, putting back what it saved.
  COMMAND_SUBCLASS_CLOCK = 6,
  COMMAND_UNSUBCLASS_CLOCK = 7,
  // The refresh the stand-in otherwise sends now and then, sent once now.
  COMMAND_REFRESH_CLOCK = 8,
  // What a taskbar does by itself while a clock window of Kvarnel's own
  // stands over it: put itself on top (as when it is clicked), move to the
  // top or the bottom edge, grow taller or back, slide out as an auto-hidden
  // taskbar does and back in, and a program's full-screen window coming to
  // the front and closing again.
  COMMAND_RAISE = 20,
  COMMAND_MOVE_TOP = 21,
  COMMAND_MOVE_BOTTOM = 22,
  COMMAND_TALLER = 23,
  COMMAND_NORMAL_HEIGHT = 24,
  COMMAND_AUTO_HIDE = 25,
  COMMAND_AUTO_SHOW = 26,
  COMMAND_FULL_SCREEN_ON = 27,
  COMMAND_FULL_SCREEN_OFF = 28,
  // "TaskbarCreated" broadcast again, the windows staying as they are.
  COMMAND_ANNOUNCE = 29,
  // A second monitor's taskbar appears or goes away.
  COMMAND_ADD_SECONDARY = 30,
  COMMAND_REMOVE_SECONDARY = 31,
};

// Sent to the taskbar window: how many messages the other program's
// subclass of COMMAND_SUBCLASS_CLOCK has handed on.
constexpr unsigned STANDIN_SUBCLASS_COUNT = WM_APP_BASE + 4;

// The text of the stand-in's clock window, a Unicode window as Explorer's
// clock is: "12:34 " with a Cyrillic Zhe and a rightwards arrow, which no
// ANSI code page holds together.
constexpr wchar_t OWN_CLOCK_TEXT[] = L"12:34 \u0416\u2192";

// What the stand-in's own clock asks for.
constexpr unsigned OWN_CLOCK_WIDTH = 64;
constexpr unsigned OWN_CLOCK_HEIGHT = 24;

constexpr int TASKBAR_HEIGHT = 40;
constexpr int NOTIFY_ICONS_WIDTH = 48;  // room for pretend tray icons left of the clock
constexpr int NOTIFY_PADDING = 4;

// The notification area's background: a vertical gradient, so that a test can
// tell which row of it a captured pixel came from. Returns 0x00BBGGRR.
constexpr unsigned notifyBackground(int y) {
  unsigned r = 0x20;
  unsigned g = static_cast<unsigned>(0x30 + (y * 3) % 0x90);
  unsigned b = static_cast<unsigned>(0x60 + (y * 2) % 0x80);
  return (b << 16) | (g << 8) | r;
}

// The same with --look test-light, as Windows' light mode paints its taskbar: light
// greys, every row another green, never white.
constexpr unsigned lightNotifyBackground(int y) {
  unsigned r = static_cast<unsigned>(0xE8 + y % 8);
  unsigned g = static_cast<unsigned>(0xD8 + y % 0x28);
  unsigned b = static_cast<unsigned>(0xF0 - y % 0x10);
  return (b << 16) | (g << 8) | r;
}

}  // namespace standin
