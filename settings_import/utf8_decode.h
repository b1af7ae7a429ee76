// A settings line's UTF-8 bytes to UTF-16. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace kvarnel {

// UTF-8 to UTF-16; malformed input gives "?" units. A NUL byte ends the text.
std::u16string decodeUtf8Line(const char* bytes, std::size_t size);
// The same into `out`, whose storage is reused from line to line; true when
// the text up to the end or a NUL byte was all ASCII.
bool decodeUtf8Line(const char* bytes, std::size_t size, std::u16string& out);

// Well-formed UTF-8: no over-long form, no surrogate, nothing above U+10FFFF.
// NUL bytes are judged as ASCII here, unlike the decoder, which stops at one.
bool isValidUtf8(const char* bytes, std::size_t size);

}  // namespace kvarnel
