// The settings key: where it is, the names of its values, the markers inside
// stored values and the limits its readers keep to, shared by the writer (the
// settings import) and the readers (the clock inside Explorer, the calendar,
// the controller); and the two keys of Windows' own the clock reads its look
// from.
#pragma once

#include <string>

namespace kvarnel {

constexpr char SETTINGS_KEY_PATH[] = "Software\\Tarrik\\Kvarnel";
// An import's changes wait here, under the settings key, until they are all
// written; then they are applied to the key and the subkey goes. The clock
// reads only the key's own values, never a subkey. Its values are named as
// the key's: a REG_NONE value without data stands for a deletion.
constexpr char STAGING_SUBKEY[] = "Staging";
constexpr char STAGING_KEY_PATH[] = "Software\\Tarrik\\Kvarnel\\Staging";
// Written last into the staging subkey: its changes are whole and may be
// applied. No value of the settings key starts with '*'.
constexpr char16_t STAGING_COMPLETE_VALUE[] = u"*complete";
constexpr char THEME_KEY_PATH[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
// Where Windows 10 (1903 on) keeps its light or dark mode; older Windows has
// no such value.
constexpr char PERSONALIZE_KEY_PATH[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

constexpr char16_t VALUE_CLOCK_LINES[] = u"clockLines";
constexpr char16_t VALUE_WEEK_DAYS[] = u"weekDays";
constexpr char16_t VALUE_WEEK_DAYS_ABBR[] = u"weekDaysAbbr";
constexpr char16_t VALUE_MONTHS[] = u"months";
constexpr char16_t VALUE_MONTHS_ABBR[] = u"monthsAbbr";
constexpr char16_t VALUE_ABOVE[] = u"above";
constexpr char16_t VALUE_BELOW[] = u"below";
constexpr char16_t VALUE_LEFT[] = u"left";
constexpr char16_t VALUE_RIGHT[] = u"right";
// The controller's and the calendar's options, stored by the import so that
// a start without the file behaves as the last import did.
constexpr char16_t VALUE_RESTART[] = u"restart";
constexpr char16_t VALUE_WEEK_START[] = u"weekStart";
constexpr char16_t VALUE_TOP_CALENDAR[] = u"topCalendar";
constexpr char16_t VALUE_CALENDAR_TRANSPARENCY[] = u"calendarTransparency";
// The place of Kvarnel's own clock windows over taskbars without a classic
// clock, in pixels at 100 %: from the bar's end, and the least width.
constexpr char16_t VALUE_OVERLAY_OFFSET[] = u"overlayOffset";
constexpr char16_t VALUE_OVERLAY_WIDTH[] = u"overlayWidth";
constexpr int MAX_OVERLAY_OFFSET = 1000;
constexpr int MAX_OVERLAY_WIDTH = 2000;
constexpr char16_t VALUE_CALENDAR_WEEK_DAYS[] = u"calendarWeekDays";
constexpr char16_t VALUE_CALENDAR_MONTHS[] = u"calendarMonths";
constexpr char16_t VALUE_CALENDAR_X[] = u"calendarX";
constexpr char16_t VALUE_CALENDAR_Y[] = u"calendarY";
constexpr char16_t VALUE_THEME_ACTIVE[] = u"ThemeActive";
constexpr char16_t VALUE_SYSTEM_USES_LIGHT_THEME[] = u"SystemUsesLightTheme";

// Marks a time or date field in a stored line format; the field code follows.
constexpr char16_t FIELD_MARKER = u'\u0001';
// Separates the names of a stored name list.
constexpr char16_t LIST_SEPARATOR = u'\u0001';

// Registry strings are read through a buffer of this many bytes; a longer
// value counts as missing.
constexpr unsigned MAX_STRING_BYTES = 20480;
constexpr unsigned MAX_STRING_UNITS = MAX_STRING_BYTES / 2;

// The most clock rows the clock reads, and so the most an import accepts. A
// taskbar shows a handful of rows, and a hostile stored count must not
// exhaust memory inside Explorer.
constexpr int MAX_CLOCK_ROWS = 1000;

// Font units 1 to 100 name font_0 to font_99; anything else names none, so
// the import stores no more fonts than that.
constexpr int MAX_FONT_ENTRIES = 100;

// Zone units 1 to 100 name zone_0 to zone_99: an import stores no more
// distinct zones than that.
constexpr int MAX_ZONE_ENTRIES = 100;

// Row value names: 'l', 'c', 'r', 'v' or 'z', then "line_" and the row in decimal
// (lline_0, cline_12, vline_3).
std::u16string rowValueName(char16_t letter, int row);
// "font_" and the font index in decimal.
std::u16string fontValueName(int index);
// "zone_" and the zone index in decimal: a Windows time zone's key name.
std::u16string zoneValueName(int index);

}  // namespace kvarnel
