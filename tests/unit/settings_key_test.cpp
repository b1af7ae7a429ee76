#include <gtest/gtest.h>

#include "shared/settings_key.h"

using namespace kvarnel;

TEST(SettingsKey, RowAndFontNames) {
  EXPECT_EQ(rowValueName(u'l', 0), u"lline_0");
  EXPECT_EQ(rowValueName(u'c', 12), u"cline_12");
  EXPECT_EQ(rowValueName(u'v', 99999), u"vline_99999");
  EXPECT_EQ(rowValueName(u'r', 2147483647), u"rline_2147483647");
  EXPECT_EQ(fontValueName(0), u"font_0");
  EXPECT_EQ(fontValueName(99), u"font_99");
  EXPECT_EQ(rowValueName(u'z', 7), u"zline_7");
  EXPECT_EQ(zoneValueName(0), u"zone_0");
  EXPECT_EQ(zoneValueName(99), u"zone_99");
}
