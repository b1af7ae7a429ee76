// A Windows test program must not end while one of its threads is still
// starting: Wine can crash at such an exit. googletest's watcher thread of the
// main thread is the one every program has; it must be running before the
// first test.
#include <gtest/gtest.h>

#include "settled_threads_win.h"

namespace {

TEST(SettledThreads, EveryThreadHasStartedBeforeTheFirstTest) {
  const int threads = kvarnel_thread_count();
  ASSERT_GT(threads, 0) << "the process's threads could not be listed";
  // The main thread and at least googletest's watcher of it.
  EXPECT_GE(threads, 2);
  EXPECT_EQ(threads - 1, kvarnel_started_threads())
      << "a thread of this process is listed but has not started";
}

}  // namespace
