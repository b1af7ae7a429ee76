// The C runtime's names for the clock's name fields: asked for at each use,
// or made once for a whole load of the settings. Portable.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "shared/clock_text.h"

namespace kvarnel {

// The runtime's own texts for the name fields, made once with wcsftime in
// its default locale. The program never sets a locale, so they are what
// every call would give while the settings are loaded; and another library
// in the process that calls setlocale cannot change them under the clock.
struct RuntimeNames {
  std::u16string weekDaysShort[7];   // %a, Sunday first
  std::u16string weekDaysLong[7];    // %A
  std::u16string monthsShort[12];    // %b, January first
  std::u16string monthsLong[12];     // %B
  std::u16string hours12[24];        // %I, by the hour of the day
  std::u16string designators[24];    // %p
  std::u16string designatorLetters[24];  // the first character of %p
};

void makeRuntimeNames(RuntimeNames& names);

// Appends the runtime's text for `conversion` at `time`, at most `keep`
// units of it and never more than FIELD_BUFFER_UNITS - 1.
void appendRuntime(std::u16string& out, const wchar_t* conversion, const std::tm& time,
                   std::size_t keep = FIELD_BUFFER_UNITS);

}  // namespace kvarnel
