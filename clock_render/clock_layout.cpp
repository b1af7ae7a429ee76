#include "clock_render/clock_layout.h"

#include <algorithm>
#include <climits>

#include "shared/protocol.h"

namespace kvarnel {

namespace {

constexpr int EFFECT_EXTRA_WIDTH = 2;  // an effect's copies stand one pixel out on each side
constexpr int EFFECT_PASS_REACH = 1;   // and one pixel above the row
constexpr unsigned MIN_REPLY_WIDTH = 0x10;
constexpr unsigned MIN_REPLY_HEIGHT = 0x100000;

// Each half of the answer holds 16 bits. A size below zero (margins
// configured negative) is no size, and a larger one is the largest the
// answer can carry: cut to 16 bits it would wrap to a small or arbitrary one.
constexpr long long MAX_PACKED_PART = 0xFFFF;
unsigned packedPart(long long value) {
  if (value < 0) return 0;
  return static_cast<unsigned>(std::min(value, MAX_PACKED_PART));
}

int negativePart(int value) {
  if (value >= 0) return 0;
  return value == INT_MIN ? INT_MAX : -value;
}

}  // namespace

ClockLayout startLayout(const ClockMargins& margins, const std::vector<int>& rowSpacing) {
  ClockLayout layout;
  layout.margins = margins;
  layout.rowSpacing = &rowSpacing;
  // The top margin acts as the height of an empty row before the first.
  layout.rowHeight = margins.above;
  return layout;
}

long long beginRow(ClockLayout& layout, int row) {
  layout.widest = std::max(layout.widest, layout.rowWidth + layout.margins.left + layout.margins.right);
  layout.top += layout.rowSpace + layout.rowHeight;
  layout.rowWidth = 0;
  layout.rowHeight = 0;
  const std::vector<int>& spacing = *layout.rowSpacing;
  layout.rowSpace = row >= 0 && static_cast<std::size_t>(row) < spacing.size() ? spacing[row] : 0;
  return layout.top;
}

void addItem(ClockLayout& layout, int height, int width, int effect) {
  layout.rowHeight = std::max<long long>(layout.rowHeight, height);
  layout.rowWidth += width;
  if (effect != 0) layout.rowWidth += EFFECT_EXTRA_WIDTH;
}

unsigned finishLayout(ClockLayout& layout) {
  layout.widest = std::max(layout.widest, layout.rowWidth + layout.margins.left + layout.margins.right);
  // The bottom margin is a minimum for the last row, not an addition.
  layout.top += layout.rowSpace + std::max<long long>(layout.rowHeight, layout.margins.below);
  return packClockSize(packedPart(layout.widest), packedPart(layout.top));
}

bool rowBelowClient(long long top, int clientHeight) {
  return top - EFFECT_PASS_REACH >= clientHeight;
}

InkOverhang inkOverhang(int firstA, int lastC, int rasterOverhang) {
  InkOverhang o;
  o.left = negativePart(firstA);
  o.right = negativePart(lastC);
  if (rasterOverhang > 0) o.right = o.right > INT_MAX - rasterOverhang ? INT_MAX : o.right + rasterOverhang;
  return o;
}

int inkWidth(int advance, const InkOverhang& overhang) {
  const long long width = static_cast<long long>(advance) + overhang.left + overhang.right;
  return width > INT_MAX ? INT_MAX : static_cast<int>(width);
}

void keepInkInside(int column, const InkOverhang& overhang, long& left, long& right) {
  if (column == 0 || column == 1) left += overhang.left;
  if (column == 1 || column == 2) right -= overhang.right;
}

bool shownEnds(const std::u16string& text, char16_t& first, char16_t& last) {
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t shown = text[i];
    if (shown == u'&') {
      if (i + 1 == text.size()) break;  // a lone trailing prefix shows nothing
      shown = text[++i];                // "&&" shows '&', "&x" shows x
    }
    if (!any) first = shown;
    last = shown;
    any = true;
  }
  return any;
}

unsigned clockSizeReply(unsigned measured) {
  if (clockSizeWidth(measured) == 0) measured |= MIN_REPLY_WIDTH;
  if (clockSizeHeight(measured) == 0) measured |= MIN_REPLY_HEIGHT;
  return measured;
}

}  // namespace kvarnel
