// What a paint and a size query cost in the taskbar's thread: for a clock of
// many rows, of which only the first few fit the client area, and for a
// clock of three rows against the stand-in taskbar's own one-line paint of
// the same client area. Prints (the three-row figures as one line per batch,
// "paint_batch N PAINT SIZE_QUERY STANDIN", microseconds); asserts nothing.
//   clock_paint_bench.exe [rows]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "shared/win_handles_win.h"
#include "tools/standin_taskbar/standin_paint_win.h"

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

// The time of one call over a batch, in microseconds.
double microsecondsPerCall(const std::function<void()>& call, int perBatch) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  for (int i = 0; i < perBatch; ++i) call();
  return 1000.0 * msSince(start) / perBatch;
}

// Rows of one centred text each, cycling through `formats`.
void setUpClock(int rows, const std::vector<std::u16string>& formats) {
  ClockSettings& s = clockSettings();
  FontSpec* font = resolveFont("Tahoma", 9, 700, 0);
  for (int r = 0; r < rows; ++r) {
    for (int column = 0; column < 3; ++column) {
      auto line = std::make_unique<ClockLine>();
      line->font = font;
      line->format = formats[static_cast<std::size_t>(r) % formats.size()];
      s.lines.push_back(column == 1 ? std::move(line) : nullptr);
    }
  }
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
  const std::u16string hhmmss = u"\u0001\u0018:\u0001\u001a:\u0001\u001c";  // HH:mm:ss
  WindowDc screen(nullptr);
  UniqueDc target(CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 120, 40));
  SelectObject(target.get(), bitmap.get());
  // Three rows as a clock of time, week day and date shows them, in the
  // client area the stand-in gives its own clock; measured first, before the
  // long clock has filled the process with its lines.
  const std::u16string weekDay = u"\u0001\u0006";             // dddd
  const std::u16string date = u"\u0001\u0001 \u0001\u000e \u0001\u0012";  // d MMMM yyyy
  setUpClock(3, {hhmmss, weekDay, date});
  SetWindowPos(clock, nullptr, 0, 0, 64, 40, SWP_NOZORDER | SWP_NOMOVE);
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) clockSettings().clockTime = *local;
  RECT client;
  GetClientRect(clock, &client);
  renderClock(clock, target.get());
  // The three side by side, batch after batch, so that a burst of load
  // from elsewhere lands on all of them alike; bench.sh takes the ratios of
  // each batch.
  constexpr int PER_BATCH = 500;
  constexpr int BATCHES = 15;
  for (int batch = 0; batch < BATCHES; ++batch) {
    const double ours = microsecondsPerCall([&] { renderClock(clock, target.get()); }, PER_BATCH);
    const double size = microsecondsPerCall([&] { renderClock(clock, nullptr); }, PER_BATCH);
    const double own = microsecondsPerCall([&] { standin::paintOwnClock(target.get(), client, false); }, PER_BATCH);
    std::printf("paint_batch %d %.3f %.3f %.3f\n", batch, ours, size, own);
  }
  releaseBuffers();
  releaseSettings();
  SetWindowPos(clock, nullptr, 0, 0, 120, 40, SWP_NOZORDER | SWP_NOMOVE);
  setUpClock(rows, {hhmmss});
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
