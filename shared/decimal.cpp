#include "shared/decimal.h"

namespace kvarnel {

void appendDecimal(std::u16string& out, long long value, int minDigits) {
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  if (value < 0) out.push_back(u'-');
  char16_t digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < minDigits && n < 24) digits[n++] = u'0';
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace kvarnel
