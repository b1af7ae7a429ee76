// Cases for the test rig's own test (verdict_test.sh): a program whose tests
// pass, fail, or end the process early, picked with --gtest_filter.
#include <gtest/gtest.h>

namespace {

// Read at run time, so that the compiler cannot see that the recursion never
// ends and turn it into a loop or a warning.
volatile int g_stop_depth = -1;

int deeper(volatile char* previous, int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(previous ? previous[0] + 1 : 0);
  if (depth == g_stop_depth) return frame[0];
  // Not a tail call: the frame is read after the call returns.
  return deeper(frame, depth + 1) + frame[0];
}

TEST(VerdictCases, Passes) { EXPECT_EQ(2, 1 + 1); }

TEST(VerdictCases, Fails) { ADD_FAILURE() << "this case fails on purpose"; }

TEST(VerdictCases, OverflowsTheStack) { EXPECT_NE(0, deeper(nullptr, 0)); }

TEST(VerdictCases, SkipsItself) { GTEST_SKIP() << "this case skips on purpose"; }

}  // namespace
