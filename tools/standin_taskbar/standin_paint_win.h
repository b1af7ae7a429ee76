// The stand-in taskbar's own clock paint, in a header of its own so that the
// benchmark of the taken-over clock measures against exactly this paint.
#pragma once

#include <windows.h>

#include <ctime>

#include "shared/win_handles_win.h"

namespace standin {

inline void fillSolid(HDC dc, const RECT& area, COLORREF colour) {
  kvarnel::UniqueBrush brush(CreateSolidBrush(colour));
  if (brush) FillRect(dc, &area, brush.get());
}

// One line, HH:MM, centred on a plain background, as a taskbar clock of
// one row paints itself.
inline void paintOwnClock(HDC dc, const RECT& client, bool light) {
  fillSolid(dc, client, light ? RGB(0xE0, 0xE0, 0xE0) : RGB(0x40, 0x40, 0x40));
  char text[16] = "--:--";
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof(text), "%H:%M", local);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, light ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF));
  RECT area = client;
  DrawTextA(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace standin
