// What a save survives, with the real Kvarnel.exe against the stand-in: the
// controller killed at any moment of a long import, a write that Windows
// refuses, a file still held by its writer, a folder that comes and goes, a
// file too big to be one.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shared/clock_messages_win.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/win/key_snapshot_win.h"

using namespace kvarnel;

namespace {

using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;
using rig::WAIT_MS;

constexpr DWORD SETTLE_MS = 2500;

// A design of 1,000 rows, four values each: long enough to kill the import
// in each of its steps.
std::string longDesign(const std::string& left, const std::string& centre, const std::string& right, int space) {
  std::string file = "font Tahoma; 9\n";
  for (int k = 0; k < MAX_CLOCK_ROWS; ++k) {
    file += "lline '" + left + "'\ncline '" + centre + "'\nrline '" + right + "'\nnline " + std::to_string(space) +
            "\n";
  }
  return file;
}

// The settings key made to hold exactly `values`, as an import leaves it.
void restoreKey(const KeySnapshot& values) {
  keysnapshot::deleteSettingsKey();
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                            nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, value] : values) {
    ASSERT_EQ(RegSetValueExW(key.get(), wide(name.c_str()), 0, value.type, value.bytes.data(),
                             static_cast<DWORD>(value.bytes.size())),
              ERROR_SUCCESS);
  }
}

enum class Staging { None, Incomplete, Complete };

Staging stagingState() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return Staging::None;
  }
  return RegQueryValueExW(key.get(), wide(STAGING_COMPLETE_VALUE), nullptr, nullptr, nullptr, nullptr) ==
                 ERROR_SUCCESS
             ? Staging::Complete
             : Staging::Incomplete;
}

DWORD stagedValues() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return 0;
  }
  DWORD values = 0;
  RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  return values;
}

bool holds(const std::u16string& name, const keysnapshot::StoredValue& wanted) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  BYTE data[256];
  DWORD size = sizeof(data);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), wide(name.c_str()), nullptr, &type, data, &size) != ERROR_SUCCESS) return false;
  return type == wanted.type && std::vector<BYTE>(data, data + size) == wanted.bytes;
}

// The moments of an import pass quickly: looked at as often as the
// machine allows, not every 20 ms as the rig's waits do.
void waitClosely(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < WAIT_MS) Sleep(0);
}

class SaveSafety : public rig::HookedTest {
 protected:
  void TearDown() override { stop(kvarnel, bar); }

  static void stop(rig::Process& process, const rig::Taskbar& taskbar) {
    if (!process.running()) return;
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(process.waitExit(WAIT_MS), 0);
  }

  void save(const std::string& bytes) { dir.writeFile("Kvarnel.ini", bytes); }

  bool sizeChangesFrom(DWORD old) {
    return rig::waitUntil([&] { return lastAnswer() != old && bar.clockSize() != old; }, WAIT_MS);
  }

  int reloads() { return spy.clockCount(msgClockReload()); }
};

// Killed while it waits for the folder to be quiet, while it writes the
// staging subkey and while it applies it: afterwards the key is the old
// design or the new one, value for value, and a start without a file shows
// that design.
TEST_F(SaveSafety, AKillAtAnyMomentOfAnImportLeavesOneDesignOrTheOther) {
  const std::string OLD_FILE = longDesign("a", "I", "b", 1);
  const std::string NEW_FILE = longDesign("cc", "WWWW", "dd", 2);
  keysnapshot::deleteSettingsKey();
  save(OLD_FILE);
  startHooked();
  Sleep(SETTLE_MS);
  const KeySnapshot oldKey = snapshotKey();
  const DWORD oldSize = lastAnswer();
  save(NEW_FILE);
  ASSERT_TRUE(sizeChangesFrom(oldSize));
  Sleep(SETTLE_MS);
  const KeySnapshot newKey = snapshotKey();
  const DWORD newSize = lastAnswer();
  stop(kvarnel, bar);
  ASSERT_EQ(stagingState(), Staging::None);
  ASSERT_NE(oldKey, newKey);
  ASSERT_NE(oldSize, newSize);

  // The values the apply changes, in the order it writes them.
  std::vector<std::u16string> applied;
  for (const auto& [name, value] : newKey) {
    auto old = oldKey.find(name);
    if (old == oldKey.end() || !(old->second == value)) applied.push_back(name);
  }
  ASSERT_GT(applied.size(), 3000u);

  constexpr int KILLS = 20;
  int inQuiet = 0;
  int inStaging = 0;
  int inApply = 0;
  for (int point = 0; point < KILLS; ++point) {
    SCOPED_TRACE("kill " + std::to_string(point));
    restoreKey(oldKey);
    save(OLD_FILE);
    rig::Taskbar taskbar;
    rig::Process controller;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    ASSERT_TRUE(rig::startKvarnel(controller, dir.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(taskbar) == oldSize; }, 60000));
    ASSERT_EQ(snapshotKey(), oldKey) << "the unchanged file was written again";

    save(NEW_FILE);
    if (point < 4) {
      Sleep(static_cast<DWORD>(point) * 50);  // the quiet time is 250 ms
    } else if (point < 12) {
      const DWORD staged = static_cast<DWORD>(point - 3) * 450;
      waitClosely([&] { return stagedValues() >= staged || stagingState() == Staging::Complete; });
    } else {
      const std::u16string& name = applied[static_cast<std::size_t>(point - 11) * 350];
      const keysnapshot::StoredValue& wanted = newKey.at(name);
      waitClosely([&] { return holds(name, wanted); });
    }
    controller.kill();
    const Staging left = stagingState();
    const KeySnapshot killed = snapshotKey();
    if (left == Staging::Complete) {
      ++inApply;
    } else if (left == Staging::Incomplete) {
      ++inStaging;
      EXPECT_TRUE(killed == oldKey) << "the staging touched the key";
    } else {
      if (killed == oldKey) ++inQuiet;
      EXPECT_TRUE(killed == oldKey || killed == newKey) << "a mix of two designs";
    }
    taskbar.process.kill();

    // A start without a file (a shortcut without "Start in").
    const bool wantNew = left == Staging::Complete || (left == Staging::None && killed == newKey);
    rig::TempDir elsewhere;
    rig::Taskbar next;
    rig::Process again;
    ASSERT_TRUE(rig::startTaskbar(next));
    ASSERT_TRUE(rig::startKvarnel(again, elsewhere.path()));
    const DWORD wantSize = wantNew ? newSize : oldSize;
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != rig::OWN_SIZE; }, 60000));
    EXPECT_EQ(lastAnswer(next), wantSize) << "the start without a file shows another design";
    EXPECT_EQ(stagingState(), Staging::None);
    EXPECT_TRUE(snapshotKey() == (wantNew ? newKey : oldKey)) << "the start did not make the key whole";
    stop(again, next);
  }
  // Each step of the import was met by some kill.
  std::printf("kills: %d in the quiet time, %d while staging, %d while applying\n", inQuiet, inStaging, inApply);
  EXPECT_GT(inQuiet, 0);
  EXPECT_GT(inStaging, 0);
  EXPECT_GT(inApply, 0);
}

// A staging subkey whose values Kvarnel may not read: left so by a tool
// that set its security, it can be neither finished nor dropped, and must
// not be mixed into an import. (Wine checks a key's security only when the
// key is opened.)
class UndeletableStaging {
 public:
  UndeletableStaging() {
    UniqueKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    set_ = secure(key.get(), L"D:(D;;0x0001;;;WD)(A;;KA;;;WD)");
  }
  ~UndeletableStaging() { lift(); }
  void lift() {
    if (!set_) return;
    UniqueKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, WRITE_DAC, key.put());
    secure(key.get(), L"D:(A;;KA;;;WD)");
    set_ = false;
  }
  bool set() const { return set_; }

 private:
  static bool secure(HKEY key, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
      return false;
    }
    const bool done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return done;
  }
  bool set_ = false;
};

const std::string ONE_ROW = "font Tahoma; 9\ncline 'IIII'\n";
const std::string TWO_ROWS = "font Tahoma; 9\ncline 'WWWWWWWW'\nnline\ncline 'MMMMMMMM'\n";

TEST_F(SaveSafety, ARefusedWriteLeavesTheKeyAsItWasAndSaysWhy) {
  keysnapshot::deleteSettingsKey();
  save(ONE_ROW);
  startHooked();
  Sleep(SETTLE_MS);
  const DWORD before = lastAnswer();
  const KeySnapshot stored = snapshotKey();
  UndeletableStaging refusal;
  ASSERT_TRUE(refusal.set());

  save(TWO_ROWS);
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "no box for the refused write";
  const std::size_t firstEnd = box.text.find('\n');
  const std::size_t secondEnd = box.text.find('\n', firstEnd + 1);
  ASSERT_NE(secondEnd, std::string::npos);
  EXPECT_EQ(box.text.substr(0, firstEnd), "Error writing registry: Software\\Tarrik\\Kvarnel\\Staging");
  const std::string reason = box.text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
  EXPECT_NE(reason.find("denied"), std::string::npos) << "the system's reason: " << reason;
  EXPECT_EQ(box.text.substr(secondEnd + 1),
            "Nothing was imported; the settings key is as it was and the clock keeps its last settings. Save the "
            "file again once Windows lets Kvarnel write its key.");
  EXPECT_TRUE(snapshotKey() == stored) << keysnapshot::show(snapshotKey());
  refusal.lift();
  EXPECT_EQ(stagedValues(), 0u) << "the refused import wrote into the staging subkey";
  EXPECT_EQ(reloads(), 0);
  EXPECT_EQ(bar.clockSize(), before);
  rig::pressButton(box.window, IDOK);
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindow(box.window); }, WAIT_MS));
  EXPECT_TRUE(kvarnel.running());

  // Allowed again, the next save is imported.
  save(TWO_ROWS);
  EXPECT_TRUE(sizeChangesFrom(before));
}

}  // namespace
