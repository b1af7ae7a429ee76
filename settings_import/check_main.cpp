// kvarnel-check [FILE]: checks a settings file (Kvarnel.ini by default)
// without touching the registry. Exit code 0 clean, 1 warnings, 2 errors,
// 3 when the file cannot be opened.
#include <cstdio>
#include <ctime>
#include <string>

#include "settings_import/settings_check.h"

int main(int argc, char** argv) {
  std::string name = argc > 1 ? argv[1] : "Kvarnel.ini";
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    std::printf("%s: error: the file cannot be opened\n", name.c_str());
    return kvarnel::CHECK_NO_FILE;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  std::string report;
  kvarnel::CheckResult result = kvarnel::checkSettings(kvarnel::fileByteSource(file), name, local, report,
                                                       kvarnel::platformClockMeasurer());
  std::fclose(file);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return result;
}
