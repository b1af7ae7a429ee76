#include <gtest/gtest.h>

#include "shared/names.h"
#include "shared/protocol.h"
#include "shared/value_names.h"

using namespace kvarnel;

TEST(SplitNames, Cases) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> names;
  } cases[] = {
      {u"", {}},
      {u"Sun", {u"Sun"}},
      {u"Sun\u0001Mon", {u"Sun", u"Mon"}},
      {u"a\u0001\u0001b", {u"a", u"", u"b"}},   // empty pieces are kept
      {u"a\u0001", {u"a"}},                        // nothing after a trailing separator
      {u"\u0001a", {u"", u"a"}},
      {u"\u0001\u0001", {u"", u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitNames(c.text), c.names) << ::testing::PrintToString(c.text);
  }
}

TEST(SplitNames, SevenWeekDaysSundayFirst) {
  auto names = splitNames(u"Sun\u0001Mon\u0001Tue\u0001Wed\u0001Thu\u0001Fri\u0001Sat");
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names[0], u"Sun");
  EXPECT_EQ(names[6], u"Sat");
}

TEST(ValueNames, RowAndFontNames) {
  EXPECT_EQ(rowValueName(u'l', 0), u"lline_0");
  EXPECT_EQ(rowValueName(u'c', 12), u"cline_12");
  EXPECT_EQ(rowValueName(u'v', 99999), u"vline_99999");
  EXPECT_EQ(rowValueName(u'r', 2147483647), u"rline_2147483647");
  EXPECT_EQ(fontValueName(0), u"font_0");
  EXPECT_EQ(fontValueName(99), u"font_99");
}

TEST(Protocol, PackedClockSize) {
  EXPECT_EQ(packClockSize(120, 30), 0x001E0078u);
  EXPECT_EQ(clockSizeWidth(0x001E0078u), 120u);
  EXPECT_EQ(clockSizeHeight(0x001E0078u), 30u);
  // Only the low 16 bits of the width survive.
  EXPECT_EQ(packClockSize(0x12345, 1), 0x00012345u);
}
