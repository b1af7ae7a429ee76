// The clock's painter under Wine: a parent window that paints a known pattern
// for WM_PRINTCLIENT plays the notification area, a child plays the clock.
// Every expected size comes from the metrics of the fonts really in use.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "shared/protocol.h"
#include "tests/win/clock_test_support.h"

using namespace kvarnel;
using namespace clocktest;

namespace {

constexpr int PARENT_WIDTH = 320;
constexpr int PARENT_HEIGHT = 80;
constexpr int CLOCK_X = 40;
constexpr int CLOCK_Y = 7;
constexpr int CLOCK_WIDTH = 150;
constexpr int CLOCK_HEIGHT = 50;

// 0x00BBGGRR. Blue is always 0x80, so no pattern pixel is white, black or
// one of the effect greys, and neighbouring columns always differ.
COLORREF pattern(int x, int y) { return RGB((x * 7) & 0xFF, (y * 11) & 0xFF, 0x80); }

int g_printClientCalls = 0;

// The pixels of the DIB section selected into `dc`; null for another bitmap.
DWORD* dibPixels(HDC dc, int& width, int& height) {
  DIBSECTION dib{};
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  if (!bitmap || GetObjectA(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBitsPixel != 32) {
    return nullptr;
  }
  GdiFlush();
  width = dib.dsBm.bmWidth;
  height = dib.dsBm.bmHeight;
  return static_cast<DWORD*>(dib.dsBm.bmBits);
}

// A composited taskbar: one colour with an alpha of its own, which only the
// bytes of a DIB section can carry.
struct GlassBackground {
  bool on = false;
  DWORD pixel = 0;  // 0xAARRGGBB
  bool painted = false;
} g_glass;

void paintGlass(HDC dc) {
  int width = 0;
  int height = 0;
  DWORD* pixels = dibPixels(dc, width, height);
  if (!pixels) return;  // g_glass.painted stays false: the test fails
  for (int i = 0; i < width * height; ++i) pixels[i] = g_glass.pixel;
  g_glass.painted = true;
}

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PRINTCLIENT: {
      ++g_printClientCalls;
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (g_glass.on) {
        paintGlass(dc);
        return 0;
      }
      for (int y = 0; y < PARENT_HEIGHT; ++y) {
        for (int x = 0; x < PARENT_WIDTH; ++x) SetPixelV(dc, x, y, pattern(x, y));
      }
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// A 32-bit top-down DIB to paint into and read back.
struct Target {
  UniqueDc dc;
  UniqueBitmap bitmap;
  const DWORD* bits = nullptr;
  int width = 0;
  int height = 0;

  Target(int w, int h) : width(w), height(h) {
    WindowDc screen(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* data = nullptr;
    bitmap.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &data, nullptr, 0));
    bits = static_cast<const DWORD*>(data);
    dc.reset(CreateCompatibleDC(screen.get()));
    SelectObject(dc.get(), bitmap.get());
  }
  // As a COLORREF.
  COLORREF at(int x, int y) const {
    DWORD p = bits[y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  bool empty() const { return left > right; }
};

Box boxOf(const Target& t, COLORREF colour) {
  Box box;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (t.at(x, y) != colour) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

int countOf(const Target& t, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) n += t.at(x, y) == colour;
  }
  return n;
}

// The metrics a font really has here (none: a memory context's own font).
struct Metrics {
  int height = 0;
  int width = 0;
};
Metrics metricsOf(const FontSpec* font, const std::u16string& text) {
  WindowDc screen(nullptr);
  UniqueDc dc(CreateCompatibleDC(screen.get()));
  HGDIOBJ own = font ? SelectObject(dc.get(), font->handle.get()) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.get(), &tm);
  SIZE extent{};
  GetTextExtentPoint32W(dc.get(), wide(text.c_str()), static_cast<int>(text.size()), &extent);
  if (own) SelectObject(dc.get(), own);
  return Metrics{tm.tmHeight, extent.cx};
}

class Painter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvarnelTestNotifyArea";
    RegisterClassA(&wc);
    WNDCLASSA clock{};
    clock.lpfnWndProc = DefWindowProcA;
    clock.hInstance = GetModuleHandleA(nullptr);
    clock.lpszClassName = "KvarnelTestClock";
    RegisterClassA(&clock);
  }

  void SetUp() override {
    resetClockSettings();
    releaseBuffers();
    parent_ = CreateWindowExA(0, "KvarnelTestNotifyArea", "", WS_POPUP, 100, 100, PARENT_WIDTH,
                              PARENT_HEIGHT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    clock_ = CreateWindowExA(0, "KvarnelTestClock", "", WS_CHILD | WS_VISIBLE, CLOCK_X, CLOCK_Y, CLOCK_WIDTH,
                             CLOCK_HEIGHT, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(parent_ && clock_);
    g_printClientCalls = 0;
    small_ = resolveFont("Tahoma", 9, 400, 0);
    big_ = resolveFont("Tahoma", 16, 700, 0);
    ASSERT_TRUE(small_ && big_);
  }
  void TearDown() override {
    g_glass = GlassBackground{};
    useComposition(false);
    releaseBuffers();
    resetClockSettings();
    DestroyWindow(parent_);
  }

  ClockSettings& s() { return clockSettings(); }
  // Appends one slot; a null font draws in the work context's own font.
  void add(FontSpec* font, const std::u16string& format, int effect = 0) {
    auto line = std::make_unique<ClockLine>();
    line->font = font;
    line->format = format;
    line->effect = effect;
    s().lines.push_back(std::move(line));
  }
  void addEmpty(int count = 1) {
    for (int i = 0; i < count; ++i) s().lines.push_back(nullptr);
  }
  // Rows, spacing and margins as loaded; the fonts stay.
  void clearRows() {
    s().lines.clear();
    s().rowSpacing.clear();
    margins(4, 4, 4, 4);
  }
  void margins(int above, int below, int left, int right) {
    s().margins.above = above;
    s().margins.below = below;
    s().margins.left = left;
    s().margins.right = right;
  }
  unsigned measure() { return renderClock(clock_, nullptr); }
  Target paint() {
    Target t(CLOCK_WIDTH, CLOCK_HEIGHT);
    renderClock(clock_, t.dc.get());
    return t;
  }
  COLORREF background(int x, int y) const { return pattern(CLOCK_X + x, CLOCK_Y + y); }
  void checkEffectPasses(COLORREF text, COLORREF light, COLORREF dark);

  HWND parent_ = nullptr;
  HWND clock_ = nullptr;
  FontSpec* small_ = nullptr;
  FontSpec* big_ = nullptr;
};

TEST_F(Painter, MeasuredSizesFollowTheFontsInUse) {
  const std::u16string a = u"12:34";
  const std::u16string b = u"Tuesday";
  const Metrics sa = metricsOf(small_, a);
  const Metrics bb = metricsOf(big_, b);
  const Metrics own = metricsOf(nullptr, a);
  ASSERT_GT(sa.height, 4);
  ASSERT_NE(sa.height, bb.height);

  // Each case fills the lines and margins, then measures and starts afresh.
  auto check = [&](const char* what, unsigned width, unsigned height) {
    unsigned packed = measure();
    EXPECT_EQ(clockSizeWidth(packed), width) << what;
    EXPECT_EQ(clockSizeHeight(packed), height) << what;
    clearRows();
  };

  addEmpty();
  add(small_, a);
  addEmpty();
  check("one centred line: the bottom margin adds nothing", sa.width + 8, 4 + sa.height);

  addEmpty();
  add(small_, a, 1);
  addEmpty();
  check("a shadow widens the line by 2", sa.width + 10, 4 + sa.height);

  addEmpty();
  add(small_, a);
  addEmpty(2);
  add(big_, b);
  addEmpty();
  s().rowSpacing = {2};
  check("two rows, spacing below the first", std::max(sa.width, bb.width) + 8, 4 + 2 + sa.height + bb.height);

  addEmpty();
  add(small_, a);
  addEmpty();
  margins(4, sa.height + 10, 4, 4);
  check("below is a minimum for the last row", sa.width + 8, 4 + sa.height + 10);

  add(small_, a);
  addEmpty();
  add(big_, b);
  check("left and right items are summed", sa.width + bb.width + 8, 4 + std::max(sa.height, bb.height));

  margins(3, 9, 5, 6);
  check("no lines: the margins", 11, 9);

  addEmpty(3);
  s().rowSpacing = {5};
  margins(3, 0, 5, 6);
  check("a row of empty slots adds only its spacing", 11, 3 + 5);

  addEmpty();
  add(big_, b);
  addEmpty(2);
  add(nullptr, a);
  addEmpty();
  check("a line without a font after one with a font: the work context's own font",
        std::max(bb.width, own.width) + 8, 4 + bb.height + own.height);

  add(nullptr, u"&x");
  check("prefix processing: an ampersand takes no room", metricsOf(nullptr, u"x").width + 8,
        4 + own.height);
}

// The taskbar may ask for the size before it has given the clock any room.
TEST_F(Painter, AClockWithoutRoomIsStillMeasured) {
  SetWindowPos(clock_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
  add(small_, u"12:34");
  const Metrics m = metricsOf(small_, u"12:34");
  unsigned packed = measure();
  EXPECT_EQ(clockSizeWidth(packed), static_cast<unsigned>(m.width + 8));
  EXPECT_EQ(clockSizeHeight(packed), static_cast<unsigned>(4 + m.height));
  Target t(1, 1);
  renderClock(clock_, t.dc.get());  // nothing to see, nothing to break
  SetWindowPos(clock_, nullptr, 0, 0, CLOCK_WIDTH, CLOCK_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(measure(), packed);
}

TEST_F(Painter, LinesAreExpandedForTheClockTime) {
  add(small_, u"\u0001\u0017");  // H
  s().clockTime.tm_hour = 7;
  unsigned seven = measure();
  EXPECT_EQ(s().lines[0]->text, u"7");
  EXPECT_EQ(clockSizeWidth(seven), static_cast<unsigned>(metricsOf(small_, u"7").width + 8));
  EXPECT_FALSE(s().redrawEveryTick);  // cleared by the measurement, no seconds shown
  s().clockTime.tm_hour = 17;
  measure();
  EXPECT_EQ(s().lines[0]->text, u"17");

  add(small_, u"\u0001\u001c");  // ss
  measure();
  EXPECT_TRUE(s().redrawEveryTick);
  s().lines[1].reset();
  paint();
  EXPECT_FALSE(s().redrawEveryTick);  // a paint clears it too
}

// Hostile settings the import accepts (1000 rows of texts of 10,000 units)
// cost the taskbar a bounded paint and size query: each text is cut at
// MAX_TEXT_UNITS, all texts together at MAX_CLOCK_TEXT_UNITS, and the rows
// after the cut are not even laid out.
TEST_F(Painter, TextsAreCutAndTheRowsAfterTheAllowanceAreNotLaidOut) {
  clearRows();
  const std::u16string huge(10000, u'x');
  for (int row = 0; row < 1000; ++row) {
    add(small_, huge);
    add(small_, huge);
    add(small_, huge);
  }
  const unsigned size = measure();
  std::size_t kept = 0;
  std::size_t cut = 0;
  for (const auto& line : s().lines) {
    ASSERT_LE(line->text.size(), MAX_TEXT_UNITS);
    kept += line->text.size();
    cut += line->text.empty();
  }
  EXPECT_EQ(s().lines[0]->text.size(), MAX_TEXT_UNITS);
  EXPECT_EQ(kept, MAX_CLOCK_TEXT_UNITS);
  EXPECT_GT(cut, 2900u);
  paint();
  // Two rows are laid out: the allowance is spent in the second.
  clearRows();
  for (int i = 0; i < 6; ++i) add(small_, u"x");
  EXPECT_EQ(clockSizeHeight(size), clockSizeHeight(measure()));
}

TEST_F(Painter, BackgroundIsTheParentsImageWithItsRightmostColumnRepeated) {
  Target t = paint();
  ASSERT_NE(background(CLOCK_WIDTH - 1, 0), background(CLOCK_WIDTH - 2, 0));
  for (int y = 0; y < CLOCK_HEIGHT; ++y) {
    for (int x = 0; x < CLOCK_WIDTH - 1; ++x) {
      ASSERT_EQ(t.at(x, y), background(x, y)) << x << "," << y;
    }
    ASSERT_EQ(t.at(CLOCK_WIDTH - 1, y), background(CLOCK_WIDTH - 2, y)) << y;
  }
}

TEST_F(Painter, BackgroundIsCapturedOncePerSize) {
  paint();
  paint();
  measure();
  EXPECT_EQ(g_printClientCalls, 1);
  s().themeActive = false;
  refreshColours();  // a colour change alone captures nothing
  paint();
  EXPECT_EQ(g_printClientCalls, 1);

  SetWindowPos(clock_, nullptr, 0, 0, CLOCK_WIDTH - 20, CLOCK_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
  measure();
  EXPECT_EQ(g_printClientCalls, 2);
  paint();
  paint();
  EXPECT_EQ(g_printClientCalls, 2);

  // The same size elsewhere on the taskbar has another background behind it.
  SetWindowPos(clock_, nullptr, CLOCK_X + 7, CLOCK_Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  paint();
  EXPECT_EQ(g_printClientCalls, 3);
  paint();
  EXPECT_EQ(g_printClientCalls, 3);

  releaseBuffers();  // as the release of the clock window does
  paint();
  EXPECT_EQ(g_printClientCalls, 4);
}

// A clock window of the program's own paints with a painter and settings of
// its own: its background is its opaque colour, never the parent's image,
// and the process's own painter keeps its buffers and settings meanwhile.
TEST_F(Painter, APainterOfItsOwnFillsItsColourAndLeavesTheProcesssOwnAlone) {
  add(big_, u"12:34");
  const Target before = paint();
  ASSERT_EQ(g_printClientCalls, 1);
  const std::size_t ownLines = s().lines.size();

  constexpr COLORREF FILL = RGB(0x23, 0x45, 0x67);
  UniquePainter painter = makePainter();
  ASSERT_TRUE(painter);
  ClockSettings settings;
  {
    ClockInUse inUse(painter.get(), &settings);
    ASSERT_EQ(&clockSettings(), &settings);
    paintOverColour(FILL);
    add(nullptr, u"88:88:88");
    Target t = paint();
    EXPECT_EQ(g_printClientCalls, 1) << "the parent was asked for a background";
    EXPECT_EQ(t.at(0, 0), FILL);
    EXPECT_EQ(t.at(CLOCK_WIDTH - 1, CLOCK_HEIGHT - 1), FILL);
    EXPECT_GT(countOf(t, FILL), CLOCK_WIDTH * CLOCK_HEIGHT / 2);
    EXPECT_NE(workContext(), nullptr);
    releaseSettings();
  }
  EXPECT_EQ(&clockSettings().lines, &s().lines);
  EXPECT_EQ(s().lines.size(), ownLines);
  const Target after = paint();
  EXPECT_EQ(g_printClientCalls, 1) << "the process's own buffers were dropped";
  EXPECT_EQ(after.at(0, 0), before.at(0, 0));
  EXPECT_EQ(countOf(after, FILL), 0);
}

// System colours of this test's own, apart from every themed colour and the
// pattern, so that a test can tell which set a pixel came from; the old ones
// come back at the end.
class DistinctSystemColours {
 public:
  static constexpr COLORREF TEXT = RGB(0x20, 0x10, 0x60);
  static constexpr COLORREF HIGHLIGHT = RGB(0xF0, 0xE0, 0x90);
  static constexpr COLORREF SHADOW = RGB(0x70, 0x50, 0x30);
  DistinctSystemColours() {
    for (int i = 0; i < 3; ++i) old_[i] = GetSysColor(ELEMENTS[i]);
    const COLORREF mine[3] = {TEXT, HIGHLIGHT, SHADOW};
    SetSysColors(3, ELEMENTS, mine);
  }
  ~DistinctSystemColours() { SetSysColors(3, ELEMENTS, old_); }
  DistinctSystemColours(const DistinctSystemColours&) = delete;
  DistinctSystemColours& operator=(const DistinctSystemColours&) = delete;

 private:
  static constexpr INT ELEMENTS[3] = {COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  COLORREF old_[3] = {};
};

struct ColourSet {
  const char* what;
  bool themeActive;
  bool lightTaskbar;
  COLORREF text, light, dark;
};
// Visual styles off: the system's colours, light mode or not.
const ColourSet COLOUR_SETS[] = {
    {"dark taskbar", true, false, 0xFFFFFF, 0x7F7F7F, 0x3F3F3F},
    {"light taskbar", true, true, 0x000000, 0xFFFFFF, 0xA0A0A0},
    {"no visual styles", false, false, DistinctSystemColours::TEXT, DistinctSystemColours::HIGHLIGHT,
     DistinctSystemColours::SHADOW},
    {"no visual styles, light mode", false, true, DistinctSystemColours::TEXT,
     DistinctSystemColours::HIGHLIGHT, DistinctSystemColours::SHADOW},
};

void useColourSet(const ColourSet& set) {
  clockSettings().themeActive = set.themeActive;
  clockSettings().lightTaskbar = set.lightTaskbar;
  refreshColours();
}

TEST_F(Painter, TextInTheColourSetOverTheBackground) {
  DistinctSystemColours system;
  margins(4, 4, 4, 4);
  add(big_, u"HH");
  const int rowHeight = metricsOf(big_, u"HH").height;
  for (const ColourSet& c : COLOUR_SETS) {
    SCOPED_TRACE(c.what);
    useColourSet(c);
    Target t = paint();
    EXPECT_GT(countOf(t, c.text), 20);
    for (const ColourSet& other : COLOUR_SETS) {
      if (other.text != c.text) {
        EXPECT_EQ(countOf(t, other.text), 0) << "text of the " << other.what;
      }
    }
    Box box = boxOf(t, c.text);
    EXPECT_GE(box.top, 4);
    EXPECT_LT(box.bottom, 4 + rowHeight);
    EXPECT_GE(box.left, 4);
    // Outside the row only the background.
    for (int y = 4 + rowHeight; y < CLOCK_HEIGHT; ++y) {
      for (int x = 0; x < CLOCK_WIDTH - 1; ++x) ASSERT_EQ(t.at(x, y), background(x, y)) << x << "," << y;
    }
  }
}

TEST_F(Painter, ColumnsAlignLeftCentreRight) {
  margins(4, 4, 6, 10);
  const std::u16string text = u"HH";
  const int width = metricsOf(big_, text).width;
  auto leftOfInk = [&](int column) {
    clearRows();
    margins(4, 4, 6, 10);
    addEmpty(column);
    add(big_, text);
    return boxOf(paint(), 0xFFFFFF).left;
  };
  const int left = leftOfInk(0);
  const int centre = leftOfInk(1);
  const int right = leftOfInk(2);
  const int room = CLOCK_WIDTH - 10 - 6;
  EXPECT_EQ(right - left, room - width);
  EXPECT_NEAR(centre - left, (room - width) / 2, 1);
}

// Where the ink of `text` lies when it is drawn freely, with room on both
// sides: columns relative to the drawing origin, inclusive.
Box freeInk(const FontSpec* font, const std::u16string& text) {
  constexpr int ORIGIN = 100;
  Target t(400, 80);
  HGDIOBJ own = SelectObject(t.dc.get(), font->handle.get());
  SetBkMode(t.dc.get(), TRANSPARENT);
  SetTextColor(t.dc.get(), 0xFFFFFF);
  RECT r{ORIGIN, 10, t.width, t.height};
  DrawTextW(t.dc.get(), wide(text.c_str()), static_cast<int>(text.size()), &r, DT_LEFT);
  SelectObject(t.dc.get(), own);
  Box ink = boxOf(t, 0xFFFFFF);
  ink.left -= ORIGIN;
  ink.right -= ORIGIN;
  return ink;
}

// Bold glyphs reach past their advance widths; DrawTextW clips them at the
// text rectangle, here the window's own edge. Sized as it asks, with no
// margins, the clock still shows every column of the ink.
TEST_F(Painter, NoGlyphIsClippedAtTheWindowsEdge) {
  // A bold serif "f" reaches one column past its advance here.
  FontSpec* bold = resolveFont("DejaVu Serif", 16, 700, 0);
  ASSERT_TRUE(bold);
  for (const std::u16string& text : {std::u16string(u"f"), std::u16string(u"2026 Elf")}) {
    const Box free = freeInk(bold, text);
    const int advance = metricsOf(bold, text).width;
    ASSERT_FALSE(free.empty());
    ASSERT_GE(free.right, advance) << "the fixture's text must overhang its advance widths";
    for (int column : {0, 1, 2}) {
      clearRows();
      margins(0, 0, 0, 0);
      addEmpty(column);
      add(bold, text);
      const unsigned size = measure();
      const int width = static_cast<int>(clockSizeWidth(size));
      const int height = static_cast<int>(clockSizeHeight(size));
      EXPECT_GE(width, free.right + 1) << "the measurement holds the ink";
      SetWindowPos(clock_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
      Target t(width, height);
      renderClock(clock_, t.dc.get());
      Box ink = boxOf(t, 0xFFFFFF);
      ASSERT_FALSE(ink.empty());
      EXPECT_EQ(ink.right - ink.left, free.right - free.left) << "column " << column << ": every column of ink";
    }
  }
  SetWindowPos(clock_, nullptr, 0, 0, CLOCK_WIDTH, CLOCK_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
}

// The white ink within rows [top, bottom) of a paint.
Box inkBetween(const Target& t, int top, int bottom) {
  Box box;
  for (int y = std::max(top, 0); y < std::min(bottom, t.height); ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (t.at(x, y) != 0xFFFFFF) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Each row at its own height (the top margin, the rows above and their
// spacing) and each text on its own side.
TEST_F(Painter, RowsArePlacedByHeightSpacingAndColumn) {
  constexpr int LEFT = 5, RIGHT = 7, ABOVE = 2;
  margins(ABOVE, 4, LEFT, RIGHT);
  const std::u16string text = u"HH";
  add(small_, text);  // row 0, left
  addEmpty(3);
  add(small_, text);  // row 1, centre
  addEmpty(3);
  add(small_, text);  // row 2, right
  s().rowSpacing = {3, 1};
  const Metrics m = metricsOf(small_, text);
  const int tops[3] = {ABOVE, ABOVE + m.height + 3, ABOVE + 2 * m.height + 3 + 1};
  ASSERT_LE(tops[2] + m.height, CLOCK_HEIGHT);
  const Target t = paint();
  const int room = CLOCK_WIDTH - LEFT - RIGHT;
  for (int row = 0; row < 3; ++row) {
    const Box ink = inkBetween(t, tops[row], tops[row] + m.height);
    ASSERT_FALSE(ink.empty()) << "row " << row << " is drawn at its own height";
    EXPECT_LE(ink.right - ink.left + 1, m.width) << row;
    switch (row) {
      case 0:
        EXPECT_GE(ink.left, LEFT);
        EXPECT_LE(ink.left, LEFT + 3) << "left";
        break;
      case 1:
        EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, LEFT + room / 2.0, 2.5) << "centred";
        break;
      case 2:
        EXPECT_LE(ink.right, CLOCK_WIDTH - RIGHT - 1);
        EXPECT_GE(ink.right, CLOCK_WIDTH - RIGHT - 4) << "right";
        break;
    }
  }
  // Nothing else: above the first row, between the rows, below the last.
  EXPECT_TRUE(inkBetween(t, 0, tops[0]).empty());
  EXPECT_TRUE(inkBetween(t, tops[0] + m.height, tops[1]).empty());
  EXPECT_TRUE(inkBetween(t, tops[1] + m.height, tops[2]).empty());
  EXPECT_TRUE(inkBetween(t, tops[2] + m.height, CLOCK_HEIGHT).empty());
}

// A row wholly below the client area is neither formatted nor drawn when
// painting; the measurement still counts it, and a negative spacing after it
// brings the next row back into view.
TEST_F(Painter, RowsBelowTheClientAreaAreSkippedWhenPainting) {
  margins(0, 0, 4, 4);
  const Metrics m = metricsOf(small_, u"HH");
  const std::u16string marker = u"not formatted";
  const int below = CLOCK_HEIGHT - m.height + 1;  // row 1 starts one pixel past the bottom (effect reach)
  add(small_, u"HH");
  addEmpty(2);
  add(small_, u"\u0001\u001c");  // row 1: ss
  addEmpty(2);
  add(small_, u"M\u0001\u0019");  // row 2: Mm, back in view
  addEmpty(2);
  s().rowSpacing = {below, -(below + m.height)};
  s().clockTime.tm_sec = 42;
  s().clockTime.tm_min = 7;
  s().lines[3]->text = marker;
  s().lines[6]->text = marker;

  const Target t = paint();
  EXPECT_EQ(s().lines[3]->text, marker) << "the row below the client area is not formatted";
  EXPECT_FALSE(s().redrawEveryTick) << "no seconds are shown";
  EXPECT_EQ(s().lines[6]->text, u"M7") << "the row brought back by a negative spacing is";
  // Row 2 starts where row 0 ends: row 1's top less the spacing and height.
  EXPECT_FALSE(inkBetween(t, m.height, 2 * m.height).empty());
  const unsigned size = measure();
  EXPECT_EQ(s().lines[3]->text, u"42");
  EXPECT_TRUE(s().redrawEveryTick);
  EXPECT_EQ(clockSizeHeight(size), static_cast<unsigned>(2 * m.height));
}

// In every colour set: the passes land where they belong, each in its colour.
TEST_F(Painter, EffectsMoveTheirPassesByOnePixel) {
  DistinctSystemColours system;
  for (const ColourSet& set : COLOUR_SETS) {
    SCOPED_TRACE(set.what);
    useColourSet(set);
    checkEffectPasses(set.text, set.light, set.dark);
  }
}

void Painter::checkEffectPasses(COLORREF textColour, COLORREF lightColour, COLORREF darkColour) {
  auto inked = [&](int effect) {
    clearRows();
    add(big_, u"HH", effect);
    return paint();
  };
  const Target plain = inked(0);
  const Box p = boxOf(plain, textColour);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(countOf(plain, lightColour) + countOf(plain, darkColour), 0);

  const Target shadow = inked(1);
  Box text = boxOf(shadow, textColour);
  EXPECT_EQ(text.left, p.left - 1);
  EXPECT_EQ(text.top, p.top - 1);
  EXPECT_EQ(text.right, p.right - 1);
  EXPECT_EQ(text.bottom, p.bottom - 1);
  Box dark = boxOf(shadow, darkColour);
  EXPECT_EQ(dark.right, p.right + 1);
  EXPECT_EQ(dark.bottom, p.bottom + 1);
  EXPECT_EQ(countOf(shadow, lightColour), 0);

  for (int effect : {2, 3}) {
    const Target t = inked(effect);
    const COLORREF below = effect == 2 ? lightColour : darkColour;  // pass 1, moved by (+1, +1)
    const COLORREF above = effect == 2 ? darkColour : lightColour;  // pass 2, moved by (-1, -1)
    text = boxOf(t, textColour);
    EXPECT_EQ(text.left, p.left) << effect;
    EXPECT_EQ(text.top, p.top) << effect;
    EXPECT_EQ(text.right, p.right) << effect;
    Box b = boxOf(t, below);
    Box a = boxOf(t, above);
    EXPECT_EQ(b.right, p.right + 1) << effect;
    EXPECT_EQ(b.bottom, p.bottom + 1) << effect;
    EXPECT_EQ(a.left, p.left - 1) << effect;
    EXPECT_EQ(a.top, p.top - 1) << effect;
  }

  // An effect the import never writes is drawn plain (and measured 2 wider).
  const Target odd = inked(7);
  Box o = boxOf(odd, textColour);
  EXPECT_EQ(o.left, p.left);
  EXPECT_EQ(o.top, p.top);
  EXPECT_EQ(countOf(odd, lightColour) + countOf(odd, darkColour), 0);
}

// The work buffer's pixels after a paint over a glass background of this
// colour and alpha.
std::vector<DWORD> paintOverGlass(HWND clock, DWORD pixel) {
  g_glass.on = true;
  g_glass.pixel = pixel;
  g_glass.painted = false;
  releaseBuffers();  // the background is captured anew
  Target t(CLOCK_WIDTH, CLOCK_HEIGHT);
  renderClock(clock, t.dc.get());
  int width = 0;
  int height = 0;
  const DWORD* pixels = workContext() ? dibPixels(workContext(), width, height) : nullptr;
  EXPECT_TRUE(g_glass.painted) << "the notification area is given a 32-bit DIB section to paint into";
  EXPECT_TRUE(pixels) << "the work buffer is a 32-bit DIB section";
  EXPECT_EQ(width, CLOCK_WIDTH);
  EXPECT_EQ(height, CLOCK_HEIGHT);
  if (!pixels || width != CLOCK_WIDTH || height != CLOCK_HEIGHT) return {};
  return std::vector<DWORD>(pixels, pixels + width * height);
}

// GDI leaves alpha 0 where it draws; on a composited taskbar the text would
// be holes in the glass. Drawn pixels come out opaque, the others keep the
// alpha they were captured with, also when the text has the background's
// own colour and only the alpha tells where it was drawn.
TEST_F(Painter, DrawnPixelsAreOpaqueAndTheRestKeepsTheCapturedAlpha) {
  constexpr DWORD WHITE = 0xFFFFFF;  // the text colour of the dark taskbar
  constexpr DWORD BLUE = 0x2050A0;
  useComposition(true);  // Wine has no composition: as on Windows 7 with Aero
  const int rowHeight = metricsOf(big_, u"HH").height;
  for (int effect : {0, 3}) {
    for (DWORD alpha : {0x00u, 0x80u}) {
      SCOPED_TRACE(::testing::Message() << "effect " << effect << ", captured alpha " << alpha);
      clearRows();
      add(big_, u"HH", effect);
      const DWORD glass = alpha << 24;
      const std::vector<DWORD> apart = paintOverGlass(clock_, glass | BLUE);
      ASSERT_FALSE(apart.empty());
      int drawn = 0;
      for (int y = 0; y < CLOCK_HEIGHT; ++y) {
        for (int x = 0; x < CLOCK_WIDTH; ++x) {
          const DWORD pixel = apart[y * CLOCK_WIDTH + x];
          if ((pixel & 0xFFFFFF) != BLUE) {
            ++drawn;
            ASSERT_EQ(pixel >> 24, 0xFFu) << "a drawn pixel is opaque at " << x << "," << y;
          } else if (pixel >> 24 != alpha) {
            // Drawn in the background's colour (an effect's pass over it):
            // opaque, and only inside the row.
            ASSERT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
            ASSERT_LE(y, 4 + rowHeight) << x << "," << y;
          }
        }
      }
      EXPECT_GT(drawn, 20);
      for (int x = 0; x < CLOCK_WIDTH; ++x) {
        EXPECT_EQ(apart[(CLOCK_HEIGHT - 1) * CLOCK_WIDTH + x], glass | BLUE) << "below the row, column " << x;
      }
      if (effect != 0) continue;
      // The same text in the background's own colour: only the alpha marks
      // it, at the very pixels the text covered in another colour.
      const std::vector<DWORD> same = paintOverGlass(clock_, glass | WHITE);
      ASSERT_EQ(same.size(), apart.size());
      int opaque = 0;
      for (std::size_t i = 0; i < same.size(); ++i) {
        const bool drawnApart = (apart[i] & 0xFFFFFF) != BLUE;
        ASSERT_EQ(same[i] & 0xFFFFFF, WHITE) << i;
        ASSERT_EQ(same[i] >> 24, drawnApart ? 0xFFu : alpha) << "pixel " << i % CLOCK_WIDTH << "," << i / CLOCK_WIDTH;
        opaque += drawnApart;
      }
      EXPECT_EQ(opaque, drawn);
    }
  }
}

// Without composition (XP, Windows 7 Basic and Classic, Wine) the taskbar's
// surface has no alpha to keep: the work buffer holds exactly what GDI drew
// over the captured background, alpha and all, with no pass over it.
TEST_F(Painter, WithoutCompositionThereIsNoAlphaPass) {
  constexpr DWORD BLUE = 0x2050A0;
  constexpr DWORD CAPTURED_ALPHA = 0x80u;
  useComposition(false);
  add(big_, u"HH");
  const std::vector<DWORD> pixels = paintOverGlass(clock_, (CAPTURED_ALPHA << 24) | BLUE);
  ASSERT_FALSE(pixels.empty());
  int drawn = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if ((pixels[i] & 0xFFFFFF) == BLUE) {
      ASSERT_EQ(pixels[i] >> 24, CAPTURED_ALPHA) << "pixel " << i;
    } else {
      ++drawn;
      ASSERT_EQ(pixels[i] >> 24, 0u) << "GDI's own alpha at pixel " << i;
    }
  }
  EXPECT_GT(drawn, 20);
}

// A line's font stays selected from paint to paint; what matters is that
// none of ours is selected when the settings go, whether the buffers go
// first (the release of the clock) or stay (a reload): every released font
// is deleted, and the work context holds its own font again.
TEST_F(Painter, NoFontOfOursStaysSelectedAfterTheRelease) {
  measure();
  HDC work = workContext();
  ASSERT_NE(work, nullptr);
  const HGDIOBJ own = GetCurrentObject(work, OBJ_FONT);
  const HFONT smallFont = small_->handle.get();
  const HFONT bigFont = big_->handle.get();
  add(small_, u"a");
  add(nullptr, u"b");
  add(big_, u"c");
  add(big_, u"d");
  addEmpty(2);
  measure();
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), bigFont);  // the last line's, kept
  paint();
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), bigFont);
  s().lines.resize(2);  // ends on a line without a font
  paint();
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), own);

  // Fonts made again for another DPI: the old ones are deleted, none stays
  // selected, and the next paint selects the new one.
  s().lines.resize(1);  // ends on a line with a font
  paint();
  ASSERT_EQ(GetCurrentObject(work, OBJ_FONT), smallFont);
  ASSERT_TRUE(useFontDpi(clockSettings().fontDpi == 144 ? 120 : 144));
  EXPECT_EQ(GetObjectType(smallFont), 0u);
  EXPECT_EQ(GetObjectType(bigFont), 0u);
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), own);
  const HFONT smallRemade = small_->handle.get();
  const HFONT bigRemade = big_->handle.get();
  paint();
  ASSERT_EQ(GetCurrentObject(work, OBJ_FONT), smallRemade);

  // A reload: the settings go, the buffers stay.
  releaseSettings();
  EXPECT_EQ(GetObjectType(smallRemade), 0u);
  EXPECT_EQ(GetObjectType(bigRemade), 0u);
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), own);
  EXPECT_EQ(workContext(), work);

  // The release of the clock: the buffers first, then the settings.
  small_ = resolveFont("Tahoma", 9, 400, 0);
  ASSERT_TRUE(small_);
  const HFONT again = small_->handle.get();
  add(small_, u"e");
  paint();
  ASSERT_EQ(GetCurrentObject(workContext(), OBJ_FONT), again);
  releaseBuffers();
  releaseSettings();
  EXPECT_EQ(GetObjectType(again), 0u);
}

TEST_F(Painter, NoGdiObjectLeaksOverThousandsOfPaintsAndResizes) {
  add(small_, u"\u0001\u0017:\u0001\u001a", 1);
  add(nullptr, u"x");
  add(big_, u"\u0001\u001c", 3);
  s().rowSpacing = {1};
  Target target(CLOCK_WIDTH, CLOCK_HEIGHT);
  renderClock(clock_, target.dc.get());
  releaseBuffers();
  const int baseline = gdi_objects::liveCount();
  ASSERT_GT(baseline, 0);
  for (int i = 0; i < 3000; ++i) {
    if (i % 50 == 0) {
      int width = CLOCK_WIDTH - (i / 50) % 2 * 30;
      SetWindowPos(clock_, nullptr, 0, 0, width, CLOCK_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    }
    s().clockTime.tm_sec = i % 60;
    if (i % 3 == 0) {
      measure();
    } else {
      renderClock(clock_, target.dc.get());
    }
  }
  EXPECT_EQ(g_printClientCalls, 1 + 60);
  releaseBuffers();
  EXPECT_EQ(gdi_objects::liveCount(), baseline);
}

}  // namespace
