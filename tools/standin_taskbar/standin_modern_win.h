// The stand-in's taskbars without a classic clock window: Windows 11's
// primary taskbar, whose clock is drawn inside a XAML island, and the
// secondary taskbar of a second monitor (Windows 10's with a clock window of
// its own, Windows 11's drawn by its island). Wine here sees one monitor
// only, so the secondary taskbar stands along the top edge of the same one.
#pragma once

#include <windows.h>

#include "tools/standin_taskbar/standin_looks_win.h"

namespace standin {

// "win11" (dark) or "win11-light"; false for any other name.
bool chooseWin11Look(const char* name, bool& light);

struct ModernBars {
  HINSTANCE instance = nullptr;
  bool win11 = false;            // the primary taskbar is Windows 11's
  bool light = false;            // Windows 11's light colours
  const Look* win10 = nullptr;   // the look of a Windows 10 secondary taskbar (null: win10-dark)
  HWND primary = nullptr;        // Shell_TrayWnd, made by the caller on Windows 11
  HWND island = nullptr;         // its XAML island
  HWND secondary = nullptr;      // Shell_SecondaryTrayWnd
  HWND secondaryClock = nullptr; // Windows 10's clock window on it
  HWND secondaryIsland = nullptr;
  HWND fullScreen = nullptr;     // a full-screen window of another program, in front
  bool top = false;              // the primary taskbar along the top edge
  bool autoHidden = false;
  bool tall = false;
};

ModernBars& modernBars();

void registerModernClasses(HINSTANCE instance);
// Windows 11's height of the primary taskbar at the screen's DPI, tall or not.
int win11Height();
// Windows 11's island inside the primary taskbar, covering all of it.
void createIsland(HWND taskbar);
void createSecondary();
void destroySecondary();
// Puts the primary taskbar where top, autoHidden and tall say.
void placePrimary();
void repaintModern();
void showFullScreen(bool on);

// The rectangle, in screen coordinates, of the text of the stand-in's own
// clock on the primary (Windows 11) or the secondary taskbar; empty without.
RECT ownClockText(bool secondary);

}  // namespace standin
