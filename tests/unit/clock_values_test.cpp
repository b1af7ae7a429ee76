/*
 * Checks how settings stored as UTF-16 strings are turned back into numbers and text. Leading code
 * units carry numbers, each stored as its value plus one, and the rest is free text: two units
 * before a line's format, three before a font's face. The remaining tests cover the steps from a
 * decoded font to a face, charset and pixel size, and the growth of the row spacing list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock_settings/clock_values.h"

using namespace kvarnel;

namespace {

TEST(ClockValues, LineValues) {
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
  for (const auto& c : cases) {
    // Font indexes 0 to 99 are kept and others become -1: unit 0x64 gives 99, 0x65 gives -1. A
    // missing effect unit reads as -1 after a font unit, but as 0 when the whole value is empty.
    LineValue line = decodeLineValue(c.stored);
    EXPECT_EQ(line.fontIndex, c.fontIndex) << c.what;
    EXPECT_EQ(line.effect, c.effect) << c.what;
    EXPECT_EQ(line.format, c.format) << c.what;
  }
}

TEST(ClockValues, FontValues) {
  FontValue font;
  ASSERT_TRUE(decodeFontValue(u"\u000d\u02bd\u04e4Arial", font));  // 12 pt, bold, code page 1251
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.codePage, 1251);
  EXPECT_EQ(font.face, u"Arial");

  // The same object is decoded into again, so the empty face must replace "Arial".
  ASSERT_TRUE(decodeFontValue(u"\u0001\u0001\u0001", font));  // exactly three units: empty face
  EXPECT_EQ(font.size, 0);
  EXPECT_EQ(font.weight, 0);
  EXPECT_EQ(font.codePage, 0);
  EXPECT_EQ(font.face, u"");

  // Unit 0xFFFF less one is 65534; read as a signed 16-bit number it would give -2.
  ASSERT_TRUE(decodeFontValue(u"\uffff\uffff\uffffF", font));  // units taken unsigned
  EXPECT_EQ(font.size, 65534);
  EXPECT_EQ(font.codePage, 65534);

  FontValue untouched;
  untouched.size = 77;
  // Two units are too few; the 77 shows that a refused value leaves the output alone.
  EXPECT_FALSE(decodeFontValue(u"\u000d\u02bd", untouched));
  EXPECT_FALSE(decodeFontValue(u"", untouched));
  EXPECT_EQ(untouched.size, 77);
}

TEST(ClockValues, FaceNarrowingAndCut) {
  EXPECT_EQ(narrowFace(u"Tahoma"), "Tahoma");
  // The literal is split because "d" would otherwise be read as another hex digit of \xf3.
  EXPECT_EQ(narrowFace(u"\u0141\u00f3d\u0100x"), "\x41\xf3" "d");  // low bytes; stops at a zero byte
  EXPECT_EQ(narrowFace(u""), "");
  const std::string longFace(40, 'F');
  EXPECT_EQ(logFontFace(longFace), std::string(MAX_FACE_CHARS, 'F'));
  EXPECT_EQ(logFontFace("Modern"), "Modern");
}

TEST(ClockValues, CharsetTable) {
  const struct {
    int codePage;
    int charset;
  } cases[] = {{932, 128}, {936, 134}, {949, 129}, {950, 136}, {1250, 238}, {1251, 204},
               {1252, 0},  {1253, 161}, {1254, 162}, {1257, 186}, {0, 0},    {437, 0},
               {1255, 0},  {-1, 0},    {65534, 0}};
  for (const auto& c : cases) EXPECT_EQ(charsetForCodePage(c.codePage), c.charset) << c.codePage;
}

TEST(ClockValues, PointsToPixels) {
  // A point is 1/72 inch: 14 * 96 / 72 is 18.67, cut to 18.
  EXPECT_EQ(pointsToPixels(14, 96), 18);  // the fraction is dropped: not 19
  EXPECT_EQ(pointsToPixels(10, 96), 13);
  EXPECT_EQ(pointsToPixels(8, 96), 10);
  EXPECT_EQ(pointsToPixels(14, 120), 23);
  EXPECT_EQ(pointsToPixels(65534, 96), 87378);
}

TEST(ClockValues, RowSpacingPadsWithZeros) {
  std::vector<int> spacing;
  setRowSpacing(spacing, 1, 7);
  // Writing index 3 extends the two-entry list and fills index 2 with 0.
  setRowSpacing(spacing, 3, 9);
  EXPECT_EQ(spacing, (std::vector<int>{0, 7, 0, 9}));
  setRowSpacing(spacing, 0, -2);
  EXPECT_EQ(spacing, (std::vector<int>{-2, 7, 0, 9}));
}

}  // namespace
