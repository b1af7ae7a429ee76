// The clock's stored line and font values decoded, and the font request
// rules that need no device context. Portable.
#pragma once

#include <string>
#include <vector>

#include "shared/value_names.h"

namespace kvarnel {

// LOGFONTA's face field holds 31 characters and a terminator.
constexpr std::size_t MAX_FACE_CHARS = 31;

struct LineValue {
  int fontIndex = -1;  // the font entry the line names, or -1 for none
  int effect = 0;
  std::u16string format;
};

// A stored line value: font unit, effect unit (effect + 1), format.
LineValue decodeLineValue(const std::u16string& stored);

struct FontValue {
  int size = 0;
  int weight = 0;
  int codePage = 0;
  std::u16string face;
};

// A stored font value: size + 1, weight + 1, code page + 1, face. False when
// it holds fewer than three units.
bool decodeFontValue(const std::u16string& stored, FontValue& font);

// The 8-bit face: the low byte of each unit, up to the first zero byte.
std::string narrowFace(const std::u16string& face);

// The face as it fits LOGFONTA: cut after MAX_FACE_CHARS characters.
std::string logFontFace(const std::string& face);

// The character set a code page asks for; 0 when the table has no row.
int charsetForCodePage(int codePage);

// Points to device pixels, the fraction dropped.
int pointsToPixels(int points, int pixelsPerInch);

// Entry `row` becomes `value`, padding the entries before it with 0.
void setRowSpacing(std::vector<int>& rowSpacing, int row, int value);

}  // namespace kvarnel
