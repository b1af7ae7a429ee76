// Saves what the screen shows as a 24-bit BMP, for the demo, the gallery and
// the preview.
//
//   screenshot.exe OUT.bmp [taskbar|screen|notify|clock|calendar|box] [--wait-hooked] [--click-clock]
//   screenshot.exe --wait-taskbar
//   screenshot.exe --answer-box
//   screenshot.exe --print-time
//   screenshot.exe --end
//
// The area is the whole taskbar (the default), the whole screen, the
// taskbar's notification area (the clock and the pretend icons beside it),
// the clock window alone, the open calendar alone or a message box (waited
// for until it shows its text).
// --answer-box presses the message box's OK button and waits for it to go.
// --print-time prints the local time, waits 1.1 s and prints it again
// (YYYY-MM-DDTHH:MM:SS.mmm), so that a script sees the moment its stage
// holds and that waits still end.
// --wait-taskbar only waits until the stand-in taskbar shows its clock, so
// that the demo starts Kvarnel when there is a clock to take over.
// --wait-hooked waits until Kvarnel's controller window exists, the
// taskbar's classic clock (where there is one) answers with a size other
// than the stand-in's own, and Kvarnel's own clock windows show over the
// taskbars without one (Windows 11's, the secondary one);
// --click-clock sends the clock a left click first and waits for the
// calendar to show.
// --end ends Kvarnel with a middle click on the clock and then the stand-in
// taskbar, waiting for each to go, so that the next picture starts afresh.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "shared/protocol.h"
#include "shared/tray_windows_win.h"
#include "shared/win_handles_win.h"
#include "tools/standin_taskbar/dpi_aware_win.h"
#include "tools/standin_taskbar/standin_protocol.h"

namespace {

constexpr DWORD WAIT_MS = 20000;

HWND findClock(HWND& taskbar) {
  taskbar = kvarnel::findTaskbar();
  return kvarnel::findClock(kvarnel::findNotifyArea(taskbar));
}

BOOL CALLBACK countOverlay(HWND window, LPARAM count) {
  char className[32] = "";
  GetClassNameA(window, className, sizeof(className));
  if (IsWindowVisible(window) && !std::strcmp(className, "KvarnelOverlay")) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int shownOverlays() {
  int count = 0;
  EnumWindows(countOverlay, reinterpret_cast<LPARAM>(&count));
  return count;
}

bool waitHooked() {
  const DWORD own = kvarnel::packClockSize(standin::OWN_CLOCK_WIDTH, standin::OWN_CLOCK_HEIGHT);
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    HWND taskbar = nullptr;
    HWND clock = findClock(taskbar);
    DWORD_PTR size = 0;
    const bool classic = !clock || (SendMessageTimeoutA(clock, kvarnel::MSG_CLOCK_GET_SIZE, 0, 0, SMTO_NORMAL, 2000,
                                                        &size) &&
                                    size != own);
    const int overlays = (clock ? 0 : 1) + (FindWindowA(kvarnel::SECONDARY_TASKBAR_CLASS, "") ? 1 : 0);
    if (taskbar && FindWindowA(kvarnel::CONTROLLER_CLASS, kvarnel::CONTROLLER_TITLE) && classic &&
        shownOverlays() >= overlays) {
      return true;
    }
    Sleep(100);
  }
  return false;
}

bool waitTaskbar() {
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    HWND taskbar = nullptr;
    if (findClock(taskbar) || FindWindowExA(taskbar, nullptr, kvarnel::ISLAND_CLASS, nullptr)) return true;
    Sleep(100);
  }
  return false;
}

// The calendar is the controller process's visible dialog.
struct CalendarSearch {
  DWORD process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK findCalendarWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<CalendarSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  GetClassNameA(window, className, sizeof(className));
  if (process == search->process && IsWindowVisible(window) && !std::strcmp(className, "#32770")) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND findCalendar() {
  HWND controller = FindWindowA(kvarnel::CONTROLLER_CLASS, kvarnel::CONTROLLER_TITLE);
  if (!controller) return nullptr;
  CalendarSearch search;
  GetWindowThreadProcessId(controller, &search.process);
  EnumWindows(findCalendarWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND waitCalendar() {
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    if (HWND calendar = findCalendar()) return calendar;
    Sleep(100);
  }
  return nullptr;
}

// A message box of another process, once its text is there.
BOOL CALLBACK findBoxWindow(HWND window, LPARAM param) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  GetClassNameA(window, className, sizeof(className));
  char text[8] = "";
  if (process != GetCurrentProcessId() && IsWindowVisible(window) && !std::strcmp(className, "#32770") &&
      GetDlgItemTextA(window, 0xFFFF, text, sizeof(text)) > 0) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

HWND waitBox() {
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    HWND box = nullptr;
    EnumWindows(findBoxWindow, reinterpret_cast<LPARAM>(&box));
    if (box) return box;
    Sleep(100);
  }
  return nullptr;
}

bool answerBox() {
  HWND box = waitBox();
  if (!box) return false;
  SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    if (!IsWindow(box)) return true;
    Sleep(100);
  }
  return false;
}

void printLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::printf("%04u-%02u-%02uT%02u:%02u:%02u.%03u\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond, now.wMilliseconds);
  std::fflush(stdout);
}

bool waitGone(const char* className, const char* title) {
  for (DWORD waited = 0; waited < WAIT_MS; waited += 100) {
    if (!FindWindowA(className, title)) return true;
    Sleep(100);
  }
  return false;
}

// A middle click ends Kvarnel, which gives the clock back; then the stand-in
// is told to end as Explorer would.
bool endAll() {
  HWND taskbar = nullptr;
  HWND clock = findClock(taskbar);
  // Without a classic clock the middle click reaches the controller as
  // Kvarnel's own clock window hands it on.
  if (HWND controller = FindWindowA(kvarnel::CONTROLLER_CLASS, kvarnel::CONTROLLER_TITLE)) {
    PostMessageA(clock ? clock : controller, WM_MBUTTONUP, 0, MAKELPARAM(4, 4));
    if (!waitGone(kvarnel::CONTROLLER_CLASS, kvarnel::CONTROLLER_TITLE)) return false;
  }
  if (taskbar) {
    PostMessageA(taskbar, standin::STANDIN_COMMAND, standin::COMMAND_DESTROY_AND_EXIT, 0);
    if (!waitGone(kvarnel::TASKBAR_CLASS, "")) return false;
  }
  return true;
}

bool writeBmp(const char* path, HDC screen, const RECT& area) {
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  kvarnel::UniqueBitmap bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kvarnel::UniqueDc memory(CreateCompatibleDC(screen));
  if (!bitmap || !memory) return false;
  {
    kvarnel::SelectObjectGuard select(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  }
  GdiFlush();
  DWORD stride = ((width * 3 + 3) / 4) * 4;
  DWORD imageSize = stride * height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = file.bfOffBits + imageSize;
  info.bmiHeader.biSizeImage = imageSize;
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof(file), 1, out);
  std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out);
  std::fwrite(bits, 1, imageSize, out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  standin::becomeDpiAware();
  if (argc == 2 && !std::strcmp(argv[1], "--wait-taskbar")) {
    if (waitTaskbar()) return 0;
    std::fprintf(stderr, "screenshot: no taskbar clock appeared\n");
    return 1;
  }
  if (argc == 2 && !std::strcmp(argv[1], "--end")) {
    if (endAll()) return 0;
    std::fprintf(stderr, "screenshot: Kvarnel or the stand-in taskbar did not end\n");
    return 1;
  }
  if (argc == 2 && !std::strcmp(argv[1], "--print-time")) {
    printLocalTime();
    Sleep(1100);
    printLocalTime();
    return 0;
  }
  if (argc == 2 && !std::strcmp(argv[1], "--answer-box")) {
    if (answerBox()) return 0;
    std::fprintf(stderr, "screenshot: no message box to answer\n");
    return 1;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshot OUT.bmp [taskbar|screen|notify|clock|calendar|box] [--wait-hooked] [--click-clock]\n");
    return 2;
  }
  enum class Area { TASKBAR, SCREEN, NOTIFY, CLOCK, CALENDAR, BOX } shown = Area::TASKBAR;
  bool wait = false;
  bool click = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "screen")) shown = Area::SCREEN;
    if (!std::strcmp(argv[i], "notify")) shown = Area::NOTIFY;
    if (!std::strcmp(argv[i], "clock")) shown = Area::CLOCK;
    if (!std::strcmp(argv[i], "calendar")) shown = Area::CALENDAR;
    if (!std::strcmp(argv[i], "box")) shown = Area::BOX;
    if (!std::strcmp(argv[i], "--wait-hooked")) wait = true;
    if (!std::strcmp(argv[i], "--click-clock")) click = true;
  }
  if (wait && !waitHooked()) {
    std::fprintf(stderr, "screenshot: the clock was not taken over\n");
    return 1;
  }
  HWND taskbar = nullptr;
  HWND clock = findClock(taskbar);
  if (click && clock) {
    PostMessageA(clock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(clock, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    if (!waitCalendar()) {
      std::fprintf(stderr, "screenshot: the calendar did not open\n");
      return 1;
    }
  }
  Sleep(1500);  // let the windows paint before the picture is taken
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND framed = nullptr;
  switch (shown) {
    case Area::TASKBAR: framed = taskbar; break;
    case Area::NOTIFY: framed = kvarnel::findNotifyArea(taskbar); break;
    case Area::CLOCK: framed = clock; break;
    case Area::CALENDAR: framed = findCalendar(); break;
    case Area::BOX: framed = waitBox(); break;
    case Area::SCREEN: break;
  }
  if (shown != Area::SCREEN && !framed) {
    std::fprintf(stderr, "screenshot: nothing to take a picture of\n");
    return 1;
  }
  if (framed) GetWindowRect(framed, &area);
  kvarnel::WindowDc screen(nullptr);
  if (!writeBmp(argv[1], screen.get(), area)) {
    std::fprintf(stderr, "screenshot: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
