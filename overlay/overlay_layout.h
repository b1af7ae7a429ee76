// Where a clock window of our own stands over a taskbar whose clock we do
// not take over, which taskbars get one, and when it stands aside. Portable.
#pragma once

#include <vector>

#include "shared/geometry.h"

namespace kvarnel {

// Windows' own clock on Windows 11 at 100 %, as far as it can be known
// without seeing it (see overlay_layout.cpp for where each figure comes
// from); the user corrects them with overlayOffset and overlayWidth.
constexpr int WIN11_SHOW_DESKTOP_WIDTH = 12;  // the strip at the bar's far end
constexpr int WIN11_BELL_WIDTH = 32;          // the bell or count, and do-not-disturb, beside the time
constexpr int WIN11_CLOCK_PADDING = 12;       // on each side of the time and date
constexpr int WIN11_CLOCK_POINTS = 9;         // Segoe UI Variable Text, else Segoe UI
constexpr int DEFAULT_DPI = 96;

// First builds with what an overlay needs (RtlGetVersion's build number).
constexpr unsigned WIN10_1607_BUILD = 14393;  // secondary taskbars show a clock window
constexpr unsigned WIN11_FIRST_BUILD = 22000;

enum class TaskbarEdge { Bottom, Top, Left, Right };

// A bar wider than tall lies along the top or the bottom, whichever of the
// monitor's halves holds its middle; a taller one along the left or right.
TaskbarEdge edgeOf(const PixelRect& bar, const PixelRect& monitor);

// A length given at 100 % on a display of `dpi`, rounded to the nearest pixel.
int scaledForDpi(int pixels, int dpi);

// What a taskbar gets.
enum class ClockCover {
  None,        // no clock of Windows to cover (Windows 8 to 10 1511's secondary taskbars)
  Takeover,    // the classic clock window, taken over inside Explorer
  ClockArea,   // the clock end of the bar, drawn by Windows 11 inside its island
  ClockWindow  // the clock window on a secondary taskbar of Windows 10 1607 and later
};
// `windowsBuild` counts a primary taskbar with an island and no classic
// clock as Windows 11's.
ClockCover coverFor(bool primary, bool classicClock, unsigned windowsBuild, bool clockChild);

struct OverlayRequest {
  PixelRect bar;      // the visible bar (on Windows 11 the island's rectangle)
  PixelRect monitor;  // the bar's monitor
  int dpi = DEFAULT_DPI;
  bool rightToLeft = false;
  PixelSize ours;     // our clock as measured
  PixelSize windows;  // Windows' own clock, estimated; along the bar it is covered too
  int allowance = 0;  // built-in room at 100 % between the overlay and the bar's end
  int offset = -1;    // overlayOffset at 100 %: replaces the allowance when 0 or more
  int minimum = 0;    // overlayWidth at 100 %: the least length along the bar
  bool coverWindow = false;  // ClockWindow: cover `clockWindow`, widened for ours
  PixelRect clockWindow;
};

// The overlay's screen rectangle; empty when it must not show: the bar's
// clock end is off its monitor, or the bar has slid (mostly) off it, as an
// auto-hidden taskbar does.
PixelRect placeOverlay(const OverlayRequest& request);

bool isEmpty(const PixelRect& rect);

// Whether a window (the foreground one) covers the whole monitor: a
// full-screen video, game or presentation.
bool coversMonitor(const PixelRect& window, const PixelRect& monitor);

// Windows' clock as it shows the user's short time over the short date:
// the wider text and the padding on both sides, two text lines high.
PixelSize windowsClockSize(int timeWidth, int dateWidth, int lineHeight, int dpi);

// The colour most samples agree on: each channel's median, of 0x00BBGGRR
// values; 0 without samples.
unsigned medianColour(std::vector<unsigned> samples);

}  // namespace kvarnel
