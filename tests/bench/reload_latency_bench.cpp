// How long a saved Kvarnel.ini takes to reach the screen: from the file's
// write to the first changed pixel of the taken-over clock on the stand-in
// taskbar, the quiet time after a change included, over SAVES saves that
// alternate between two clocks. Prints the details and the line
// "reload_latency_ms MEDIAN WORST"; asserts nothing.
//   reload_latency_bench.exe [saves]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/protocol.h"
#include "tests/e2e/rig_win.h"

namespace {

// Two clocks without time fields: the pixels change only with a reload.
const char* const CLOCKS[] = {"font Tahoma; 9\ncline 'AAAA'\n", "font Tahoma; 9\ncline 'BBBB'\n"};

unsigned digestOf(const rig::ScreenPixels& shot) {
  unsigned digest = 2166136261u ^ static_cast<unsigned>(shot.width);
  for (unsigned p : shot.pixels) digest = (digest ^ p) * 16777619u;
  return digest;
}

double millisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The clock's pixels once they have stayed the same for 300 ms: the layout
// that follows a reload is over.
unsigned settledDigest(HWND clock) {
  unsigned last = digestOf(rig::readWindow(clock));
  for (int k = 0; k < 30; ++k) {
    Sleep(300);
    const unsigned now = digestOf(rig::readWindow(clock));
    if (now == last) return now;
    last = now;
  }
  return last;
}

bool writeWhole(const std::string& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::size_t length = std::char_traits<char>::length(text);
  const bool written = std::fwrite(text, 1, length, file) == length;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const int saves = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
  rig::Spy spy;
  rig::TempDir dir;
  rig::Taskbar bar;
  rig::Process kvarnel;
  dir.writeFile("Kvarnel.ini", CLOCKS[0]);
  const std::string path = dir.path() + "\\Kvarnel.ini";
  if (!spy.installed() || !rig::startTaskbar(bar, "--no-refresh")) {
    std::fprintf(stderr, "reload_latency_bench: no taskbar\n");
    return 1;
  }
  if (!rig::startKvarnel(kvarnel, dir.path()) || !spy.waitFor(kvarnel::MSG_HOOK_ATTACHED, 15000)) {
    std::fprintf(stderr, "reload_latency_bench: the clock was not taken over\n");
    return 1;
  }
  Sleep(3000);  // the takeover's own paints and layout
  unsigned shown = settledDigest(bar.clock);

  std::vector<double> latency;
  for (int save = 1; save <= saves; ++save) {
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    if (!writeWhole(path, CLOCKS[save % 2])) {
      std::fprintf(stderr, "reload_latency_bench: cannot write %s\n", path.c_str());
      return 1;
    }
    // The screen as the user sees it, every millisecond, for up to 5 s.
    bool changed = false;
    while (millisecondsSince(start) < 5000) {
      if (digestOf(rig::readWindow(bar.clock)) != shown) {
        changed = true;
        break;
      }
      Sleep(1);
    }
    if (!changed) {
      std::printf("save %d: the clock did not change within 5 s\n", save);
      latency.push_back(5000);
    } else {
      latency.push_back(millisecondsSince(start));
    }
    shown = settledDigest(bar.clock);
  }
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  kvarnel.waitExit(5000);

  std::vector<double> sorted = latency;
  std::sort(sorted.begin(), sorted.end());
  std::printf("saves: %d\neach (ms):", saves);
  for (double ms : latency) std::printf(" %.0f", ms);
  std::printf("\nmin %.0f, median %.0f, max %.0f\n", sorted.front(), sorted[sorted.size() / 2], sorted.back());
  std::printf("reload_latency_ms %.0f %.0f\n", sorted[sorted.size() / 2], sorted.back());
  return 0;
}
