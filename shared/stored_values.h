// The stored forms of the clock's texts and fonts in the settings key: the
// field codes of a line format, the effect numbers, the font unit, and the
// encoding and decoding of a line value and a font value. Written by the
// settings import, read by the clock inside Explorer. Portable.
#pragma once

#include <string>

#include "shared/settings_key.h"

namespace kvarnel {

// The code that follows FIELD_MARKER in a stored line format.
enum FieldCode : char16_t {
  FIELD_DAY = 1,                  // d
  FIELD_DAY_2,                    // dd
  FIELD_WEEK_DAY_SHORT_RUNTIME,   // ddd
  FIELD_WEEK_DAY_SHORT_ENGLISH,   // dde
  FIELD_WEEK_DAY_SHORT_USER,      // ddx
  FIELD_WEEK_DAY_LONG_RUNTIME,    // dddd
  FIELD_WEEK_DAY_LONG_ENGLISH,    // ddde
  FIELD_WEEK_DAY_LONG_USER,       // dddx
  FIELD_MONTH,                    // M
  FIELD_MONTH_2,                  // MM
  FIELD_MONTH_SHORT_RUNTIME,      // MMM
  FIELD_MONTH_SHORT_ENGLISH,      // MME
  FIELD_MONTH_SHORT_USER,         // MMX
  FIELD_MONTH_LONG_RUNTIME,       // MMMM
  FIELD_MONTH_LONG_ENGLISH,       // MMME
  FIELD_MONTH_LONG_USER,          // MMMX
  FIELD_YEAR_2,                   // yy
  FIELD_YEAR_4,                   // yyyy
  FIELD_WEEK,                     // w
  FIELD_WEEK_2,                   // ww
  FIELD_HOUR_12,                  // h
  FIELD_HOUR_12_2,                // hh
  FIELD_HOUR,                     // H
  FIELD_HOUR_2,                   // HH
  FIELD_MINUTE,                   // m
  FIELD_MINUTE_2,                 // mm
  FIELD_SECOND,                   // s
  FIELD_SECOND_2,                 // ss
  FIELD_DESIGNATOR,               // P
  FIELD_DESIGNATOR_LETTER,        // p
  // The offset from UTC; a library that predates them shows nothing for
  // these codes, as for any code it does not know.
  FIELD_OFFSET_HOURS,             // z: +9, -3
  FIELD_OFFSET_HOURS_2,           // zz: +09, -03
  FIELD_OFFSET_HOURS_MINUTES,     // zzz: +09:00, +05:30
};
constexpr char16_t FIELD_CODE_FIRST = FIELD_DAY;
constexpr char16_t FIELD_CODE_LAST = FIELD_OFFSET_HOURS_MINUTES;

// A field as it stands in a stored line format.
inline std::u16string storedField(FieldCode code) { return std::u16string{FIELD_MARKER, code}; }

// The look of a text.
enum Effect : int { EFFECT_NONE = 0, EFFECT_SHADOW = 1, EFFECT_ENGRAVE = 2, EFFECT_EMBOSS = 3 };
constexpr int EFFECT_LAST = EFFECT_EMBOSS;

// A line's font unit: font_N is unit N + 1; this unit names no font entry.
constexpr char16_t FONT_UNIT_NONE = 0xFFFF;

// A number stored in one unit, as number + 1: limited to 0 .. 65534, so the
// unit neither wraps nor becomes NUL, which would cut the value short.
constexpr int MAX_STORED_NUMBER = 0xFFFE;
char16_t storedNumberUnit(int number);

struct LineValue {
  int fontIndex = -1;  // the font entry the line names, or -1 for none
  int effect = 0;
  std::u16string format;
};

// A line value: font unit, effect unit (effect + 1), format. A text with an
// empty format is stored empty.
std::u16string encodeLineValue(char16_t fontUnit, int effect, const std::u16string& format);
// A one-unit value has no effect unit: its effect is 0 - 1.
LineValue decodeLineValue(const std::u16string& stored);

// A row's zones: one unit for each of its left, centre and right texts, in
// that order. Units 1 to MAX_ZONE_ENTRIES name zone_0 to zone_99; any other
// unit, and a unit the value lacks, is the computer's own time.
constexpr char16_t ZONE_UNIT_LOCAL = 0xFFFF;
std::u16string encodeRowZones(const char16_t (&units)[3]);
// The zone entry of the row's text at `alignment` (0 left, 1 centre,
// 2 right), or -1 for local time.
int decodeRowZone(const std::u16string& stored, int alignment);

struct FontValue {
  int size = 0;
  int weight = 0;
  int codePage = 0;
  std::u16string face;
};

// A font value: size + 1, weight + 1, code page + 1, face.
std::u16string encodeFontValue(int size, int weight, int codePage, const std::u16string& face);
// False when it holds fewer than three units.
bool decodeFontValue(const std::u16string& stored, FontValue& font);

}  // namespace kvarnel
