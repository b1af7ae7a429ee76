/*
 * Builds the names of numbered values from a fixed prefix and an index in unpadded decimal; no
 * range is checked, so index 100 gives font_100.
 */
#include "shared/settings_key.h"

#include "shared/decimal.h"

namespace kvarnel {

std::u16string rowValueName(char16_t letter, int row) {
  std::u16string name(1, letter);
  name += u"line_";
  appendDecimal(name, row);
  return name;
}

std::u16string fontValueName(int index) {
  std::u16string name = u"font_";
  appendDecimal(name, index);
  return name;
}

std::u16string zoneValueName(int index) {
  std::u16string name = u"zone_";
  appendDecimal(name, index);
  return name;
}

}  // namespace kvarnel
