/*
 * Packs line, zone and font settings into strings whose leading units carry numbers, and unpacks
 * them again. Line and font encoders add one where their decoders subtract it, so both sides must
 * change together.
 */
#include "shared/stored_values.h"

namespace kvarnel {

char16_t storedNumberUnit(int number) {
  // Clamping before the cast keeps it lossless: -5 is stored as 1, 70000 as 65535.
  if (number < 0) number = 0;
  if (number > MAX_STORED_NUMBER) number = MAX_STORED_NUMBER;
  return static_cast<char16_t>(number + 1);
}

std::u16string encodeLineValue(char16_t fontUnit, int effect, const std::u16string& format) {
  std::u16string value;
  if (format.empty()) return value;
  value.push_back(fontUnit);
  value.push_back(static_cast<char16_t>(effect + 1));
  value += format;
  return value;
}

LineValue decodeLineValue(const std::u16string& stored) {
  LineValue line;
  if (stored.empty()) return line;
  int fontUnit = stored[0];
  int effectUnit = stored.size() > 1 ? stored[1] : 0;
  line.effect = effectUnit - 1;
  // FONT_UNIT_NONE (65535) fails this test, so fontIndex keeps its -1; unit 1 gives index 0.
  if (fontUnit >= 1 && fontUnit <= MAX_FONT_ENTRIES) line.fontIndex = fontUnit - 1;
  if (stored.size() > 2) line.format = stored.substr(2);
  return line;
}

std::u16string encodeRowZones(const char16_t (&units)[3]) { return std::u16string(units, 3); }

int decodeRowZone(const std::u16string& stored, int alignment) {
  // A short value is accepted: with one unit stored, alignment 1 gives -1, local time.
  if (alignment < 0 || alignment > 2 || static_cast<std::size_t>(alignment) >= stored.size()) return -1;
  const int unit = stored[static_cast<std::size_t>(alignment)];
  return unit >= 1 && unit <= MAX_ZONE_ENTRIES ? unit - 1 : -1;
}

std::u16string encodeFontValue(int size, int weight, int codePage, const std::u16string& face) {
  std::u16string value;
  value.push_back(storedNumberUnit(size));
  value.push_back(storedNumberUnit(weight));
  value.push_back(storedNumberUnit(codePage));
  value += face;
  return value;
}

bool decodeFontValue(const std::u16string& stored, FontValue& font) {
  // Exactly three units suffice, as substr(3) then yields an empty face; on false, font stays
  // untouched.
  if (stored.size() < 3) return false;
  font.size = static_cast<int>(stored[0]) - 1;
  font.weight = static_cast<int>(stored[1]) - 1;
  font.codePage = static_cast<int>(stored[2]) - 1;
  font.face = stored.substr(3);
  return true;
}

}  // namespace kvarnel
