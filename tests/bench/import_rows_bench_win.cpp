// The whole import, registry included, of settings files of 10, 100 and
// 1,000 clock rows, as the program runs it at start. Prints one line per
// size ("import_rows ROWS MICROSECONDS", the fastest of several imports:
// the wineserver is shared with whatever else runs, and the slowest runs
// measure that); bench.sh takes the slope over the rows. Asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "settings_import/settings_import_win.h"
#include "shared/controller_options.h"
#include "tests/bench/settings_files.h"

namespace {

double microsecondsOf(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool writeSettings(const std::string& bytes) {
  std::FILE* file = std::fopen("Kvarnel.ini", "wb");
  if (!file) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  return std::fclose(file) == 0;
}

}  // namespace

int main() {
  char folder[MAX_PATH];
  GetTempPathA(sizeof(folder), folder);
  std::string dir = std::string(folder) + "kvarnel-import-bench";
  CreateDirectoryA(dir.c_str(), nullptr);
  if (!SetCurrentDirectoryA(dir.c_str())) return 1;
  constexpr int RUNS = 7;
  for (int rows : {10, 100, 1000}) {
    if (!writeSettings(bench_files::settingsRows(rows))) return 1;
    std::vector<double> times;
    for (int run = 0; run <= RUNS; ++run) {
      kvarnel::ControllerOptions options;
      std::u16string weekDays, months;
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      const bool imported = kvarnel::importSettingsFile(options, weekDays, months);
      QueryPerformanceCounter(&end);
      if (!imported) {
        std::fprintf(stderr, "import_rows_bench: the import of %d rows failed\n", rows);
        return 1;
      }
      if (run > 0) times.push_back(microsecondsOf(start, end));  // the first one warms the key up
    }
    std::printf("import_rows %d %.1f\n", rows, *std::min_element(times.begin(), times.end()));
  }
  DeleteFileA("Kvarnel.ini");
  SetCurrentDirectoryA(folder);
  RemoveDirectoryA(dir.c_str());
  return 0;
}
