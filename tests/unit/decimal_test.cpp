/*
 * Checks that decimal numbers are appended to 16-bit and 8-bit strings with the same digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared/decimal.h"

using namespace kvarnel;

// The minimum counts digits without the sign, so -5 with 2 gives "-05", and longer numbers are not
// cut.
TEST(Decimal, DigitsSignAndPadding) {
  struct Case {
    long long value;
    int minDigits;
    std::u16string text;
  } cases[] = {
      {0, 1, u"0"},       {7, 2, u"07"},     {42, 2, u"42"},   {123, 2, u"123"},
      {-5, 1, u"-5"},     {-5, 2, u"-05"},   {2147483647, 1, u"2147483647"},
      {-9223372036854775807LL - 1, 1, u"-9223372036854775808"},
  };
  for (const Case& c : cases) {
    // The leading "x" shows that existing text is kept.
    std::u16string out = u"x";
    appendDecimal(out, c.value, c.minDigits);
    EXPECT_EQ(out, u"x" + c.text) << c.value;
    // The 8-bit form, for message box texts, writes the same digits.
    std::string narrow = "x";
    appendDecimal(narrow, c.value, c.minDigits);
    EXPECT_EQ(std::u16string(narrow.begin(), narrow.end()), u"x" + c.text) << c.value;
  }
}
