// How close to the true second boundary the clock's shown second turns, and
// how often it paints per tick of its own timer, measured against the
// stand-in taskbar with its own refresh off. Prints; asserts nothing.
//   clock_tick_bench.exe [seconds]
#include <windows.h>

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

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
  rig::Spy spy;
  rig::TempDir dir;
  rig::Taskbar bar;
  rig::Process kvarnel;
  dir.writeFile("Kvarnel.ini", "cline HH:mm:ss\n");
  if (!spy.installed() || !rig::startTaskbar(bar, "--no-refresh") || !rig::startKvarnel(kvarnel, dir.path()) ||
      !spy.waitFor(kvarnel::MSG_HOOK_ATTACHED, 15000)) {
    std::fprintf(stderr, "clock_tick_bench: the clock was not taken over\n");
    return 1;
  }
  Sleep(2000);  // the takeover's own paints and layout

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
  return 0;
}
