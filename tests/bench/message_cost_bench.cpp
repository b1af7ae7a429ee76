// What a message sent to the taskbar costs while Kvarnel holds the clock,
// against the same before Kvarnel started: the round trip of WM_NULL sent
// from this process to the stand-in's Shell_TrayWnd, in batches. Rounds
// alternate between the two (Kvarnel started, and stopped by a middle click,
// on the same stand-in), in alternating order, so that a burst of load lands
// on both alike. Prints "message_round ROUND NO_KVARNEL_US KVARNEL_US" (the
// median round trip of each batch); asserts nothing.
//   message_cost_bench.exe [rounds (15)]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shared/protocol.h"
#include "tests/e2e/rig_win.h"

namespace {

constexpr int BATCH = 2000;
constexpr DWORD WAIT_MS = 15000;
constexpr DWORD OWN_SIZE = kvarnel::packClockSize(standin::OWN_CLOCK_WIDTH, standin::OWN_CLOCK_HEIGHT);

// The median round trip of a batch, in microseconds.
double roundTrip(HWND taskbar) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  times.reserve(BATCH);
  for (int i = 0; i < BATCH; ++i) {
    LARGE_INTEGER start, end;
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&start);
    SendMessageTimeoutA(taskbar, WM_NULL, 0, 0, SMTO_NORMAL, WAIT_MS, &result);
    QueryPerformanceCounter(&end);
    times.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                    static_cast<double>(frequency.QuadPart));
  }
  std::nth_element(times.begin(), times.begin() + BATCH / 2, times.end());
  return times[BATCH / 2];
}

DWORD lastAnswer(const rig::Taskbar& bar) {
  return static_cast<DWORD>(bar.query(standin::COUNTER_LAST_SIZE_ANSWER));
}

// Started, and the clock taken over and laid out: a second more, so that
// the controller has done with its start.
bool startHolding(rig::Process& kvarnel, const rig::TempDir& dir, const rig::Taskbar& bar) {
  if (!rig::startKvarnel(kvarnel, dir.path())) return false;
  if (!rig::waitUntil([&] { return lastAnswer(bar) != OWN_SIZE; }, WAIT_MS)) return false;
  Sleep(1000);
  return true;
}

bool stop(rig::Process& kvarnel, const rig::Taskbar& bar) {
  PostMessageA(bar.clock, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
  return kvarnel.waitExit(WAIT_MS) == 0 && rig::waitUntil([&] { return lastAnswer(bar) == OWN_SIZE; }, WAIT_MS);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  rig::TempDir dir;
  rig::Taskbar bar;
  dir.writeFile("Kvarnel.ini", "cline HH:mm\n");
  if (!rig::startTaskbar(bar, "--no-refresh")) {
    std::fprintf(stderr, "message_cost_bench: no taskbar\n");
    return 1;
  }
  // Once untimed: the library is loaded into the stand-in from now on (Wine
  // never unloads it), on both sides alike.
  {
    rig::Process first;
    if (!startHolding(first, dir, bar) || !stop(first, bar)) {
      std::fprintf(stderr, "message_cost_bench: Kvarnel did not take the clock over\n");
      return 1;
    }
  }
  roundTrip(bar.taskbar);
  for (int round = 0; round < rounds; ++round) {
    double alone = 0;
    double holding = 0;
    rig::Process kvarnel;
    if (round % 2 == 0) {
      alone = roundTrip(bar.taskbar);
      if (!startHolding(kvarnel, dir, bar)) return 1;
      holding = roundTrip(bar.taskbar);
      if (!stop(kvarnel, bar)) return 1;
    } else {
      if (!startHolding(kvarnel, dir, bar)) return 1;
      holding = roundTrip(bar.taskbar);
      if (!stop(kvarnel, bar)) return 1;
      Sleep(1000);  // as long after the stop as the other order's start
      alone = roundTrip(bar.taskbar);
    }
    std::printf("message_round %d %.2f %.2f\n", round, alone, holding);
    std::fflush(stdout);
  }
  bar.command(standin::COMMAND_DESTROY_AND_EXIT);
  bar.process.waitExit(WAIT_MS);
  return 0;
}
