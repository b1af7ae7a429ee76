#include "shared/value_names.h"

namespace kvarnel {

namespace {

void appendDecimal(std::u16string& out, int value) {
  // Built by hand: the names are UTF-16 and no locale may change the digits.
  long long v = value;
  if (v < 0) {
    out.push_back(u'-');
    v = -v;
  }
  char16_t digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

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

}  // namespace kvarnel
