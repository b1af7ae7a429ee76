#include "controller/program_paths_win.h"

#include <windows.h>

#include <vector>

#include "controller/settings_choice.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

// The longest path Windows' wide functions take.
constexpr DWORD LONGEST_PATH = 32768;

std::u16string programPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD room = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), room);
    if (length == 0) return std::u16string();
    // A cut name fills the buffer exactly (XP does not even say so).
    if (length < room - 1 || room >= LONGEST_PATH) return std::u16string(buffer.begin(), buffer.begin() + length);
    buffer.resize(room * 2 > LONGEST_PATH ? LONGEST_PATH : room * 2);
  }
}

std::u16string fullPath(const std::u16string& path) {
  std::vector<wchar_t> buffer(LONGEST_PATH);
  const DWORD length = GetFullPathNameW(wide(path.c_str()), LONGEST_PATH, buffer.data(), nullptr);
  if (length == 0 || length >= LONGEST_PATH) return path;
  return std::u16string(buffer.begin(), buffer.begin() + length);
}

std::u16string workingFolder() {
  std::vector<wchar_t> buffer(LONGEST_PATH);
  const DWORD length = GetCurrentDirectoryW(LONGEST_PATH, buffer.data());
  if (length == 0 || length >= LONGEST_PATH) return std::u16string();
  return std::u16string(buffer.begin(), buffer.begin() + length);
}

DWORD attributesOf(const std::u16string& path) { return GetFileAttributesW(wide(path.c_str())); }

bool isFile(const std::u16string& path) {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool isFolder(const std::u16string& path) {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

ProgramPaths findProgramPaths(const CommandLine& line) {
  ProgramPaths paths;
  paths.program = programPath();
  paths.programFolder = folderOf(paths.program);
  if (line.settingsGiven) paths.givenSettings = fullPath(line.settingsPath);
  SettingsChoice choice =
      chooseSettingsFile(workingFolder(), paths.programFolder, paths.givenSettings, PathProbe{isFile, isFolder});
  paths.settings = choice.path;
  paths.noneFound = choice.noneFound;
  return paths;
}

void copyExampleIfNone(const ProgramPaths& paths) {
  if (!paths.noneFound) return;
  const std::u16string example = joinPath(paths.programFolder, EXAMPLE_FILE_LEAF);
  // Fails when a Kvarnel.ini appeared meanwhile: the user's file wins. A
  // folder the user cannot write (Program Files) gets no copy; the start
  // then goes on without a file, as before.
  if (!CopyFileW(wide(example.c_str()), wide(paths.settings.c_str()), TRUE)) return;
  // The copy keeps the example's attributes: a read-only example would give
  // a Kvarnel.ini that Notepad cannot save.
  const DWORD attributes = attributesOf(paths.settings);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(wide(paths.settings.c_str()), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
}

std::string utf8(const std::u16string& text) {
  if (text.empty()) return std::string();
  const int units = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide(text.c_str()), units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide(text.c_str()), units, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace kvarnel
