// The clock's readers over arbitrary registry content: the input is a
// broken-down time (nine 32-bit fields) followed by UTF-16 units, read as a
// stored line value, a font value and a format, and the items of a
// measurement with hostile margins and spacing. Broken invariants trap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "clock_render/clock_layout.h"
#include "clock_render/line_format.h"
#include "clock_settings/font_request.h"
#include "clock_settings/row_spacing.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"

using namespace kvarnel;

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

int takeInt(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  if (size >= 4) {
    std::memcpy(&value, data, 4);
    data += 4;
    size -= 4;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::tm time{};
  time.tm_sec = takeInt(data, size);
  time.tm_min = takeInt(data, size);
  time.tm_hour = takeInt(data, size);
  time.tm_mday = takeInt(data, size);
  time.tm_mon = takeInt(data, size);
  time.tm_year = takeInt(data, size);
  time.tm_wday = takeInt(data, size);
  time.tm_yday = takeInt(data, size);
  time.tm_isdst = takeInt(data, size);
  const int offset = takeInt(data, size);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(&units[0], data, units.size() * 2);

  // The stored line value as the loader decodes it, then its format expanded.
  LineValue line = decodeLineValue(units);
  check(line.fontIndex >= -1 && line.fontIndex < MAX_FONT_ENTRIES);
  check(line.format.size() == (units.size() > 2 ? units.size() - 2 : 0));

  const std::vector<std::u16string> names = {u"a", std::u16string(150, u'n'), u""};
  bool redraw = false;
  std::u16string text = expandFormat(line.format, time, offset, NameLists{names, names, names, names}, redraw);
  // Every marker and its code give way to at most one field, which never
  // holds a marker itself.
  check(text.size() <= line.format.size() * FIELD_BUFFER_UNITS);
  check(text.find(u'\u0001') == std::u16string::npos);

  // A row's zones read as the loader reads them: an entry or local time.
  for (int alignment = -1; alignment <= 3; ++alignment) {
    const int zone = decodeRowZone(units, alignment);
    check(zone >= -1 && zone < MAX_ZONE_ENTRIES);
    if (alignment < 0 || alignment > 2 || static_cast<std::size_t>(alignment) >= units.size()) check(zone == -1);
  }

  FontValue font;
  if (decodeFontValue(units, font)) {
    check(units.size() >= 3);
    check(font.size >= -1 && font.size <= 65534);
    std::string face = narrowFace(font.face);
    check(face.find('\0') == std::string::npos);
    check(logFontFace(face).size() <= MAX_FACE_CHARS);
  }
  charsetForCodePage(time.tm_mon);
  pointsToPixels(time.tm_sec & 0xFFFF, time.tm_min & 0xFFF);

  // A measurement from the same content: items, spacing and margins.
  std::vector<MeasuredItem> items;
  std::vector<int> spacing;
  for (std::size_t i = 0; i + 1 < units.size() && items.size() < 3000; i += 2) {
    items.push_back(MeasuredItem{(units[i] & 1) != 0, units[i], units[i + 1], units[i] >> 14});
    spacing.push_back(static_cast<int16_t>(units[i + 1]) * 65536);
  }
  ClockMargins margins{time.tm_sec, time.tm_min, time.tm_hour, time.tm_mday};
  unsigned reply = clockSizeReply(layOutClock(items.size(), spacing, margins, [] { return true; },
                                              [&](std::size_t i, long long) { return items[i]; }));
  check((reply & 0xFFFF) != 0 && (reply >> 16) != 0);
  std::vector<int> rows(static_cast<std::size_t>(time.tm_isdst & 0xFF));
  setRowSpacing(rows, time.tm_isdst & 0xFF, time.tm_sec);
  check(rows.size() == static_cast<std::size_t>((time.tm_isdst & 0xFF) + 1));
  return 0;
}
