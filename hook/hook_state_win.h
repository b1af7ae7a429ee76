// The hook library's per-process state and the takeover/release pair. Each
// process that loads the library (the controller, Explorer) has its own copy.
#pragma once

#include <windows.h>

#include "shared/win_handles_win.h"

namespace kvarnel {

struct HookState {
  // The controller and its process: the controller's own in its copy; in
  // Explorer's, read from the clock window's properties and posted to only
  // while that window still belongs to that process (postToController).
  HWND controllerWindow = nullptr;
  DWORD controllerProcess = 0;
  HWND taskbarWindow = nullptr;
  HWND notifyWindow = nullptr;
  HWND clockWindow = nullptr;
  UniqueHook hookHandle;           // controller's copy only
  // Explorer's copy from here on.
  bool attached = false;           // cleared again by the release
  WNDPROC previousWindowProc = nullptr;  // Explorer's own clock procedure
  // Explorer's clock window is Unicode (IsWindowUnicode at the takeover): we
  // subclass and call on with the "W" functions then, so that it stays so.
  bool unicodeClock = false;
  // Our own reference to this library while we have the clock. A plain
  // handle: nothing frees it from DllMain at process exit.
  HMODULE heldModule = nullptr;
  // Set for good once someone else may hold a saved pointer into us: the
  // library is never unloaded in this process then.
  bool pinned = false;
  // The pair of the last release: that controller does not get that clock
  // back, nor failure reports, from this loading of the library.
  HWND releasedController = nullptr;
  HWND releasedClock = nullptr;
  // The controller that asked for the clock back (a stop): it is ending, so
  // it is never taken as the controller again, whichever clock.
  HWND endedController = nullptr;
  // The controller that has had its failure report: one per installation.
  HWND reportedController = nullptr;
  // A clock given back while another program had subclassed it after us: we
  // stay in its chain and hand every message to Explorer's procedure.
  HWND passThroughClock = nullptr;
  WNDPROC passThroughProc = nullptr;
  bool passThroughUnicode = false;
  // Ticks since the clock last asked whether its controller still exists.
  unsigned ticksSinceControllerCheck = 0;
  // The period the clock's timer runs at now: TIMER_INTERVAL_MS once it is
  // aligned to the second, the shorter delay to the next boundary before.
  unsigned timerPeriodMs = 0;
  int callDepth = 0;               // frames of ours on the clock's thread
  bool referenceToDrop = false;    // released; the reference goes when the last frame has left
};

HookState& hookState();

// Why the clock window is given back. The controller ends on any release but
// may wait for Explorer's new taskbar when the clock window was destroyed.
enum class ReleaseReason { Detached, ClockDestroyed, ControllerGone };

// Inside Explorer, on the clock's thread. False when the library could not
// take its own reference: the clock stays Explorer's.
bool takeOverClockWindow(HWND clock);
void releaseClockWindow(ReleaseReason reason);
// Starts the clock's tick, due just after the next second boundary.
void startClockTimer(HWND clock);
// Whether the controller window still belongs to the controller's process,
// and a post to it only then: a handle may be reused by another program's
// window once the controller has ended.
bool controllerStillThere();
void postToController(UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK clockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window's procedure and CallWindowProc in the character set given.
WNDPROC windowProcOf(HWND window, bool unicode);
LRESULT callWindowProc(WNDPROC proc, bool unicode, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Held while our code runs on the clock's thread (window and hook
// procedures): the library's reference is dropped only once the last such
// frame has been left.
class LibraryFrame {
 public:
  LibraryFrame();
  ~LibraryFrame();
  LibraryFrame(const LibraryFrame&) = delete;
  LibraryFrame& operator=(const LibraryFrame&) = delete;
};

}  // namespace kvarnel
