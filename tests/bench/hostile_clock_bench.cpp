// What a settings file that the import accepts but that asks the most of the
// clock (tests/e2e/hostile_clock_file.h) costs the taskbar's process: how
// much its resident memory grows from before the takeover to after many size
// queries and paints, and how long a size query takes. Prints the lines
// "hostile_memory_kb BEFORE AFTER" and "hostile_size_query_ms MEDIAN WORST";
// asserts nothing.
//   hostile_clock_bench.exe [queries (200)]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shared/protocol.h"
#include "tests/e2e/hostile_clock_file.h"
#include "tests/e2e/rig_win.h"

namespace {

long residentKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return -1;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

double nowMs() {
  LARGE_INTEGER count{}, frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const int queries = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  rig::Spy spy;
  rig::TempDir dir;
  rig::Taskbar bar;
  rig::Process kvarnel;
  dir.writeFile("Kvarnel.ini", rig::hostileClockFile());
  if (!spy.installed() || !rig::startTaskbar(bar, "--no-refresh")) {
    std::fprintf(stderr, "hostile_clock_bench: no taskbar\n");
    return 1;
  }
  Sleep(3000);  // the stand-in's own paints have made what they keep
  const long memoryBefore = residentKb(bar.process.handle());
  if (!rig::startKvarnel(kvarnel, dir.path()) || !spy.waitFor(kvarnel::MSG_HOOK_ATTACHED, 90000)) {
    std::fprintf(stderr, "hostile_clock_bench: no takeover\n");
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < queries; ++i) {
    const double start = nowMs();
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(bar.clock, kvarnel::MSG_CLOCK_GET_SIZE, 0, 0, SMTO_NORMAL, 60000, &answer)) {
      std::fprintf(stderr, "hostile_clock_bench: the size query timed out\n");
      return 1;
    }
    times.push_back(nowMs() - start);
    if (i % 10 == 0) bar.exercise(standin::EXERCISE_PAINTS, 1);
  }
  Sleep(1000);
  const long memoryAfter = residentKb(bar.process.handle());
  std::sort(times.begin(), times.end());
  std::printf("hostile_memory_kb %ld %ld\n", memoryBefore, memoryAfter);
  std::printf("hostile_size_query_ms %.3f %.3f\n", times[times.size() / 2], times.back());
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  kvarnel.waitExit(15000);
  return 0;
}
