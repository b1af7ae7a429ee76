/*
 * Stateless conversions of a font's face, code page and point size for a LOGFONTA request.
 */
#include "clock_settings/font_request.h"

namespace kvarnel {

std::string narrowFace(const std::u16string& face) {
  std::string narrow;
  for (char16_t unit : face) {
    char byte = static_cast<char>(unit & 0xFF);
    // U+0100 also ends the face, as its low byte is zero.
    if (byte == 0) break;
    narrow.push_back(byte);
  }
  return narrow;
}

std::string logFontFace(const std::string& face) { return face.substr(0, MAX_FACE_CHARS); }

int charsetForCodePage(int codePage) {
  static const struct {
    int codePage;
    int charset;
  } table[] = {
      {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238},
      {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1257, 186},
  };
  for (const auto& row : table) {
    if (row.codePage == codePage) return row.charset;
  }
  // Same result as the 1252 row, so chooseCharset treats both alike.
  return 0;
}

int pointsToPixels(int points, int pixelsPerInch) {
  // The 64-bit product cannot overflow; 10 points at 96 DPI give 960 / 72 = 13.
  return static_cast<int>(static_cast<long long>(points) * pixelsPerInch / 72);
}

}  // namespace kvarnel
