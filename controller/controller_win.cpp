// Start-up, the single-instance rule, the hidden controller window and its
// reaction to what the hooked clock reports.
#include "controller/controller_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "calendar/calendar_win.h"
#include "checker/rejection_message.h"
#include "controller/kvarnel_menu_win.h"
#include "controller/message_loop_win.h"
#include "controller/resource_ids.h"
#include "controller/settings_watch_win.h"
#include "hook/exports.h"
#include "overlay/overlay_win.h"
#include "settings_import/settings_import_win.h"
#include "shared/box_texts.h"
#include "shared/clock_messages_win.h"
#include "shared/controller_options.h"
#include "shared/forwarded_messages_win.h"
#include "shared/message_box_win.h"
#include "shared/protocol.h"
#include "shared/tray_windows_win.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr char INSTANCE_MUTEX[] = "Local\\Kvarnel.SingleInstance";
// How long a start waits for the window of another that holds the mutex,
// and how often it looks.
constexpr DWORD INSTANCE_WAIT_MS = 5000;
constexpr DWORD INSTANCE_POLL_MS = 50;
#ifdef _WIN64
constexpr char WRONG_BUILD[] = "Kvarnel: this is the 64-bit build; with a 32-bit taskbar use the 32-bit Kvarnel.exe.";
#else
constexpr char WRONG_BUILD[] = "Kvarnel: this is the 32-bit build; on 64-bit Windows use the 64-bit Kvarnel.exe.";
#endif

// The controller's process-wide state, all of it on the one thread: the
// window procedure and the reload reach it through g_controller and hand on
// what each step uses.
struct ControllerState {
  HINSTANCE instance = nullptr;
  HWND controllerWindow = nullptr;
  HWND clockWindow = nullptr;
  // The primary taskbar's classic clock was there at the start and is taken
  // over; without it (Windows 11) clock windows of our own serve alone.
  bool takeover = false;
  UINT taskbarCreatedMessage = 0;
  ControllerOptions options;
  bool closing = false;         // the controller itself has decided to end
  bool restartPending = false;  // between "TaskbarCreated" and the restart timer
  // From the library's MSG_HOOK_ATTACHED to its release (the WM_CLOSE it
  // posts) or our endHook: only then do messages of ours go to the clock
  // window.
  bool clockHeld = false;
  // A failure report has come: its box is shown (or due), later reports are
  // dropped, and the program ends with EXIT_FAILED after it.
  bool failureReported = false;
  LPARAM failureStage = 0;
  int exitCode = 0;
  SettingsWatchRuntime watch;  // Kvarnel.ini's folder, waited on by the message loop
  ProgramPaths paths;          // Kvarnel.exe and the settings file, chosen once at start
};

ControllerState g_controller;

constexpr int EXIT_FAILED = 1;
// Windows starts the Run key's programs at logon while Explorer may still
// be building its taskbar.
constexpr DWORD LOGON_TASKBAR_WAIT_MS = 60000;
constexpr DWORD LOGON_TASKBAR_LOOK_MS = 250;
// Posted by the controller window to itself: show the failure box from our
// own message loop, never inside a message that someone sent us and waits
// for.
constexpr UINT MSG_SHOW_FAILURE = WM_APP + 1;

// The box of a failure after start-up has no owner window to come forward
// with: it brings itself forward, above every other window.
void showFailureBox(const char* text) {
  showBox(text, ERROR_CAPTION, MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
}

OverlayOptions overlayOptionsOf(const ControllerOptions& options) {
  return OverlayOptions{options.overlayOffset, options.overlayWidth};
}

// endHook and the end of our hold on the clock, in one step.
void giveClockBack(ControllerState& c) {
  c.clockHeld = false;
  endHook();
}

// Every end the controller decides on goes through here, so that WM_CLOSE
// can tell it from the library's report that it has given the clock back.
void closeController(ControllerState& c, HWND window) {
  c.closing = true;
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// Explorer has built a new taskbar: the old clock window is gone with the old
// one, so endHook only removes the old hook here. Tray programs broadcast
// "TaskbarCreated" too, while our taskbar lives on: that is no restart.
void onTaskbarCreated(ControllerState& c, HWND window) {
  // Our own clock windows follow every new taskbar at once, whatever the
  // takeover does.
  checkTaskbars();
  if (!c.takeover) return;
  if (c.clockWindow && IsWindow(c.clockWindow) && findTrayClock() == c.clockWindow) return;
  giveClockBack(c);
  c.clockWindow = nullptr;
  if (c.options.restart) {
    c.restartPending = true;
    SetTimer(window, RESTART_TIMER_ID, TIMER_INTERVAL_MS, nullptr);
  } else {
    closeController(c, window);
  }
}

void onRestartTimer(ControllerState& c, HWND window) {
  KillTimer(window, RESTART_TIMER_ID);
  giveClockBack(c);
  // The hook finds the new clock by itself; we look it up again so that the
  // calendar's foreground request has a target after a restart too.
  if (startHook(window)) c.clockWindow = findTrayClock();
  c.restartPending = false;
}

// The library posts WM_CLOSE whenever it gives the clock back. With the
// restart option the program outlives a clock window that Explorer destroyed
// (an orderly rebuild, Explorer restarted) and the release that its own
// restart handling caused: it waits for "TaskbarCreated" instead.
bool keepRunningOnClose(ControllerState& c, WPARAM wParam) {
  if (c.closing || !c.options.restart) return false;
  if (c.restartPending) return true;
  if (wParam != CLOSE_CLOCK_DESTROYED) return false;
  giveClockBack(c);
  c.clockWindow = nullptr;
  return true;
}

// The report is only noted here: the box comes from a message posted to
// ourselves, so that whoever sent the report (anyone may) is not kept
// waiting. While a box is due or up, further reports are dropped. A stage
// outside the protocol is no report and changes nothing. That is no
// defence: any program on the desktop can post an in-range report and end
// Kvarnel with its box, as it could post WM_CLOSE; the desktop is no
// privilege boundary.
void onHookFailed(ControllerState& c, HWND window, LPARAM stage) {
  if (!isHookFailureStage(stage)) return;
  if (c.failureReported) return;
  c.failureReported = true;
  c.failureStage = stage;
  c.exitCode = EXIT_FAILED;
  PostMessageA(window, MSG_SHOW_FAILURE, 0, 0);
}

void onShowFailure(ControllerState& c, HWND window) {
  // Posted by nobody else: only a noted report has a box.
  if (!c.failureReported || c.failureStage == 0) return;
  const LPARAM stage = c.failureStage;
  c.failureStage = 0;
  showFailureBox(hookFailureText(static_cast<int>(stage)).c_str());
  closeController(c, window);
}

// Windows tells only top-level windows of a new setting (among them a switch
// between light and dark mode), of new system colours, of a new accent
// colour and of composition switched on or off, so the clock inside Explorer
// never sees them: we pass each on as a refresh that takes the background
// afresh, while we hold the clock. Posted, not sent: the broadcaster waits
// for us, and we must not wait for Explorer in turn.
void passOnAsRefresh(const ControllerState& c) {
  if (c.clockHeld && c.clockWindow) PostMessageA(c.clockWindow, MSG_CLOCK_REFRESH, REFRESH_LOOK_CHANGED, 0);
}

// The library holds itself inside Explorer by its own reference once it has
// reported the takeover: the hook, which runs for every message sent to the
// taskbar's thread, has done its work.
void onHookAttached(ControllerState& c) {
  c.clockHeld = true;
  removeHook();
}

void endAndClose(ControllerState& c, HWND window) {
  giveClockBack(c);
  closeController(c, window);
}

LRESULT CALLBACK controllerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControllerState& c = g_controller;
  // Registered at run time, so no case of the switch can name it.
  if (c.taskbarCreatedMessage != 0 && message == c.taskbarCreatedMessage) {
    onTaskbarCreated(c, window);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      if (window == c.controllerWindow) {
        KillTimer(window, TASKBARS_TIMER_ID);
        stopOverlays();
        giveClockBack(c);
        // The thread's quit message: a message posted to a window that is
        // being destroyed may be dropped with it.
        PostQuitMessage(0);
      }
      return 0;
    case WM_ENDSESSION:
      if (wParam == 0) return DefWindowProcA(window, message, wParam, lParam);
      endAndClose(c, window);
      return 0;
    case WM_MBUTTONUP:
      endAndClose(c, window);
      return 0;
    case WM_LBUTTONUP:
      // The calendar asks the clock to bring it forward: only a clock we hold.
      toggleCalendarWith(c.instance, c.options, c.clockHeld ? c.clockWindow : nullptr);
      return 0;
    case MSG_OVERLAY_CALENDAR:
      // Opens beside the overlay that was clicked, which brings it forward.
      toggleCalendarWith(c.instance, c.options, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == RESTART_TIMER_ID) onRestartTimer(c, window);
      if (wParam == TASKBARS_TIMER_ID) checkTaskbars();
      return DefWindowProcA(window, message, wParam, lParam);
    case MSG_HOOK_FAILED:
      onHookFailed(c, window, lParam);
      return 0;
    case MSG_SHOW_FAILURE:
      onShowFailure(c, window);
      return 0;
    case MSG_HOOK_ATTACHED:
      onHookAttached(c);
      return 0;
    case WM_CLOSE:
      // Also the library's word that it has given the clock back.
      c.clockHeld = false;
      if (keepRunningOnClose(c, wParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case ACCENT_COLOUR_CHANGED:
    case COMPOSITION_CHANGED:
      passOnAsRefresh(c);
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Kvarnel.ini was saved anew while we run: read from its defaults like the
// start's, imported all or nothing, and only a whole import reaches the
// clock. A rejected file changes nothing and the clock stays as it is; its
// box is shown from the message loop, never from inside a message that
// Explorer sent, and holds the loop, so there is never a second one.
bool reloadSettings(const std::string& bytes, const std::u16string& fullPath) {
  ControllerState& c = g_controller;
  ControllerOptions options;
  std::u16string weekDayText;
  std::u16string monthText;
  switch (reimportSettingsFile(bytes, fullPath, planRejectionLine, options, weekDayText, monthText)) {
    case SettingsReimport::Imported:
      break;
    case SettingsReimport::Unchanged:
      return false;
    case SettingsReimport::Told:
      return true;
  }
  c.options = options;
  buildCalendarLists(c.options, weekDayText, monthText);
  calendarOptionsChanged();
  // Before the takeover the library reads the new import by itself.
  if (c.clockHeld && c.clockWindow) PostMessageW(c.clockWindow, msgClockReload(), 0, 0);
  reloadOverlays(overlayOptionsOf(c.options));
  return false;
}

bool registerControllerClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = controllerWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_KVARNEL));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = CONTROLLER_CLASS;
  return RegisterClassExA(&wc) != 0;
}

// The hook library must have the bitness of Explorer's process, or Windows
// never loads it there and the clock silently stays Explorer's. Null when they
// match or when it cannot be told (then the start goes on).
const char* bitnessMismatch(HWND clock) {
  DWORD processId = 0;
  GetWindowThreadProcessId(clock, &processId);
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
  BOOL taskbarUnderWow64 = FALSE;
  if (!process || !IsWow64Process(process.get(), &taskbarUnderWow64)) return nullptr;
#ifdef _WIN64
  return taskbarUnderWow64 ? WRONG_BUILD : nullptr;
#else
  // Only on 64-bit Windows does a 32-bit program run under WOW64.
  BOOL selfUnderWow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &selfUnderWow64)) return nullptr;
  return selfUnderWow64 && !taskbarUnderWow64 ? WRONG_BUILD : nullptr;
#endif
}

// An elevated Kvarnel would have Windows drop the messages that Explorer, at
// a lower integrity level, sends or posts to it. Only those are let in: the
// library's reports, the clicks the clock forwards, the release's WM_CLOSE
// and "TaskbarCreated". ChangeWindowMessageFilterEx is there from Windows 7
// on, ChangeWindowMessageFilter (for the whole process) from Vista on; XP has
// neither and no integrity levels. Wine ignores integrity levels, so this is
// seen at work only on Windows.
void allowExplorersMessages(HWND window, UINT taskbarCreatedMessage) {
  using FilterForWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using FilterForProcess = BOOL(WINAPI*)(UINT, DWORD);
  constexpr DWORD ALLOW_FOR_WINDOW = 1;   // MSGFLT_ALLOW
  constexpr DWORD ALLOW_FOR_PROCESS = 1;  // MSGFLT_ADD
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return;
  auto forWindow = reinterpret_cast<FilterForWindow>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
  auto forProcess = reinterpret_cast<FilterForProcess>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "ChangeWindowMessageFilter")));
  if (!forWindow && !forProcess) return;
  auto allow = [&](UINT message) {
    if (forWindow) {
      forWindow(window, message, ALLOW_FOR_WINDOW, nullptr);
    } else {
      forProcess(message, ALLOW_FOR_PROCESS);
    }
  };
  allow(MSG_HOOK_FAILED);
  allow(MSG_HOOK_ATTACHED);
  allow(WM_CLOSE);
  allow(taskbarCreatedMessage);
  for (UINT message : FORWARDED_MOUSE_MESSAGES) allow(message);
}

// The single-instance rule. Returns the running controller's window, if
// there is one; else `mutex` holds the instance mutex when this start may
// go on, and is empty when another start holds it and has shown no window
// within INSTANCE_WAIT_MS (it is starting, or showing a box at its start).
// The mutex is named per session: two starts at the same moment cannot
// both pass it, as they can a window lookup alone.
HWND takeInstance(UniqueKernelHandle& mutex) {
  const DWORD started = GetTickCount();
  for (;;) {
    mutex.reset(CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX));
    const bool another = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (HWND running = FindWindowA(CONTROLLER_CLASS, CONTROLLER_TITLE)) return running;
    if (!another) return nullptr;
    mutex.reset();
    if (GetTickCount() - started >= INSTANCE_WAIT_MS) return nullptr;
    Sleep(INSTANCE_POLL_MS);
  }
}

// A start at logon that comes before the taskbar: its clock is looked for
// until the taskbar has been built ("TaskbarCreated" may well have been sent
// before we could listen, so its windows, not the broadcast, tell).
HWND waitForTrayClock(DWORD ms) {
  const DWORD started = GetTickCount();
  HWND clock = findTrayClock();
  // Windows 11's taskbar has no classic clock to wait for.
  while (!clock && !windows11Taskbar() && GetTickCount() - started < ms) {
    Sleep(LOGON_TASKBAR_LOOK_MS);
    clock = findTrayClock();
  }
  return clock;
}

void showMenuForCalendar(HWND owner, POINT screenPoint) { showKvarnelMenu(owner, screenPoint); }

// Windows 11's clock button opens the notification centre, and our overlay
// covers it: its menu opens them instead.
constexpr UINT COMMAND_NOTIFICATIONS = FIRST_ADDED_MENU_COMMAND;
constexpr wchar_t NOTIFICATION_CENTRE[] = L"ms-actioncenter:";

void showMenuForOverlay(HWND owner, POINT screenPoint, bool windows11) {
  std::vector<AddedMenuItem> added;
  if (windows11) added.push_back(AddedMenuItem{COMMAND_NOTIFICATIONS, u"&Notifications"});
  if (showKvarnelMenu(owner, screenPoint, added) != COMMAND_NOTIFICATIONS) return;
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof(open);
  open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  open.lpVerb = L"open";
  open.lpFile = NOTIFICATION_CENTRE;
  open.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&open);
}

}  // namespace

int runController(HINSTANCE instance, const CommandLine& line, const ProgramPaths& paths) {
  ControllerState& c = g_controller;
  c.instance = instance;
  c.paths = paths;

  UniqueKernelHandle instanceMutex;
  if (HWND running = takeInstance(instanceMutex)) {
    // Our hold on the mutex goes before the box: a box left open must not
    // keep every later start out once the running Kvarnel has ended.
    instanceMutex.reset();
    if (showBox(ALREADY_RUNNING_TEXT, ALREADY_RUNNING_CAPTION, MB_ICONWARNING | MB_YESNO) == IDYES) {
      PostMessageA(running, WM_ENDSESSION, 1, 0);
    }
    return 1;
  }
  if (!instanceMutex) {
    showBox(ANOTHER_STARTING_TEXT, KVARNEL_CAPTION);
    return 1;
  }

  c.clockWindow = line.atLogon ? waitForTrayClock(LOGON_TASKBAR_WAIT_MS) : findTrayClock();
  c.takeover = c.clockWindow != nullptr;
  if (!c.takeover && !anyClockToServe()) {
    showBox(clockNotFoundText().c_str(), ERROR_CAPTION);
    return 1;
  }
  // Only the takeover needs the library to match Explorer: our own clock
  // windows live in our own process.
  if (const char* mismatch = c.takeover ? bitnessMismatch(c.clockWindow) : nullptr) {
    showBox(mismatch, ERROR_CAPTION);
    return 1;
  }

  copyExampleIfNone(c.paths);
  // Watched from before the import, so that a save during the start is
  // not missed.
  startSettingsWatch(c.watch, wide(c.paths.settings.c_str()));
  std::u16string weekDayText;
  std::u16string monthText;
  if (!importSettingsFile(c.paths.settings, planRejectionLine, c.options, weekDayText, monthText)) return 1;
  buildCalendarLists(c.options, weekDayText, monthText);

  c.taskbarCreatedMessage = RegisterWindowMessageA(TASKBAR_CREATED_MESSAGE);

  HWND window = nullptr;
  if (registerControllerClass(instance)) {
    window = CreateWindowExA(0, CONTROLLER_CLASS, CONTROLLER_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  }
  if (!window) {
    showBox(controllerWindowFailureText().c_str(), ERROR_CAPTION);
    return EXIT_FAILED;
  }
  c.controllerWindow = window;
  setKvarnelMenuContext(window, &c.paths);
  setCalendarMenu(showMenuForCalendar);
  setOverlayMenu(showMenuForOverlay);
  allowExplorersMessages(window, c.taskbarCreatedMessage);
  if (c.takeover) startHook(window);
  startOverlays(instance, window, overlayOptionsOf(c.options));
  SetTimer(window, TASKBARS_TIMER_ID, TIMER_INTERVAL_MS, nullptr);

  runMessageLoop(c.watch, reloadSettings);

  giveClockBack(c);
  UnregisterClassA(CONTROLLER_CLASS, instance);
  return c.exitCode;
}

}  // namespace kvarnel
