// Compiled into every Windows test program (through gtest_main).
//
// The first time a thread reports a test result (a skip, a failure, a trace),
// googletest starts a watcher thread for it. When that happens in the last
// test, the program ends while the watcher is still being set up, and Wine
// kills a thread in the middle of its set-up badly: on a loaded machine the
// process then dies of a segmentation fault at exit (code 139) after every
// test has passed. So the main thread's watcher is started before the first
// test, and the tests wait until it runs (it has been announced to the
// program's thread callback); at exit it is long settled in its wait, and is
// ended like any other waiting thread.
#include <windows.h>
#include <tlhelp32.h>

#include "settled_threads_win.h"

#include <gtest/gtest.h>

namespace {

struct SettledThreads {
  // Set by the thread callback when a new thread has finished its start.
  HANDLE thread_started = nullptr;
  // Threads that have started and not yet ended, besides the main thread.
  volatile LONG running = 0;
};
SettledThreads g_settled;

void NTAPI on_thread(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) {
    InterlockedIncrement(&g_settled.running);
    if (g_settled.thread_started) SetEvent(g_settled.thread_started);
  } else if (reason == DLL_THREAD_DETACH) {
    InterlockedDecrement(&g_settled.running);
  }
}

// A thread callback of the program (run in each new thread once Wine has
// set it up, before its own code).
extern "C" __attribute__((section(".CRT$XLK"), used)) const PIMAGE_TLS_CALLBACK
    kvarnel_settled_threads_callback = on_thread;

}  // namespace

int kvarnel_started_threads() { return static_cast<int>(g_settled.running); }

// How many threads this process has now (0 if they cannot be listed).
int kvarnel_thread_count() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

namespace {

// Long enough for the most loaded machine; if it ever passes, the tests run
// as they would without this wait.
constexpr DWORD kStartWaitMs = 60000;

class StartWatcherFirst : public testing::Environment {
 public:
  void SetUp() override {
    g_settled.thread_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_settled.thread_started) return;
    const int before = kvarnel_thread_count();
    // A trace is kept per thread: its first use starts the watcher.
    { testing::ScopedTrace start_watcher(__FILE__, __LINE__, "start the watcher"); }
    if (kvarnel_thread_count() > before) WaitForSingleObject(g_settled.thread_started, kStartWaitMs);
    HANDLE event = g_settled.thread_started;
    g_settled.thread_started = nullptr;
    CloseHandle(event);
  }
};

const testing::Environment* const g_start_watcher_first =
    testing::AddGlobalTestEnvironment(new StartWatcherFirst);

}  // namespace
