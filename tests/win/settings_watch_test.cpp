// The controller's message loop watching the settings file's folder, in one
// process: the folder's notification and, where the folder cannot be
// watched, the poll bring a saved file to the reload, once.
#include "controller/message_loop_win.h"
#include "controller/settings_watch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kvarnel;

namespace {

// What the loop handed to the reload; the loop ends at the first one.
std::vector<std::string> g_reloads;
std::u16string g_reloadPath;

bool recordReload(const std::string& bytes, const std::u16string& fullPath) {
  g_reloads.push_back(bytes);
  g_reloadPath = fullPath;
  PostQuitMessage(0);
  return false;
}

// Whatever the test arranges happens from the loop's own thread, through
// thread timers that the loop dispatches.
std::string g_laterPath;
std::string g_laterBytes;

void writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void CALLBACK saveLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  const std::string folder = g_laterPath.substr(0, g_laterPath.rfind('\\'));
  CreateDirectoryA(folder.c_str(), nullptr);
  writeFile(g_laterPath, g_laterBytes);
}

void CALLBACK giveUp(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostQuitMessage(1);
}

class SettingsWatchLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    folder_ = std::string(base) + "kvarnel-watch-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    g_reloads.clear();
  }
  void TearDown() override {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    SetCurrentDirectoryA(base);
    for (const std::string& file : created_) DeleteFileA(file.c_str());
    RemoveDirectoryA((folder_ + "\\later").c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  // Saves `bytes` as `name` (below the test's folder) after `ms`, runs the
  // loop until the reload or 10 s.
  void runUntilReload(const std::string& name, const std::string& bytes, UINT ms) {
    g_laterPath = folder_ + "\\" + name;
    g_laterBytes = bytes;
    created_.push_back(g_laterPath);
    SetTimer(nullptr, 0, ms, saveLater);
    const UINT_PTR guard = SetTimer(nullptr, 0, 10000, giveUp);
    runMessageLoop(watch_, recordReload);
    KillTimer(nullptr, guard);
  }

  std::string folder_;
  std::vector<std::string> created_;
  SettingsWatchRuntime watch_;  // the controller's, fresh for each case
};

TEST_F(SettingsWatchLoop, ASaveInTheWatchedFolderIsReloaded) {
  writeFile(folder_ + "\\Kvarnel.ini", "cline HH\n");
  created_.push_back(folder_ + "\\Kvarnel.ini");
  startSettingsWatch(watch_, L"Kvarnel.ini");
  runUntilReload("Kvarnel.ini", "cline HH:mm\n", 300);
  ASSERT_EQ(g_reloads.size(), 1u) << "the loop ended without a reload";
  EXPECT_EQ(g_reloads[0], "cline HH:mm\n");
}

// A folder that does not exist yet cannot be watched: the file is polled,
// and once the folder and the file are there the file is reloaded as well.
TEST_F(SettingsWatchLoop, WithoutAFolderWatchTheFileIsPolled) {
  startSettingsWatch(watch_, L"later\\Kvarnel.ini");
  runUntilReload("later\\Kvarnel.ini", "cline ss\n", 500);
  ASSERT_EQ(g_reloads.size(), 1u) << "the poll never found the file";
  EXPECT_EQ(g_reloads[0], "cline ss\n");
}

// The working folder changes after the start (a file dialog may change it):
// the file watched is still the one of the start.
TEST_F(SettingsWatchLoop, TheFileOfTheStartIsWatchedWhereverTheWorkingFolderGoes) {
  startSettingsWatch(watch_, L"Kvarnel.ini");
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  ASSERT_TRUE(SetCurrentDirectoryA(base));
  runUntilReload("Kvarnel.ini", "cline mm\n", 300);
  ASSERT_EQ(g_reloads.size(), 1u);
  EXPECT_EQ(g_reloads[0], "cline mm\n");
  const std::string expected = folder_ + "\\Kvarnel.ini";
  EXPECT_EQ(std::string(g_reloadPath.begin(), g_reloadPath.end()), expected) << "the box would name another file";
}

}  // namespace
