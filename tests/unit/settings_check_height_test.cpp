// The checker's word on the clock's height: what it hands a measurer, and
// how it names the rows a taskbar cuts off, with a measurer that answers as
// told (the real one measures under Windows; the end-to-end tests run it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/settings_check.h"

using namespace kvarnel;

namespace {

// Carries the preset answer into answerAsTold and the plan's details back out. It is global
// because the measurer receives nothing but the plan. rowCount starts at -1 so that a plan with no
// rows differs from no call at all.
struct Measured {
  int calls = 0;
  int rowCount = -1;
  int margins[4] = {};
  std::vector<int> spacing;
  std::size_t fonts = 0;
  ClockHeight answer;
} g_measured;

ClockHeight answerAsTold(const ClockPlan& plan) {
  Measured& m = g_measured;
  ++m.calls;
  m.rowCount = plan.rowCount;
  for (int i = 0; i < 4; ++i) m.margins[i] = plan.margins[i];
  m.spacing = plan.rows.spacing;
  m.fonts = plan.fonts.size();
  return m.answer;
}

// Builds a successful measurement. Each entry of bottoms is the lower edge of one row, on the same
// scale as height and area. The dpi is fixed at 96, which the expected warnings quote.
ClockHeight measured(int height, int area, std::vector<long long> bottoms, bool found = true) {
  ClockHeight h;
  h.outcome = ClockHeight::Outcome::Measured;
  h.height = height;
  h.areaHeight = area;
  h.taskbarFound = found;
  h.dpi = 96;
  h.rowBottoms = std::move(bottoms);
  return h;
}

struct Checked {
  CheckResult result;
  std::string report;
};

Checked check(const std::string& file, const ClockHeight& answer) {
  // The reset comes before the answer is set and clears the previous check's record, so calls
  // counts this check alone.
  g_measured = Measured{};
  g_measured.answer = answer;
  Checked c{CHECK_CLEAN, {}};
  c.result = checkSettings(memoryByteSource(file.data(), file.size()), "f.ini", std::tm{}, c.report, answerAsTold);
  return c;
}

// Three rows whose first texts are on lines 2, 5 and 9.
const std::string THREE_ROWS =
    "font Tahoma; 9\ncline 'A'\nnline\n\nlline 'B'\ncline 'C'\nnline\n# c\nrline 'D'\n";

// The margins arrive as above, below and then the two the file leaves out. The spacing list has
// one entry for two rows, since only one nline occurs and it carries the 3.
TEST(CheckerHeight, TheMeasurerGetsTheClockAsTheImportStoresIt) {
  check("above 2\nbelow 6\nfont Tahoma; 9\ncline HH:mm\nnline 3\nfont Arial; 8\nlline a\n", ClockHeight{});
  EXPECT_EQ(g_measured.calls, 1);
  EXPECT_EQ(g_measured.rowCount, 2);
  EXPECT_EQ(g_measured.margins[0], 2);
  EXPECT_EQ(g_measured.margins[1], 6);
  EXPECT_EQ(g_measured.margins[2], 4) << "a margin the file does not give is the default";
  EXPECT_EQ(g_measured.margins[3], 4);
  EXPECT_EQ(g_measured.spacing, std::vector<int>{3});
  EXPECT_EQ(g_measured.fonts, 2u);

  check("cline HH:mm\nAbove 3\n", measured(99, 40, {99}));
  EXPECT_EQ(g_measured.calls, 0) << "a file with errors is not measured";
}

TEST(CheckerHeight, ATallClockNamesTheRowsCutOffAndThePixelsOver) {
  const struct {
    const char* what;
    ClockHeight answer;
    std::string expected;
  } cases[] = {
      {"the last row", measured(51, 40, {20, 35, 47}),
       "f.ini:9:1: warning: the clock is 51 pixels tall at 96 dpi, 11 more than the 40 pixels of the taskbar's "
       "clock area: row 3 is cut off; use smaller fonts, fewer rows or smaller margins\n"},
      {"two rows", measured(60, 40, {20, 41, 60}), "f.ini:5:1: warning: the clock is 60 pixels tall at 96 dpi, 20 more "
       "than the 40 pixels of the taskbar's clock area: rows 2 and 3 are cut off;"},
      {"no taskbar found", measured(42, 40, {14, 28, 42}, false),
       "f.ini:9:1: warning: the clock is 42 pixels tall at 96 dpi, 2 more than the 40 pixels of the taskbar's clock "
       "area (no taskbar found): row 3 is cut off;"},
      {"only the bottom margin", measured(44, 40, {20, 38, 38}),
       "f.ini: warning: the clock is 44 pixels tall at 96 dpi, 4 more than the 40 pixels of the taskbar's clock "
       "area: only the bottom margin is cut off\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Checked r = check(THREE_ROWS, c.answer);
    EXPECT_EQ(r.result, CHECK_WARNINGS);
    // A substring search, so an expected text may stop at the semicolon and leave out the advice
    // that follows.
    EXPECT_NE(r.report.find(c.expected), std::string::npos) << r.report;
  }
}

TEST(CheckerHeight, RowsAreNamedInRuns) {
  std::string file;
  // The index counts from 0, so the sixth row is the one without text. Its bottom is given as -1,
  // which is never past the area and therefore splits a run: rows 3 to 5 and 7 to 9.
  for (int row = 0; row < 9; ++row) file += row == 5 ? "nline\n" : "cline H\nnline\n";
  const struct {
    std::vector<long long> bottoms;
    const char* names;
  } cases[] = {
      {{10, 20, 45, 50, 55, -1, 70, 80, 90}, "rows 3 to 5 and 7 to 9 are cut off"},
      {{10, 45, 30, 50, 35, -1, 36, 37, 38}, "rows 2 and 4 are cut off"},
      {{10, 20, 30, 41, 35, -1, 42, 37, 43}, "rows 4, 7 and 9 are cut off"},
      {{10, 20, 30, 35, 38, -1, 41, 42, 37}, "rows 7 and 8 are cut off"},
  };
  // The bottoms need not increase down the clock; each row is judged by its own value. A run of
  // two is joined by "and", and "to" starts at three.
  for (const auto& c : cases) {
    Checked r = check(file, measured(100, 40, c.bottoms));
    EXPECT_NE(r.report.find(c.names), std::string::npos) << r.report;
  }
}

TEST(CheckerHeight, AClockThatFitsOrAVerticalTaskbarIsNoWarning) {
  // A clock exactly as tall as the area, 40 of 40, still fits. An area height of 0 stands for the
  // vertical taskbar and means there is no limit to compare with, so 120 pixels give no warning.
  for (const ClockHeight& answer : {measured(40, 40, {20, 30, 40}), measured(120, 0, {40, 80, 120})}) {
    Checked r = check(THREE_ROWS, answer);
    EXPECT_EQ(r.result, CHECK_CLEAN) << r.report;
    EXPECT_EQ(r.report.find("pixels"), std::string::npos) << r.report;
  }
}

// A default ClockHeight and a failed one lead to different notes. Neither note changes the result,
// which stays CHECK_CLEAN.
TEST(CheckerHeight, WithoutAMeasurementANoteSaysWhere) {
  Checked r = check(THREE_ROWS, ClockHeight{});
  EXPECT_EQ(r.result, CHECK_CLEAN);
  EXPECT_NE(r.report.find("f.ini: note: the clock's height is checked on Windows by KvarnelCheck.exe, and by "
                          "scripts/preview.sh\n"),
            std::string::npos)
      << r.report;
  ClockHeight failed;
  failed.outcome = ClockHeight::Outcome::Failed;
  r = check(THREE_ROWS, failed);
  EXPECT_EQ(r.result, CHECK_CLEAN);
  EXPECT_NE(r.report.find("f.ini: note: the clock's height could not be measured\n"), std::string::npos) << r.report;
}

}  // namespace
