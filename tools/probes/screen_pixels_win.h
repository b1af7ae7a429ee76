// The pixels a device context shows, read back as the tests and the message
// spy compare them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace probes {

// 0x00RRGGBB values, row by row from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned> pixels;
  unsigned at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of `area` of `source` (the screen's or a window's context).
// Width and height are the area's; no pixels when they cannot be read.
Pixels readPixels(HDC source, const RECT& area);

}  // namespace probes
