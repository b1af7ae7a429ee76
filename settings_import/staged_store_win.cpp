#include "settings_import/staged_store_win.h"

#include <cstddef>
#include <string>
#include <vector>

#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr DWORD STAGING_ACCESS = KEY_READ | KEY_SET_VALUE;

std::u16string u16(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Where a refused write was: relative to the settings key, so that the box
// can name it under the key's path.
std::u16string stagingName(const std::u16string& value) {
  std::u16string name = u16(STAGING_SUBKEY);
  if (!value.empty()) name += u"\\" + value;
  return name;
}

StoreResult refused(std::u16string name, LONG error) {
  StoreResult result;
  result.stored = false;
  result.valueName = std::move(name);
  result.error = error;
  return result;
}

LONG setValue(HKEY key, const std::u16string& name, const RegValue& value) {
  if (value.bytes.size() > MAXDWORD) return ERROR_INVALID_PARAMETER;
  const BYTE* data = value.bytes.empty() ? nullptr : value.bytes.data();
  return RegSetValueExW(key, wide(name.c_str()), 0, value.type, data, static_cast<DWORD>(value.bytes.size()));
}

// A value that is not there is deleted already.
LONG removeValue(HKEY key, const std::u16string& name) {
  LONG status = RegDeleteValueW(key, wide(name.c_str()));
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// Back to `before` for the first `count` changes, which were applied.
bool undo(HKEY key, const std::vector<ValueChange>& changes, std::size_t count, const KeyValues& before) {
  bool whole = true;
  for (std::size_t k = 0; k < count; ++k) {
    const std::u16string& name = changes[k].name;
    auto old = before.find(name);
    LONG status = old == before.end() ? removeValue(key, name) : setValue(key, name, old->second);
    whole = whole && status == ERROR_SUCCESS;
  }
  return whole;
}

LONG deleteStaging(HKEY settingsKey) {
  LONG status = RegDeleteKeyA(settingsKey, STAGING_SUBKEY);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// The changes a staging subkey holds, in any order: each names a different
// value.
std::vector<ValueChange> changesOf(const KeyValues& staged) {
  std::vector<ValueChange> changes;
  changes.reserve(staged.size());
  for (const auto& [name, value] : staged) {
    if (name == STAGING_COMPLETE_VALUE) continue;
    ValueChange change;
    change.name = name;
    change.remove = value.type == REG_NONE;
    if (!change.remove) change.value = value;
    changes.push_back(std::move(change));
  }
  return changes;
}

RegValue deletionMark() { return RegValue{}; }

StoreResult writeStaging(HKEY staging, const std::vector<ValueChange>& changes) {
  for (const ValueChange& change : changes) {
    LONG status = setValue(staging, change.name, change.remove ? deletionMark() : change.value);
    if (status != ERROR_SUCCESS) return refused(stagingName(change.name), status);
  }
  // Last: only now may the changes be applied, by us or by the next start.
  LONG status = setValue(staging, STAGING_COMPLETE_VALUE, dwordValue(1));
  if (status != ERROR_SUCCESS) return refused(stagingName(STAGING_COMPLETE_VALUE), status);
  return StoreResult{};
}

}  // namespace

LONG applyChange(HKEY key, const ValueChange& change) {
  return change.remove ? removeValue(key, change.name) : setValue(key, change.name, change.value);
}

RegValue dwordValue(int number) {
  const auto v = static_cast<DWORD>(number);
  return RegValue{REG_DWORD,
                  {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                   static_cast<BYTE>(v >> 24)}};
}

RegValue stringValue(const std::u16string& text) {
  RegValue value{REG_SZ, {}};
  value.bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    value.bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    value.bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  value.bytes.push_back(0);
  value.bytes.push_back(0);
  return value;
}

bool readAllValues(HKEY key, KeyValues& values) {
  values.clear();
  DWORD count = 0;
  DWORD longestName = 0;
  DWORD largestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                       &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  std::vector<wchar_t> name(static_cast<std::size_t>(longestName) + 1);
  std::vector<BYTE> data(static_cast<std::size_t>(largestData) + 1);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status != ERROR_SUCCESS) return false;  // ERROR_MORE_DATA: it changed under the listing
    values[std::u16string(reinterpret_cast<const char16_t*>(name.data()), nameLength)] =
        RegValue{type, std::vector<BYTE>(data.begin(), data.begin() + size)};
  }
}

StoreResult finishInterruptedStore(HKEY settingsKey) {
  UniqueKey staging;
  LONG status = RegOpenKeyExA(settingsKey, STAGING_SUBKEY, 0, KEY_READ, staging.put());
  if (status == ERROR_FILE_NOT_FOUND) return StoreResult{};
  if (status != ERROR_SUCCESS) return refused(stagingName(u""), status);
  KeyValues staged;
  if (!readAllValues(staging.get(), staged)) return refused(stagingName(u""), ERROR_CANTREAD);
  staging.reset();
  if (staged.count(STAGING_COMPLETE_VALUE) != 0) {
    // Killed while it applied: the key is part old, part new. Applying the
    // whole again makes it the new one. A refusal leaves the subkey, so that
    // a later start or save tries again.
    for (const ValueChange& change : changesOf(staged)) {
      status = applyChange(settingsKey, change);
      if (status != ERROR_SUCCESS) return refused(change.name, status);
    }
  }
  // Killed while it staged: the key is still the old one.
  status = deleteStaging(settingsKey);
  if (status != ERROR_SUCCESS) return refused(stagingName(u""), status);
  return StoreResult{};
}

StoreResult storeChanges(HKEY settingsKey, const std::vector<ValueChange>& changes, const KeyValues& before,
                         ApplyChange apply) {
  if (changes.empty()) return StoreResult{};
  UniqueKey staging;
  DWORD disposition = 0;
  LONG status = RegCreateKeyExA(settingsKey, STAGING_SUBKEY, 0, nullptr, REG_OPTION_NON_VOLATILE, STAGING_ACCESS,
                                nullptr, staging.put(), &disposition);
  if (status != ERROR_SUCCESS) {
    staging.release();
    return refused(stagingName(u""), status);
  }
  // One left over (it could not be deleted) would mix its changes into ours.
  if (disposition != REG_CREATED_NEW_KEY) return refused(stagingName(u""), ERROR_ALREADY_EXISTS);
  StoreResult staged = writeStaging(staging.get(), changes);
  staging.reset();
  if (!staged.stored) {
    deleteStaging(settingsKey);
    return staged;
  }
  for (std::size_t k = 0; k < changes.size(); ++k) {
    status = apply(settingsKey, changes[k]);
    if (status == ERROR_SUCCESS) continue;
    // When even the undo is refused, the complete staging subkey stays: the
    // next start or save then makes the key whole, the new design, rather
    // than leaving it a mix of two.
    if (undo(settingsKey, changes, k, before)) deleteStaging(settingsKey);
    return refused(changes[k].name, status);
  }
  // Applied whole: a subkey that cannot be deleted now is applied again, to
  // the same key, by the next start or save.
  deleteStaging(settingsKey);
  return StoreResult{};
}

}  // namespace kvarnel
