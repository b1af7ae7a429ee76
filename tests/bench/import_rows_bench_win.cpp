// The whole import, registry included, of settings files of 10, 100 and
// 1,000 clock rows, as the program runs it at start. Prints one line per
// run and size ("import_rows RUN ROWS MICROSECONDS"); bench.sh takes the
// slope over the rows in each run, and their median. Asserts nothing.
#include <windows.h>

#include <cstdio>
#include <string>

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
  constexpr int RUNS = 9;
  const int sizes[] = {10, 100, 1000};
  // The sizes one after the other in every run, so that a burst of load
  // from elsewhere lands on one run's sizes alike; the first run warms up
  // and is not printed.
  for (int run = 0; run <= RUNS; ++run) {
    for (int rows : sizes) {
      if (!writeSettings(bench_files::settingsRows(rows))) return 1;
      kvarnel::ControllerOptions options;
      std::u16string weekDays, months;
      // Once untimed, so that the timed import finds the key as its own
      // last import left it, not with the leftovers of another size.
      bool imported = kvarnel::importSettingsFile(options, weekDays, months);
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      imported = imported && kvarnel::importSettingsFile(options, weekDays, months);
      QueryPerformanceCounter(&end);
      if (!imported) {
        std::fprintf(stderr, "import_rows_bench: the import of %d rows failed\n", rows);
        return 1;
      }
      if (run > 0) std::printf("import_rows %d %d %.1f\n", run, rows, microsecondsOf(start, end));
    }
  }
  DeleteFileA("Kvarnel.ini");
  SetCurrentDirectoryA(folder);
  RemoveDirectoryA(dir.c_str());
  return 0;
}
