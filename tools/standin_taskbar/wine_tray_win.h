// Wine's explorer.exe owns a hidden Shell_TrayWnd with an empty title from
// the first program on; a clock lookup could find it instead of the stand-in
// taskbar. Renamed, it no longer matches the lookup (for the rest of that
// wineserver's life).
#pragma once

#include <windows.h>

#include "shared/tray_windows_win.h"

namespace standin {

inline void hideWineTray() {
  // Bounded: a window that refuses the new title must not keep us here.
  for (int i = 0; i < 16; ++i) {
    HWND other = kvarnel::findTaskbar();
    if (!other) break;
    SetWindowTextA(other, "wine-explorer-tray");
  }
}

}  // namespace standin
