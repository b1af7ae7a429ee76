#include "tools/probes/screen_pixels_win.h"

#include "shared/win_handles_win.h"

namespace probes {

// Copied into a 32-bit top-down section first: whatever the display's depth,
// every pixel then reads as one unsigned, its unused top byte cleared.
Pixels readPixels(HDC source, const RECT& area) {
  Pixels shot;
  shot.width = area.right - area.left;
  shot.height = area.bottom - area.top;
  if (!source || shot.width <= 0 || shot.height <= 0) return shot;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  kvarnel::UniqueBitmap bitmap(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kvarnel::UniqueDc memory(CreateCompatibleDC(source));
  if (!bitmap || !memory || !bits) return shot;
  {
    kvarnel::SelectObjectGuard select(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, shot.width, shot.height, source, area.left, area.top, SRCCOPY);
  }
  GdiFlush();
  const auto* p = static_cast<const unsigned*>(bits);
  shot.pixels.assign(p, p + static_cast<std::size_t>(shot.width) * shot.height);
  for (unsigned& px : shot.pixels) px &= 0xFFFFFF;
  return shot;
}

}  // namespace probes
