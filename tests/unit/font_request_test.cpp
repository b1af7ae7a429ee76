/*
 * Checks the conversions that prepare a font request: a UTF-16 face is narrowed to bytes and cut
 * to a length limit, a code page selects a charset, and points become pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "clock_settings/font_request.h"

using namespace kvarnel;

namespace {

TEST(FontRequest, FaceNarrowingAndCut) {
  EXPECT_EQ(narrowFace(u"Tahoma"), "Tahoma");
  // U+0141 keeps its low byte 0x41, while U+0100 leaves a zero byte, so the "x" after it is
  // dropped.
  EXPECT_EQ(narrowFace(u"\u0141\u00f3d\u0100x"), "\x41\xf3" "d");  // low bytes; stops at a zero byte
  EXPECT_EQ(narrowFace(u""), "");
  const std::string longFace(40, 'F');
  EXPECT_EQ(logFontFace(longFace), std::string(MAX_FACE_CHARS, 'F'));
  EXPECT_EQ(logFontFace("Modern"), "Modern");
}

TEST(FontRequest, CharsetTable) {
  const struct {
    int codePage;
    int charset;
  } cases[] = {{932, 128}, {936, 134}, {949, 129}, {950, 136}, {1250, 238}, {1251, 204},
               {1252, 0},  {1253, 161}, {1254, 162}, {1257, 186}, {0, 0},    {437, 0},
               {1255, 0},  {-1, 0},    {65534, 0}};
  // Code pages without an entry, such as 437 or -1, give charset 0.
  for (const auto& c : cases) EXPECT_EQ(charsetForCodePage(c.codePage), c.charset) << c.codePage;
}

TEST(FontRequest, PointsToPixels) {
  EXPECT_EQ(pointsToPixels(14, 96), 18);  // the fraction is dropped: not 19
  EXPECT_EQ(pointsToPixels(10, 96), 13);
  EXPECT_EQ(pointsToPixels(8, 96), 10);
  EXPECT_EQ(pointsToPixels(14, 120), 23);
  EXPECT_EQ(pointsToPixels(65534, 96), 87378);
}

}  // namespace
