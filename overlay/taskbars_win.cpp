#include "overlay/taskbars_win.h"

#include <cstring>

#include "shared/protocol.h"
#include "shared/tray_windows_win.h"

namespace kvarnel {

namespace {

// A taskbar has a handful of children; a hostile window tree must not keep
// the poll busy.
constexpr int MAX_CHILDREN = 256;

bool classNamesAClock(HWND window) {
  char found[64] = "";
  if (GetClassNameA(window, found, sizeof(found)) <= 0) return false;
  for (char* c = found; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  return std::strstr(found, "clock") != nullptr;
}

struct ChildSearch {
  HWND clock = nullptr;
  int seen = 0;
};

BOOL CALLBACK findClockChild(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ChildSearch*>(parameter);
  if (++search->seen > MAX_CHILDREN) return FALSE;
  if (IsWindowVisible(window) && classNamesAClock(window)) {
    search->clock = window;
    return FALSE;
  }
  return TRUE;
}

HWND clockChildOf(HWND taskbar) {
  ChildSearch search;
  EnumChildWindows(taskbar, findClockChild, reinterpret_cast<LPARAM>(&search));
  return search.clock;
}

TaskbarFound describe(HWND taskbar, bool primary) {
  TaskbarFound t;
  t.taskbar = taskbar;
  t.primary = primary;
  GetWindowThreadProcessId(taskbar, &t.process);
  t.island = FindWindowExA(taskbar, nullptr, ISLAND_CLASS, nullptr);
  if (primary) {
    t.classicClock = findClock(findNotifyArea(taskbar)) != nullptr;
  } else {
    t.clockWindow = clockChildOf(taskbar);
  }
  return t;
}

struct SecondarySearch {
  DWORD process = 0;
  std::vector<TaskbarFound>* found = nullptr;
};

// Other programs make windows of these classes too: only Explorer's count,
// the process of the primary taskbar.
BOOL CALLBACK takeSecondary(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<SecondarySearch*>(parameter);
  if (!classIsOneOf(window, {SECONDARY_TASKBAR_CLASS}) || !IsWindowVisible(window)) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process) return TRUE;
  try {
    search->found->push_back(describe(window, false));
  } catch (...) {
    return FALSE;  // out of memory: the taskbars found so far
  }
  return TRUE;
}

}  // namespace

std::vector<TaskbarFound> listTaskbars() {
  std::vector<TaskbarFound> found;
  HWND primary = findTaskbar();
  if (!primary) return found;
  try {
    found.push_back(describe(primary, true));
  } catch (...) {
    return found;
  }
  SecondarySearch search{found.front().process, &found};
  EnumWindows(takeSecondary, reinterpret_cast<LPARAM>(&search));
  return found;
}

bool classIsOneOf(HWND window, std::initializer_list<const char*> names) {
  char found[64] = "";
  if (GetClassNameA(window, found, sizeof(found)) <= 0) return false;
  for (const char* name : names) {
    if (std::strcmp(found, name) == 0) return true;
  }
  return false;
}

bool isTaskbarWindow(HWND window) { return classIsOneOf(window, {TASKBAR_CLASS, SECONDARY_TASKBAR_CLASS}); }

namespace {

unsigned readWindowsBuild() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return 0;
  auto getVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!getVersion || getVersion(&info) != 0) return 0;
  return info.dwBuildNumber;
}

}  // namespace

// Read once: it cannot change while we run, and the taskbar poll asks every
// second.
unsigned windowsBuild() {
  static const unsigned build = readWindowsBuild();
  return build;
}

}  // namespace kvarnel
