// The whole import, registry included, of settings files of 10, 100 and
// 1,000 clock rows, as the program runs it at start. Both sides write for
// real: each is timed into an emptied key ("import_rows RUN ROWS
// MICROSECONDS" for ours, "reg_import RUN ROWS MICROSECONDS" for Wine's own
// `reg import` of the same values, the whole reg process), and again into
// the key as it left it, the same file imported once more ("reimport_rows"
// and "reg_reimport"): an unchanged file that ours should find nothing to
// write in. bench_report.py takes the slopes over the rows in each run, and
// their median. Asserts nothing.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "checker/rejection_message.h"
#include "settings_import/settings_import_win.h"
#include "shared/controller_options.h"
#include "shared/settings_key.h"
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

// The key's values as a .reg file (UTF-16 with its byte-order mark, as
// regedit writes one), for Wine's own `reg import` of the same values.
bool exportKey(const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kvarnel::SETTINGS_KEY_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::wstring text = L"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\";
  for (const char* c = kvarnel::SETTINGS_KEY_PATH; *c; ++c) text += static_cast<wchar_t>(*c);
  text += L"]\r\n";
  std::vector<wchar_t> name(16384);
  std::vector<BYTE> data(65536);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    text += L"\"" + std::wstring(name.data(), nameLength) + L"\"=";
    wchar_t number[16];
    if (type == REG_DWORD) {
      DWORD value;
      std::memcpy(&value, data.data(), sizeof(value));
      std::swprintf(number, 16, L"dword:%08lx", static_cast<unsigned long>(value));
      text += number;
    } else {
      const wchar_t* units = reinterpret_cast<const wchar_t*>(data.data());
      std::wstring value(units, size / 2 && units[size / 2 - 1] == 0 ? size / 2 - 1 : size / 2);
      if (value.find_first_of(std::wstring(L"\r\n\0", 3)) == std::wstring::npos) {
        text += L"\"";
        for (wchar_t c : value) {
          if (c == L'\\' || c == L'"') text += L'\\';
          text += c;
        }
        text += L"\"";
      } else {
        // A unit that would end the line: the bytes as hex(1).
        text += L"hex(1):";
        for (DWORD i = 0; i < size; ++i) {
          std::swprintf(number, 16, i ? L",%02x" : L"%02x", data[i]);
          text += number;
        }
      }
    }
    text += L"\r\n";
  }
  RegCloseKey(key);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fwrite(text.data(), sizeof(wchar_t), text.size(), file);
  return std::fclose(file) == 0;
}

// Wine's `reg import FILE`, the whole process, in microseconds; -1 when it
// does not start or fails.
double regImport(const std::string& path) {
  std::string command = "C:\\windows\\system32\\reg.exe import \"" + path + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  QueryPerformanceCounter(&end);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0 ? microsecondsOf(start, end) : -1;  // a failed import timed nothing
}

bool emptyKey() {
  // The key holds values only, no subkeys.
  const LSTATUS status = RegDeleteKeyA(HKEY_CURRENT_USER, kvarnel::SETTINGS_KEY_PATH);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Our whole import of Kvarnel.ini as it stands, in microseconds; -1 when it
// fails.
double timedImport() {
  kvarnel::ControllerOptions options;
  std::u16string weekDays, months;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  const bool imported =
      kvarnel::importSettingsFile(u"Kvarnel.ini", kvarnel::planRejectionLine, options, weekDays, months);
  QueryPerformanceCounter(&end);
  return imported ? microsecondsOf(start, end) : -1;
}

bool report(const char* what, int run, int rows, double microseconds) {
  if (microseconds < 0) {
    std::fprintf(stderr, "import_rows_bench: %s of %d rows failed\n", what, rows);
    return false;
  }
  if (run > 0) std::printf("%s %d %d %.1f\n", what, run, rows, microseconds);
  return true;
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
      const std::string regFile = dir + "\\rows_" + std::to_string(rows) + ".reg";
      if (run == 0) {
        // The values ours writes, for reg import to write the same.
        if (!emptyKey() || timedImport() < 0 || !exportKey(regFile)) return 1;
      }
      // Into an emptied key: every value is written. Then once more, the key
      // as the import left it.
      if (!emptyKey() || !report("import_rows", run, rows, timedImport())) return 1;
      if (!report("reimport_rows", run, rows, timedImport())) return 1;
      // Wine's own import of the very values, right after ours, the same two
      // ways.
      if (!emptyKey() || !report("reg_import", run, rows, regImport(regFile))) return 1;
      if (!report("reg_reimport", run, rows, regImport(regFile))) return 1;
    }
  }
  for (int rows : sizes) DeleteFileA((dir + "\\rows_" + std::to_string(rows) + ".reg").c_str());
  DeleteFileA("Kvarnel.ini");
  SetCurrentDirectoryA(folder);
  RemoveDirectoryA(dir.c_str());
  return 0;
}
