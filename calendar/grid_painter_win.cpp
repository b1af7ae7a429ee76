/*
 * Paints one month into an off-screen bitmap with GDI and words the dialog's title. The surface
 * has to be created before anything is drawn, and its context supplies both the bitmap and the
 * font. One measured piece of text gives the cell size, from which the position of every cell,
 * line and frame follows. Which day stands in a cell and how it is marked is already settled in
 * the MonthGrid handed in; here the marks become colours and edges.
 */
#include "calendar/grid_painter_win.h"

#include <ctime>
#include <cwchar>

namespace kvarnel {

namespace {

constexpr UINT CELL_TEXT = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

RECT toRect(const PixelRect& box) { return {box.left, box.top, box.right, box.bottom}; }

void drawCellText(HDC dc, const PixelRect& box, const std::u16string& text, COLORREF colour) {
  RECT rect = toRect(box);
  SetTextColor(dc, colour);
  DrawTextW(dc, wide(text.c_str()), static_cast<int>(text.size()), &rect, CELL_TEXT);
}

// Weekends have fixed reds, while weekdays take system colours and so follow the user's colour
// scheme.
COLORREF dayColour(const GridDay& day) {
  if (day.weekend) return day.neighbouring ? NEIGHBOURING_WEEKEND_COLOUR : WEEKEND_COLOUR;
  return GetSysColor(day.neighbouring ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

}  // namespace

bool GridSurface::create(int width, int height) {
  // The old surface goes first, so that after a failed create the object tests false instead of
  // offering a bitmap of the former size.
  reset();
  WindowDc screen(nullptr);
  if (!screen || width <= 0 || height <= 0) return false;
  UniqueDc dc(CreateCompatibleDC(screen.get()));
  // Made compatible with the screen, not with the new memory context: that one still holds its
  // initial monochrome bitmap, and the grid would lose its colours.
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (!dc || !bitmap) return false;
  originalBitmap_ = SelectObject(dc.get(), bitmap.get());
  SetBkMode(dc.get(), TRANSPARENT);
  dc_ = std::move(dc);
  bitmap_ = std::move(bitmap);
  return true;
}

void GridSurface::reset() {
  // The bitmap cannot be deleted while it is selected into the context.
  if (dc_ && originalBitmap_) SelectObject(dc_.get(), originalBitmap_);
  originalBitmap_ = nullptr;
  dc_.reset();
  bitmap_.reset();
}

PixelSize measureGridCell(HDC dc) {
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, wide(CELL_MEASURE_TEXT), -1, &rect, DT_CALCRECT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

PixelSize drawMonthGrid(HDC dc, int gridWidth, int gridHeight, const MonthGrid& grid,
                       const std::vector<std::u16string>& weekDays, int weekStart) {
  PixelSize cell = measureGridCell(dc);

  RECT whole{0, 0, gridWidth, gridHeight};
  // Text is drawn with a transparent background, so without this fill the digits of the month
  // drawn before would show through.
  FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));

  for (int column = 0; column < GRID_COLUMNS; ++column) {
    if (const std::u16string* name = headerName(weekDays, column, weekStart)) {
      drawCellText(dc, headerCell(cell, column), *name, GetSysColor(COLOR_BTNTEXT));
    }
  }

  RECT separator = toRect(headerSeparator(cell));
  // One rectangle serves both lines: its top edge runs under the header, its left edge beside the
  // week numbers.
  DrawEdge(dc, &separator, EDGE_ETCHED, BF_LEFT | BF_TOP);

  for (int row = 0; row < GRID_ROWS; ++row) {
    drawCellText(dc, weekNumberCell(cell, row), weekNumberText(grid.weekNumbers[row]),
                 WEEK_NUMBER_COLOUR);
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      const GridDay& day = grid.days[row * GRID_COLUMNS + column];
      PixelRect box = dayCell(cell, row, column);
      drawCellText(dc, box, dayText(day.date.day), dayColour(day));
      if (day.today) {
        RECT frame = toRect(box);
        DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
      }
    }
  }

  RECT bottom = toRect(bottomSeparator(cell));
  DrawEdge(dc, &bottom, EDGE_ETCHED, BF_BOTTOM);
  // This depends on the font alone and can differ from gridWidth and gridHeight; a caller can
  // compare the two and resize.
  return neededGridSize(cell);
}

std::u16string calendarTitle(const CalendarDate& shownMonth,
                             const std::vector<std::u16string>& months) {
  std::u16string title;
  if (customTitle(months, shownMonth, title)) return title;
  std::tm month{};
  month.tm_year = shownMonth.year - 1900;
  month.tm_mon = shownMonth.month;
  month.tm_mday = 1;
  month.tm_wday = weekDayOf(shownMonth);
  month.tm_yday = dayOfYear(shownMonth);
  wchar_t text[MAX_TITLE_LENGTH + 1];
  std::size_t length = std::wcsftime(text, MAX_TITLE_LENGTH + 1, L"%B - %Y", &month);
  // wcsftime returns 0 when it fails and leaves the buffer unspecified; taking the length from it
  // then gives an empty title.
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

void setCalendarTitle(HWND dialog, const CalendarDate& shownMonth,
                      const std::vector<std::u16string>& months) {
  SetWindowTextW(dialog, wide(calendarTitle(shownMonth, months).c_str()));
}

}  // namespace kvarnel
