// The import's staged write against Wine's registry: what a refusal part-way
// undoes, what a start finds after a kill, and that an unchanged file writes
// nothing at all.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "settings_import/import_plan.h"
#include "settings_import/settings_import_win.h"
#include "settings_import/staged_store_win.h"
#include "shared/settings_key.h"
#include "shared/win_handles_win.h"
#include "tests/win/key_snapshot_win.h"

using namespace kvarnel;
using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;

namespace {

UniqueKey settingsKey() {
  UniqueKey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_READ | KEY_SET_VALUE, nullptr, key.put(),
                  nullptr);
  return key;
}

bool stagingExists() {
  UniqueKey key;
  const bool found = RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
  if (!found) key.release();
  return found;
}

void put(HKEY key, const std::u16string& name, const RegValue& value) {
  ASSERT_EQ(RegSetValueExW(key, wide(name.c_str()), 0, value.type, value.bytes.data(),
                           static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS);
}

FILETIME lastWrite(HKEY key) {
  FILETIME time{};
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   &time);
  return time;
}

class StagedStore : public ::testing::Test {
 protected:
  void SetUp() override { keysnapshot::deleteSettingsKey(); }
  void TearDown() override { keysnapshot::deleteSettingsKey(); }
};

// The apply refused at its `refuseAt`th change, as Windows may refuse any
// write; until then the real one.
int g_applied = 0;
int g_refuseAt = -1;
LONG refusingApply(HKEY key, const ValueChange& change) {
  if (g_applied++ == g_refuseAt) return ERROR_ACCESS_DENIED;
  return applyChange(key, change);
}

TEST_F(StagedStore, ARefusalPartWayUndoesWhatWasApplied) {
  UniqueKey key = settingsKey();
  for (int k = 0; k < 300; ++k) put(key.get(), rowValueName(u'c', k), stringValue(u"old" + rowValueName(u'c', k)));
  put(key.get(), u"calendarX", dwordValue(40));
  const KeySnapshot before = snapshotKey();
  KeyValues current;
  ASSERT_TRUE(readAllValues(key.get(), current));

  // Sets of values that exist and of new ones, and deletions.
  std::vector<ValueChange> changes;
  for (int k = 0; k < 400; ++k) {
    changes.push_back(ValueChange{rowValueName(u'c', k), false, stringValue(u"new")});
  }
  for (int k = 0; k < 100; ++k) changes.push_back(ValueChange{rowValueName(u'c', k), true, {}});

  for (int refuseAt : {0, 150, 350, 450, 499}) {
    SCOPED_TRACE(refuseAt);
    g_applied = 0;
    g_refuseAt = refuseAt;
    StoreResult result = storeChanges(key.get(), changes, current, refusingApply);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.valueName, changes[static_cast<std::size_t>(refuseAt)].name);
    EXPECT_EQ(result.error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(snapshotKey() == before) << keysnapshot::show(snapshotKey());
    EXPECT_FALSE(stagingExists());
  }
  // Not refused, the same changes are all made.
  StoreResult result = storeChanges(key.get(), changes, current);
  EXPECT_TRUE(result.stored);
  KeySnapshot after = snapshotKey();
  EXPECT_EQ(after.count(rowValueName(u'c', 99)), 0u);
  EXPECT_EQ(after.count(rowValueName(u'c', 399)), 1u);
  EXPECT_FALSE(stagingExists());
}

// What a kill leaves in the staging subkey, and what the next start makes
// of it.
TEST_F(StagedStore, AnInterruptedStoreIsFinishedWhenWholeAndDroppedWhenNot) {
  struct Case {
    const char* name;
    bool complete;
    bool applyStarted;  // part of it reached the key before the kill
  };
  const Case cases[] = {
      {"killed while staging", false, false},
      {"killed before the apply", true, false},
      {"killed while applying", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keysnapshot::deleteSettingsKey();
    UniqueKey key = settingsKey();
    put(key.get(), u"cline_0", stringValue(u"old 0"));
    put(key.get(), u"cline_1", stringValue(u"old 1"));
    put(key.get(), u"clockLines", dwordValue(2));
    put(key.get(), u"calendarY", dwordValue(7));
    const KeySnapshot oldKey = snapshotKey();
    UniqueKey staging;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              staging.put(), nullptr),
              ERROR_SUCCESS);
    put(staging.get(), u"cline_0", stringValue(u"new 0"));
    put(staging.get(), u"cline_1", RegValue{});  // deleted
    put(staging.get(), u"clockLines", dwordValue(1));
    if (c.complete) put(staging.get(), STAGING_COMPLETE_VALUE, dwordValue(1));
    staging.reset();
    if (c.applyStarted) put(key.get(), u"clockLines", dwordValue(1));

    StoreResult result = finishInterruptedStore(key.get());
    EXPECT_TRUE(result.stored);
    EXPECT_FALSE(stagingExists());
    KeySnapshot now = snapshotKey();
    if (!c.complete) {
      EXPECT_TRUE(now == oldKey) << keysnapshot::show(now);
      continue;
    }
    KeySnapshot newKey = oldKey;
    newKey.erase(u"cline_1");
    newKey[u"cline_0"] = keysnapshot::StoredValue{REG_SZ, stringValue(u"new 0").bytes};
    newKey[u"clockLines"] = keysnapshot::StoredValue{REG_DWORD, dwordValue(1).bytes};
    EXPECT_TRUE(now == newKey) << keysnapshot::show(now);
  }
  // Nothing left behind: nothing to do.
  UniqueKey key = settingsKey();
  const KeySnapshot whole = snapshotKey();
  EXPECT_TRUE(finishInterruptedStore(key.get()).stored);
  EXPECT_TRUE(snapshotKey() == whole);
}

ImportPlan planOf(const std::string& file) {
  return planImport(memoryByteSource(file.data(), file.size()));
}

bool store(const ImportPlan& plan) {
  std::u16string calendarWeekDays;
  return storeSettings(plan, calendarWeekDays).stored;
}

// Stored once, the same design again neither sets a value nor makes the
// staging subkey: the key's time of last write stays.
TEST_F(StagedStore, AnUnchangedDesignWritesNothing) {
  const ImportPlan plan = planOf("font Tahoma; 9\nabove 3\ncline HH:mm\nnline 2\nrline 'x'\nweekDays a;b;c;d;e;f;g\n");
  ASSERT_EQ(plan.result, PlanResult::Ready);
  ASSERT_TRUE(store(plan));
  UniqueKey key = settingsKey();
  const FILETIME first = lastWrite(key.get());
  const KeySnapshot stored = snapshotKey();
  Sleep(50);
  ASSERT_TRUE(store(plan));
  const FILETIME second = lastWrite(key.get());
  EXPECT_EQ(CompareFileTime(&first, &second), 0) << "the key was written";
  EXPECT_TRUE(snapshotKey() == stored);

  // One value different: written, and only through the staging, which goes.
  ASSERT_TRUE(store(planOf("font Tahoma; 9\nabove 4\ncline HH:mm\nnline 2\nrline 'x'\n")));
  const FILETIME third = lastWrite(key.get());
  EXPECT_NE(CompareFileTime(&first, &third), 0);
  EXPECT_FALSE(stagingExists());
  KeySnapshot now = snapshotKey();
  EXPECT_EQ(now.at(u"above").bytes, dwordValue(4).bytes);
  EXPECT_EQ(now.count(u"weekDays"), 1u) << "a list the file no longer gives stays";
}

}  // namespace
