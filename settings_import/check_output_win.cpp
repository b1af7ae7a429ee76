#include <windows.h>

#include <cstdio>
#include <string>

#include "settings_import/check_output.h"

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
  char path[MAX_PATH + 1] = {0};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "Kvarnel.ini";
  std::string folder(path, length);
  std::size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string("Kvarnel.ini") : folder.substr(0, slash + 1) + "Kvarnel.ini";
}

void waitForEnter() {
  for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin)) {
  }
}

const char* programName() { return "KvarnelCheck.exe"; }

}  // namespace kvarnel
