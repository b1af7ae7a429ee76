#include <gtest/gtest.h>

#include "shared/protocol.h"

using namespace kvarnel;

TEST(Protocol, PackedClockSize) {
  EXPECT_EQ(packClockSize(120, 30), 0x001E0078u);
  EXPECT_EQ(clockSizeWidth(0x001E0078u), 120u);
  EXPECT_EQ(clockSizeHeight(0x001E0078u), 30u);
  // Only the low 16 bits of the width survive.
  EXPECT_EQ(packClockSize(0x12345, 1), 0x00012345u);
}
