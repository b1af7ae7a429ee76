// The overlay's place is arithmetic on rectangles that the window code reads
// from the screen, so that it can be tested without a taskbar.
//
// Windows 11's figures come from the widely known look of its taskbar at
// 100 % (nothing of it is documented, and UI Automation, which could tell the
// clock button's place, names no clock element): a 48-pixel bar; the clock
// button at the right end holds the time over the date, right-aligned, in
// Segoe UI Variable Text at 9 points, with some 12 pixels of padding on each
// side; right of the time and date, inside the same button, the bell or the
// count of notifications and the do-not-disturb mark take some 32 pixels;
// right of the button a show-desktop strip of some 12 pixels ends the bar.
// Where this is off on a real Windows, overlayOffset and overlayWidth
// correct it.
#include "overlay/overlay_layout.h"

#include <algorithm>

namespace kvarnel {

namespace {

int widthOf(const PixelRect& r) { return r.right - r.left; }
int heightOf(const PixelRect& r) { return r.bottom - r.top; }

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (isEmpty(r)) return PixelRect{};
  return r;
}

bool horizontalEdge(TaskbarEdge edge) { return edge == TaskbarEdge::Bottom || edge == TaskbarEdge::Top; }

// The bar's clock end as a rectangle of `along` pixels, `room` from its end.
PixelRect atClockEnd(const PixelRect& bar, bool horizontal, bool rightToLeft, int room, int along) {
  PixelRect r = bar;
  if (horizontal && !rightToLeft) {
    r.right = bar.right - room;
    r.left = std::max(bar.left, r.right - along);
  } else if (horizontal) {
    r.left = bar.left + room;
    r.right = std::min(bar.right, r.left + along);
  } else {
    r.bottom = bar.bottom - room;
    r.top = std::max(bar.top, r.bottom - along);
  }
  return r;
}

// Windows 10's secondary clock window, made as long as ours where ours is
// longer, growing towards the bar's start.
PixelRect overClockWindow(const PixelRect& clock, const PixelRect& bar, bool horizontal, bool rightToLeft,
                          int along) {
  PixelRect r = clock;
  if (horizontal && !rightToLeft) {
    r.left = std::max(bar.left, std::min(clock.left, clock.right - along));
  } else if (horizontal) {
    r.right = std::min(bar.right, std::max(clock.right, clock.left + along));
  } else {
    r.top = std::max(bar.top, std::min(clock.top, clock.bottom - along));
  }
  return r;
}

}  // namespace

bool isEmpty(const PixelRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

TaskbarEdge edgeOf(const PixelRect& bar, const PixelRect& monitor) {
  const long long middleX = static_cast<long long>(bar.left) + bar.right;
  const long long middleY = static_cast<long long>(bar.top) + bar.bottom;
  if (widthOf(bar) >= heightOf(bar)) {
    return middleY < static_cast<long long>(monitor.top) + monitor.bottom ? TaskbarEdge::Top : TaskbarEdge::Bottom;
  }
  return middleX < static_cast<long long>(monitor.left) + monitor.right ? TaskbarEdge::Left : TaskbarEdge::Right;
}

int scaledForDpi(int pixels, int dpi) {
  if (dpi <= 0) dpi = DEFAULT_DPI;
  const long long scaled = (static_cast<long long>(pixels) * dpi + DEFAULT_DPI / 2) / DEFAULT_DPI;
  return static_cast<int>(std::min<long long>(std::max<long long>(scaled, -0x7FFF), 0x7FFF));
}

ClockCover coverFor(bool primary, bool classicClock, unsigned windowsBuild, bool clockChild) {
  if (classicClock) return primary ? ClockCover::Takeover : ClockCover::ClockWindow;
  if (windowsBuild >= WIN11_FIRST_BUILD) return ClockCover::ClockArea;
  // Before Windows 11 a primary taskbar without its clock window is one
  // being built, or one whose clock the user turned off: nothing to cover.
  if (primary) return ClockCover::None;
  // Windows 8, 8.1 and 10 before 1607 show no clock on a secondary taskbar:
  // an overlay there would stand over task buttons.
  if (windowsBuild >= WIN10_1607_BUILD && clockChild) return ClockCover::ClockWindow;
  return ClockCover::None;
}

PixelRect placeOverlay(const OverlayRequest& q) {
  if (isEmpty(q.bar) || isEmpty(q.monitor)) return PixelRect{};
  const bool horizontal = horizontalEdge(edgeOf(q.bar, q.monitor));
  const int thickness = horizontal ? heightOf(q.bar) : widthOf(q.bar);
  const PixelRect visible = intersection(q.bar, q.monitor);
  const int shown = horizontal ? heightOf(visible) : widthOf(visible);
  // Auto-hidden, a taskbar leaves a line of a pixel or two on the monitor.
  if (isEmpty(visible) || 2 * shown < thickness) return PixelRect{};

  const int room = scaledForDpi(q.offset >= 0 ? q.offset : q.allowance, q.dpi);
  int along = std::max(horizontal ? q.ours.width : q.ours.height, horizontal ? q.windows.width : q.windows.height);
  along = std::max(along, scaledForDpi(q.minimum, q.dpi));
  PixelRect r = q.coverWindow && q.offset < 0 && !isEmpty(q.clockWindow)
                    ? overClockWindow(q.clockWindow, q.bar, horizontal, q.rightToLeft, along)
                    : atClockEnd(q.bar, horizontal, q.rightToLeft, room, along);
  // The clock end itself must be on the monitor; the rest is cut to it.
  if (horizontal) {
    const int endX = q.rightToLeft ? r.left : r.right - 1;
    if (endX < q.monitor.left || endX >= q.monitor.right) return PixelRect{};
  } else if (r.bottom - 1 < q.monitor.top || r.bottom - 1 >= q.monitor.bottom) {
    return PixelRect{};
  }
  return intersection(r, q.monitor);
}

bool coversMonitor(const PixelRect& window, const PixelRect& monitor) {
  return !isEmpty(monitor) && window.left <= monitor.left && window.top <= monitor.top &&
         window.right >= monitor.right && window.bottom >= monitor.bottom;
}

PixelSize windowsClockSize(int timeWidth, int dateWidth, int lineHeight, int dpi) {
  return PixelSize{std::max(timeWidth, dateWidth) + 2 * scaledForDpi(WIN11_CLOCK_PADDING, dpi), 2 * lineHeight};
}

unsigned medianColour(std::vector<unsigned> samples) {
  if (samples.empty()) return 0;
  unsigned colour = 0;
  std::vector<unsigned> channel(samples.size());
  for (int shift = 0; shift <= 16; shift += 8) {
    for (std::size_t i = 0; i < samples.size(); ++i) channel[i] = (samples[i] >> shift) & 0xFF;
    std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
    colour |= channel[channel.size() / 2] << shift;
  }
  return colour;
}

}  // namespace kvarnel
