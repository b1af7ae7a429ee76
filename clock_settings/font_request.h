// How the clock turns a stored font into a request to the platform, the
// rules that need no device context: the face as LOGFONTA holds it, the
// character set for a code page, points to pixels. The stored font value
// itself is decoded in the shared part. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace kvarnel {

// LOGFONTA's face field holds 31 characters and a terminator.
constexpr std::size_t MAX_FACE_CHARS = 31;

// The 8-bit face: the low byte of each unit, up to the first zero byte.
std::string narrowFace(const std::u16string& face);

// The face as it fits LOGFONTA: cut after MAX_FACE_CHARS characters.
std::string logFontFace(const std::string& face);

// The character set a code page asks for; 0 when the table has no row.
int charsetForCodePage(int codePage);

// Points to device pixels, the fraction dropped.
int pointsToPixels(int points, int pixelsPerInch);

}  // namespace kvarnel
