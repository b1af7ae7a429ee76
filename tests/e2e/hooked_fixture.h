// A test fixture with the spy installed, a folder for Kvarnel.ini, a stand-in
// taskbar and Kvarnel started in that folder and the clock taken over.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shared/protocol.h"
#include "tests/e2e/rig_win.h"

namespace rig {

constexpr DWORD WAIT_MS = 15000;
constexpr DWORD OWN_SIZE = kvarnel::packClockSize(standin::OWN_CLOCK_WIDTH, standin::OWN_CLOCK_HEIGHT);

class HookedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(spy.installed()); }

  // Starts the stand-in (with `taskbarArguments`) and Kvarnel (with
  // `arguments`) and waits for the takeover.
  void startHooked(const std::string& arguments = "", const std::string& taskbarArguments = "") {
    ASSERT_TRUE(startTaskbar(bar, taskbarArguments));
    ASSERT_TRUE(startKvarnel(kvarnel, dir.path(), arguments));
    ASSERT_TRUE(spy.waitFor(kvarnel::MSG_HOOK_ATTACHED, WAIT_MS)) << "the library never reported the takeover";
    // startHook asks the taskbar to lay itself out; its next size query is ours.
    ASSERT_TRUE(waitUntil([&] { return lastAnswer(bar) != OWN_SIZE; }, WAIT_MS));
  }

  static DWORD lastAnswer(const Taskbar& t) {
    return static_cast<DWORD>(t.query(standin::COUNTER_LAST_SIZE_ANSWER));
  }
  DWORD lastAnswer() const { return lastAnswer(bar); }

  Spy spy;
  TempDir dir;
  Taskbar bar;
  Process kvarnel;
};

}  // namespace rig
