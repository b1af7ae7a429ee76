// How close to the true second boundary the clock's shown second turns, and
// how often it paints per tick of its own timer, measured against the
// stand-in taskbar with its own refresh off; and how much resident memory the
// takeover adds to the taskbar's process. Prints (besides the details, the
// lines "repaints_per_second N", "display_lag_ms MEDIAN WORST" and
// "takeover_memory_kb BEFORE AFTER"); asserts nothing.
//   clock_tick_bench.exe [seconds]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shared/protocol.h"
#include "tests/e2e/rig_win.h"

namespace {

// Milliseconds into the current second of the system time.
int millisecondNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const unsigned long long units = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int>((units / 10000) % 1000);
}

unsigned digestOf(const rig::ScreenPixels& shot) {
  unsigned digest = 2166136261u;
  for (unsigned p : shot.pixels) digest = (digest ^ p) * 16777619u;
  return digest;
}

// The resident memory of a process in KB, or -1.
long residentKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return -1;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
  rig::Spy spy;
  rig::TempDir dir;
  rig::Taskbar bar;
  rig::Process kvarnel;
  dir.writeFile("Kvarnel.ini", "cline HH:mm:ss\n");
  if (!spy.installed() || !rig::startTaskbar(bar, "--no-refresh")) {
    std::fprintf(stderr, "clock_tick_bench: no taskbar\n");
    return 1;
  }
  // The stand-in's own clock has painted a few times: its fonts and buffers
  // are in place before the memory is read.
  Sleep(3000);
  const long memoryBefore = residentKb(bar.process.handle());
  if (!rig::startKvarnel(kvarnel, dir.path()) || !spy.waitFor(kvarnel::MSG_HOOK_ATTACHED, 15000)) {
    std::fprintf(stderr, "clock_tick_bench: the clock was not taken over\n");
    return 1;
  }
  Sleep(3000);  // the takeover's own paints and layout
  const long memoryAfter = residentKb(bar.process.handle());

  // The screen is read as the user sees it, so the lateness includes
  // Wine's way from the window to the screen.
  std::vector<int> lateness;
  unsigned shown = digestOf(rig::readWindow(bar.clock));
  const std::size_t seenBefore = spy.clockSeen().size();
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  while (GetTickCount() < end) {
    const unsigned now = digestOf(rig::readWindow(bar.clock));
    if (now != shown) {
      // The shown second cannot turn before the true one: whatever the
      // milliseconds are, they are the lateness.
      lateness.push_back(millisecondNow());
      shown = now;
    }
    Sleep(1);
  }
  int ticks = 0;
  int paints = 0;
  const std::vector<rig::Spy::Seen>& seen = spy.clockSeen();
  for (std::size_t i = seenBefore; i < seen.size(); ++i) {
    ticks += seen[i].message == WM_TIMER && seen[i].wParam == kvarnel::CLOCK_TIMER_ID;
    paints += seen[i].message == WM_PAINT;
  }
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  kvarnel.waitExit(5000);

  if (lateness.empty()) {
    std::printf("clock_tick_bench: the shown time never changed in %d s\n", seconds);
    return 1;
  }
  std::vector<int> sorted = lateness;
  std::sort(sorted.begin(), sorted.end());
  std::printf("shown second changes: %zu in %d s\n", lateness.size(), seconds);
  std::printf("ms after the true boundary (on screen): min %d, median %d, max %d\n", sorted.front(),
              sorted[sorted.size() / 2], sorted.back());
  std::printf("each:");
  for (int ms : lateness) std::printf(" %d", ms);
  std::printf("\nclock's own ticks %d, paints %d (%.2f paints per tick, %.2f per second)\n", ticks, paints,
              ticks ? static_cast<double>(paints) / ticks : 0.0, static_cast<double>(paints) / seconds);
  std::printf("repaints_per_second %.3f\n", static_cast<double>(paints) / seconds);
  std::printf("display_lag_ms %d %d\n", sorted[sorted.size() / 2], sorted.back());
  std::printf("takeover_memory_kb %ld %ld\n", memoryBefore, memoryAfter);
  return 0;
}
