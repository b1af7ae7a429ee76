// Every value of the settings key, name, type and bytes, read in one go,
// so that tests can compare the whole key before and after.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

namespace keysnapshot {

// Every value of the settings key: name, type and bytes.
struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const StoredValue& other) const { return type == other.type && bytes == other.bytes; }
};
using KeySnapshot = std::map<std::u16string, StoredValue>;

inline KeySnapshot snapshotKey() {
  KeySnapshot values;
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kvarnel::SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return values;
  kvarnel::UniqueKey key(raw);
  std::vector<wchar_t> name(16384);
  std::vector<BYTE> data(1 << 16);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    values[std::u16string(reinterpret_cast<const char16_t*>(name.data()), nameLength)] =
        StoredValue{type, std::vector<BYTE>(data.begin(), data.begin() + size)};
  }
  return values;
}

// The settings key gone with its staging subkey (the 32-bit tree builds
// against XP's headers, which have no RegDeleteTree).
inline void deleteSettingsKey() {
  RegDeleteKeyA(HKEY_CURRENT_USER, kvarnel::STAGING_KEY_PATH);
  RegDeleteKeyA(HKEY_CURRENT_USER, kvarnel::SETTINGS_KEY_PATH);
}

inline std::string show(const KeySnapshot& values) {
  std::string out;
  for (const auto& [name, value] : values) {
    out += std::string(name.begin(), name.end()) + "(" + std::to_string(value.type) + "," +
           std::to_string(value.bytes.size()) + ") ";
  }
  return out;
}

}  // namespace keysnapshot
