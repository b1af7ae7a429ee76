// The clock is composed off screen and reaches the window in one BitBlt; the
// background is captured only when the buffers are made for a new size.
#include "clock_render/painter_win.h"

#include <climits>
#include <cstring>
#include <new>

#include "clock_render/clock_layout.h"
#include "clock_render/line_format.h"
#include "clock_settings/clock_settings_win.h"
#include "shared/stored_values.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// A themed taskbar is dark unless Windows is in light mode.
constexpr COLORREF THEMED_TEXT = 0xFFFFFF;
constexpr COLORREF THEMED_LIGHT = 0x7F7F7F;
constexpr COLORREF THEMED_DARK = 0x3F3F3F;
// On a light taskbar the light copy is a highlight brighter than the taskbar
// and the dark copy a grey well apart from both the taskbar and the black
// text: emboss still looks raised (highlight up-left), engrave sunken, and a
// shadow reads as a shadow rather than as a second, blurred copy of the text.
constexpr COLORREF LIGHT_THEMED_TEXT = 0x000000;
constexpr COLORREF LIGHT_THEMED_LIGHT = 0xFFFFFF;
constexpr COLORREF LIGHT_THEMED_DARK = 0xA0A0A0;

// The column's alignment, and DT_NOCLIP: the text rectangle places the text
// (moved in by its overhang), the buffer's own edge bounds it, so ink that
// reaches past the advance widths is not cut at the rectangle. No prefix
// flag, so the platform's prefix processing of '&' applies as it always has.
const UINT COLUMN_FORMAT[3] = {DT_LEFT | DT_NOCLIP, DT_CENTER | DT_NOCLIP, DT_RIGHT | DT_NOCLIP};

}  // namespace

// A memory context with a 32-bit top-down DIB section selected into it, so
// that the painter can read and set each pixel's alpha.
struct Buffer {
  UniqueDc dc;
  UniqueBitmap bitmap;
  DWORD* pixels = nullptr;  // width * height, row after row from the top
  int width = 0;
  int height = 0;
};

struct Painter {
  Buffer work;
  Buffer background;
  // A line's font stays selected in the work context between paints:
  // selecting it and the context's own font back for every text was half
  // of a paint. `ownFont` is the context's own, selected back before our
  // font or the context goes.
  HGDIOBJ ownFont = nullptr;
  HFONT selectedFont = nullptr;
  FontMeasures ownMeasures;  // of the work context's own font
  FontMeasures unselected;   // for a font that could not be selected: asked afresh
  // The clock's place on the screen when the background was captured: the
  // copy is good while the clock keeps it.
  RECT place{};
  int width = 0;
  int height = 0;
  COLORREF text = THEMED_TEXT;
  COLORREF light = THEMED_LIGHT;
  COLORREF dark = THEMED_DARK;
  // A clock window of the program's own has no parent to paint its
  // background: it is filled with this opaque colour instead.
  bool fillBackground = false;
  COLORREF fillColour = 0;
};

namespace {

// The process's own painter, and the one in use: see useClockSettings.
Painter g_ownPainter;
Painter* g_painter = &g_ownPainter;
// Whether the desktop is composited, so that a surface has an alpha channel
// that the alpha pass must keep: one answer for the whole desktop, so one
// for every painter.
bool g_composited = false;

// Empty when the context or the bitmap cannot be made. A size of 0 still
// gets a bitmap of one pixel: the taskbar may ask for the clock's size
// before it has given it any room, and the measurement needs a context.
Buffer makeBuffer(HDC screen, int width, int height) {
  Buffer buffer;
  buffer.dc.reset(CreateCompatibleDC(screen));
  if (!buffer.dc) return buffer;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width > 0 ? width : 1;
  info.bmiHeader.biHeight = -(height > 0 ? height : 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  buffer.bitmap.reset(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (!buffer.bitmap || !pixels) {
    buffer.dc.reset();
    buffer.bitmap.reset();
    return buffer;
  }
  // The bitmap that a new context holds is a stock one: nothing to restore.
  SelectObject(buffer.dc.get(), buffer.bitmap.get());
  buffer.pixels = static_cast<DWORD*>(pixels);
  buffer.width = static_cast<int>(info.bmiHeader.biWidth);
  buffer.height = static_cast<int>(-info.bmiHeader.biHeight);
  return buffer;
}

// The context before the bitmap: a bitmap is freed only once no context
// holds it.
void releaseBuffer(Buffer& buffer) {
  buffer.dc.reset();
  buffer.bitmap.reset();
  buffer.pixels = nullptr;
  buffer.width = 0;
  buffer.height = 0;
}

// On a composited taskbar (Windows 7 with Aero, Windows 10 with
// transparency) the taskbar's surface has an alpha channel, and GDI's text
// functions leave alpha 0 wherever they draw: our text would show as holes
// in the glass. So every pixel is made opaque in alpha before the text and
// its effects are drawn; afterwards a pixel whose alpha is 0 was drawn by GDI
// and becomes opaque, and every other pixel gets back the alpha it was
// captured with. The mark is the alpha itself, never the colour, so text in
// the background's own colour is still found. Wine has no desktop
// composition: only the buffer's bytes show this there.
constexpr DWORD ALPHA_MASK = 0xFF000000;

std::size_t pixelCount(const Buffer& buffer) {
  return static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height);
}

void markUndrawn(Buffer& work) {
  if (!g_composited) return;
  GdiFlush();  // GDI may still hold drawing into the DIB section back
  const std::size_t count = pixelCount(work);
  for (std::size_t i = 0; i < count; ++i) work.pixels[i] |= ALPHA_MASK;
}

void restoreCapturedAlpha(Buffer& work, const Buffer& background) {
  if (!g_composited) return;
  GdiFlush();
  const std::size_t count = pixelCount(work);
  if (pixelCount(background) != count) return;
  for (std::size_t i = 0; i < count; ++i) {
    const DWORD pixel = work.pixels[i];
    if ((pixel & ALPHA_MASK) == 0) {
      work.pixels[i] = pixel | ALPHA_MASK;
    } else {
      work.pixels[i] = (pixel & ~ALPHA_MASK) | (background.pixels[i] & ALPHA_MASK);
    }
  }
}

// EqualRect would be one more import of the library's.
bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int clampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Selects the line's font into the work context, or the context's own for
// a line without one, and returns what the painter reads of the font now
// selected. Selecting is skipped when that font is selected already, as on
// most rows and most paints; the metrics and glyph widths are GDI's answers
// of an earlier paint.
FontMeasures& useFont(HDC dc, FontSpec* font) {
  Painter& p = *g_painter;
  if (font && font->handle) {
    if (font->handle.get() != p.selectedFont) {
      HGDIOBJ replaced = SelectObject(dc, font->handle.get());
      if (replaced == nullptr || replaced == HGDI_ERROR) {
        p.unselected = FontMeasures{};
        return p.unselected;
      }
      if (!p.selectedFont) p.ownFont = replaced;
      p.selectedFont = font->handle.get();
      // The settings' fonts may go while the buffers stay (a reload): the
      // font leaves the work context first.
      clockSettings().beforeFontsRelease = selectOwnFont;
    }
    return font->measures;
  }
  if (p.selectedFont) selectOwnFont();
  return p.ownMeasures;
}

const TEXTMETRICA& metricsOf(HDC dc, FontMeasures& measures) {
  if (!measures.metricsKnown) {
    measures.metrics = TEXTMETRICA{};
    GetTextMetricsA(dc, &measures.metrics);
    measures.metricsKnown = true;
  }
  return measures.metrics;
}

// A character outside the basic plane has no ABC widths of its own here;
// one GDI cannot measure counts as none.
ABC glyphWidthsOf(HDC dc, FontMeasures& measures, char16_t unit) {
  GlyphWidths& slot = measures.glyphs[unit % GLYPH_WIDTH_SLOTS];
  if (!slot.known || slot.unit != unit) {
    slot.unit = unit;
    slot.known = true;
    if (isSurrogate(unit) || !GetCharABCWidthsW(dc, unit, unit, &slot.abc)) slot.abc = ABC{};
  }
  return slot.abc;
}

void drawPass(HDC dc, const std::u16string& text, RECT rect, int offset, UINT format, COLORREF colour) {
  rect.left += offset;
  rect.top += offset;
  rect.right += offset;
  SetTextColor(dc, colour);
  DrawTextW(dc, wide(text.c_str()), static_cast<int>(text.size()), &rect, format);
}

// Shadow: dark one pixel down-right, text one pixel up-left. Engrave and
// emboss: a light and a dark copy around the text in place. An effect the
// import never writes is drawn plain.
void drawLine(HDC dc, const ClockLine& line, const RECT& rect, UINT format) {
  const Painter& p = *g_painter;
  switch (line.effect) {
    case EFFECT_SHADOW:
      drawPass(dc, line.text, rect, 1, format, p.dark);
      drawPass(dc, line.text, rect, -1, format, p.text);
      break;
    case EFFECT_ENGRAVE:
      drawPass(dc, line.text, rect, 1, format, p.light);
      drawPass(dc, line.text, rect, -1, format, p.dark);
      drawPass(dc, line.text, rect, 0, format, p.text);
      break;
    case EFFECT_EMBOSS:
      drawPass(dc, line.text, rect, 1, format, p.dark);
      drawPass(dc, line.text, rect, -1, format, p.light);
      drawPass(dc, line.text, rect, 0, format, p.text);
      break;
    default:
      drawPass(dc, line.text, rect, 0, format, p.text);
      break;
  }
}

// The ink beyond the advance widths, which DT_CALCRECT leaves out: bold and
// italic glyphs reach past their cell, and DrawTextW clips them at the text
// rectangle, which may be the window's own edge. TrueType fonts tell it per
// glyph by their A and C widths; a raster font synthesised bold or italic
// tells one overhang for the whole string.
InkOverhang overhangOf(HDC dc, FontMeasures& measures, const std::u16string& text) {
  char16_t first = 0;
  char16_t last = 0;
  if (!shownEnds(text, first, last)) return InkOverhang{};
  const TEXTMETRICA& metrics = metricsOf(dc, measures);
  if (!(metrics.tmPitchAndFamily & TMPF_TRUETYPE)) return inkOverhang(0, 0, metrics.tmOverhang);
  return inkOverhang(glyphWidthsOf(dc, measures, first).abcA, glyphWidthsOf(dc, measures, last).abcC, 0);
}

int measureWidth(HDC dc, const std::u16string& text, const InkOverhang& overhang) {
  RECT rect{0, 0, 0xFFFF, 0xFFFF};
  DrawTextW(dc, wide(text.c_str()), static_cast<int>(text.size()), &rect, DT_CALCRECT);
  return inkWidth(rect.right, overhang);
}

}  // namespace

HDC workContext() { return g_painter->work.dc.get(); }

void PainterDeleter::operator()(Painter* painter) const {
  if (!painter) return;
  Painter* previous = usePainter(painter);
  releaseBuffers();
  usePainter(previous == painter ? nullptr : previous);
  delete painter;
}

UniquePainter makePainter() { return UniquePainter(new (std::nothrow) Painter); }

Painter* usePainter(Painter* painter) {
  Painter* previous = g_painter;
  g_painter = painter ? painter : &g_ownPainter;
  return previous;
}

void paintOverColour(COLORREF colour) {
  Painter& p = *g_painter;
  if (p.fillBackground && p.fillColour == colour) return;
  p.fillBackground = true;
  p.fillColour = colour;
  releaseBuffers();  // the next paint fills the background anew
}

void selectOwnFont() {
  Painter& p = *g_painter;
  if (p.selectedFont && p.work.dc) SelectObject(p.work.dc.get(), p.ownFont);
  p.selectedFont = nullptr;
  p.ownFont = nullptr;
}

void expand(ClockLine& line, std::size_t limit) {
  ClockSettings& s = clockSettings();
  try {
    int offsetMinutes = 0;
    const std::tm& time = lineTime(line, offsetMinutes);
    expandFormat(line.format, time, offsetMinutes,
                 NameLists{s.weekDaysAbbr, s.weekDays, s.monthsAbbr, s.months, &s.runtimeNames},
                 s.redrawEveryTick, line.text, limit);
  } catch (...) {
    line.text.clear();  // out of memory: the line shows nothing this time
  }
}

void refreshColours() {
  Painter& p = *g_painter;
  const ClockSettings& s = clockSettings();
  if (s.themeActive && s.lightTaskbar) {
    p.text = LIGHT_THEMED_TEXT;
    p.light = LIGHT_THEMED_LIGHT;
    p.dark = LIGHT_THEMED_DARK;
  } else if (s.themeActive) {
    p.text = THEMED_TEXT;
    p.light = THEMED_LIGHT;
    p.dark = THEMED_DARK;
  } else {
    p.text = GetSysColor(COLOR_BTNTEXT);
    p.light = GetSysColor(COLOR_BTNHIGHLIGHT);
    p.dark = GetSysColor(COLOR_BTNSHADOW);
  }
}

void releaseBuffers() {
  Painter& p = *g_painter;
  selectOwnFont();  // no font of the settings stays in a context
  releaseBuffer(p.work);
  releaseBuffer(p.background);
  p.ownMeasures = FontMeasures{};
  p.place = RECT{};
  p.width = 0;
  p.height = 0;
}

void useComposition(bool composited) { g_composited = composited; }

// Looked up at run time: XP has no dwmapi.dll, and Windows 7's Basic and
// Classic themes run without composition. Loaded from the system folder
// and let go at once; Explorer keeps its own reference where it has one.
void checkComposition() {
  using CompositionEnabled = HRESULT(WINAPI*)(BOOL*);
  char path[MAX_PATH] = "";
  constexpr char DWM_LIBRARY[] = "\\dwmapi.dll";
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  BOOL enabled = FALSE;
  if (length > 0 && length + sizeof(DWM_LIBRARY) <= MAX_PATH) {
    std::memcpy(path + length, DWM_LIBRARY, sizeof(DWM_LIBRARY));
    UniqueModule dwm(LoadLibraryA(path));
    auto function = dwm ? reinterpret_cast<CompositionEnabled>(reinterpret_cast<void (*)()>(
                              GetProcAddress(dwm.get(), "DwmIsCompositionEnabled")))
                        : nullptr;
    if (!function || FAILED(function(&enabled))) enabled = FALSE;
  }
  useComposition(enabled != FALSE);
}

namespace {

// The parent paints itself into a copy of its own size. The clock's part is
// copied one pixel to the right and then again in place one column
// narrower, so the rightmost column repeats the one left of it.
void captureBackground(HWND clock, HDC target, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (g_painter->fillBackground) {
    UniqueBrush brush(CreateSolidBrush(g_painter->fillColour));
    const RECT all{0, 0, width, height};
    if (brush) FillRect(target, &all, brush.get());
    return;
  }
  HWND parent = GetParent(clock);
  RECT clockRect{};
  RECT parentRect{};
  if (!parent || !GetWindowRect(clock, &clockRect) || !GetWindowRect(parent, &parentRect)) return;
  WindowDc screen(nullptr);
  if (!screen) return;
  Buffer copy = makeBuffer(screen.get(), parentRect.right - parentRect.left,
                           parentRect.bottom - parentRect.top);
  if (!copy.dc) return;
  SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(copy.dc.get()), PRF_CLIENT);
  int sx = clockRect.left - parentRect.left;
  int sy = clockRect.top - parentRect.top;
  BitBlt(target, 1, 0, width, height, copy.dc.get(), sx, sy, SRCCOPY);
  BitBlt(target, 0, 0, width - 1, height, copy.dc.get(), sx, sy, SRCCOPY);
  releaseBuffer(copy);
}

void createBuffers(HWND clock, const RECT& place) {
  Painter& p = *g_painter;
  releaseBuffers();
  RECT client{};
  GetClientRect(clock, &client);
  // Recorded also when the buffers fail: the next call tries again because
  // the work buffer is still absent.
  p.place = place;
  p.width = client.right;
  p.height = client.bottom;
  WindowDc screen(nullptr);
  if (!screen) return;
  p.work = makeBuffer(screen.get(), client.right, client.bottom);
  if (!p.work.dc) return;
  p.background = makeBuffer(screen.get(), client.right, client.bottom);
  if (!p.background.dc) {
    releaseBuffers();
    return;
  }
  captureBackground(clock, p.background.dc.get(), client.right, client.bottom);
  SetBkMode(p.work.dc.get(), TRANSPARENT);
  refreshColours();
}

}  // namespace

unsigned renderClock(HWND clock, HDC dc) {
  Painter& p = *g_painter;
  ClockSettings& s = clockSettings();
  RECT client{};
  GetClientRect(clock, &client);
  const int width = client.right;
  const int height = client.bottom;
  // A new size, or the same size elsewhere on the taskbar, has another
  // background behind it.
  RECT place{};
  GetWindowRect(clock, &place);
  if (!p.work.dc || !sameRect(place, p.place) || width != p.width || height != p.height) {
    createBuffers(clock, place);
  }
  HDC work = p.work.dc.get();
  if (!work) return 0;
  const bool painting = dc != nullptr;
  if (painting) {
    BitBlt(work, 0, 0, width, height, p.background.dc.get(), 0, 0, SRCCOPY);
    markUndrawn(p.work);
  }

  s.redrawEveryTick = false;
  const ClockMargins& margins = s.margins;
  RECT rect{margins.left, 0, clampToInt(static_cast<long long>(width) - margins.right), height};
  unsigned size = 0;
  {
    bool rowShown = true;
    // The units all texts of this call may still take: once they are spent,
    // the rest of the row shows nothing and the rows after it are cut.
    std::size_t unitsLeft = MAX_CLOCK_TEXT_UNITS;
    size = layOutClock(
        s.lines.size(), s.rowSpacing, margins, [&] { return unitsLeft != 0; },
        [&](std::size_t i, long long top) -> MeasuredItem {
          const std::size_t column = i % 3;
          if (column == 0) {
            rect.top = clampToInt(top);
            rowShown = !painting || !rowBelowClient(top, height);
          }
          ClockLine* line = s.lines[i].get();
          if (!line) return MeasuredItem{};
          FontMeasures& measures = useFont(work, line->font);
          const int lineHeight = metricsOf(work, measures).tmHeight;
          if (!rowShown) {
            // Neither formatted nor drawn; its height still places the rows
            // after it, which a negative spacing may bring back into view.
            return MeasuredItem{true, 0, lineHeight, line->effect};
          }
          expand(*line, unitsLeft);
          unitsLeft -= line->text.size();
          const InkOverhang overhang = overhangOf(work, measures, line->text);
          const int itemWidth = painting ? 0 : measureWidth(work, line->text, overhang);
          if (painting) {
            RECT inkRect = rect;
            keepInkInside(static_cast<int>(column), overhang, inkRect.left, inkRect.right);
            drawLine(work, *line, inkRect, COLUMN_FORMAT[column]);
          }
          return MeasuredItem{true, itemWidth, lineHeight, line->effect};
        });
    if (painting) {
      restoreCapturedAlpha(p.work, p.background);
      BitBlt(dc, 0, 0, width, height, work, 0, 0, SRCCOPY);
    }
  }
  return size;
}

}  // namespace kvarnel
