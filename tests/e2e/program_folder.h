// Copies of our binaries in a folder of their own, as an unpacked zip holds
// them, for the tests of how Kvarnel.exe finds its files and what its menu
// starts.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/rig_win.h"

namespace programfolder {

#ifdef _WIN64
constexpr char HOOK_DLL[] = "Kvarnel7.dll";
constexpr char BUILD[] = "64-bit";
#else
constexpr char HOOK_DLL[] = "KvarnelXP.dll";
constexpr char BUILD[] = "32-bit";
#endif
constexpr char RUN_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char APPROVED_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr char STUB_LOG_VARIABLE[] = "KVARNEL_STUB_LOG";

inline std::string readFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, got);
    std::fclose(f);
  }
  return bytes;
}

inline bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

inline std::string systemFolder() {
  char buffer[MAX_PATH] = {};
  GetSystemDirectoryA(buffer, MAX_PATH);
  return buffer;
}

// A folder holding copies of Kvarnel.exe, its library and (unless told
// otherwise) the checker, as an unpacked zip holds them. Everything in it
// goes with it.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withChecker = true) {
    copy("Kvarnel.exe");
    copy(HOOK_DLL);
    if (withChecker) copy("KvarnelCheck.exe");
  }
  ~ProgramFolder() {
    for (const std::string& name : {std::string("Kvarnel.ini"), std::string("Kvarnel.example.ini"),
                                    std::string("Kvarnel.exe"), std::string(HOOK_DLL), std::string("KvarnelCheck.exe")}) {
      DeleteFileA(file(name).c_str());
    }
  }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.path() + "\\" + name; }
  std::string exe() const { return file("Kvarnel.exe"); }
  void write(const std::string& name, const std::string& bytes) const {
    if (FILE* f = std::fopen(file(name).c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  // Another program in the checker's place.
  void checkerIs(const std::string& program) const {
    CopyFileA((rig::binDir() + "\\" + program).c_str(), file("KvarnelCheck.exe").c_str(), FALSE);
  }
  bool start(rig::Process& process, const std::string& arguments, const std::string& workingDir) const {
    return process.start(quoted(exe()) + (arguments.empty() ? "" : " " + arguments), workingDir);
  }

 private:
  void copy(const std::string& name) const {
    CopyFileA((rig::binDir() + "\\" + name).c_str(), file(name).c_str(), FALSE);
  }
  rig::TempDir dir_;
};

inline void deleteRunValue() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "Kvarnel");
    RegCloseKey(key);
  }
}

// The Run value's bytes as stored; false when there is none.
inline bool readRunValue(DWORD& type, std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  BYTE data[4096] = {};
  DWORD size = sizeof(data);
  const LONG status = RegQueryValueExW(key, L"Kvarnel", nullptr, &type, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  bytes.assign(data, data + size);
  return true;
}

// UTF-16 with its NUL, as a REG_SZ of ASCII text is stored.
inline std::vector<BYTE> regSzBytes(const std::string& ascii) {
  std::vector<BYTE> bytes;
  for (char ch : ascii) bytes.insert(bytes.end(), {static_cast<BYTE>(ch), 0});
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

}  // namespace programfolder
