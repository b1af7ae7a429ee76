#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "clock_render/clock_layout.h"
#include "shared/protocol.h"

using namespace kvarnel;

namespace {

const MeasuredItem NONE{};
MeasuredItem item(int width, int height, int effect = 0) { return MeasuredItem{true, width, height, effect}; }

// The painter's layout loop over items known beforehand, every row wanted.
unsigned measureClock(const std::vector<MeasuredItem>& items, const std::vector<int>& rowSpacing,
                      const ClockMargins& margins) {
  return layOutClock(items.size(), rowSpacing, margins, [] { return true; },
                     [&](std::size_t i, long long) { return items[i]; });
}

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

// The loop the painter draws with: each slot is told its row's top, and a
// clock ended before a row (the painter's text budget spent) measures as
// though that row and the ones after it were not there.
TEST(ClockLayout, LoopGivesRowTopsAndEndsBeforeARow) {
  const std::vector<MeasuredItem> items{NONE, item(40, 15), NONE, item(10, 12), NONE, NONE,
                                        NONE, item(90, 30), NONE};
  const std::vector<int> spacing{2, 0, 0};
  std::vector<long long> tops;
  int rowsAsked = 0;
  const unsigned whole = layOutClock(
      items.size(), spacing, ClockMargins{}, [&] { return ++rowsAsked > 0; },
      [&](std::size_t i, long long top) {
        tops.push_back(top);
        return items[i];
      });
  EXPECT_EQ(rowsAsked, 3);
  EXPECT_EQ(tops, (std::vector<long long>{4, 4, 4, 21, 21, 21, 33, 33, 33}));
  EXPECT_EQ(whole, packClockSize(98, 63));

  int rowsLeft = 2;
  std::size_t slotsMeasured = 0;
  const unsigned cut = layOutClock(
      items.size(), spacing, ClockMargins{}, [&] { return rowsLeft-- > 0; },
      [&](std::size_t i, long long) {
        ++slotsMeasured;
        return items[i];
      });
  EXPECT_EQ(slotsMeasured, 6u);
  EXPECT_EQ(cut, measureClock({items.begin(), items.begin() + 6}, spacing, ClockMargins{}));
  EXPECT_EQ(cut, packClockSize(48, 33));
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

TEST(ClockLayout, InkOverhangWidensTheMeasurementAndMovesTheText) {
  const struct {
    int firstA, lastC, raster;
    int left, right;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {2, 3, 0, 0, 0},    // ink inside its cell: nothing to add
      {-1, 0, 0, 1, 0},   // the first glyph reaches left of its origin
      {0, -2, 0, 0, 2},   // the last glyph reaches past its advance
      {-3, -1, 0, 3, 1},
      {0, 0, 1, 0, 1},    // a synthesised raster font: one overhang per string
      {INT_MIN, INT_MIN, 0, INT_MAX, INT_MAX},
      {0, -5, INT_MAX, 0, INT_MAX},
  };
  for (const auto& c : cases) {
    const InkOverhang o = inkOverhang(c.firstA, c.lastC, c.raster);
    EXPECT_EQ(o.left, c.left) << c.firstA << " " << c.lastC << " " << c.raster;
    EXPECT_EQ(o.right, c.right) << c.firstA << " " << c.lastC << " " << c.raster;
  }
  EXPECT_EQ(inkWidth(30, InkOverhang{1, 2}), 33);
  EXPECT_EQ(inkWidth(INT_MAX, InkOverhang{1, 2}), INT_MAX);

  // Each column moves in on the side it is aligned to.
  const struct {
    int column;
    long left, right;
  } places[] = {{0, 4 + 1, 100}, {1, 4 + 1, 100 - 2}, {2, 4, 100 - 2}};
  for (const auto& p : places) {
    long left = 4;
    long right = 100;
    keepInkInside(p.column, InkOverhang{1, 2}, left, right);
    EXPECT_EQ(left, p.left) << p.column;
    EXPECT_EQ(right, p.right) << p.column;
  }
}

TEST(ClockLayout, RowBelowTheClientArea) {
  const struct {
    long long top;
    int height;
    bool below;
  } cases[] = {
      {0, 24, false},  {23, 24, false}, {24, 24, false},  // an effect's pass reaches row 23
      {25, 24, true},  {1LL << 40, 24, true}, {-50, 24, false}, {1, 0, true}, {0, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(rowBelowClient(c.top, c.height), c.below) << c.top << " " << c.height;
}

TEST(ClockLayout, ShownEndsAfterPrefixProcessing) {
  const struct {
    std::u16string text;
    bool shows;
    char16_t first, last;
  } cases[] = {
      {u"12:34", true, u'1', u'4'},
      {u"P", true, u'P', u'P'},
      {u"&x", true, u'x', u'x'},
      {u"a&&", true, u'a', u'&'},
      {u"&&b", true, u'&', u'b'},
      {u"ab&", true, u'a', u'b'},  // a lone trailing prefix shows nothing
      {u"&", false, 0, 0},
      {u"", false, 0, 0},
  };
  for (const auto& c : cases) {
    char16_t first = 0;
    char16_t last = 0;
    ASSERT_EQ(shownEnds(c.text, first, last), c.shows) << c.text.size();
    if (!c.shows) continue;
    EXPECT_EQ(first, c.first) << c.text.size();
    EXPECT_EQ(last, c.last) << c.text.size();
  }
}

}  // namespace
