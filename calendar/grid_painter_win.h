// Draws the shown month into the calendar's grid surface and titles the
// dialog with it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "calendar/month_grid.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

constexpr COLORREF WEEKEND_COLOUR = RGB(150, 20, 20);
// The shown weekend's red, paler: the neighbouring months' weekdays are
// grey beside black, their weekend days must step back as clearly.
constexpr COLORREF NEIGHBOURING_WEEKEND_COLOUR = RGB(205, 120, 120);
constexpr COLORREF WEEK_NUMBER_COLOUR = RGB(0, 0, 255);

// A memory device context with a bitmap of its own, compatible with the
// screen, drawing text with a transparent background.
class GridSurface {
 public:
  GridSurface() = default;
  ~GridSurface() { reset(); }
  GridSurface(const GridSurface&) = delete;
  GridSurface& operator=(const GridSurface&) = delete;

  bool create(int width, int height);
  void reset();
  HDC dc() const { return dc_.get(); }
  explicit operator bool() const { return static_cast<bool>(dc_); }

 private:
  UniqueDc dc_;
  UniqueBitmap bitmap_;
  HGDIOBJ originalBitmap_ = nullptr;
};

// The cell every grid text fits: "000 " in the surface's font.
PixelSize measureGridCell(HDC dc);

// Draws the whole grid over gridWidth x gridHeight and returns the size the
// grid needs.
PixelSize drawMonthGrid(HDC dc, int gridWidth, int gridHeight, const MonthGrid& grid,
                       const std::vector<std::u16string>& weekDays, int weekStart);

// "<month name> - <year>" from the user's names, or the locale's "%B - %Y".
std::u16string calendarTitle(const CalendarDate& shownMonth, const std::vector<std::u16string>& months);
void setCalendarTitle(HWND dialog, const CalendarDate& shownMonth,
                      const std::vector<std::u16string>& months);

}  // namespace kvarnel
