// The end-to-end test rig: starts our programs under the same wineserver as
// the test, drives the stand-in taskbar, finds and answers message boxes, and
// watches the controller window through the message spy.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/win_handles_win.h"
#include "tools/probes/screen_pixels_win.h"
#include "tools/standin_taskbar/standin_protocol.h"

namespace rig {

// The folder of the test program: our binaries of the same tree are there.
std::string binDir();

// Polls `done` every 20 ms (pumping this thread's messages) for up to `ms`.
bool waitUntil(const std::function<bool()>& done, DWORD ms);

class Process {
 public:
  Process() = default;
  Process(Process&&) = default;
  Process& operator=(Process&&) = default;
  ~Process();  // ends the process if it still runs

  bool start(const std::string& commandLine, const std::string& workingDir = "");
  bool running() const;
  // The exit code, or -1 when the process has not ended within `ms`.
  long waitExit(DWORD ms);
  void kill();
  DWORD id() const { return id_; }
  HANDLE handle() const { return handle_.get(); }

 private:
  kvarnel::UniqueKernelHandle handle_;
  DWORD id_ = 0;
};

// A folder of its own under the temporary folder, removed with its files.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  void writeFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
  mutable std::vector<std::string> written_;
};

struct Taskbar {
  Process process;
  HWND taskbar = nullptr;
  HWND notify = nullptr;
  HWND clock = nullptr;
  HWND island = nullptr;     // Windows 11's look: no classic clock, the bar is this island
  HWND secondary = nullptr;  // with --secondary: the second monitor's taskbar

  long query(standin::Counter counter) const;
  void command(standin::Command command) const;
  // The clock's answer to the size query, asked by us.
  DWORD clockSize() const;
  // With --hook-probe: how deep the stand-in's own message hook runs, the
  // least of a few queries (one that meets the thread inside a call of its
  // own runs deeper). Deeper than with no other hook on the taskbar's thread
  // while another one sits there.
  long hookProbeDepth() const;
  // Has the stand-in paint or resize its clock `times` times; false when it
  // did not answer in time.
  bool exercise(standin::Exercise what, int times) const;
};

// The screen rectangle of the text of the stand-in's own clock drawn on its
// Windows 11 bar, or on its secondary taskbar.
RECT ownClockText(const Taskbar& taskbar, bool secondary);

// Starts a stand-in taskbar and waits until its windows exist: the classic
// three, or Windows 11's bar and island; with --secondary the second one too.
bool startTaskbar(Taskbar& taskbar, const std::string& arguments = "");

// Starts Kvarnel.exe in `workingDir` (where it looks for Kvarnel.ini first),
// with `arguments` on its command line.
bool startKvarnel(Process& process, const std::string& workingDir, const std::string& arguments = "");
HWND findControllerWindow();
// The first top-level window of a process with this class (only a visible
// one, if so asked); null when it has none.
HWND findWindowOf(DWORD process, const char* className, bool visibleOnly);
// The first top-level dialog (class "#32770") of a process: the calendar, or
// a message box; null when it has none.
HWND findDialogOf(DWORD process);
// A real click of the mouse at a point of the screen: the input goes to
// whatever window is under the pointer.
void clickAt(POINT point, bool right = false);
// Visible message boxes of a process with this caption, now.
int boxesOf(DWORD process, const char* caption);

struct MessageBoxSeen {
  HWND window = nullptr;
  std::string text;
};
// Waits for a message box with this caption and a non-empty text.
MessageBoxSeen waitForMessageBox(const char* caption, DWORD ms);
void pressButton(HWND box, int id);

// The screen's pixels of a rectangle, read inside Wine.
using ScreenPixels = probes::Pixels;
ScreenPixels readScreen(const RECT& screenRect);
// The client area of a window as the screen shows it.
ScreenPixels readWindow(HWND window);

// Real keyboard input, as the user types: xdotool (a program of the machine
// running Wine) moves the pointer to `over` and sends the keys to the X
// display; without a window manager they reach the window under the pointer,
// and Wine hands them to its focus. `keys` are xdotool key names ("Escape",
// "ctrl+Right"). Returns once they are all sent and Wine has seen every
// modifier released (false when that does not happen in time); their effect
// on the window may still be on its way: wait for it.
bool typeKeys(const std::string& keys, POINT over);
// Moves the pointer to `over` and tells whether the X server has the pointer
// there and its keyboard focus on `window` where Wine has it: only then do
// typed keys reach it.
bool pointerAndFocusOn(HWND window, POINT over);

// Reports of the message spy: every message the controller window and the
// taskbar's clock window received.
class Spy {
 public:
  Spy();   // installs the global hooks; the report window lives on this thread
  ~Spy();
  Spy(const Spy&) = delete;
  Spy& operator=(const Spy&) = delete;
  bool installed() const { return callHook_ && getHook_; }
  struct Seen {
    UINT message;
    WPARAM wParam;
    // Of the clock's WM_TIMER and WM_PAINT: a digest of the pixels the clock
    // showed when it took the message from its queue (0 when not read).
    unsigned shown = 0;
  };
  // Of the controller window.
  int count(UINT message);            // pumps the reports first
  bool waitFor(UINT message, DWORD ms);
  // Everything seen so far, in order.
  const std::vector<Seen>& seen();
  // Of the clock window.
  int clockCount(UINT message);
  const std::vector<Seen>& clockSeen();
  void clear() {
    seen_.clear();
    clockSeen_.clear();
  }

 private:
  static LRESULT CALLBACK reportProc(HWND, UINT, WPARAM, LPARAM);
  void pump();
  kvarnel::UniqueModule module_;
  kvarnel::UniqueHook callHook_;
  kvarnel::UniqueHook getHook_;
  HWND window_ = nullptr;
  std::vector<Seen> seen_;
  std::vector<Seen> clockSeen_;
};

}  // namespace rig
