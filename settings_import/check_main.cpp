// kvarnel-check [--ansi-codepage N] [FILE]: checks a settings file
// (Kvarnel.ini by default) without touching the registry. Exit code 0 clean,
// 1 warnings, 2 errors, 3 when the file cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "settings_import/file_text.h"
#include "settings_import/rejection_message.h"
#include "settings_import/settings_check.h"

int main(int argc, char** argv) {
  std::string name = "Kvarnel.ini";
  // The code page an ANSI file is read in: the system's own on Windows,
  // 1252 on Linux unless told another.
  unsigned codePage = kvarnel::SYSTEM_CODE_PAGE;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ansi-codepage") == 0 && i + 1 < argc) {
      codePage = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      name = argv[i];
    }
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    std::printf("%s: error: the file cannot be opened\n", name.c_str());
    return kvarnel::CHECK_NO_FILE;
  }
  // Read whole, as the import reads it.
  std::string bytes;
  char buffer[16384];
  bool readFailed = false;
  for (;;) {
    std::size_t got = std::fread(buffer, 1, sizeof(buffer), file);
    bytes.append(buffer, got);
    if (got < sizeof(buffer)) {
      readFailed = std::ferror(file) != 0;
      break;
    }
    if (bytes.size() > kvarnel::MAX_SETTINGS_FILE_BYTES) {
      readFailed = true;
      break;
    }
  }
  std::fclose(file);
  if (readFailed) {
    std::printf("%s\n", kvarnel::unreadableLine(name, 1).c_str());
    return kvarnel::CHECK_ERRORS;
  }
  bool readAsAnsi = false;
  kvarnel::AnsiDecoder decode = [codePage](const std::string& in, std::u16string& out) {
    return kvarnel::decodeAnsi(codePage, in, out);
  };
  bytes = kvarnel::readableBytes(std::move(bytes), decode, readAsAnsi);
  std::string report;
  if (readAsAnsi) {
    unsigned shown = codePage == kvarnel::SYSTEM_CODE_PAGE ? kvarnel::systemAnsiCodePage() : codePage;
    report += name + ": note: read as ANSI, code page " + std::to_string(shown) + "\n";
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  kvarnel::CheckResult result =
      kvarnel::checkSettings(kvarnel::memoryByteSource(bytes.data(), bytes.size()), name, local, report,
                             kvarnel::platformClockMeasurer());
  std::fwrite(report.data(), 1, report.size(), stdout);
  return result;
}
