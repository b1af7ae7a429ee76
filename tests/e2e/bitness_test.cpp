// Kvarnel.exe of the other build against this build's stand-in taskbar:
// Windows would never load a hook library of the wrong bitness into
// Explorer, so the program says which package to use and hooks nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/hooked_fixture.h"

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

#ifdef _WIN64
constexpr char EXPECTED_TEXT[] = "Kvarnel: this is the 32-bit build; on 64-bit Windows use the 64-bit Kvarnel.exe.";
#else
constexpr char EXPECTED_TEXT[] = "Kvarnel: this is the 64-bit build; with a 32-bit taskbar use the 32-bit Kvarnel.exe.";
#endif

// The other tree's programs, built beside this one (build/win64, build/win32).
std::string otherKvarnel() { return rig::binDir() + "\\..\\..\\" KVARNEL_OTHER_TREE "\\bin\\Kvarnel.exe"; }

TEST(Bitness, TheOtherBuildSaysWhichPackageToUse) {
  ASSERT_NE(GetFileAttributesA(otherKvarnel().c_str()), INVALID_FILE_ATTRIBUTES)
      << otherKvarnel() << " is missing: build the " KVARNEL_OTHER_TREE " tree too";
  rig::Taskbar bar;
  ASSERT_TRUE(rig::startTaskbar(bar));
  rig::TempDir dir;
  rig::Process kvarnel;
  ASSERT_TRUE(kvarnel.start("\"" + otherKvarnel() + "\"", dir.path()));
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, EXPECTED_TEXT);
  EXPECT_EQ(rig::findControllerWindow(), nullptr) << "no controller window before the answer";
  rig::pressButton(box.window, IDOK);
  EXPECT_EQ(kvarnel.waitExit(WAIT_MS), 1);
  EXPECT_EQ(bar.clockSize(), OWN_SIZE);
  EXPECT_EQ(bar.query(standin::COUNTER_LAST_SIZE_ANSWER), static_cast<long>(OWN_SIZE));
}

}  // namespace
