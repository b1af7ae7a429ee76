#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shared/settings_key.h"
#include "shared/stored_values.h"

using namespace kvarnel;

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
  // The font unit is the index plus one: 3 reads back as index 2. Unit 101 would be index 100,
  // past the last entry, and gives -1, as does FONT_UNIT_NONE.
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
  // Negative numbers are stored as 0 and large ones are capped at 65534, so 65535 shares the unit
  // 0xFFFF with 65534 and can't be told from it when read back.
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
  EXPECT_EQ(FIELD_DESIGNATOR_LETTER, 30);
  EXPECT_EQ(FIELD_OFFSET_HOURS, 31);
  EXPECT_EQ(FIELD_CODE_LAST, 33);
  EXPECT_EQ(EFFECT_LAST, 3);
}

TEST(StoredValues, LineValueDecoding) {
  const struct {
    const char* what;
    std::u16string stored;
    int fontIndex;
    int effect;
    std::u16string format;
  } cases[] = {
      {"font_0, shadow, H:mm", u"\u0001\u0002\u0001\u0017:\u0001\u001a", 0, 1, u"\u0001\u0017:\u0001\u001a"},
      {"font_99, emboss", u"\u0064\u0004x", 99, 3, u"x"},
      {"font unit 101 names no entry", u"\u0065\u0001x", -1, 0, u"x"},
      {"font unit 0 names no entry", std::u16string(u"\0\u0001x", 3), -1, 0, u"x"},
      {"no font declared", u"\uffff\u0003ab", -1, 2, u"ab"},
      {"empty value", u"", -1, 0, u""},
      {"one unit: font, effect -1, empty format", u"\u0002", 1, -1, u""},
      {"two units: empty format", u"\u0002\u0001", 1, 0, u""},
      {"effect unit 0xFFFF", u"\u0001\uffffz", 0, 0xFFFE, u"z"},
  };
  // A value of one unit has no effect unit, which counts as 0 and gives 0 - 1 = -1; a wholly empty
  // value gives effect 0 instead. The string with font unit 0 is built with its length, since the
  // NUL would otherwise end it at once.
  for (const auto& c : cases) {
    LineValue line = decodeLineValue(c.stored);
    EXPECT_EQ(line.fontIndex, c.fontIndex) << c.what;
    EXPECT_EQ(line.effect, c.effect) << c.what;
    EXPECT_EQ(line.format, c.format) << c.what;
  }
}

// A row's zones, one unit a text; whatever else a value holds reads as the
// computer's own time, as a key without the value does.
TEST(StoredValues, RowZones) {
  const char16_t units[3] = {1, ZONE_UNIT_LOCAL, 100};
  const std::u16string stored = encodeRowZones(units);
  EXPECT_EQ(stored, std::u16string(u"\u0001\uffff\u0064"));
  const struct {
    const char* what;
    std::u16string stored;
    int zones[3];
  } cases[] = {
      {"as encoded", stored, {0, -1, 99}},
      {"unit 101 names no entry", u"\u0065\u0002\u0003", {-1, 1, 2}},
      {"unit 0 names no entry", std::u16string(u"\0\u0002\u0003", 3), {-1, 1, 2}},
      {"short: the missing texts are local", u"\u0005", {4, -1, -1}},
      {"empty", u"", {-1, -1, -1}},
      {"longer: the rest is ignored", u"\u0001\u0002\u0003\u0004", {0, 1, 2}},
  };
  for (const auto& c : cases) {
    for (int a = 0; a < 3; ++a) EXPECT_EQ(decodeRowZone(c.stored, a), c.zones[a]) << c.what << " " << a;
    EXPECT_EQ(decodeRowZone(c.stored, -1), -1) << c.what;
    EXPECT_EQ(decodeRowZone(c.stored, 3), -1) << c.what;
  }
}

TEST(StoredValues, FontValueDecoding) {
  FontValue font;
  ASSERT_TRUE(decodeFontValue(u"\u000d\u02bd\u04e4Arial", font));  // 12 pt, bold, code page 1251
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.codePage, 1251);
  EXPECT_EQ(font.face, u"Arial");

  ASSERT_TRUE(decodeFontValue(u"\u0001\u0001\u0001", font));  // exactly three units: empty face
  EXPECT_EQ(font.size, 0);
  EXPECT_EQ(font.weight, 0);
  EXPECT_EQ(font.codePage, 0);
  EXPECT_EQ(font.face, u"");

  ASSERT_TRUE(decodeFontValue(u"\uffff\uffff\uffffF", font));  // units taken unsigned
  EXPECT_EQ(font.size, 65534);
  EXPECT_EQ(font.codePage, 65534);

  // Three units are the least a font value can have. Below that the decoder returns false and
  // leaves the caller's object as it was, which the 77 shows.
  FontValue untouched;
  untouched.size = 77;
  EXPECT_FALSE(decodeFontValue(u"\u000d\u02bd", untouched));
  EXPECT_FALSE(decodeFontValue(u"", untouched));
  EXPECT_EQ(untouched.size, 77);
}
