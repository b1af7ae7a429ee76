// The import's write to the settings key, whole even when the program is
// killed at any moment, on XP as on 10 (no transacted registry there): the
// changes go into the staging subkey first, a last value marks it complete,
// then they are applied to the key and the subkey is deleted. A start or a
// save that finds a complete staging subkey applies it again (applying twice
// gives the same key); one that finds an incomplete one deletes it.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace kvarnel {

// A value as the registry holds it: its type and its bytes.
struct RegValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  bool operator==(const RegValue& other) const { return type == other.type && bytes == other.bytes; }
  bool operator!=(const RegValue& other) const { return !(*this == other); }
};

using KeyValues = std::map<std::u16string, RegValue>;

RegValue dwordValue(int number);
// `text` and a terminator, as REG_SZ.
RegValue stringValue(const std::u16string& text);

// One value of the settings key set, or deleted.
struct ValueChange {
  std::u16string name;
  bool remove = false;
  RegValue value;  // when not `remove`
};

// Every value of `key`; false when it cannot be listed.
bool readAllValues(HKEY key, KeyValues& values);

struct StoreResult {
  bool stored = true;
  std::u16string valueName;  // the value whose write was refused
  LONG error = ERROR_SUCCESS;
};

// Finishes or drops what an import killed half-way left in the staging
// subkey of `settingsKey` (opened with KEY_READ | KEY_SET_VALUE). Nothing
// to do is a success.
StoreResult finishInterruptedStore(HKEY settingsKey);

// One change made in `key`: the value set, or deleted (a value that is not
// there counts as deleted).
LONG applyChange(HKEY key, const ValueChange& change);
using ApplyChange = LONG (*)(HKEY key, const ValueChange& change);

// Writes `changes` whole or not at all. `before` is the key's values as they
// were when the changes were made from them: a write refused part-way is
// undone with them, so that the key is as it was. `apply` makes each change
// in the settings key; a test gives one that refuses some.
StoreResult storeChanges(HKEY settingsKey, const std::vector<ValueChange>& changes, const KeyValues& before,
                         ApplyChange apply = applyChange);

}  // namespace kvarnel
