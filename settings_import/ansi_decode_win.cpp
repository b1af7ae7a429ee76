// The ANSI code pages of Windows itself.
#include <windows.h>

#include "settings_import/file_text.h"

namespace kvarnel {

bool decodeAnsi(unsigned codePage, const std::string& bytes, std::u16string& text) {
  text.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > MAX_SETTINGS_FILE_BYTES) return false;
  UINT page = codePage == SYSTEM_CODE_PAGE ? CP_ACP : codePage;
  int size = static_cast<int>(bytes.size());
  int units = MultiByteToWideChar(page, 0, bytes.data(), size, nullptr, 0);
  if (units <= 0) return false;
  text.resize(static_cast<std::size_t>(units));
  // wchar_t and char16_t are both UTF-16 units on Windows.
  if (MultiByteToWideChar(page, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(&text[0]), units) != units) {
    text.clear();
    return false;
  }
  return true;
}

unsigned systemAnsiCodePage() { return GetACP(); }

}  // namespace kvarnel
