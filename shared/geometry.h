// The one rectangle, the one size and the clock's margins of the portable
// layout code, in pixels, with the platform's rectangle convention: right and
// bottom lie just past the last column and row. Portable.
#pragma once

namespace kvarnel {

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const PixelRect& a, const PixelRect& b) { return !(a == b); }

struct PixelSize {
  int width = 0;
  int height = 0;
};

inline bool operator==(const PixelSize& a, const PixelSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(const PixelSize& a, const PixelSize& b) { return !(a == b); }

// The room the clock keeps free around its rows, as the settings key holds it
// (`above`, `below`, `left`, `right`); 4 each where the key has none.
struct ClockMargins {
  int above = 4;
  int below = 4;
  int left = 4;
  int right = 4;
};

}  // namespace kvarnel
