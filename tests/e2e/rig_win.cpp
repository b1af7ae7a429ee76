#include "tests/e2e/rig_win.h"

#include <cstdio>
#include <cstdlib>

#include "shared/protocol.h"
#include "shared/tray_windows_win.h"
#include "tools/msg_spy/msg_spy.h"
#include "tools/standin_taskbar/wine_tray_win.h"

namespace rig {

namespace {
constexpr DWORD POLL_MS = 20;
// Generous: only a stand-in that never comes up waits this long.
constexpr DWORD START_TIMEOUT_MS = 120000;
constexpr DWORD KEYS_TIMEOUT_MS = 30000;

void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

Spy* g_spy = nullptr;
}  // namespace

std::string binDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/"));
}

bool waitUntil(const std::function<bool()>& done, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    pumpMessages();
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(POLL_MS);
  }
}

Process::~Process() { kill(); }

bool Process::start(const std::string& commandLine, const std::string& workingDir) {
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      workingDir.empty() ? nullptr : workingDir.c_str(), &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  handle_.reset(pi.hProcess);
  id_ = pi.dwProcessId;
  return true;
}

bool Process::running() const {
  return handle_ && WaitForSingleObject(handle_.get(), 0) == WAIT_TIMEOUT;
}

long Process::waitExit(DWORD ms) {
  if (!handle_) return -1;
  if (!waitUntil([&] { return !running(); }, ms)) return -1;
  DWORD code = 0;
  GetExitCodeProcess(handle_.get(), &code);
  return static_cast<long>(code);
}

void Process::kill() {
  if (running()) {
    TerminateProcess(handle_.get(), 99);
    WaitForSingleObject(handle_.get(), 5000);
  }
}

TempDir::TempDir() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  static int serial = 0;
  char name[MAX_PATH];
  std::snprintf(name, sizeof(name), "%skvarnel-e2e-%lu-%d", base, GetCurrentProcessId(), ++serial);
  path_ = name;
  CreateDirectoryA(path_.c_str(), nullptr);
}

TempDir::~TempDir() {
  for (const std::string& f : written_) DeleteFileA(f.c_str());
  RemoveDirectoryA(path_.c_str());
}

void TempDir::writeFile(const std::string& name, const std::string& bytes) const {
  std::string full = path_ + "\\" + name;
  if (FILE* f = std::fopen(full.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    written_.push_back(full);
  }
}

long Taskbar::query(standin::Counter counter) const {
  return static_cast<long>(SendMessageA(taskbar, standin::STANDIN_QUERY, counter, 0));
}

RECT ownClockText(const Taskbar& t, bool secondary) {
  const unsigned first = secondary ? standin::COUNTER_SECONDARY_TEXT_LEFT : standin::COUNTER_OWN_TEXT_LEFT;
  auto edge = [&](unsigned i) { return static_cast<LONG>(t.query(static_cast<standin::Counter>(first + i))); };
  return RECT{edge(0), edge(1), edge(2), edge(3)};
}

long Taskbar::hookProbeDepth() const {
  long least = 0;
  for (int i = 0; i < 5; ++i) {
    const long depth = query(standin::COUNTER_HOOK_PROBE_DEPTH);
    if (i == 0 || depth < least) least = depth;
  }
  return least;
}

void Taskbar::command(standin::Command c) const { PostMessageA(taskbar, standin::STANDIN_COMMAND, c, 0); }

DWORD Taskbar::clockSize() const {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(clock, kvarnel::MSG_CLOCK_GET_SIZE, 0, 0, SMTO_NORMAL, 5000, &result)) return 0;
  return static_cast<DWORD>(result);
}

bool Taskbar::exercise(standin::Exercise what, int times) const {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(taskbar, standin::STANDIN_EXERCISE, what, times, SMTO_NORMAL, 120000, &result) != 0;
}

namespace {

bool isWineExplorer(DWORD pid) {
  kvarnel::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  char path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  // Looked up at run time: the 32-bit tree is built for XP's headers, which
  // lack it; Wine has it in both.
  using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
  auto queryImageName = reinterpret_cast<QueryImageName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA")));
  if (!process || !queryImageName || !queryImageName(process.get(), 0, path, &size)) return false;
  const std::string name(path, size);
  const std::string tail = "\\explorer.exe";
  return name.size() >= tail.size() && lstrcmpiA(name.c_str() + name.size() - tail.size(), tail.c_str()) == 0;
}

}  // namespace

bool startTaskbar(Taskbar& t, const std::string& arguments) {
  standin::hideWineTray();
  if (!t.process.start("\"" + binDir() + "\\standin_taskbar.exe\" " + arguments)) return false;
  const bool wantSecondary = arguments.find("--secondary") != std::string::npos;
  // The stand-in's windows, or its end: a loaded machine may take many
  // seconds to start a Wine process, and a stand-in that died never makes
  // them. Wine's explorer, started with the first program of the
  // wineserver, may make its own Shell_TrayWnd only now, after the rename
  // above: a taskbar of another process is renamed as it turns up.
  const bool found = waitUntil(
      [&] {
        HWND bar = kvarnel::findTaskbar();
        DWORD pid = 0;
        if (bar) GetWindowThreadProcessId(bar, &pid);
        if (bar && pid != t.process.id()) {
          if (isWineExplorer(pid)) SetWindowTextA(bar, "wine-explorer-tray");
          return false;
        }
        if (!bar) return !t.process.running();
        t.taskbar = bar;
        t.notify = kvarnel::findNotifyArea(bar);
        t.clock = kvarnel::findClock(t.notify);
        t.island = FindWindowExA(bar, nullptr, kvarnel::ISLAND_CLASS, nullptr);
        t.secondary = FindWindowA(kvarnel::SECONDARY_TASKBAR_CLASS, "");
        return (t.clock || t.island) && (!wantSecondary || t.secondary);
      },
      START_TIMEOUT_MS);
  return found && (t.clock || t.island);
}

bool startKvarnel(Process& process, const std::string& workingDir, const std::string& arguments) {
  return process.start("\"" + binDir() + "\\Kvarnel.exe\"" + (arguments.empty() ? "" : " " + arguments), workingDir);
}

HWND findControllerWindow() { return FindWindowA(kvarnel::CONTROLLER_CLASS, kvarnel::CONTROLLER_TITLE); }

namespace {

struct WindowSearch {
  DWORD process;
  const char* className;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK takeWindowOf(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  char name[64] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && (!search->visibleOnly || IsWindowVisible(window)) &&
      GetClassNameA(window, name, sizeof(name)) > 0 && std::string(name) == search->className) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct BoxCount {
  DWORD process;
  const char* caption;
  int boxes;
};

BOOL CALLBACK countBox(HWND window, LPARAM parameter) {
  auto* count = reinterpret_cast<BoxCount*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = {};
  char title[64] = {};
  GetClassNameA(window, className, sizeof(className));
  GetWindowTextA(window, title, sizeof(title));
  if (process == count->process && IsWindowVisible(window) && std::string(className) == "#32770" &&
      std::string(title) == count->caption) {
    ++count->boxes;
  }
  return TRUE;
}

}  // namespace

HWND findWindowOf(DWORD process, const char* className, bool visibleOnly) {
  WindowSearch search{process, className, visibleOnly, nullptr};
  EnumWindows(takeWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND findDialogOf(DWORD process) { return findWindowOf(process, "#32770", false); }

void clickAt(POINT point, bool right) {
  SetCursorPos(point.x, point.y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

int boxesOf(DWORD process, const char* caption) {
  BoxCount count{process, caption, 0};
  EnumWindows(countBox, reinterpret_cast<LPARAM>(&count));
  return count.boxes;
}

MessageBoxSeen waitForMessageBox(const char* caption, DWORD ms) {
  MessageBoxSeen seen;
  waitUntil(
      [&] {
        HWND box = FindWindowA("#32770", caption);
        if (!box) return false;
        char text[4096] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        if (!text[0]) return false;
        seen.window = box;
        seen.text = text;
        return true;
      },
      ms);
  return seen;
}

namespace {

// Runs `commands` through the Unix shell and waits for their end. Wine
// starts the Unix program but cannot wait for it: the handle it gives never
// signals. So the shell leaves its output in a file of the prefix's drive C:
// (a loaded machine may take seconds); returns that output, or false.
bool runUnix(const std::string& commands, std::string& output) {
  static int serial = 0;
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix) return false;
  const std::string name = "kvarnel-unix-" + std::to_string(++serial);
  const std::string here = "C:\\" + name;
  DeleteFileA(here.c_str());
  std::string line = "/bin/sh -c \"(" + commands + ") > '" + prefix + "/drive_c/" + name + ".part' 2>&1; mv '" +
                     prefix + "/drive_c/" + name + ".part' '" + prefix + "/drive_c/" + name + "'\"";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!waitUntil([&] { return GetFileAttributesA(here.c_str()) != INVALID_FILE_ATTRIBUTES; }, KEYS_TIMEOUT_MS)) {
    return false;
  }
  output.clear();
  if (FILE* f = std::fopen(here.c_str(), "rb")) {
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) output.append(buffer, n);
    std::fclose(f);
  }
  DeleteFileA(here.c_str());
  return true;
}

long shellValue(const std::string& output, const std::string& name) {
  const std::string lines = "\n" + output;
  const std::size_t at = lines.find("\n" + name + "=");
  return at == std::string::npos ? -1 : std::strtol(lines.c_str() + at + name.size() + 2, nullptr, 10);
}

// Wine sees a key as down from the X event it has read until the release it
// has read: while any of these is down the keys sent are not all handled yet.
bool keysUp() {
  for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN}) {
    if (GetAsyncKeyState(key) & 0x8000) return false;
  }
  return true;
}

}  // namespace

// Moves the pointer to `over` and waits until it is there. Only when it is
// not there already: xdotool's --sync then waits for a move that never comes.
std::string movePointer(POINT over) {
  const std::string x = std::to_string(over.x), y = std::to_string(over.y);
  return "eval $(/usr/bin/xdotool getmouselocation --shell); [ \\\"$X $Y\\\" = '" + x + " " + y +
         "' ] || /usr/bin/xdotool mousemove --sync " + x + " " + y;
}

bool pointerAndFocusOn(HWND window, POINT over) {
  // As the X server has it, which may lag behind what Wine's calls return.
  // Without a window manager the X focus follows the pointer: the X window
  // under the pointer must stand where the window does. Otherwise keys go
  // elsewhere (an Alt+F4 may close another program).
  RECT want{};
  GetWindowRect(window, &want);
  std::string output;
  if (!runUnix(movePointer(over) +
                   "; eval $(/usr/bin/xdotool getmouselocation --shell); /usr/bin/xdotool getwindowgeometry --shell "
                   "$WINDOW",
               output)) {
    return false;
  }
  return shellValue(output, "X") == want.left && shellValue(output, "Y") == want.top &&
         shellValue(output, "WIDTH") == want.right - want.left && shellValue(output, "HEIGHT") == want.bottom - want.top;
}

bool typeKeys(const std::string& keys, POINT over) {
  // The next keys must not overtake these (two xdotool runs at once mix their
  // pointer moves and modifiers). The pointer's nudge after the keys: Wine
  // leaves the last X events of a burst unread until another event arrives.
  std::string output;
  if (!runUnix(movePointer(over) + "; /usr/bin/xdotool key " + keys + " mousemove_relative --sync 1 1", output)) {
    return false;
  }
  // Every modifier released as Wine saw it: a ctrl still held would change
  // the next keys' meaning.
  return waitUntil(keysUp, KEYS_TIMEOUT_MS);
}

void pressButton(HWND box, int id) { SendMessageA(GetDlgItem(box, id), BM_CLICK, 0, 0); }

ScreenPixels readScreen(const RECT& r) {
  kvarnel::WindowDc screen(nullptr);
  return probes::readPixels(screen.get(), r);
}

ScreenPixels readWindow(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return readScreen(client);
}

Spy::Spy() {
  g_spy = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = reportProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = spy::REPORT_CLASS;
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, spy::REPORT_CLASS, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            wc.hInstance, nullptr);
  module_.reset(LoadLibraryA((binDir() + "\\msg_spy.dll").c_str()));
  if (!module_) return;
  auto call = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_.get(), spy::CALL_WND_PROC_EXPORT)));
  auto get = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_.get(), spy::GET_MESSAGE_EXPORT)));
  callHook_.reset(SetWindowsHookExA(WH_CALLWNDPROC, call, module_.get(), 0));
  getHook_.reset(SetWindowsHookExA(WH_GETMESSAGE, get, module_.get(), 0));
}

Spy::~Spy() {
  callHook_.reset();
  getHook_.reset();
  if (window_) DestroyWindow(window_);
  UnregisterClassA(spy::REPORT_CLASS, GetModuleHandleA(nullptr));
  g_spy = nullptr;
}

LRESULT CALLBACK Spy::reportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == spy::SPY_REPORT && g_spy) {
    g_spy->seen_.push_back({static_cast<UINT>(wParam), static_cast<WPARAM>(lParam)});
    return 0;
  }
  if (message == spy::SPY_REPORT_CLOCK && g_spy) {
    g_spy->clockSeen_.push_back({static_cast<UINT>(wParam), static_cast<WPARAM>(lParam)});
    return 0;
  }
  // Posted right after the report of the message it belongs to.
  if (message == spy::SPY_REPORT_CLOCK_SHOWN && g_spy) {
    std::vector<Seen>& seen = g_spy->clockSeen_;
    if (!seen.empty() && seen.back().message == static_cast<UINT>(wParam)) {
      seen.back().shown = static_cast<unsigned>(lParam);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Spy::pump() { pumpMessages(); }

int Spy::count(UINT message) {
  pump();
  int n = 0;
  for (const Seen& s : seen_) n += s.message == message;
  return n;
}

int Spy::clockCount(UINT message) {
  pump();
  int n = 0;
  for (const Seen& s : clockSeen_) n += s.message == message;
  return n;
}

const std::vector<Spy::Seen>& Spy::clockSeen() {
  pump();
  return clockSeen_;
}

const std::vector<Spy::Seen>& Spy::seen() {
  pump();
  return seen_;
}

bool Spy::waitFor(UINT message, DWORD ms) {
  return waitUntil([&] { return count(message) > 0; }, ms);
}

}  // namespace rig
