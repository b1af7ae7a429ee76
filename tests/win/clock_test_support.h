// Helpers of the clock's Wine tests: the settings key written directly,
// ClockSettings back to its state at library load, installed faces, and the
// live GDI objects of this process.
#pragma once

#include <windows.h>

#include "tools/probes/gdi_objects_win.h"
#include <shlwapi.h>

#include <string>
#include <vector>

#include "clock_settings/clock_settings_win.h"
#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

namespace clocktest {

using namespace kvarnel;

// With its subkeys: Wine's own ThemeManager key has some.
inline void deleteKey(const char* path) { SHDeleteKeyA(HKEY_CURRENT_USER, path); }

inline UniqueKey createKey(const char* path) {
  UniqueKey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_SET_VALUE,
                  nullptr, key.put(), nullptr);
  return key;
}

// Any registry type and bytes, as a hand-edited or hostile key may hold.
inline void writeRaw(HKEY key, const std::u16string& name, DWORD type, const void* data, DWORD size) {
  RegSetValueExW(key, wide(name.c_str()), 0, type, static_cast<const BYTE*>(data), size);
}

inline void writeUnits(HKEY key, const std::u16string& name, const std::u16string& units) {
  std::u16string terminated = units + u'\0';
  writeRaw(key, name, REG_SZ, terminated.data(), static_cast<DWORD>(terminated.size() * 2));
}

inline void writeNumber(HKEY key, const std::u16string& name, int value) {
  writeRaw(key, name, REG_DWORD, &value, sizeof(value));
}

// What the library holds right after it is loaded into a process.
inline void resetClockSettings() {
  releaseSettings();
  clockSettings() = ClockSettings{};
}

inline int CALLBACK collectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(data);
  if (font->lfFaceName[0] != '@') faces->push_back(font->lfFaceName);
  return 1;
}

// The faces installed under a charset.
inline std::vector<std::string> facesUnder(int charset) {
  std::vector<std::string> faces;
  WindowDc screen(nullptr);
  LOGFONTA query{};
  query.lfCharSet = static_cast<BYTE>(charset);
  EnumFontFamiliesExA(screen.get(), &query, reinterpret_cast<FONTENUMPROCA>(collectFace),
                      reinterpret_cast<LPARAM>(&faces), 0);
  return faces;
}

inline bool faceInstalled(const std::string& face, int charset) {
  for (const std::string& f : facesUnder(charset)) {
    if (f == face) return true;
  }
  return false;
}

// A window class of this program's own.
inline void registerWindowClass(const char* name, WNDPROC procedure) {
  WNDCLASSA c{};
  c.lpfnWndProc = procedure;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = name;
  RegisterClassA(&c);
}

inline LOGFONTA logFontOf(HFONT font) {
  LOGFONTA lf{};
  GetObjectA(font, sizeof(lf), &lf);
  return lf;
}


}  // namespace clocktest
