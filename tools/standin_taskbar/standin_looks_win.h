// The stand-in taskbar's looks for the demo, the preview and the gallery:
// each paints the bar, the notification area and the stand-in's own clock as
// the real taskbar of one Windows looks at 100 % (scaled to the screen's
// DPI), so that a picture shows the clock where a user will see it. The tests
// use none of them: they keep the gradient of standin_protocol.h.
#pragma once

#include <windows.h>

namespace standin {

// How the notification area sets itself apart from the rest of the bar.
enum class NotifyShape {
  PLAIN,         // no edge of its own (Windows 7 and 10: one surface)
  XP_TRAY,       // a lighter blue panel with a dark and a light line at its left
  CLASSIC_WELL,  // a sunken well, one pixel of shadow and highlight
};

// What is drawn where the start button is.
enum class StartShape {
  NONE,
  XP_BUTTON,       // a green button, rounded on its right, "start" in white
  CLASSIC_BUTTON,  // a raised grey button with "Start" in bold
  SEARCH_BOX,      // the search box beside the start button of Windows 10
};

// A colour at a height of the bar, in thousandths of its height; the bar is
// interpolated between the stops.
struct Stop {
  int at;
  COLORREF colour;
};
constexpr int MAX_STOPS = 4;

struct Look {
  const char* name;
  int height;                  // at 96 DPI
  Stop bar[MAX_STOPS];         // top to bottom; unused stops have at -1
  Stop notify[MAX_STOPS];      // XP_TRAY's panel; the others show the bar
  NotifyShape shape;
  StartShape start;
  COLORREF ownClockText;       // the stand-in's own clock
  int ownClockPoints;          // its font size in points (Tahoma)
  int showDesktopWidth;        // the strip right of the notification area, at 96 DPI
  COLORREF showDesktopLine;    // its separating line
  bool systemColours;          // Classic: the bar is COLOR_3DFACE and its edges
  // Windows 7 and 10 at 40 pixels: the time over the date, right-aligned,
  // in Segoe UI (or the nearest face installed) at ownClockPoints, the
  // clock as tall as the bar. Otherwise the time alone, centred, in Tahoma.
  bool timeOverDate = false;
};

// Colours measured from public screenshots of each Windows at 100 % and its
// documented default theme, picked by eye; nothing of the themes' own
// images is used.
constexpr Look LOOKS[] = {
    // Windows XP, Luna blue: a bright line at the top, the blue deepening
    // downwards; the notification area a lighter, cyan-leaning blue.
    {"xp", 30,
     {{0, RGB(0x3D, 0x88, 0xF0)}, {120, RGB(0x2A, 0x68, 0xE0)}, {500, RGB(0x24, 0x5D, 0xDA)}, {1000, RGB(0x1A, 0x46, 0xB4)}},
     {{0, RGB(0x1C, 0xB4, 0xF6)}, {120, RGB(0x14, 0x9B, 0xEC)}, {500, RGB(0x0F, 0x8B, 0xE5)}, {1000, RGB(0x0A, 0x6C, 0xCC)}},
     NotifyShape::XP_TRAY, StartShape::XP_BUTTON, RGB(0xFF, 0xFF, 0xFF), 8, 0, 0, false},
    // Windows Classic (no visual styles): the 3D face grey of the system
    // colours, a white line one pixel below the top, the tray a sunken well.
    {"classic", 28,
     {{0, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
     NotifyShape::CLASSIC_WELL, StartShape::CLASSIC_BUTTON, 0, 8, 0, 0, true},
    // Windows 7, the default Aero taskbar: dark blue-grey glass over the
    // default wallpaper, drawn opaque (there is no composition here), a lit
    // top edge; the show-desktop button a strip at the right end.
    {"win7", 40,
     {{0, RGB(0x62, 0x74, 0x88)}, {30, RGB(0x30, 0x41, 0x55)}, {500, RGB(0x20, 0x2E, 0x3E)}, {1000, RGB(0x17, 0x22, 0x30)}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
     NotifyShape::PLAIN, StartShape::NONE, RGB(0xFF, 0xFF, 0xFF), 9, 15, RGB(0x6A, 0x7A, 0x8C), false, true},
    // Windows 10 in dark mode with transparency off: one flat near-black.
    {"win10-dark", 40,
     {{0, RGB(0x10, 0x10, 0x10)}, {-1, 0}, {-1, 0}, {-1, 0}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
     NotifyShape::PLAIN, StartShape::SEARCH_BOX, RGB(0xFF, 0xFF, 0xFF), 9, 5, RGB(0x5A, 0x5A, 0x5A), false, true},
    // Windows 10 in light mode: one flat light grey, never white.
    {"win10-light", 40,
     {{0, RGB(0xEE, 0xEE, 0xEE)}, {-1, 0}, {-1, 0}, {-1, 0}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
     NotifyShape::PLAIN, StartShape::SEARCH_BOX, RGB(0x00, 0x00, 0x00), 9, 5, RGB(0xB4, 0xB4, 0xB4), false, true},
};

// The look called name, or null.
const Look* findLook(const char* name);
// Whether a font face of this name is installed.
bool lookFaceInstalled(const char* face);
// A length of a look (given at 96 DPI) at the screen's DPI.
int lookScaled(int pixels);
int lookHeight(const Look& look);
// What the stand-in's own clock asks for in this look.
SIZE lookOwnClockSize(const Look& look);
// The bar as the taskbar window paints it, client the taskbar's client area.
void paintLookBar(const Look& look, HDC dc, const RECT& client);
// The notification area, client its client area (it spans the bar's whole
// height), the same for WM_PAINT and WM_PRINTCLIENT.
void paintLookNotify(const Look& look, HDC dc, const RECT& client);
// The stand-in's own clock in its look: the notification area behind it
// (offset its place in that area, notify that area's client rectangle) and
// its time in the look's font.
void paintLookClock(const Look& look, HDC dc, const RECT& client, POINT offset, const RECT& notify);

}  // namespace standin
