// Paints and measures the clock inside Explorer, over a copy of the
// taskbar's background, through two memory buffers that live between paints.
#pragma once

#include <windows.h>

#include "clock_render/line_format.h"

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

}  // namespace kvarnel
