// The bytes of a text saved as UTF-16 with its byte-order mark, in either
// byte order, as Windows editors save "Unicode" files. Portable; for the
// tests of the line reader, the import and the checker.
#pragma once

#include <string>

namespace testbytes {

inline std::string utf16WithBom(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    char low = static_cast<char>(u & 0xFF);
    char high = static_cast<char>(u >> 8);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

}  // namespace testbytes
