#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shared/decimal.h"
#include "shared/iso_week.h"
#include "shared/names.h"
#include "shared/protocol.h"
#include "shared/stored_values.h"
#include "shared/value_names.h"

using namespace kvarnel;

TEST(SplitNames, Cases) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> names;
  } cases[] = {
      {u"", {}},
      {u"Sun", {u"Sun"}},
      {u"Sun\u0001Mon", {u"Sun", u"Mon"}},
      {u"a\u0001\u0001b", {u"a", u"", u"b"}},   // empty pieces are kept
      {u"a\u0001", {u"a"}},                        // nothing after a trailing separator
      {u"\u0001a", {u"", u"a"}},
      {u"\u0001\u0001", {u"", u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitNames(c.text), c.names) << ::testing::PrintToString(c.text);
  }
}

TEST(SplitNames, SevenWeekDaysSundayFirst) {
  auto names = splitNames(u"Sun\u0001Mon\u0001Tue\u0001Wed\u0001Thu\u0001Fri\u0001Sat");
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names[0], u"Sun");
  EXPECT_EQ(names[6], u"Sat");
}

TEST(ValueNames, RowAndFontNames) {
  EXPECT_EQ(rowValueName(u'l', 0), u"lline_0");
  EXPECT_EQ(rowValueName(u'c', 12), u"cline_12");
  EXPECT_EQ(rowValueName(u'v', 99999), u"vline_99999");
  EXPECT_EQ(rowValueName(u'r', 2147483647), u"rline_2147483647");
  EXPECT_EQ(fontValueName(0), u"font_0");
  EXPECT_EQ(fontValueName(99), u"font_99");
}

TEST(Protocol, PackedClockSize) {
  EXPECT_EQ(packClockSize(120, 30), 0x001E0078u);
  EXPECT_EQ(clockSizeWidth(0x001E0078u), 120u);
  EXPECT_EQ(clockSizeHeight(0x001E0078u), 30u);
  // Only the low 16 bits of the width survive.
  EXPECT_EQ(packClockSize(0x12345, 1), 0x00012345u);
}

namespace {
// Week day and day of year of a date by Zeller-free counting, so the table
// below needs only calendar dates.
int dayOfYear(int year, int month, int day) {
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[month - 1] + day - 1 + (month > 2 && isLeapYear(year) ? 1 : 0);
}
int weekDayOf(int year, int month, int day) {
  // Days since 1 January 1900 (a Monday).
  long days = 0;
  for (int y = 1900; y < year; ++y) days += isLeapYear(y) ? 366 : 365;
  days += dayOfYear(year, month, day);
  return static_cast<int>((days + 1) % 7);
}
TEST(StoredValues, LineValueRoundTrip) {
  const struct {
    char16_t fontUnit;
    int effect;
    std::u16string format;
    std::u16string stored;
    int fontIndex;
  } cases[] = {
      {1, EFFECT_NONE, u"\u0001\u0018:\u0001\u001a", u"\u0001\u0001\u0001\u0018:\u0001\u001a", 0},
      {3, EFFECT_SHADOW, u"x", u"\u0003\u0002x", 2},
      {MAX_FONT_ENTRIES, EFFECT_EMBOSS, u"y", u"\u0064\u0004y", MAX_FONT_ENTRIES - 1},
      {MAX_FONT_ENTRIES + 1, EFFECT_ENGRAVE, u"z", u"\u0065\u0003z", -1},  // past font_99: none
      {FONT_UNIT_NONE, EFFECT_NONE, u"t", u"\uffff\u0001t", -1},
  };
  for (const auto& c : cases) {
    const std::u16string stored = encodeLineValue(c.fontUnit, c.effect, c.format);
    EXPECT_EQ(stored, c.stored) << c.fontUnit;
    const LineValue line = decodeLineValue(stored);
    EXPECT_EQ(line.fontIndex, c.fontIndex) << c.fontUnit;
    EXPECT_EQ(line.effect, c.effect) << c.fontUnit;
    EXPECT_EQ(line.format, c.format) << c.fontUnit;
  }
  // A text with an empty format is stored empty, and reads back as nothing.
  EXPECT_EQ(encodeLineValue(1, EFFECT_SHADOW, u""), u"");
  const LineValue empty = decodeLineValue(u"");
  EXPECT_EQ(empty.fontIndex, -1);
  EXPECT_EQ(empty.format, u"");
}

TEST(StoredValues, FontValueRoundTripAndNumbersInOneUnit) {
  const std::u16string stored = encodeFontValue(12, 700, 1251, u"Arial");
  EXPECT_EQ(stored, u"\u000d\u02bd\u04e4Arial");
  FontValue font;
  ASSERT_TRUE(decodeFontValue(stored, font));
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.codePage, 1251);
  EXPECT_EQ(font.face, u"Arial");

  const struct {
    int number;
    char16_t unit;
  } units[] = {{0, 1}, {-5, 1}, {65534, 0xFFFF}, {65535, 0xFFFF}, {1 << 30, 0xFFFF}};
  for (const auto& u : units) EXPECT_EQ(storedNumberUnit(u.number), u.unit) << u.number;
  // No unit of a font value is ever NUL, which would end the stored string.
  EXPECT_EQ(encodeFontValue(-1, 65535, INT_MIN, u"").find(u'\0'), std::u16string::npos);
}

TEST(StoredValues, FieldCodesAndEffectsAreTheStoredNumbers) {
  // These numbers are in users' registries: they never change.
  EXPECT_EQ(FIELD_CODE_FIRST, 1);
  EXPECT_EQ(FIELD_YEAR_2, 17);
  EXPECT_EQ(FIELD_WEEK, 19);
  EXPECT_EQ(FIELD_HOUR_2, 24);
  EXPECT_EQ(FIELD_SECOND, 27);
  EXPECT_EQ(FIELD_CODE_LAST, 30);
  EXPECT_EQ(EFFECT_LAST, 3);
}

}  // namespace

TEST(IsoWeek, KnownDates) {
  struct Case {
    int year, month, day, week;
  } cases[] = {
      {2010, 1, 1, 53},   // a Friday after a 53-week year
      {2012, 12, 31, 1},  // a Monday: week 1 of 2013
      {2009, 1, 1, 1},    // a Thursday
      {2015, 12, 31, 53},
      {2021, 1, 3, 53},   // a Sunday
      {2008, 12, 31, 1},  // a Wednesday
      {2005, 1, 1, 53},   // a Saturday after 2004 (leap, 31 Dec a Friday)
      {2006, 1, 1, 52},   // a Sunday after 2005 (not leap, 31 Dec a Saturday)
      {2026, 12, 22, 52},
      {2020, 12, 31, 53},  // leap year whose 31 December is a Thursday
      {2024, 12, 30, 1},
      {2026, 2, 16, 8},
  };
  for (const Case& c : cases) {
    int wd = weekDayOf(c.year, c.month, c.day);
    EXPECT_EQ(isoWeekNumber(wd, dayOfYear(c.year, c.month, c.day), c.day, c.year), c.week)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(IsoWeek, LeapYears) {
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_TRUE(isLeapYear(2024));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_FALSE(isLeapYear(2026));
}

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
    std::u16string out = u"x";
    appendDecimal(out, c.value, c.minDigits);
    EXPECT_EQ(out, u"x" + c.text) << c.value;
    // The 8-bit form, for message box texts, writes the same digits.
    std::string narrow = "x";
    appendDecimal(narrow, c.value, c.minDigits);
    EXPECT_EQ(std::u16string(narrow.begin(), narrow.end()), u"x" + c.text) << c.value;
  }
}
