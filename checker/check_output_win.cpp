#include <windows.h>

#include <cstdio>
#include <string>

#include "checker/check_output.h"

namespace kvarnel {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// UTF-8 to UTF-16 for the console; the text is our own report, so it is
// well-formed.
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
  if (count > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], count);
  return out;
}

void writeAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD chunk = size > 65536 ? 65536 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return;  // a closed pipe: stop quietly
    data += written;
    size -= written;
  }
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
  if (count > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], count, nullptr, nullptr);
  }
  return out;
}

}  // namespace

void writeOutput(const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  if (isConsole(out)) {
    std::wstring units = wide(text);
    const wchar_t* p = units.data();
    std::size_t left = units.size();
    while (left > 0) {
      // Small pieces: old consoles refuse a single large write.
      DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!WriteConsoleW(out, p, chunk, &written, nullptr) || written == 0) return;
      p += written;
      left -= written;
    }
    return;
  }
  // A pipe or a file: UTF-8 with Windows' line ends.
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  writeAll(out, crlf.data(), crlf.size());
}

bool startedWithOwnConsole() {
  if (!isConsole(GetStdHandle(STD_OUTPUT_HANDLE))) return false;
  // A console that only this process is attached to was made for it:
  // Explorer started it (a prompt or a terminal would be attached too).
  DWORD processes[4] = {0, 0, 0, 0};
  return GetConsoleProcessList(processes, 4) == 1;
}

std::string fileBesideProgram() {
  // A path may be longer than MAX_PATH; a longer one is cut, and then the
  // file is looked for in the current folder.
  wchar_t path[MAX_PATH + 1] = {0};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "Kvarnel.ini";
  std::wstring folder(path, length);
  std::size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return "Kvarnel.ini";
  return narrow(folder.substr(0, slash + 1)) + "Kvarnel.ini";
}

void waitForEnter() {
  for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin)) {
  }
}

const char* programName() { return "KvarnelCheck.exe"; }

std::FILE* openForReading(const std::string& name) { return _wfopen(wide(name).c_str(), L"rb"); }

FileFacts lookAtFile(const std::string& name) {
  FileFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &found)) return facts;
  facts.found = true;
  facts.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  return facts;
}

}  // namespace kvarnel

// The wide entry point (linked with -municode): file names reach us as the
// user typed them, in any script, not squeezed through the ANSI code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(kvarnel::narrow(argv[i]));
  return kvarnel::runChecker(arguments);
}
