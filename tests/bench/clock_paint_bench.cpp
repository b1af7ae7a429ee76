// What a paint and a size query cost in the taskbar's thread for a clock of
// many rows, of which only the first few fit the client area. Prints;
// asserts nothing.
//   clock_paint_bench.exe [rows]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "shared/win_handles_win.h"

using namespace kvarnel;

namespace {

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PRINTCLIENT) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

double msSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  constexpr int RUNS = 20;
  WNDCLASSA wc{};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KvarnelBenchNotifyArea";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr,
                                wc.hInstance, nullptr);
  HWND clock = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 40, parent, nullptr,
                               wc.hInstance, nullptr);
  ClockSettings& s = clockSettings();
  FontSpec* font = resolveFont("Tahoma", 9, 700, 0);
  const std::u16string format = u"\u0001\u0018:\u0001\u001a:\u0001\u001c";  // HH:mm:ss
  for (int r = 0; r < rows; ++r) {
    for (int column = 0; column < 3; ++column) {
      auto line = std::make_unique<ClockLine>();
      line->font = font;
      line->format = format;
      s.lines.push_back(column == 1 ? std::move(line) : nullptr);
    }
  }
  WindowDc screen(nullptr);
  UniqueDc target(CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 120, 40));
  SelectObject(target.get(), bitmap.get());
  renderClock(clock, target.get());  // buffers made once

  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  for (int i = 0; i < RUNS; ++i) renderClock(clock, target.get());
  const double paint = msSince(start) / RUNS;
  QueryPerformanceCounter(&start);
  for (int i = 0; i < RUNS; ++i) renderClock(clock, nullptr);
  const double measure = msSince(start) / RUNS;
  std::printf("%d rows, client 120x40: paint %.3f ms, size query %.3f ms\n", rows, paint, measure);
  releaseBuffers();
  releaseSettings();
  DestroyWindow(parent);
  return 0;
}
