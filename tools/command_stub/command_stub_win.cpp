// A stand-in for the programs Kvarnel starts (an editor, the checker, a
// program of a file's type): it appends the command line it was started
// with, in UTF-8, as one line to the file that KVARNEL_STUB_LOG names, and
// ends. The tests read that line to see what was started, and how.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  wchar_t logPath[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KVARNEL_STUB_LOG", logPath, MAX_PATH) == 0) return 1;
  const wchar_t* line = GetCommandLineW();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return 1;
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, &text[0], bytes, nullptr, nullptr);
  text.back() = '\n';
  HANDLE log = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(log);
  return 0;
}
