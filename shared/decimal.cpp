/*
 * Writes an integer digit by digit with one template that serves both string types, so the 8-bit
 * and UTF-16 forms cannot differ.
 */
#include "shared/decimal.h"

namespace kvarnel {

namespace {

template <typename Text>
void appendDigits(Text& out, long long value, int minDigits) {
  using Unit = typename Text::value_type;
  // Subtracting from zero in unsigned arithmetic gives the magnitude even of the lowest long long,
  // which plain negation would overflow.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  if (value < 0) out.push_back(static_cast<Unit>('-'));
  Unit digits[24];
  int n = 0;
  // Digits are gathered last first, and the do-while gives zero its one digit: -5 with minDigits 2
  // collects 5, then 0, and comes out as -05.
  do {
    digits[n++] = static_cast<Unit>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < minDigits && n < 24) digits[n++] = static_cast<Unit>('0');
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

void appendDecimal(std::u16string& out, long long value, int minDigits) { appendDigits(out, value, minDigits); }

void appendDecimal(std::string& out, long long value, int minDigits) { appendDigits(out, value, minDigits); }

}  // namespace kvarnel
