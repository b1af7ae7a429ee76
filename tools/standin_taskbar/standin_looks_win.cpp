#include "tools/standin_taskbar/standin_looks_win.h"

#include <cstring>
#include <ctime>

#include "shared/win_handles_win.h"
#include "tools/standin_taskbar/standin_paint_win.h"
#include "tools/standin_taskbar/standin_protocol.h"

namespace standin {

namespace {

using UniqueRegion = kvarnel::UniqueHandle<HRGN, &::DeleteObject>;

// Widths on the bar at 96 DPI, from the same screenshots as the colours.
constexpr int XP_START_WIDTH = 100;
constexpr int CLASSIC_START_WIDTH = 55;
constexpr int WIN10_START_WIDTH = 48;
constexpr int WIN10_SEARCH_WIDTH = 344;
// Tray icons are 16 by 16 at 100 %.
constexpr int ICON_SIZE = 16;
// Windows 7's and 10's two-row clock at 100 %, from the same screenshots.
constexpr int TWO_ROW_CLOCK_WIDTH = 76;
constexpr int TWO_ROW_CLOCK_PADDING = 6;  // right of the texts
constexpr char TWO_ROW_CLOCK_FACE[] = "Segoe UI";
constexpr char FALLBACK_FACE[] = "Tahoma";
// The pictures show one locale's clock wherever they are made.
constexpr LCID CLOCK_LOCALE = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

// The first call fixes the DPI for the life of the process, so becomeDpiAware has to run before
// anything asks for a scaled length.
int screenDpi() {
  static int dpi = 0;
  if (!dpi) {
    kvarnel::WindowDc screen(nullptr);
    dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    if (dpi <= 0) dpi = 96;
  }
  return dpi;
}

// A COLORREF is 0x00BBGGRR: shift 0 gives red, 8 green and 16 blue.
int channel(COLORREF colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Goes part/whole of the way in integers, and a falling channel gives a negative step. The check
// on whole avoids a division by zero when two stops share a place.
COLORREF mix(COLORREF from, COLORREF to, int part, int whole) {
  if (whole <= 0) return from;
  auto one = [&](int shift) { return channel(from, shift) + (channel(to, shift) - channel(from, shift)) * part / whole; };
  return RGB(one(0), one(8), one(16));
}

// The colour of row y of a bar height rows tall, interpolated between stops.
COLORREF stopColour(const Stop* stops, int y, int height) {
  // Dividing by height - 1 puts the last row at exactly 1000. Row 15 of the 30-row xp bar is at
  // 15000 / 29 = 517, so it takes 17/500 of the step from the stop at 500 to the one at 1000, and
  // its blue goes from 218 to 217.
  const int at = height > 1 ? y * 1000 / (height - 1) : 0;
  COLORREF colour = stops[0].colour;
  // A stop at -1 ends the list, so a look with a single stop keeps that colour on every row.
  for (int i = 1; i < MAX_STOPS && stops[i].at >= 0; ++i) {
    if (at <= stops[i].at) return mix(stops[i - 1].colour, stops[i].colour, at - stops[i - 1].at, stops[i].at - stops[i - 1].at);
    colour = stops[i].colour;
  }
  return colour;
}

// Rows count from the top of the bar, not of area, so a partial repaint gets the same colours as a
// full one.
void paintRows(const Stop* stops, HDC dc, const RECT& area, int height) {
  for (int y = area.top; y < area.bottom; ++y) fillSolid(dc, RECT{area.left, y, area.right, y + 1}, stopColour(stops, y, height));
}

// The bar's own surface under everything else, in bar coordinates.
void paintSurface(const Look& look, HDC dc, const RECT& area, int height) {
  if (look.systemColours) {
    // The Classic taskbar: the face colour with a highlight line one pixel
    // below its top edge, as a raised window border draws it.
    fillSolid(dc, area, GetSysColor(COLOR_3DFACE));
    if (area.top <= 1 && area.bottom > 1) fillSolid(dc, RECT{area.left, 1, area.right, 2}, GetSysColor(COLOR_3DHILIGHT));
    return;
  }
  paintRows(look.bar, dc, area, height);
}

int CALLBACK noteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Segoe UI where it is installed (Windows 7 on), else the nearest face
// that is: Tahoma, the face of XP's and 2000's shell.
const char* twoRowClockFace() {
  static const char* face = nullptr;
  if (!face) face = lookFaceInstalled(TWO_ROW_CLOCK_FACE) ? TWO_ROW_CLOCK_FACE : FALLBACK_FACE;
  return face;
}

kvarnel::UniqueFont lookFont(int points, bool bold, bool italic, const char* face = FALLBACK_FACE) {
  LOGFONTA font{};
  font.lfHeight = -MulDiv(points, screenDpi(), 72);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = italic ? TRUE : FALSE;
  font.lfQuality = DEFAULT_QUALITY;  // whatever smoothing the system is set to
  std::strcpy(font.lfFaceName, face);
  return kvarnel::UniqueFont(CreateFontIndirectA(&font));
}

void drawText(HDC dc, const char* text, RECT area, COLORREF colour, HFONT font, UINT format) {
  kvarnel::SelectObjectGuard select(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // DT_VCENTER works only together with DT_SINGLELINE.
  DrawTextA(dc, text, -1, &area, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void paintXpStart(const Look& look, HDC dc, int height) {
  const int width = lookScaled(XP_START_WIDTH);
  // Rounded on the right only: the left corners of the region lie off the bar.
  UniqueRegion shape(CreateRoundRectRgn(-height, 0, width, height + 1, height, height));
  if (!shape) return;
  const Stop green[MAX_STOPS] = {{0, RGB(0x5C, 0xB8, 0x5C)}, {150, RGB(0x3C, 0xA0, 0x3C)},
                                 {600, RGB(0x33, 0x94, 0x33)}, {1000, RGB(0x25, 0x74, 0x25)}};
  // Clip regions are in device units, so the DC's origin must be the bar's corner here. The DC
  // takes a copy, and shape still has to be freed.
  SelectClipRgn(dc, shape.get());
  paintRows(green, dc, RECT{0, 0, width, height}, height);
  // Null removes the clip region altogether, it does not bring back an earlier one.
  SelectClipRgn(dc, nullptr);
  kvarnel::UniqueFont font = lookFont(13, true, true);
  RECT area{lookScaled(6), 0, width - lookScaled(10), height};
  // The dark copy, one pixel down and right, is a shadow and must be drawn before the text proper.
  OffsetRect(&area, 1, 1);
  drawText(dc, "start", area, RGB(0x1C, 0x4C, 0x1C), font.get(), DT_CENTER);
  OffsetRect(&area, -1, -1);
  drawText(dc, "start", area, look.ownClockText, font.get(), DT_CENTER);
}

void paintClassicStart(HDC dc, int height) {
  RECT button{lookScaled(2), lookScaled(4), lookScaled(2 + CLASSIC_START_WIDTH), height - lookScaled(2)};
  fillSolid(dc, button, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
  kvarnel::UniqueFont font = lookFont(8, true, false);
  drawText(dc, "Start", button, GetSysColor(COLOR_BTNTEXT), font.get(), DT_CENTER);
}

void paintSearchBox(const Look& look, HDC dc, int height) {
  // Black clock text is what marks a look as light.
  const bool light = look.ownClockText == RGB(0, 0, 0);
  RECT box{lookScaled(WIN10_START_WIDTH), 0, lookScaled(WIN10_START_WIDTH + WIN10_SEARCH_WIDTH), height};
  fillSolid(dc, box, light ? RGB(0xFF, 0xFF, 0xFF) : RGB(0x2D, 0x2D, 0x2D));
  kvarnel::UniqueBrush frame(CreateSolidBrush(light ? RGB(0xC8, 0xC8, 0xC8) : RGB(0x48, 0x48, 0x48)));
  if (frame) FrameRect(dc, &box, frame.get());
  // Moved only after the frame is drawn, so that just the text is indented.
  box.left += lookScaled(14);
  kvarnel::UniqueFont font = lookFont(9, false, false);
  drawText(dc, "Type here to search", box, light ? RGB(0x60, 0x60, 0x60) : RGB(0xC0, 0xC0, 0xC0), font.get(), DT_LEFT);
}

// Two pretend icons in the room left of the clock, half-way between the
// text and the surface, so that the clock is not alone in its area.
void paintIcons(const Look& look, HDC dc, const RECT& client) {
  const COLORREF surface = look.systemColours ? GetSysColor(COLOR_3DFACE) : stopColour(look.bar, client.bottom / 2, client.bottom);
  // One third of the way from surface to text: for win10-dark each channel is 16 + 239 / 3 = 95.
  const COLORREF ink = look.systemColours ? GetSysColor(COLOR_BTNSHADOW) : mix(surface, look.ownClockText, 1, 3);
  kvarnel::UniqueBrush brush(CreateSolidBrush(ink));
  if (!brush) return;
  const int size = lookScaled(ICON_SIZE);
  const int top = (client.bottom - size) / 2;
  for (int i = 0; i < 2; ++i) {
    // At 96 DPI the icons cover 8 to 20 and 26 to 38, within NOTIFY_ICONS_WIDTH.
    const int left = lookScaled(NOTIFY_PADDING + 4) + i * (size + lookScaled(6));
    // The region leaves out its right and bottom edges, hence the + 1.
    UniqueRegion icon(CreateRoundRectRgn(left, top, left + size + 1, top + size + 1, lookScaled(5), lookScaled(5)));
    if (icon) FillRgn(dc, icon.get(), brush.get());
  }
}

// The short time over the short date, as Windows 7 and 10 show their clock
// at 40 pixels: "11:59 PM" over "9/30/2026", right-aligned, the pair
// centred on the bar.
void paintTimeOverDate(const Look& look, HDC dc, const RECT& client, COLORREF ink) {
  char time[32] = "--:--";
  char date[32] = "--";
  GetTimeFormatA(CLOCK_LOCALE, TIME_NOSECONDS, nullptr, nullptr, time, sizeof(time));
  GetDateFormatA(CLOCK_LOCALE, DATE_SHORTDATE, nullptr, nullptr, date, sizeof(date));
  kvarnel::UniqueFont font = lookFont(look.ownClockPoints, false, false, twoRowClockFace());
  TEXTMETRICA metrics{};
  {
    kvarnel::SelectObjectGuard select(dc, font.get());
    GetTextMetricsA(dc, &metrics);
  }
  const int line = metrics.tmHeight;
  const int middle = (client.top + client.bottom) / 2;
  const int right = client.right - lookScaled(TWO_ROW_CLOCK_PADDING);
  drawText(dc, time, RECT{client.left, middle - line, right, middle}, ink, font.get(), DT_RIGHT);
  drawText(dc, date, RECT{client.left, middle, right, middle + line}, ink, font.get(), DT_RIGHT);
}

}  // namespace

// The match is exact, case included. The result points into the constant table, so nobody frees
// it.
const Look* findLook(const char* name) {
  for (const Look& look : LOOKS) {
    if (!std::strcmp(look.name, name)) return &look;
  }
  return nullptr;
}

bool lookFaceInstalled(const char* face) {
  kvarnel::WindowDc screen(nullptr);
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  if (screen.get()) EnumFontFamiliesExA(screen.get(), &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// MulDiv rounds to the nearest pixel: 15 at 120 DPI becomes 19.
int lookScaled(int pixels) { return MulDiv(pixels, screenDpi(), 96); }

int lookHeight(const Look& look) { return lookScaled(look.height); }

SIZE lookOwnClockSize(const Look& look) {
  if (look.timeOverDate) return SIZE{lookScaled(TWO_ROW_CLOCK_WIDTH), lookHeight(look)};
  return SIZE{static_cast<LONG>(OWN_CLOCK_WIDTH), static_cast<LONG>(OWN_CLOCK_HEIGHT)};
}

void paintLookBar(const Look& look, HDC dc, const RECT& client) {
  paintSurface(look, dc, client, client.bottom);
  switch (look.start) {
    case StartShape::XP_BUTTON: paintXpStart(look, dc, client.bottom); break;
    case StartShape::CLASSIC_BUTTON: paintClassicStart(dc, client.bottom); break;
    case StartShape::SEARCH_BOX: paintSearchBox(look, dc, client.bottom); break;
    case StartShape::NONE: break;
  }
  if (look.showDesktopWidth > 0) {
    // The same scaled width that layout() keeps free, so the line, one pixel at any DPI, touches
    // the notification area's right edge.
    const int left = client.right - lookScaled(look.showDesktopWidth);
    fillSolid(dc, RECT{left, 0, left + 1, client.bottom}, look.showDesktopLine);
  }
}

void paintLookNotify(const Look& look, HDC dc, const RECT& client) {
  paintSurface(look, dc, client, client.bottom);
  switch (look.shape) {
    case NotifyShape::XP_TRAY: {
      paintRows(look.notify, dc, client, client.bottom);
      fillSolid(dc, RECT{0, 0, 1, client.bottom}, RGB(0x09, 0x4C, 0xB8));
      fillSolid(dc, RECT{1, 0, 2, client.bottom}, RGB(0x3C, 0xC8, 0xFF));
      break;
    }
    case NotifyShape::CLASSIC_WELL: {
      // As tall as the clock area, so that a clock of the area's height
      // stays inside its frame.
      RECT well{0, 0, client.right - lookScaled(2), client.bottom};
      DrawEdge(dc, &well, BDR_SUNKENOUTER, BF_RECT);
      break;
    }
    case NotifyShape::PLAIN: break;
  }
  paintIcons(look, dc, client);
}

void paintLookClock(const Look& look, HDC dc, const RECT& client, POINT offset, const RECT& notify) {
  POINT previous{};
  SetViewportOrgEx(dc, -offset.x, -offset.y, &previous);
  paintLookNotify(look, dc, notify);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
  const COLORREF ink = look.systemColours ? GetSysColor(COLOR_BTNTEXT) : look.ownClockText;
  if (look.timeOverDate) {
    paintTimeOverDate(look, dc, client, ink);
    return;
  }
  char text[16] = "--:--";
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof(text), "%H:%M", local);
  kvarnel::UniqueFont font = lookFont(look.ownClockPoints, false, false);
  drawText(dc, text, client, ink, font.get(), DT_CENTER);
}

}  // namespace standin
