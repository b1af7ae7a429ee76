// Registry accessors shared by the import, the calendar and the clock's
// loader, so that writer and readers agree byte for byte.
#pragma once

#include <windows.h>

#include <string>

namespace kvarnel {

// True only for a REG_DWORD that could be read; `value` is untouched otherwise.
bool readDword(HKEY key, const char16_t* name, int& value);
// True only for a REG_SZ of at most 20480 bytes; the text runs up to the first
// NUL (a value stored without terminator reads the same). Untouched on false.
bool readString(HKEY key, const char16_t* name, std::u16string& text);
// Writes only when the stored number differs.
bool writeDword(HKEY key, const char16_t* name, int value);
// Stores `length` units and a terminator (length 0: up to the text's first
// NUL); writes only when the stored text differs. A null text gives false.
bool writeString(HKEY key, const char16_t* name, const char16_t* text, std::size_t length = 0);
bool deleteValue(HKEY key, const char16_t* name);

}  // namespace kvarnel
