// The month grid as drawn: the colours of its texts, today's frame and its
// size, read back from the pixels of the grid surface.
#include <gtest/gtest.h>
#include <windows.h>

#include "calendar/grid_painter_win.h"
#include "calendar/month_grid.h"
#include "tools/probes/gdi_objects_win.h"

using namespace kvarnel;

namespace {

const std::vector<std::u16string> WEEK_DAYS{u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};

// Every pixel of a cell, counted by colour.
int countColour(HDC dc, const PixelRect& box, COLORREF colour) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) count += GetPixel(dc, x, y) == colour;
  }
  return count;
}

std::string describe(COLORREF c) {
  return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
         std::to_string(GetBValue(c));
}

// A grid drawn once on a surface of exactly the size it asks for.
class DrawnGrid : public ::testing::Test {
 protected:
  void draw(const CalendarDate& shown, int weekStart, const CalendarDate& today) {
    ASSERT_TRUE(surface_.create(1, 1));
    cell_ = measureGridCell(surface_.dc());
    PixelSize needed = neededGridSize(cell_);
    ASSERT_TRUE(surface_.create(needed.width, needed.height));
    grid_ = buildMonthGrid(shown, weekStart, today);
    needed_ = drawMonthGrid(surface_.dc(), needed.width, needed.height, grid_, WEEK_DAYS, weekStart);
  }
  // The cell of a date in the grid.
  PixelRect cellOf(const CalendarDate& date) {
    for (int i = 0; i < GRID_DAYS; ++i) {
      if (grid_.days[i].date == date) return dayCell(cell_, i / GRID_COLUMNS, i % GRID_COLUMNS);
    }
    ADD_FAILURE() << "date not in the grid";
    return {};
  }
  // The inside of a cell, clear of a frame.
  static PixelRect inner(PixelRect box) { return {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}; }

  GridSurface surface_;
  PixelSize cell_;
  PixelSize needed_;
  MonthGrid grid_;
};

const COLORREF FACE = GetSysColor(COLOR_BTNFACE);

TEST_F(DrawnGrid, CellSizeAndNeededSizeFollowTheFont) {
  draw({2026, 11, 1}, 1, {2026, 11, 22});
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(surface_.dc(), L"000 ", 4, &extent));
  EXPECT_EQ(cell_.width, extent.cx);
  EXPECT_EQ(cell_.height, extent.cy);
  EXPECT_EQ(needed_.width, 8 * extent.cx + 8);
  EXPECT_EQ(needed_.height, 7 * extent.cy + 8);
}

TEST_F(DrawnGrid, ColoursOfTheDays) {
  // December 2026, weeks from Monday: 30 November to 10 January.
  draw({2026, 11, 1}, 1, {2026, 11, 22});
  struct Case {
    const char* what;
    CalendarDate date;
    COLORREF colour;
    COLORREF absent;
  } cases[] = {
      {"Saturday of the month", {2026, 11, 5}, WEEKEND_COLOUR, GetSysColor(COLOR_BTNTEXT)},
      {"Sunday of the month", {2026, 11, 13}, WEEKEND_COLOUR, GetSysColor(COLOR_BTNTEXT)},
      {"weekday of the month", {2026, 11, 1}, GetSysColor(COLOR_BTNTEXT), WEEKEND_COLOUR},
      {"weekday before the month", {2026, 10, 30}, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNTEXT)},
      {"weekday after the month", {2027, 0, 4}, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNTEXT)},
      {"weekend after the month", {2027, 0, 2}, NEIGHBOURING_WEEKEND_COLOUR, WEEKEND_COLOUR},
  };
  for (const Case& c : cases) {
    PixelRect box = inner(cellOf(c.date));
    EXPECT_GT(countColour(surface_.dc(), box, c.colour), 0) << c.what << ": no " << describe(c.colour);
    EXPECT_EQ(countColour(surface_.dc(), box, c.absent), 0) << c.what << ": has " << describe(c.absent);
  }
}

TEST_F(DrawnGrid, WeekendIsRedWhateverTheWeekStart) {
  for (int weekStart : {0, 1}) {
    draw({2026, 1, 1}, weekStart, {1900, 0, 1});
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      const GridDay& day = grid_.days[GRID_COLUMNS + column];  // second row: February only
      int red = countColour(surface_.dc(), inner(dayCell(cell_, 1, column)), WEEKEND_COLOUR);
      EXPECT_EQ(red > 0, day.weekend) << "week start " << weekStart << " column " << column;
    }
  }
}

TEST_F(DrawnGrid, WeekNumbersBlueHeaderInTextColour) {
  draw({2026, 11, 1}, 1, {2026, 11, 22});
  for (int row = 0; row < GRID_ROWS; ++row) {
    PixelRect box = weekNumberCell(cell_, row);
    EXPECT_GT(countColour(surface_.dc(), box, WEEK_NUMBER_COLOUR), 0) << "row " << row;
  }
  for (int column = 0; column < GRID_COLUMNS; ++column) {
    PixelRect box = headerCell(cell_, column);
    EXPECT_GT(countColour(surface_.dc(), box, GetSysColor(COLOR_BTNTEXT)), 0) << "column " << column;
    EXPECT_EQ(countColour(surface_.dc(), box, WEEK_NUMBER_COLOUR), 0) << "column " << column;
  }
  // The corner above the week numbers stays empty.
  PixelRect corner{0, 0, cell_.width, cell_.height};
  EXPECT_EQ(countColour(surface_.dc(), corner, FACE), cell_.width * cell_.height);
}

// The header shows the week-day names from the week start on: a wide name
// for Sunday only shows where Sunday's column is.
TEST(GridHeader, NamesFollowTheWeekStart) {
  const std::vector<std::u16string> names{u"WWW", u"i", u"i", u"i", u"i", u"i", u"i"};
  const MonthGrid grid = buildMonthGrid({2026, 11, 1}, 0, {1900, 0, 1});
  for (int weekStart : {0, 1}) {
    GridSurface surface;
    ASSERT_TRUE(surface.create(1, 1));
    PixelSize cell = measureGridCell(surface.dc());
    PixelSize needed = neededGridSize(cell);
    ASSERT_TRUE(surface.create(needed.width, needed.height));
    drawMonthGrid(surface.dc(), needed.width, needed.height, grid, names, weekStart);
    int widest = -1, widestInk = 0;
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      int ink = countColour(surface.dc(), headerCell(cell, column), GetSysColor(COLOR_BTNTEXT));
      EXPECT_GT(ink, 0) << "column " << column;
      if (ink > widestInk) {
        widestInk = ink;
        widest = column;
      }
    }
    EXPECT_EQ(widest, weekStart == 0 ? 0 : 6) << "Sunday's column, week start " << weekStart;
  }
}

TEST(GridHeader, ShortListLeavesColumnsEmpty) {
  const std::vector<std::u16string> names{u"Su", u"Mo"};
  const MonthGrid grid = buildMonthGrid({2026, 11, 1}, 0, {1900, 0, 1});
  GridSurface surface;
  ASSERT_TRUE(surface.create(1, 1));
  PixelSize cell = measureGridCell(surface.dc());
  PixelSize needed = neededGridSize(cell);
  ASSERT_TRUE(surface.create(needed.width, needed.height));
  drawMonthGrid(surface.dc(), needed.width, needed.height, grid, names, 0);
  for (int column = 0; column < GRID_COLUMNS; ++column) {
    int ink = countColour(surface.dc(), headerCell(cell, column), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(ink > 0, column < 2) << "column " << column;
  }
}

TEST_F(DrawnGrid, TodaysSunkenFrame) {
  struct Case {
    const char* what;
    CalendarDate today;
  } cases[] = {
      {"a day of the month", {2026, 11, 22}},
      {"a dimmed day of the next month", {2027, 0, 2}},
  };
  for (const Case& c : cases) {
    draw({2026, 11, 1}, 1, c.today);
    PixelRect box = cellOf(c.today);
    // A sunken edge: shadow along the top and left, highlight along the
    // bottom and right.
    EXPECT_EQ(describe(GetPixel(surface_.dc(), box.left + cell_.width / 2, box.top)),
              describe(GetSysColor(COLOR_BTNSHADOW))) << c.what;
    EXPECT_EQ(describe(GetPixel(surface_.dc(), box.left, box.top + cell_.height / 2)),
              describe(GetSysColor(COLOR_BTNSHADOW))) << c.what;
    EXPECT_EQ(describe(GetPixel(surface_.dc(), box.left + cell_.width / 2, box.bottom - 1)),
              describe(GetSysColor(COLOR_BTNHIGHLIGHT))) << c.what;
    // Its neighbour has no frame.
    PixelRect next{box.left - cell_.width, box.top, box.right - cell_.width, box.bottom};
    EXPECT_EQ(describe(GetPixel(surface_.dc(), next.left + cell_.width / 2, next.top)), describe(FACE))
        << c.what;
  }
}

TEST_F(DrawnGrid, NoFrameWhenTodayIsElsewhere) {
  draw({2026, 11, 1}, 1, {2026, 4, 5});
  for (int i = 0; i < GRID_DAYS; ++i) {
    PixelRect box = dayCell(cell_, i / GRID_COLUMNS, i % GRID_COLUMNS);
    ASSERT_EQ(describe(GetPixel(surface_.dc(), box.left + cell_.width / 2, box.top)), describe(FACE))
        << "cell " << i;
  }
}

TEST_F(DrawnGrid, EtchedSeparators) {
  draw({2026, 11, 1}, 1, {1900, 0, 1});
  PixelRect header = headerSeparator(cell_);
  // An etched edge is a shadow line with a highlight line inside it.
  int midX = (header.left + header.right) / 2;
  EXPECT_EQ(describe(GetPixel(surface_.dc(), midX, header.top)), describe(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(describe(GetPixel(surface_.dc(), midX, header.top + 1)), describe(GetSysColor(COLOR_BTNHIGHLIGHT)));
  int midY = (header.top + header.bottom) / 2;
  EXPECT_EQ(describe(GetPixel(surface_.dc(), header.left, midY)), describe(GetSysColor(COLOR_BTNSHADOW)));
  PixelRect bottom = bottomSeparator(cell_);
  EXPECT_EQ(describe(GetPixel(surface_.dc(), midX, bottom.bottom - 2)), describe(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(describe(GetPixel(surface_.dc(), midX, bottom.bottom - 1)), describe(GetSysColor(COLOR_BTNHIGHLIGHT)));
  // Nothing of the separators below the bottom line: the left line of the
  // header separator stops on it.
  for (int y = bottom.bottom; y < needed_.height; ++y) {
    for (int x = 0; x < needed_.width; ++x) {
      ASSERT_EQ(describe(GetPixel(surface_.dc(), x, y)), describe(FACE)) << x << ", " << y;
    }
  }
}

// Lightness as the eye weighs it (Rec. 601 luma), 0 to 255.
double luma(COLORREF c) { return 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c); }

TEST(GridColours, NeighbouringDaysAreClearlyDimmer) {
  const double face = luma(GetSysColor(COLOR_BTNFACE));
  auto contrast = [&](COLORREF c) { return face - luma(c); };
  // The neighbouring weekend keeps the weekend's hue: red above the rest.
  EXPECT_GT(GetRValue(NEIGHBOURING_WEEKEND_COLOUR), GetGValue(NEIGHBOURING_WEEKEND_COLOUR) + 40);
  EXPECT_EQ(GetGValue(NEIGHBOURING_WEEKEND_COLOUR), GetBValue(NEIGHBOURING_WEEKEND_COLOUR));
  // Against the face it stands out half as much as the shown weekend, or
  // less, as grey does beside black; yet it stays readable.
  EXPECT_LT(contrast(NEIGHBOURING_WEEKEND_COLOUR), 0.6 * contrast(WEEKEND_COLOUR));
  EXPECT_GT(contrast(NEIGHBOURING_WEEKEND_COLOUR), 40);
  EXPECT_LT(contrast(GetSysColor(COLOR_GRAYTEXT)), contrast(GetSysColor(COLOR_BTNTEXT)));
}

TEST_F(DrawnGrid, RedrawCoversTheOldMonth) {
  // Drawing another month over the first leaves nothing of it behind: the
  // 31st of December is gone from a February grid's last cells.
  draw({2026, 11, 1}, 1, {1900, 0, 1});
  MonthGrid february = buildMonthGrid({2026, 1, 1}, 1, {1900, 0, 1});
  drawMonthGrid(surface_.dc(), needed_.width, needed_.height, february, WEEK_DAYS, 1);
  // 8 March 2026 is a Sunday in the last row; its cell is the only red one
  // there.
  for (int column = 0; column < GRID_COLUMNS; ++column) {
    int red = countColour(surface_.dc(), inner(dayCell(cell_, 5, column)), WEEKEND_COLOUR);
    int dimmedRed = countColour(surface_.dc(), inner(dayCell(cell_, 5, column)), NEIGHBOURING_WEEKEND_COLOUR);
    EXPECT_EQ(red, 0) << column;
    EXPECT_EQ(dimmedRed > 0, column >= 5) << column;
  }
}

TEST(GridSurfaceObjects, RemadeAndRedrawnWithoutLeaks) {
  if (gdi_objects::liveCount() < 0) GTEST_SKIP() << "no GDI handle table to count in this build";
  GridSurface surface;
  const MonthGrid grid = buildMonthGrid({2026, 11, 1}, 1, {2026, 11, 22});
  auto cycle = [&](int size) {
    ASSERT_TRUE(surface.create(size, size));
    drawMonthGrid(surface.dc(), size, size, grid, WEEK_DAYS, 1);
  };
  cycle(200);  // the first use makes what the system keeps for good
  int before = gdi_objects::liveCount();
  for (int i = 0; i < 50; ++i) cycle(150 + i);
  EXPECT_EQ(gdi_objects::liveCount(), before) << "each surface is a context and a bitmap: none may stay";
  surface.reset();
  EXPECT_EQ(gdi_objects::liveCount(), before - 2);
  surface.reset();  // twice is harmless
  EXPECT_EQ(gdi_objects::liveCount(), before - 2);
}

TEST(CalendarTitle, NamesOrTheLocale) {
  const std::vector<std::u16string> months{u"Jan", u"Feb", u"Mar", u"Apr", u"Mai", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
  EXPECT_EQ(calendarTitle({2026, 11, 1}, months), u"Dez - 2026");
  EXPECT_EQ(calendarTitle({2026, 4, 1}, months), u"Mai - 2026");
  // Without names, or too few of them, the run-time library's month names.
  EXPECT_EQ(calendarTitle({2026, 11, 1}, {}), u"December - 2026");
  EXPECT_EQ(calendarTitle({2027, 0, 1}, {}), u"January - 2027");
  EXPECT_EQ(calendarTitle({1969, 6, 1}, {}), u"July - 1969");
  EXPECT_EQ(calendarTitle({2026, 2, 1}, {u"Jan", u"Feb"}), u"March - 2026");
  EXPECT_EQ(calendarTitle({2026, 1, 1}, {u"Jan", u"Feb"}), u"Feb - 2026");
}

}  // namespace
