// The clock's measurement arithmetic and the size reply, without a device
// context: the painter feeds it the rows as it draws them. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shared/geometry.h"

namespace kvarnel {

// Running state of one measurement. Widths and heights are summed in 64 bits
// so that no configured margin or spacing can overflow them.
struct ClockLayout {
  ClockMargins margins;
  const std::vector<int>* rowSpacing = nullptr;
  long long top = 0;         // top of the current row
  long long rowHeight = 0;   // of the current row (the top margin before the first)
  long long rowSpace = 0;    // spacing below the current row
  long long rowWidth = 0;
  long long widest = 0;
};

ClockLayout startLayout(const ClockMargins& margins, const std::vector<int>& rowSpacing);
// Starts row `row`; returns its top.
long long beginRow(ClockLayout& layout, int row);
// A present item of the current row. `width` counts only when measuring.
void addItem(ClockLayout& layout, int height, int width, int effect);
// The packed size: height in the upper 16 bits, width in the lower 16 bits.
unsigned finishLayout(ClockLayout& layout);

// What one slot of a row shows to the measurement; an absent one takes no room.
struct MeasuredItem {
  bool present = false;
  int width = 0;
  int height = 0;
  int effect = 0;
};

// The clock's one layout loop, which the painter paints and measures with:
// `slots` items, three a row (left, centre, right), stacked with their
// spacing inside the margins. Before each row `moreRows()` may end the clock
// there (the rows left out take no room); `measure(slot, top)` returns what
// a slot shows, `top` being the top of its row. Returns the packed size.
template <typename MoreRows, typename Measure>
unsigned layOutClock(std::size_t slots, const std::vector<int>& rowSpacing, const ClockMargins& margins,
                     MoreRows moreRows, Measure measure) {
  ClockLayout layout = startLayout(margins, rowSpacing);
  long long top = 0;
  for (std::size_t i = 0; i < slots; ++i) {
    if (i % 3 == 0) {
      if (!moreRows()) break;
      top = beginRow(layout, static_cast<int>(i / 3));
    }
    const MeasuredItem item = measure(i, top);
    if (item.present) addItem(layout, item.height, item.width, item.effect);
  }
  return finishLayout(layout);
}

// Whether a row that starts at `top` lies wholly below a client area of this
// height, even with an effect's pass one pixel above the row.
bool rowBelowClient(long long top, int clientHeight);

// Ink of a text that stands out beyond its advance widths, in pixels: at the
// left from the first glyph (a negative A width), at the right from the last
// (a negative C width, or a raster font's overhang). Never negative.
struct InkOverhang {
  int left = 0;
  int right = 0;
};
InkOverhang inkOverhang(int firstA, int lastC, int rasterOverhang);
// The room a text's ink needs: its advance widths and both overhangs.
int inkWidth(int advance, const InkOverhang& overhang);
// Moves a column's text rectangle in by the overhang on the side(s) it is
// aligned to (0 left, 1 centre, 2 right), so that the overhanging ink stays
// inside the rectangle's edge.
void keepInkInside(int column, const InkOverhang& overhang, long& left, long& right);

// The first and the last character that a text shows once the platform's
// prefix processing is done ("&&" shows one '&', "&x" shows x underlined, a
// lone trailing '&' shows nothing). False when it shows no character.
bool shownEnds(const std::u16string& text, char16_t& first, char16_t& last);

// The answer to the taskbar's size query: a zero width or height becomes 16.
unsigned clockSizeReply(unsigned measured);

}  // namespace kvarnel
