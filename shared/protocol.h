// Message and timer numbers that pass between the controller, the hook
// library inside Explorer and Explorer's taskbar, and the window names both
// sides look each other up by. Portable: no windows.h here.
#pragma once

namespace kvarnel {

constexpr unsigned WM_USER_BASE = 0x400;

// Hook library -> controller window (posted: Explorer's thread never waits
// for our process).
constexpr unsigned MSG_HOOK_FAILED = WM_USER_BASE + 1;    // lParam: a HookFailure stage
// Posted once the library holds its own reference inside Explorer and has
// subclassed the clock: the controller removes its hook on it.
constexpr unsigned MSG_HOOK_ATTACHED = WM_USER_BASE + 2;
// endHook -> clock window (sent, with a time limit): give the window back to
// Explorer. Sent only to a clock that carries CLOCK_OWNER_PROPERTY for the
// sending controller, since on Explorer's own procedure 0x403 means
// something of Explorer's.
constexpr unsigned MSG_HOOK_DETACH = WM_USER_BASE + 3;
// Calendar -> clock window (posted): wParam is the window to bring forward.
constexpr unsigned MSG_SET_FOREGROUND = WM_USER_BASE + 4;
// Explorer's taskbar -> clock window (sent).
constexpr unsigned MSG_CLOCK_GET_SIZE = WM_USER_BASE + 100;  // 0x464
constexpr unsigned MSG_CLOCK_REFRESH = WM_USER_BASE + 101;   // 0x465
// wParam of the MSG_CLOCK_REFRESH that the controller posts when Windows
// told it of a new theme, mode, colour or composition: the taskbar may look
// different at the same size, so the clock takes its background afresh. The
// taskbar's own refreshes keep it while the clock's size and place stay.
constexpr unsigned REFRESH_LOOK_CHANGED = 0x4B56;
// Controller -> clock window (posted, only while the clock is taken over and
// after an import has been written whole): load the settings again. A
// registered message, so that it means nothing to Explorer's own clock
// procedure; the number is MSG_CLOCK_RELOAD in clock_messages_win.h.
constexpr wchar_t CLOCK_RELOAD_MESSAGE_NAME[] = L"Kvarnel.ReloadSettings";

// wParam of the WM_CLOSE that a release posts to the controller window: the
// clock window is being destroyed (Explorer ending or rebuilding its
// taskbar), so a controller that restarts waits for the new taskbar.
constexpr unsigned CLOSE_CLOCK_DESTROYED = 1;

// How long endHook waits for Explorer's clock thread to give the clock back:
// a hung Explorer must not hang our exit or the logoff.
constexpr unsigned DETACH_TIMEOUT_MS = 5000;

constexpr unsigned RESTART_TIMER_ID = 777;   // on the controller window
// On the controller window while clock windows of our own may be wanted: the
// taskbars are looked at again once a second.
constexpr unsigned TASKBARS_TIMER_ID = 778;
constexpr unsigned CLOCK_TIMER_ID = 7777;    // on the taken-over clock window
constexpr unsigned TIMER_INTERVAL_MS = 1000;
// The clock asks whether its controller still exists on every third tick: a
// question across the process boundary each second is paid all day, and a
// killed controller's clock goes back to Explorer within 3 s.
constexpr unsigned CONTROLLER_CHECK_TICKS = 3;

// Failure stages carried by MSG_HOOK_FAILED.
enum HookFailure : int {
  HOOK_FAILED_NO_TASKBAR = 1,
  HOOK_FAILED_NO_NOTIFY_AREA = 2,
  HOOK_FAILED_NO_CLOCK = 3,
  HOOK_FAILED_NO_THREAD = 4,
  HOOK_FAILED_SET_HOOK = 5,
  // The clock was given back while another program had subclassed it after
  // us: we stay in its chain as a pass-through and take it over no more.
  HOOK_FAILED_CLOCK_SUBCLASSED = 6,
  // The library could not take a reference to itself inside Explorer: without
  // it Windows may unload the library once the hook is gone, so it leaves
  // the clock alone.
  HOOK_FAILED_NO_REFERENCE = 7,
};

// The last stage above: only stages from the first to it are reports, and
// anything else posted as MSG_HOOK_FAILED is no report of ours. A new stage
// moves it.
constexpr int HOOK_FAILED_LAST_STAGE = HOOK_FAILED_NO_REFERENCE;
constexpr bool isHookFailureStage(long long stage) {
  return stage >= HOOK_FAILED_NO_TASKBAR && stage <= HOOK_FAILED_LAST_STAGE;
}

// The window property that the library sets on the clock window while it
// holds it, valued with the controller window it holds it for; removed at
// the release. endHook reads it across the process boundary.
constexpr char CLOCK_OWNER_PROPERTY[] = "Kvarnel.ClockOwner";

// The property of a clock window of the program's own (an overlay over a
// taskbar without a classic clock) that names the taskbar it stands over,
// for the calendar to open beside.
constexpr char OVERLAY_TASKBAR_PROPERTY[] = "Kvarnel.OverlayTaskbar";

// The two window properties that the controller sets on the clock window
// before it installs the hook, removed again by endHook and by the release:
// its window and its process id. Inside Explorer the library posts only to
// that window, and only while GetWindowThreadProcessId still names that
// process, so that a window that took the handle's place after the
// controller ended, or another program's window of our class, gets nothing.
// Any program on the desktop can set a property: this stops mistakes and
// stray windows, not a program that targets Kvarnel on purpose.
constexpr char CONTROLLER_WINDOW_PROPERTY[] = "Kvarnel.Controller";
constexpr char CONTROLLER_PROCESS_PROPERTY[] = "Kvarnel.ControllerProcess";

constexpr char CONTROLLER_CLASS[] = "KvarnelClass";
constexpr char CONTROLLER_TITLE[] = "Kvarnel";
constexpr char TASKBAR_CLASS[] = "Shell_TrayWnd";
// A second monitor's taskbar (Windows 8 and later).
constexpr char SECONDARY_TASKBAR_CLASS[] = "Shell_SecondaryTrayWnd";
// Windows 11's XAML island, a child covering the whole visible bar: its
// task buttons, tray icons and clock are drawn inside, not as windows.
constexpr char ISLAND_CLASS[] = "Windows.UI.Composition.DesktopWindowContentBridge";
constexpr char NOTIFY_CLASS[] = "TrayNotifyWnd";
constexpr char CLOCK_CLASS[] = "TrayClockWClass";
constexpr char TASKBAR_CREATED_MESSAGE[] = "TaskbarCreated";
// WM_DWMCOMPOSITIONCHANGED (desktop composition switched on or off, as Vista
// and 7 do at run time), sent to top-level windows only; absent from the XP
// build's headers.
constexpr unsigned COMPOSITION_CHANGED = 0x031E;
// WM_DWMCOLORIZATIONCOLORCHANGED (a new accent colour), which Windows sends
// to top-level windows from Vista on; the XP build's headers lack it, and on
// XP it simply never comes.
constexpr unsigned ACCENT_COLOUR_CHANGED = 0x0320;
// The section name of the WM_SETTINGCHANGE that Windows broadcasts when the
// user switches between light and dark mode.
constexpr char IMMERSIVE_COLOR_SET[] = "ImmersiveColorSet";

// Packs a clock size the way the taskbar reads the answer to MSG_CLOCK_GET_SIZE.
constexpr unsigned packClockSize(unsigned width, unsigned height) {
  return (height << 16) | (width & 0xFFFFu);
}
constexpr unsigned clockSizeWidth(unsigned packed) { return packed & 0xFFFFu; }
constexpr unsigned clockSizeHeight(unsigned packed) { return packed >> 16; }

}  // namespace kvarnel
