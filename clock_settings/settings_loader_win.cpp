// Reads the settings key into ClockSettings at each takeover and each
// reload, and releases what it built. Runs inside Explorer: nothing here may
// throw out, and every missing or malformed value falls back to its default.
#include <algorithm>
#include <new>

#include "clock_settings/clock_settings_win.h"
#include "clock_settings/font_request.h"
#include "clock_settings/row_spacing.h"
#include "shared/clock_text.h"
#include "shared/name_lists.h"
#include "shared/registry_win.h"
#include "shared/civil_time.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"
#include "shared/time_zones_win.h"

namespace kvarnel {

namespace {

// The process's own settings, and the set in use: the taken-over clock has
// only its own; the program gives each clock window of its own a set, with
// its fonts at that window's DPI, and puts it in use while it serves that
// window (one thread, so no lock).
ClockSettings g_ownSettings;
ClockSettings* g_settingsInUse = &g_ownSettings;

// Without a row count the clock shows one centred H:mm.
constexpr char DEFAULT_FACE[] = "Modern";
constexpr int DEFAULT_SIZE = 14;
constexpr int DEFAULT_WEIGHT = 700;
constexpr int DEFAULT_CODE_PAGE = 0;
const std::u16string DEFAULT_FORMAT = storedField(FIELD_HOUR) + u":" + storedField(FIELD_MINUTE_2);

UniqueKey openForReading(const char* path) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) key.release();
  return key;
}

void addDefaultRow() {
  ClockSettings& s = clockSettings();
  FontSpec* font = resolveFont(DEFAULT_FACE, DEFAULT_SIZE, DEFAULT_WEIGHT, DEFAULT_CODE_PAGE);
  std::unique_ptr<ClockLine> line(new (std::nothrow) ClockLine);
  if (line) {
    line->font = font;
    line->format = DEFAULT_FORMAT;
  }
  s.lines.push_back(nullptr);
  s.lines.push_back(std::move(line));
  s.lines.push_back(nullptr);
  if (!s.lines[1]) releaseFont(font);
}

void readLine(HKEY key, char16_t letter, int row) {
  std::u16string stored;
  if (readString(key, rowValueName(letter, row).c_str(), stored)) {
    clockSettings().lines.push_back(makeClockLine(key, stored));
  } else {
    clockSettings().lines.push_back(nullptr);
  }
}

void readRows(HKEY key) {
  ClockSettings& s = clockSettings();
  int count = 0;
  // No rows, or a count no import writes: the default row, never an empty
  // clock that the user cannot even find to click.
  if (!readDword(key, VALUE_CLOCK_LINES, count) || count <= 0) {
    addDefaultRow();
    return;
  }
  // A hostile count must not exhaust memory inside Explorer: the clock reads
  // at most MAX_CLOCK_ROWS rows, as many as an import ever deletes.
  count = std::min(count, MAX_CLOCK_ROWS);
  s.lines.reserve(3 * static_cast<std::size_t>(count));
  // Formats are kept up to a total: the rows after it could show nothing.
  std::size_t formatUnits = 0;
  for (int row = 0; row < count && formatUnits < MAX_CLOCK_FORMAT_UNITS; ++row) {
    readLine(key, u'l', row);
    readLine(key, u'c', row);
    readLine(key, u'r', row);
    std::u16string zones;
    const bool zoned = readString(key, rowValueName(u'z', row).c_str(), zones);
    for (std::size_t i = s.lines.size() - 3; i < s.lines.size(); ++i) {
      if (!s.lines[i]) continue;
      formatUnits += s.lines[i]->format.size();
      if (zoned) s.lines[i]->zone = decodeRowZone(zones, static_cast<int>(i % 3));
    }
    int space = 0;
    if (readDword(key, rowValueName(u'v', row).c_str(), space)) setRowSpacing(s.rowSpacing, row, space);
  }
}

void readMargins(HKEY key) {
  ClockSettings& s = clockSettings();
  readDword(key, VALUE_ABOVE, s.margins.above);
  readDword(key, VALUE_BELOW, s.margins.below);
  readDword(key, VALUE_LEFT, s.margins.left);
  readDword(key, VALUE_RIGHT, s.margins.right);
}

void readList(HKEY key, const char16_t* name, std::vector<std::u16string>& list) {
  std::u16string stored;
  if (readString(key, name, stored)) {
    list = splitNames(stored);
  } else {
    list.clear();
  }
}

void readLists(HKEY key) {
  ClockSettings& s = clockSettings();
  readList(key, VALUE_WEEK_DAYS_ABBR, s.weekDaysAbbr);
  readList(key, VALUE_WEEK_DAYS, s.weekDays);
  readList(key, VALUE_MONTHS_ABBR, s.monthsAbbr);
  readList(key, VALUE_MONTHS, s.months);
}

// Only the zones the texts show are read, each once. A text whose entry is
// missing shows the local time, as does one in a zone this Windows does not
// know.
void readZones(HKEY key) {
  ClockSettings& s = clockSettings();
  s.zones.clear();
  int last = -1;
  for (const auto& line : s.lines) {
    if (line && line->zone > last) last = line->zone;
  }
  // Each entry read once, the first time a text names it; an entry read
  // and found missing keeps no name.
  std::vector<char> read(static_cast<std::size_t>(last + 1), 0);
  s.zones.resize(read.size());
  for (const auto& line : s.lines) {
    if (!line || line->zone < 0) continue;
    const std::size_t index = static_cast<std::size_t>(line->zone);
    ZoneClock& zone = s.zones[index];
    if (!read[index]) {
      read[index] = 1;
      if (readString(key, zoneValueName(line->zone).c_str(), zone.name) && !zone.name.empty()) {
        zone.known = zoneKnown(zone.name);
      }
    }
    if (zone.name.empty()) line->zone = -1;
  }
  while (!s.zones.empty() && s.zones.back().name.empty()) s.zones.pop_back();
}

void takeLocalTime() {
  const long long now = static_cast<long long>(std::time(nullptr));
  std::tm local{};
  if (localWallClock(now, local)) setClockTime(local, now);
}

}  // namespace

ClockSettings& clockSettings() { return *g_settingsInUse; }

ClockSettings* useClockSettings(ClockSettings* settings) {
  ClockSettings* previous = g_settingsInUse;
  g_settingsInUse = settings ? settings : &g_ownSettings;
  return previous;
}

void checkTheme() {
  checkLightTheme();
  try {
    UniqueKey key = openForReading(THEME_KEY_PATH);
    if (!key) return;
    std::u16string value;
    if (readString(key.get(), VALUE_THEME_ACTIVE, value)) {
      clockSettings().themeActive = !value.empty() && value != u"0";
    }
  } catch (...) {
    // Out of memory: the theme stays as it was.
  }
}

// Unlike ThemeActive, a missing value is an answer: Windows before 10 (1903)
// has no light mode, and its taskbar is dark.
void checkLightTheme() {
  UniqueKey key = openForReading(PERSONALIZE_KEY_PATH);
  int light = 0;
  clockSettings().lightTaskbar = key && readDword(key.get(), VALUE_SYSTEM_USES_LIGHT_THEME, light) && light != 0;
}

bool readFontEntry(HKEY key, int index, std::u16string& face, int& size, int& weight, int& codePage) {
  std::u16string stored;
  FontValue font;
  if (!readString(key, fontValueName(index).c_str(), stored) || !decodeFontValue(stored, font)) return false;
  face = std::move(font.face);
  size = font.size;
  weight = font.weight;
  codePage = font.codePage;
  return true;
}

std::unique_ptr<ClockLine> makeClockLine(HKEY key, const std::u16string& stored) {
  FontSpec* font = nullptr;
  try {
    LineValue value = decodeLineValue(stored);
    if (value.fontIndex >= 0) {
      std::u16string face;
      int size = 0;
      int weight = 0;
      int codePage = 0;
      if (readFontEntry(key, value.fontIndex, face, size, weight, codePage)) {
        font = resolveFont(narrowFace(face), size, weight, codePage);
      }
    }
    std::unique_ptr<ClockLine> line(new ClockLine);
    line->font = font;
    line->effect = value.effect;
    // The rest could never be shown: a text is cut anyway.
    if (value.format.size() > MAX_FORMAT_UNITS) {
      value.format.resize(MAX_FORMAT_UNITS);
      value.format.shrink_to_fit();
    }
    line->format = std::move(value.format);
    return line;
  } catch (...) {
    // No memory for the line: its slot stays empty, and a font made for it
    // alone goes again.
    releaseFont(font);
    return nullptr;
  }
}

namespace {

// Everything the key decides goes back to its default before each load, so
// that a reload shows what a fresh start with the same key shows: a value
// that an earlier design had and this one lacks is the default again, not
// the earlier design's.
void resetToDefaults() {
  ClockSettings& s = clockSettings();
  s.lines.clear();
  s.rowSpacing.clear();
  s.margins = ClockMargins{};
  s.weekDaysAbbr.clear();
  s.weekDays.clear();
  s.monthsAbbr.clear();
  s.months.clear();
  s.zones.clear();
}

}  // namespace

void loadSettings() {
  UniqueKey key = openForReading(SETTINGS_KEY_PATH);
  ClockSettings& s = clockSettings();
  releaseSettings();
  resetToDefaults();
  // Out of memory part way: the clock keeps what was read so far.
  try {
    if (key) {
      readRows(key.get());
    } else {
      addDefaultRow();  // nothing imported yet: a first start shows a clock
    }
  } catch (...) {
  }
  if (key) {
    readMargins(key.get());
    try {
      readLists(key.get());
      readZones(key.get());
    } catch (...) {
      s.zones.clear();  // no memory for the zones: their texts show the local time
    }
  }
  // Without an entry for its zone a text shows the local time.
  for (const auto& line : s.lines) {
    if (line && line->zone >= static_cast<int>(s.zones.size())) line->zone = -1;
  }
  try {
    makeRuntimeNames(s.runtimeNames);
  } catch (...) {
  }
  s.redrawEveryTick = true;
  takeLocalTime();
  key.reset();
  checkTheme();
}

void zoneTimeAt(const ZoneClock& zone, long long utcSeconds, const std::tm& local, std::tm& time, int& offset) {
  if (zone.known && zoneWallClock(zone.name, utcSeconds, time, offset)) return;
  time = local;
  offset = offsetMinutes(local, utcSeconds);
}

void setClockTime(const std::tm& local, long long utcSeconds) {
  ClockSettings& s = clockSettings();
  s.clockTime = local;
  s.localOffsetMinutes = offsetMinutes(local, utcSeconds);
  for (ZoneClock& zone : s.zones) zoneTimeAt(zone, utcSeconds, local, zone.time, zone.offsetMinutes);
}

const std::tm& lineTime(const ClockLine& line, int& offsetMinutes) {
  const ClockSettings& s = clockSettings();
  if (line.zone >= 0 && static_cast<std::size_t>(line.zone) < s.zones.size() &&
      s.zones[static_cast<std::size_t>(line.zone)].known) {
    const ZoneClock& zone = s.zones[static_cast<std::size_t>(line.zone)];
    offsetMinutes = zone.offsetMinutes;
    return zone.time;
  }
  offsetMinutes = s.localOffsetMinutes;
  return s.clockTime;
}

void releaseSettings() {
  ClockSettings& s = clockSettings();
  if (s.beforeFontsRelease) s.beforeFontsRelease();
  for (auto slot = s.lines.rbegin(); slot != s.lines.rend(); ++slot) {
    if (!*slot) continue;
    // Off the line first, so that only the last line using a font deletes it.
    FontSpec* font = std::exchange((*slot)->font, nullptr);
    if (font) releaseFont(font);
    slot->reset();
  }
  for (auto slot = s.fonts.rbegin(); slot != s.fonts.rend(); ++slot) slot->reset();
}

void releaseFont(FontSpec* font) {
  if (!font) return;
  ClockSettings& s = clockSettings();
  for (const auto& line : s.lines) {
    if (line && line->font == font) return;
  }
  for (auto slot = s.fonts.rbegin(); slot != s.fonts.rend(); ++slot) {
    if (slot->get() == font) slot->reset();
  }
}

}  // namespace kvarnel
