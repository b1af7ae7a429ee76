#include "shared/message_box_win.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace kvarnel {

namespace {

// UTF-8 to a NUL-terminated wide text (std::wstring would add its own copy
// of the string code to the program).
std::vector<wchar_t> widen(const char* utf8) {
  int size = static_cast<int>(std::strlen(utf8));
  int units = size == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8, size, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(units > 0 ? units : 0) + 1, L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, size, wide.data(), units);
  return wide;
}

}  // namespace

int showBox(const char* text, const char* caption, UINT flags) {
  return MessageBoxW(nullptr, widen(text).data(), widen(caption).data(), flags);
}

}  // namespace kvarnel
