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
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(page, 0, bytes.data(), size, wide.data(), units) != units) return false;
  text.assign(wide.begin(), wide.end());
  return true;
}

unsigned systemAnsiCodePage() { return GetACP(); }

}  // namespace kvarnel
