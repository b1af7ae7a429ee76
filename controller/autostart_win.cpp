#include "controller/autostart_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "controller/command_line.h"
#include "shared/registry_win.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

// Far longer than any command line the Run key can start.
constexpr DWORD RUN_VALUE_MAX_BYTES = 65536;
constexpr DWORD LONGEST_PATH = 32768;

bool readRunValue(std::u16string& text) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, RUN_KEY_PATH, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  std::vector<wchar_t> data(RUN_VALUE_MAX_BYTES / sizeof(wchar_t) + 1, L'\0');
  DWORD type = 0;
  DWORD size = RUN_VALUE_MAX_BYTES;
  if (RegQueryValueExW(key.get(), wide(RUN_VALUE_NAME), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  data[size / sizeof(wchar_t)] = L'\0';  // a value stored without its NUL
  if (type == REG_EXPAND_SZ) {
    std::vector<wchar_t> expanded(RUN_VALUE_MAX_BYTES);
    const DWORD length = ExpandEnvironmentStringsW(data.data(), expanded.data(), RUN_VALUE_MAX_BYTES);
    if (length == 0 || length > RUN_VALUE_MAX_BYTES) return false;
    data.swap(expanded);
  }
  const wchar_t* start = data.data();
  text.assign(reinterpret_cast<const char16_t*>(start));
  return true;
}

// The program a command line starts, as Windows splits it.
std::u16string firstArgument(const std::u16string& commandLine) {
  if (commandLine.empty()) return std::u16string();
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(wide(commandLine.c_str()), &count);
  if (!arguments) return std::u16string();
  std::u16string first = count > 0 ? std::u16string(reinterpret_cast<const char16_t*>(arguments[0])) : u"";
  LocalFree(arguments);
  return first;
}

// The same file by two names (8.3 and long, any case) compares equal; a
// file that no longer exists keeps the name it was given.
std::u16string comparable(const std::u16string& path) {
  std::vector<wchar_t> buffer(LONGEST_PATH);
  DWORD length = GetLongPathNameW(wide(path.c_str()), buffer.data(), LONGEST_PATH);
  std::u16string out = length > 0 && length < LONGEST_PATH
                           ? std::u16string(buffer.begin(), buffer.begin() + length)
                           : path;
  if (!out.empty()) CharUpperBuffW(wide(&out[0]), static_cast<DWORD>(out.size()));
  return out;
}

// Task Manager marks an entry it turned off in the first byte of its value:
// even while on, odd while off.
bool turnedOffInTaskManager() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, STARTUP_APPROVED_KEY_PATH, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  BYTE data[64] = {};
  DWORD type = 0;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key.get(), wide(RUN_VALUE_NAME), nullptr, &type, data, &size) != ERROR_SUCCESS ||
      type != REG_BINARY || size == 0) {
    return false;
  }
  return (data[0] & 1) != 0;
}

}  // namespace

AutostartState autostartState(const ProgramPaths& paths) {
  std::u16string value;
  if (!readRunValue(value)) return AutostartState::Off;
  if (comparable(firstArgument(value)) != comparable(paths.program)) return AutostartState::Off;
  return turnedOffInTaskManager() ? AutostartState::TurnedOffInTaskManager : AutostartState::On;
}

bool setAutostart(bool on, const ProgramPaths& paths) {
  UniqueKey key;
  // Query too: the shared writer leaves an equal value as it is.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, RUN_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  if (!on) {
    const LONG status = RegDeleteValueW(key.get(), wide(RUN_VALUE_NAME));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  const std::u16string text = runCommandLine(paths.program, paths.givenSettings);
  return writeString(key.get(), RUN_VALUE_NAME, text.c_str(), text.size());
}

}  // namespace kvarnel
