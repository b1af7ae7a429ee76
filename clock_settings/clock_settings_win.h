// Everything the taken-over clock shows, read from the settings key inside
// Explorer, and the font cache its lines share.
#pragma once

#include <windows.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "shared/runtime_names.h"
#include "shared/geometry.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

// What the painter reads of a font on every paint, asked of GDI once: its
// metrics, and the A and C widths of the characters that begin and end
// texts (a small table indexed by the character, a later one in its slot
// replacing an earlier).
struct GlyphWidths {
  char16_t unit = 0;
  bool known = false;
  ABC abc{};
};
constexpr std::size_t GLYPH_WIDTH_SLOTS = 16;
struct FontMeasures {
  TEXTMETRICA metrics{};
  bool metricsKnown = false;
  GlyphWidths glyphs[GLYPH_WIDTH_SLOTS];
};

// A platform font and the request it was made from; owned by the cache.
struct FontSpec {
  UniqueFont handle;
  FontMeasures measures;  // of `handle`; forgotten whenever it is made again
  int size = 0;
  int weight = 0;
  int codePage = 0;
  std::string face;  // exactly as requested
};

// One aligned text of a clock row.
struct ClockLine {
  FontSpec* font = nullptr;  // shared, owned by the cache; none: the work context's own font
  std::u16string text;       // latest expansion of `format`
  std::u16string format;
  int effect = 0;            // 0 none, 1 shadow, 2 engrave, 3 emboss
  int zone = -1;             // its entry of ClockSettings::zones; -1: the computer's own time
};

// A zone some texts show, and its wall clock as last taken.
struct ZoneClock {
  std::u16string name;  // as stored
  bool known = false;   // this Windows lists it; otherwise its texts show the local time
  std::tm time{};
  int offsetMinutes = 0;
};

struct ClockSettings {
  std::vector<std::unique_ptr<ClockLine>> lines;  // three slots per row: left, centre, right
  std::vector<int> rowSpacing;
  std::vector<std::unique_ptr<FontSpec>> fonts;   // empty slots are reused
  std::vector<std::u16string> weekDaysAbbr;
  std::vector<std::u16string> weekDays;
  std::vector<std::u16string> monthsAbbr;
  std::vector<std::u16string> months;
  RuntimeNames runtimeNames;  // made by every load
  // Called before the fonts are deleted: the painter keeps one selected in
  // its work context between paints, and a font is deleted only unselected.
  void (*beforeFontsRelease)() = nullptr;
  ClockMargins margins;
  std::tm clockTime{};
  int localOffsetMinutes = 0;  // of clockTime from UTC
  std::vector<ZoneClock> zones;  // by zone entry (zone_N)
  bool redrawEveryTick = false;
  bool themeActive = true;
  // Windows' light mode: the taskbar is light and wants dark text. It
  // chooses the colours only while visual styles are on.
  bool lightTaskbar = false;
  // The dots per inch the fonts are made for; 0 until the first font or
  // useFontDpi, then the screen's.
  int fontDpi = 0;
};

// The settings in use: the process's own, or those a clock window of the
// program's own put in use for the messages it serves.
ClockSettings& clockSettings();
// Every call here works on `settings` from now on (null: the process's
// own). Returns the set in use before.
ClockSettings* useClockSettings(ClockSettings* settings);

void loadSettings();
void releaseSettings();

// The wall clock of `zone` at `utcSeconds` (since 1970-01-01 UTC), and its
// offset: the zone's where this Windows knows it, else `local`.
void zoneTimeAt(const ZoneClock& zone, long long utcSeconds, const std::tm& local, std::tm& time, int& offset);
// Takes `local` and every zone's wall clock at `utcSeconds` as the time shown.
void setClockTime(const std::tm& local, long long utcSeconds);
// The time a text shows and its offset from UTC: its zone's where this
// Windows knows the zone, else the local time.
const std::tm& lineTime(const ClockLine& line, int& offsetMinutes);
void releaseFont(FontSpec* font);
bool readFontEntry(HKEY key, int index, std::u16string& face, int& size, int& weight, int& codePage);
// None only when memory for the line cannot be had.
std::unique_ptr<ClockLine> makeClockLine(HKEY key, const std::u16string& stored);

// The cache's font for these four values, made when new; none when the
// platform cannot create it.
FontSpec* resolveFont(const std::string& face, int size, int weight, int codePage);

// The dots per inch `window` is shown at: its own where Windows tells it
// (GetDpiForWindow), else the screen's LOGPIXELSY.
int windowDpi(HWND window);
// Fonts are made for `dpi` from now on, and those made already are made
// again for it. True when that changed the fonts' DPI.
bool useFontDpi(int dpi);

// Re-reads the platform's ThemeActive into themeActive (kept when unread),
// and the light mode into lightTaskbar.
void checkTheme();
// Re-reads only the light mode: false unless SystemUsesLightTheme is a
// REG_DWORD other than 0.
void checkLightTheme();

}  // namespace kvarnel
