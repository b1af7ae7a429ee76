#include <gtest/gtest.h>

#include <vector>

#include "clock_render/clock_layout.h"
#include "clock_render/time_refresh.h"
#include "shared/protocol.h"

using namespace kvarnel;

namespace {

const MeasuredItem NONE{};
MeasuredItem item(int width, int height, int effect = 0) { return MeasuredItem{true, width, height, effect}; }

struct Case {
  const char* what;
  std::vector<MeasuredItem> items;
  std::vector<int> rowSpacing;
  ClockMargins margins;
  unsigned width;
  unsigned height;
};

TEST(ClockLayout, Measurement) {
  const ClockMargins four{};
  const Case cases[] = {
      {"one centred item: the bottom margin adds nothing", {NONE, item(40, 15), NONE}, {}, four, 48, 19},
      {"an effect widens its item by 2", {NONE, item(40, 15, 1), NONE}, {}, four, 50, 19},
      {"any effect other than 0 counts, also a broken one", {NONE, item(40, 15, -1), NONE}, {}, four, 50, 19},
      {"two rows, spacing only below the first",
       {NONE, item(40, 15), NONE, NONE, item(30, 12), NONE}, {2}, four, 48, 33},
      {"spacing below the last row counts",
       {NONE, item(40, 15), NONE, NONE, item(30, 12), NONE}, {0, 6}, four, 48, 37},
      {"negative spacing pulls rows together",
       {NONE, item(40, 15), NONE, NONE, item(30, 12), NONE}, {-3}, four, 48, 28},
      {"below is a minimum for the last row", {NONE, item(40, 15), NONE}, {}, {4, 20, 4, 4}, 48, 24},
      {"left and right items are summed", {item(20, 10), NONE, item(25, 14)}, {}, four, 53, 18},
      {"three items, two with effects", {item(20, 10, 1), item(5, 11), item(25, 14, 3)}, {}, four, 62, 18},
      {"the widest row wins", {item(30, 10), NONE, NONE, item(50, 10), NONE, NONE}, {}, four, 58, 24},
      {"row height is the tallest item", {item(1, 9), item(1, 21), item(1, 13)}, {}, four, 11, 25},
      {"no entries at all", {}, {}, {3, 9, 5, 6}, 11, 9},
      {"no entries, above larger", {}, {}, {12, 9, 0, 0}, 0, 12},
      {"an empty row adds only its spacing",
       {NONE, NONE, NONE, NONE, item(10, 15), NONE}, {5}, four, 18, 24},
      {"an empty last row counts as below", {NONE, item(10, 15), NONE, NONE, NONE, NONE}, {}, four, 18, 23},
      {"margins count without items", {NONE, NONE, NONE}, {}, {1, 2, 30, 40}, 70, 3},
      {"zero margins", {NONE, item(40, 15), NONE}, {}, {0, 0, 0, 0}, 40, 15},
  };
  for (const Case& c : cases) {
    unsigned packed = measureClock(c.items, c.rowSpacing, c.margins);
    EXPECT_EQ(clockSizeWidth(packed), c.width) << c.what;
    EXPECT_EQ(clockSizeHeight(packed), c.height) << c.what;
  }
}

TEST(ClockLayout, RowTopsFollowHeightsAndSpacing) {
  const std::vector<int> spacing{2, 0, 7};
  ClockLayout layout = startLayout(ClockMargins{}, spacing);
  EXPECT_EQ(beginRow(layout, 0), 4);  // the first row starts at the top margin
  addItem(layout, 15, 0, 0);
  EXPECT_EQ(beginRow(layout, 1), 4 + 15 + 2);
  addItem(layout, 12, 0, 0);
  addItem(layout, 9, 0, 0);
  EXPECT_EQ(beginRow(layout, 2), 21 + 12);
  EXPECT_EQ(beginRow(layout, 3), 33 + 7);  // an empty row adds only its spacing
}

TEST(ClockLayout, HostileMarginsNeitherOverflowNorGoNegative) {
  const int big = 2147483647;
  // Summed in 64 bits; a size the answer cannot carry is the largest it can,
  // never what is left of it after cutting to 16 bits.
  unsigned packed = measureClock({item(big, 15), item(big, 15), NONE}, {}, ClockMargins{});
  EXPECT_EQ(packed, packClockSize(0xFFFF, 19));
  // A total below zero is no size: it becomes 0 (and the reply then 16).
  packed = measureClock({NONE, item(10, 15), NONE}, {-100}, ClockMargins{-50, 0, -40, -40});
  EXPECT_EQ(packed, 0u);
  EXPECT_EQ(clockSizeReply(packed), packClockSize(16, 16));
  const std::vector<int> extreme{-big - 1, big, -big - 1};
  packed = measureClock(std::vector<MeasuredItem>(9, item(1, 1)), extreme, ClockMargins{big, big, big, big});
  // Rows at big, 0 and big + 1: the total height is big.
  EXPECT_EQ(packed, packClockSize(0xFFFF, 0xFFFF));
}

TEST(ClockLayout, SizesPastSixteenBitsAreClampedNotWrapped) {
  const struct {
    const char* what;
    std::vector<MeasuredItem> items;
    ClockMargins margins;
    unsigned width;
    unsigned height;
  } cases[] = {
      {"left 100000", {NONE, item(40, 15), NONE}, {4, 4, 100000, 4}, 0xFFFF, 19},
      {"a text 73700 wide", {NONE, item(73700, 15), NONE}, {}, 0xFFFF, 19},
      {"exactly 65535 wide", {NONE, item(65527, 15), NONE}, {}, 0xFFFF, 19},
      {"65536 wide", {NONE, item(65528, 15), NONE}, {}, 0xFFFF, 19},
      {"above 70000", {NONE, item(40, 15), NONE}, {70000, 4, 4, 4}, 48, 0xFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(measureClock(c.items, {}, c.margins), packClockSize(c.width, c.height)) << c.what;
  }
}

TEST(ClockLayout, SizeReplyNeverZero) {
  const struct {
    unsigned measured;
    unsigned reply;
  } cases[] = {
      {0, packClockSize(16, 16)},
      {packClockSize(5, 0), packClockSize(5, 16)},
      {packClockSize(0, 7), packClockSize(16, 7)},
      {packClockSize(48, 19), packClockSize(48, 19)},
      {packClockSize(0x10000, 19), packClockSize(16, 19)},  // a width of 65536 keeps no bits
  };
  for (const auto& c : cases) EXPECT_EQ(clockSizeReply(c.measured), c.reply) << c.measured;
}

TEST(TimeRefresh, TickAndTimeChange) {
  std::tm shown{};
  shown.tm_min = 5;
  shown.tm_sec = 10;
  std::tm sameMinute = shown;
  sameMinute.tm_sec = 11;
  std::tm nextMinute = shown;
  nextMinute.tm_min = 6;
  nextMinute.tm_sec = 0;

  EXPECT_FALSE(tickRefreshes(shown, sameMinute, false));
  EXPECT_TRUE(tickRefreshes(shown, nextMinute, false));
  EXPECT_TRUE(tickRefreshes(shown, sameMinute, true));
  // Another hour or day at the same minute alone does not repaint a tick...
  std::tm otherHour = shown;
  otherHour.tm_hour = 3;
  EXPECT_FALSE(tickRefreshes(shown, otherHour, false));
  // ...but a time change always does.
  std::tm changed = shown;
  forgetShownMinute(changed, false);
  EXPECT_TRUE(tickRefreshes(changed, otherHour, false));
  changed = shown;
  forgetShownMinute(changed, true);
  EXPECT_EQ(changed.tm_min, 5);  // seconds shown: every tick repaints anyway
}

}  // namespace
