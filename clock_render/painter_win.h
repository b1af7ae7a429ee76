// Paints and measures the clock inside Explorer, over a copy of the
// taskbar's background, through two memory buffers that live between paints.
#pragma once

#include <windows.h>

#include <memory>

#include "clock_render/line_format.h"
#include "clock_settings/clock_settings_win.h"

namespace kvarnel {

struct ClockLine;

// Paints into `dc` (the clock's paint context), or only measures when `dc`
// is null. Returns (height << 16) | (width & 0xFFFF); 0 when no buffer
// could be made.
unsigned renderClock(HWND clock, HDC dc);
void releaseBuffers();
void refreshColours();
// Whether the desktop is composited: asked of Windows at the takeover and
// whenever the taskbar's look may have changed, since only a composited
// taskbar needs the alpha pass. useComposition sets it as told.
void checkComposition();
void useComposition(bool composited);

// The line's display text for the clock's current time, cut after `limit`
// units.
void expand(ClockLine& line, std::size_t limit = MAX_TEXT_UNITS);

// The work buffer's context (null without buffers), for checks of what it
// holds between calls.
HDC workContext();
// Selects the work context's own font back; the line's font otherwise stays
// selected from paint to paint.
void selectOwnFont();

// A painter of its own (buffers, selected font, colours) for each clock
// window of the program's own; the taken-over clock uses the process's one.
struct Painter;
struct PainterDeleter {
  void operator()(Painter* painter) const;  // releases its buffers first
};
using UniquePainter = std::unique_ptr<Painter, PainterDeleter>;
UniquePainter makePainter();  // null without memory
// Every call above works on this painter from now on (null: the process's
// own). Returns the one in use before.
Painter* usePainter(Painter* painter);
// The painter in use fills its background with this opaque colour instead
// of copying its parent's image.
void paintOverColour(COLORREF colour);

// A clock window of the program's own puts its painter and settings in use
// for the message it serves, and the previous ones back after it.
class ClockInUse {
 public:
  ClockInUse(Painter* painter, ClockSettings* settings)
      : painter_(usePainter(painter)), settings_(useClockSettings(settings)) {}
  ~ClockInUse() {
    usePainter(painter_);
    useClockSettings(settings_);
  }
  ClockInUse(const ClockInUse&) = delete;
  ClockInUse& operator=(const ClockInUse&) = delete;

 private:
  Painter* painter_;
  ClockSettings* settings_;
};

}  // namespace kvarnel
