// Kvarnel.exe reading Kvarnel.ini at start, against the stand-in taskbar.
#include <gtest/gtest.h>

#include "shared/protocol.h"
#include "shared/value_names.h"
#include "tests/e2e/hooked_fixture.h"

using namespace kvarnel;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

bool keyExists() {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  RegCloseKey(raw);
  return true;
}

bool valueExists(const char16_t* name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  UniqueKey key(raw);
  return RegQueryValueExW(key.get(), wide(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The stored number, or -1 when the value is missing or no REG_DWORD.
long readDwordValue(const char16_t* name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return -1;
  UniqueKey key(raw);
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    return -1;
  }
  return static_cast<long>(data);
}

class SettingsFile : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  }
};

TEST_F(SettingsFile, RejectedLineEndsTheStartBeforeTheHook) {
  dir.writeFile("Kvarnel.ini",
                "# clock\n"
                "font Tahoma; 9; bold\n"
                "above 3\n"
                "cline HH:mm\n"
                "nline\n"
                "\n"
                "Restart\n");
  ASSERT_TRUE(rig::startTaskbar(bar));
  ASSERT_TRUE(rig::startKvarnel(kvarnel, dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, "Error reading ini file at line 7");
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1);
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 0);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  // What came before the rejected line stays written; the rows do not.
  EXPECT_TRUE(valueExists(u"font_0"));
  EXPECT_TRUE(valueExists(VALUE_ABOVE));
  EXPECT_FALSE(valueExists(VALUE_CLOCK_LINES));
  EXPECT_FALSE(valueExists(u"cline_0"));
}

TEST_F(SettingsFile, NoFileLeavesTheSettingsKeyAlone) {
  startHooked();
  EXPECT_FALSE(keyExists()) << "a start without Kvarnel.ini created the settings key";
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

TEST_F(SettingsFile, FileIsImportedAtStart) {
  dir.writeFile("Kvarnel.ini", "cline HH:mm\nnline\ncline ss\nabove 2\n");
  startHooked();
  EXPECT_TRUE(valueExists(u"cline_0"));
  EXPECT_TRUE(valueExists(u"cline_1"));
  EXPECT_EQ(readDwordValue(VALUE_CLOCK_LINES), 2);
  EXPECT_EQ(readDwordValue(VALUE_ABOVE), 2);
  PostMessageA(bar.clock, WM_MBUTTONUP, 0, 0);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 0);
}

}  // namespace
