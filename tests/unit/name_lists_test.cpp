/*
 * Checks how splitNames cuts text at U+0001: a table covers missing and empty pieces, and a second
 * test a full week of day names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/name_lists.h"

using namespace kvarnel;

// A separator closes a piece, so two separators alone give two empty names, not three, and empty
// text gives none.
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
