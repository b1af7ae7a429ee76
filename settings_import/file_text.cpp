#include "settings_import/file_text.h"

#include "settings_import/line_reader.h"

namespace kvarnel {

namespace {

bool startsWith(const std::string& bytes, const char* mark, std::size_t size) {
  return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
}

}  // namespace

bool isAnsiText(const std::string& bytes) {
  if (startsWith(bytes, "\xEF\xBB\xBF", 3) || startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)) {
    return false;
  }
  return !isValidUtf8(bytes.data(), bytes.size());
}

std::string readableBytes(std::string bytes, const AnsiDecoder& decode, bool& readAsAnsi) {
  readAsAnsi = false;
  if (!isAnsiText(bytes)) return bytes;
  std::u16string text;
  // A code page that cannot be had: the file reads as UTF-8, its bytes that
  // are none as "?".
  if (!decode || !decode(bytes, text)) return bytes;
  readAsAnsi = true;
  std::string out;
  out.reserve(2 + 2 * text.size());
  out += "\xFF\xFE";
  for (char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

}  // namespace kvarnel
