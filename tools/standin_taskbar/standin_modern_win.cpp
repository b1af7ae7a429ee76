/*
 * Imitates Windows 11's taskbar island, a second taskbar in Windows 11's or 10's look, and a
 * full-screen window, all with plain windows that paint themselves. One shared record, g_bars,
 * holds the flags and window handles; callers change it through modernBars(), and painting and
 * placing read it afresh. registerModernClasses has to run first, since it stores the instance
 * handle that window creation uses. Timers invalidate the clock windows once a second, which leads
 * to a full repaint through WM_PAINT. ownClockText measures with the same code that places the
 * painted text, so the rectangle it reports follows the picture.
 */
#include "tools/standin_taskbar/standin_modern_win.h"

#include <cstring>

#include "shared/protocol.h"
#include "shared/win_handles_win.h"
#include "tools/standin_taskbar/standin_paint_win.h"
#include "tools/standin_taskbar/standin_protocol.h"

namespace standin {

namespace {

using kvarnel::ISLAND_CLASS;

// The window procedures carry no per-window data, so they look here. Changing a flag moves and
// repaints nothing by itself: placePrimary and repaintModern do that.
ModernBars g_bars;

constexpr const char* SECONDARY_CLASS = kvarnel::SECONDARY_TASKBAR_CLASS;
constexpr char SECONDARY_CLOCK_CLASS[] = "ClockButton";
constexpr char FULL_SCREEN_CLASS[] = "StandinFullScreen";

// Windows 11's taskbar at 100 %, by eye from public screenshots (nothing of
// its own images is used): a flat bar, 48 pixels high; the clock button at
// the right end shows the time over the date, right-aligned, with the bell
// at its right, and a show-desktop strip ends the bar.
constexpr int WIN11_HEIGHT = 48;
// Only the primary bar can be tall; createSecondary uses WIN11_HEIGHT whatever the flag says.
constexpr int WIN11_TALL_HEIGHT = 72;
// This width, the bell's and the padding add up from the bar's right end: 12 + 32 + 12 puts the
// right edge of the text 56 pixels in at 96 DPI.
constexpr int WIN11_SHOW_DESKTOP = 12;
constexpr int WIN11_BELL = 32;
constexpr int WIN11_TEXT_PADDING = 12;
constexpr int WIN11_POINTS = 9;
constexpr COLORREF WIN11_DARK_BAR = RGB(0x1C, 0x1C, 0x1C);
constexpr COLORREF WIN11_DARK_TEXT = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF WIN11_LIGHT_BAR = RGB(0xEE, 0xEE, 0xEE);
constexpr COLORREF WIN11_LIGHT_TEXT = RGB(0x00, 0x00, 0x00);
constexpr int SECONDARY_WIN10_CLOCK_WIDTH = 76;

COLORREF barColour() { return g_bars.light ? WIN11_LIGHT_BAR : WIN11_DARK_BAR; }
COLORREF textColour() { return g_bars.light ? WIN11_LIGHT_TEXT : WIN11_DARK_TEXT; }

// Windows 11's clock face, or the nearest one installed.
kvarnel::UniqueFont clockFont() {
  LOGFONTA font{};
  // lookScaled(96) yields the screen's DPI itself. At 96 DPI this is -(9 * 96 / 72) = -12; the
  // minus sign asks for a character height, not a cell height.
  font.lfHeight = -MulDiv(WIN11_POINTS, lookScaled(96), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  const char* face = "Tahoma";
  // In order of preference: the first installed face wins, and Tahoma stays if neither is there.
  for (const char* wanted : {"Segoe UI Variable Text", "Segoe UI"}) {
    if (lookFaceInstalled(wanted)) {
      face = wanted;
      break;
    }
  }
  std::strcpy(font.lfFaceName, face);
  return kvarnel::UniqueFont(CreateFontIndirectA(&font));
}

struct ClockTexts {
  wchar_t time[64] = L"--:--";
  wchar_t date[64] = L"--";
};

// The user's short time and date, as Windows' clock shows them.
ClockTexts clockTexts() {
  ClockTexts t;
  // The 64 counts wide characters, not bytes. A failed call leaves an empty string, so nothing is
  // drawn for that row.
  if (!GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, t.time, 64)) t.time[0] = 0;
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, t.date, 64)) t.date[0] = 0;
  return t;
}

// The text of the island's clock, in the island's client coordinates.
RECT islandClockText(HWND island) {
  RECT client{};
  GetClientRect(island, &client);
  kvarnel::WindowDc screen(nullptr);
  kvarnel::UniqueFont font = clockFont();
  // Text extents depend on the selected font, so it goes in before measuring. Being declared after
  // the font and the context, the guard is destroyed before either.
  kvarnel::SelectObjectGuard select(screen.get(), font.get());
  const ClockTexts t = clockTexts();
  SIZE time{};
  SIZE date{};
  GetTextExtentPoint32W(screen.get(), t.time, static_cast<int>(wcslen(t.time)), &time);
  GetTextExtentPoint32W(screen.get(), t.date, static_cast<int>(wcslen(t.date)), &date);
  // The wider row sets the width, so the rectangle's left edge moves as the time or date grows.
  const int width = time.cx > date.cx ? time.cx : date.cx;
  const int right = client.right - lookScaled(WIN11_SHOW_DESKTOP + WIN11_BELL + WIN11_TEXT_PADDING);
  const int height = time.cy + date.cy;
  // Two rows of 15 pixels in a bar of 48 give a top of 9 and a bottom of 39.
  const int top = (client.bottom - height) / 2;
  return RECT{right - width, top, right, top + height};
}

void paintIsland(HWND island, HDC dc) {
  RECT client{};
  GetClientRect(island, &client);
  // WM_ERASEBKGND is answered without erasing, so this fill has to cover the whole client area and
  // come before everything else.
  fillSolid(dc, client, barColour());
  const COLORREF ink = textColour();
  // Task buttons in the middle, a few tray icons left of the clock.
  const int icon = lookScaled(24);
  const int middle = client.right / 2;
  const int iconTop = (client.bottom - icon) / 2;
  for (int i = -2; i <= 2; ++i) {
    // Centres lie 40 pixels apart around the middle: at 96 DPI, a bar 1920 wide has left edges at
    // 868, 908, 948, 988 and 1028.
    const int left = middle + i * lookScaled(40) - icon / 2;
    fillSolid(dc, RECT{left, iconTop, left + icon, iconTop + icon}, i == -2 ? RGB(0x00, 0x67, 0xC0) : RGB(0x80, 0x80, 0x80));
  }
  const RECT text = islandClockText(island);
  // Measured from the text, not the bar's end, so a longer date pushes the icons left instead of
  // running into them.
  const int tray = text.left - lookScaled(WIN11_TEXT_PADDING + 60);
  for (int i = 0; i < 2; ++i) {
    const int left = tray + i * lookScaled(24);
    const int size = lookScaled(14);
    const int top = (client.bottom - size) / 2;
    fillSolid(dc, RECT{left, top, left + size, top + size}, RGB(0x90, 0x90, 0x90));
  }
  // The clock: the time over the date, right-aligned.
  kvarnel::UniqueFont font = clockFont();
  kvarnel::SelectObjectGuard select(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  const ClockTexts t = clockTexts();
  // Both rows use one font and so have the same height; the halfway line is where the date begins.
  RECT upper{text.left, text.top, text.right, (text.top + text.bottom) / 2};
  RECT lower{text.left, upper.bottom, text.right, text.bottom};
  DrawTextW(dc, t.time, -1, &upper, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  DrawTextW(dc, t.date, -1, &lower, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  // The bell: a small filled arch with its clapper, in the clock's ink.
  const int bellLeft = client.right - lookScaled(WIN11_SHOW_DESKTOP + WIN11_BELL) + lookScaled(9);
  const int bellSize = lookScaled(14);
  const int bellTop = (client.bottom - bellSize) / 2;
  kvarnel::UniqueBrush bell(CreateSolidBrush(ink));
  if (bell) {
    kvarnel::SelectObjectGuard brush(dc, bell.get());
    // Without the null pen, both shapes would get an outline in the context's current pen.
    kvarnel::SelectObjectGuard pen(dc, GetStockObject(NULL_PEN));
    // At 96 DPI the arch fills the upper 11 of 14 rows, and the clapper starts at row 10, so the
    // two overlap and read as one shape.
    RoundRect(dc, bellLeft, bellTop, bellLeft + bellSize, bellTop + bellSize - lookScaled(3), bellSize / 2, bellSize / 2);
    Ellipse(dc, bellLeft + bellSize / 2 - lookScaled(2), bellTop + bellSize - lookScaled(4),
            bellLeft + bellSize / 2 + lookScaled(2), bellTop + bellSize);
  }
  // The show-desktop strip's separating line.
  const int strip = client.right - lookScaled(WIN11_SHOW_DESKTOP);
  fillSolid(dc, RECT{strip, lookScaled(12), strip + 1, client.bottom - lookScaled(12)}, RGB(0x70, 0x70, 0x70));
}

// A window that repaints itself once a second and paints all of its client
// area itself: the island and Windows 10's secondary clock.
LRESULT paintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND, HDC)) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      // No erase is requested, since the paint function covers everything; this avoids a flicker
      // each second.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      kvarnel::PaintDc dc(window);
      paint(window, dc.get());
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK islandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // One class serves the primary and the secondary island, so paintIsland works from the window it
  // is given, not from g_bars.island.
  return paintingProc(window, message, wParam, lParam, paintIsland);
}

const Look& win10Look() {
  // The fallback is dereferenced untested, so "win10-dark" must keep its entry in LOOKS.
  const Look* look = g_bars.win10 ? g_bars.win10 : findLook("win10-dark");
  return *look;
}

void paintSecondaryClock(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  const Look& look = win10Look();
  // Windows 10's looks have a single colour stop, so the first one is the whole bar's colour and
  // the clock blends into it.
  fillSolid(dc, client, look.bar[0].colour);
  kvarnel::UniqueFont font = clockFont();
  kvarnel::SelectObjectGuard select(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.ownClockText);
  const ClockTexts t = clockTexts();
  RECT upper{0, 0, client.right, client.bottom / 2};
  RECT lower{0, client.bottom / 2, client.right, client.bottom};
  // Bottom alignment here and top alignment below press the two rows against the middle line;
  // DrawTextW honours DT_BOTTOM only together with DT_SINGLELINE.
  DrawTextW(dc, t.time, -1, &upper, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  DrawTextW(dc, t.date, -1, &lower, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CALLBACK secondaryClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return paintingProc(window, message, wParam, lParam, paintSecondaryClock);
}

LRESULT CALLBACK secondaryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      kvarnel::PaintDc paint(window);
      RECT client{};
      GetClientRect(window, &client);
      // In Windows 11's look the island child covers this surface completely; it shows only around
      // Windows 10's clock.
      paintLookBar(win10Look(), paint.get(), client);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK fullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      kvarnel::PaintDc paint(window);
      RECT client{};
      GetClientRect(window, &client);
      fillSolid(paint.get(), client, RGB(0x30, 0x10, 0x50));
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void registerOne(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  // No background brush is set, so default erasing paints nothing and each procedure has to fill
  // its own client area.
  wc.lpfnWndProc = proc;
  wc.hInstance = g_bars.instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  wc.style = CS_DBLCLKS;
  RegisterClassA(&wc);
}

RECT inScreen(HWND window, RECT rect) {
  // A RECT is laid out as two POINTs, hence the count of 2; the null target means screen
  // coordinates.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

// Writes light only when the name matches; on false the caller's value is untouched.
bool chooseWin11Look(const char* name, bool& light) {
  if (!std::strcmp(name, "win11")) {
    light = false;
    return true;
  }
  if (!std::strcmp(name, "win11-light")) {
    light = true;
    return true;
  }
  return false;
}

ModernBars& modernBars() { return g_bars; }

void registerModernClasses(HINSTANCE instance) {
  // Stored before the registrations, as registerOne reads it.
  g_bars.instance = instance;
  registerOne(ISLAND_CLASS, islandProc);
  registerOne(SECONDARY_CLASS, secondaryProc);
  registerOne(SECONDARY_CLOCK_CLASS, secondaryClockProc);
  registerOne(FULL_SCREEN_CLASS, fullScreenProc);
}

int win11Height() { return lookScaled(g_bars.tall ? WIN11_TALL_HEIGHT : WIN11_HEIGHT); }

void createIsland(HWND taskbar) {
  // The island takes the taskbar's size at this moment; later changes reach it through
  // placePrimary.
  RECT client{};
  GetClientRect(taskbar, &client);
  g_bars.primary = taskbar;
  g_bars.island = CreateWindowExA(0, ISLAND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                  taskbar, nullptr, g_bars.instance, nullptr);
  // Timer ids belong to their window, so the other clock windows can use 1 as well.
  SetTimer(g_bars.island, 1, 1000, nullptr);
}

void createSecondary() {
  if (g_bars.secondary) return;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = g_bars.win11 ? lookScaled(WIN11_HEIGHT) : lookHeight(win10Look());
  // Created without WS_VISIBLE, so that its child exists before the bar first shows.
  // WS_CLIPCHILDREN keeps the bar's painting off that child.
  g_bars.secondary = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, SECONDARY_CLASS, "", WS_POPUP | WS_CLIPCHILDREN,
                                     0, 0, width, height, nullptr, nullptr, g_bars.instance, nullptr);
  if (!g_bars.secondary) return;
  if (g_bars.win11) {
    g_bars.secondaryIsland = CreateWindowExA(0, ISLAND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                             g_bars.secondary, nullptr, g_bars.instance, nullptr);
    SetTimer(g_bars.secondaryIsland, 1, 1000, nullptr);
  } else {
    const int clockWidth = lookScaled(SECONDARY_WIN10_CLOCK_WIDTH);
    // The clock ends where the show-desktop strip begins: with a 1920-pixel screen at 96 DPI and a
    // 5-pixel strip, it spans 1839 to 1915.
    const int right = width - lookScaled(win10Look().showDesktopWidth);
    g_bars.secondaryClock = CreateWindowExA(0, SECONDARY_CLOCK_CLASS, "", WS_CHILD | WS_VISIBLE, right - clockWidth, 0,
                                            clockWidth, height, g_bars.secondary, nullptr, g_bars.instance, nullptr);
    SetTimer(g_bars.secondaryClock, 1, 1000, nullptr);
  }
  // Shown without activation, so the foreground window keeps the focus.
  ShowWindow(g_bars.secondary, SW_SHOWNOACTIVATE);
  UpdateWindow(g_bars.secondary);
}

void destroySecondary() {
  HWND secondary = g_bars.secondary;
  // Cleared before the window goes, so messages handled during destruction find no stale handles.
  // The children and their timers go with the parent.
  g_bars.secondary = g_bars.secondaryClock = g_bars.secondaryIsland = nullptr;
  if (secondary) DestroyWindow(secondary);
}

void placePrimary() {
  if (!g_bars.primary || !g_bars.win11) return;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int height = win11Height();
  // Auto-hidden, the bar leaves two pixels on the screen's edge.
  const int hidden = height - 2;
  int y = g_bars.top ? 0 : screenHeight - height;
  // On a 1080-pixel screen with a 48-pixel bar, y goes from 1032 to 1078 at the bottom, or from 0
  // to -46 at the top.
  if (g_bars.autoHidden) y += g_bars.top ? -hidden : hidden;
  SetWindowPos(g_bars.primary, nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // A child window does not follow its parent's size, so the island is resized too.
  if (g_bars.island) SetWindowPos(g_bars.island, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void repaintModern() {
  for (HWND window : {g_bars.island, g_bars.secondary, g_bars.secondaryClock, g_bars.secondaryIsland}) {
    // RDW_UPDATENOW paints before the call returns, so the new look is drawn by then.
    if (window) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

void showFullScreen(bool on) {
  if (!on) {
    HWND window = g_bars.fullScreen;
    g_bars.fullScreen = nullptr;
    if (window) DestroyWindow(window);
    return;
  }
  if (g_bars.fullScreen) return;
  g_bars.fullScreen = CreateWindowExA(0, FULL_SCREEN_CLASS, "full screen", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                      g_bars.instance, nullptr);
  // Windows may refuse the foreground to a process that does not hold it; the window stays open
  // either way.
  if (g_bars.fullScreen) SetForegroundWindow(g_bars.fullScreen);
}

RECT ownClockText(bool secondary) {
  // An empty rectangle means there is no such clock at present; callers have to tell it from a
  // real place.
  if (!secondary) return g_bars.island ? inScreen(g_bars.island, islandClockText(g_bars.island)) : RECT{};
  if (g_bars.secondaryIsland) return inScreen(g_bars.secondaryIsland, islandClockText(g_bars.secondaryIsland));
  if (g_bars.secondaryClock) {
    RECT client{};
    GetClientRect(g_bars.secondaryClock, &client);
    // Windows 10's secondary clock reports its whole window, not just the text.
    return inScreen(g_bars.secondaryClock, client);
  }
  return RECT{};
}

}  // namespace standin
