/*
 * Reads, writes and deletes single values under a registry key that the caller has opened and
 * keeps open. The readers check the type of what they find and touch their output only on success.
 * The writers call them first and skip the write when the same value is already stored. Failures
 * come back as false, without the reason.
 */
#include "shared/registry_win.h"

#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

#include <cstring>

namespace kvarnel {

bool readDword(HKEY key, const char16_t* name, int& value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  LONG rc = RegQueryValueExW(key, wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data)) return false;
  // The casts here and in writeDword keep negative numbers: -1 is stored as 0xFFFFFFFF and reads
  // back as -1.
  value = static_cast<int>(data);
  return true;
}

bool readString(HKEY key, const char16_t* name, std::u16string& text) {
  // One unit more than the query may fill, so that a value stored without a
  // terminator still gets one.
  char16_t buffer[MAX_STRING_UNITS + 1];
  DWORD type = 0;
  DWORD size = MAX_STRING_BYTES;
  // A value larger than the given size fails here with ERROR_MORE_DATA, so an overlong text is
  // refused, not cut.
  LONG rc = RegQueryValueExW(key, wide(name), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  std::size_t units = size / sizeof(char16_t);  // an odd last byte is no unit
  if (units > MAX_STRING_UNITS) units = MAX_STRING_UNITS;
  buffer[units] = 0;
  // The returned size usually counts the stored terminator too, so the text is measured up to its
  // first NUL.
  std::size_t length = 0;
  while (length < units && buffer[length] != 0) ++length;
  text.assign(buffer, length);
  return true;
}

bool writeDword(HKEY key, const char16_t* name, int value) {
  int stored = 0;
  if (readDword(key, name, stored) && stored == value) return true;
  DWORD data = static_cast<DWORD>(value);
  return RegSetValueExW(key, wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof(data)) == ERROR_SUCCESS;
}

bool writeString(HKEY key, const char16_t* name, const char16_t* text, std::size_t length) {
  if (text == nullptr) return false;
  // Length 0 means that the text ends in a NUL and is measured here; an empty text stays at 0.
  if (length == 0) {
    while (text[length] != 0) ++length;
  }
  std::u16string stored;
  // A failed read (no such value, another type, a text too long for the buffer) leads on to the
  // write.
  if (readString(key, name, stored)) {
    // Equal when the stored text matches the new one up to its first NUL.
    std::size_t compareLength = 0;
    while (compareLength < length && text[compareLength] != 0) ++compareLength;
    if (stored.size() == compareLength &&
        std::memcmp(stored.data(), text, compareLength * sizeof(char16_t)) == 0) {
      return true;
    }
  }
  std::u16string data(text, length);
  data.push_back(0);
  // The API takes the size in bytes as a DWORD, terminator included; a larger size would be
  // truncated by the cast below.
  if (data.size() * sizeof(char16_t) > MAXDWORD) return false;
  return RegSetValueExW(key, wide(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size() * sizeof(char16_t))) == ERROR_SUCCESS;
}

// Also false when the key has no value of that name.
bool deleteValue(HKEY key, const char16_t* name) {
  return RegDeleteValueW(key, wide(name)) == ERROR_SUCCESS;
}

}  // namespace kvarnel
