// The one rectangle and the one size of the portable layout code, in pixels,
// with the platform's rectangle convention: right and bottom lie just past
// the last column and row. Portable.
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

}  // namespace kvarnel
