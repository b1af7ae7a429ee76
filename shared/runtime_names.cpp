#include "shared/runtime_names.h"

#include <cwchar>

namespace kvarnel {

// The C runtime's conversion in its default locale. The runtime's checks of
// the broken-down time may end the process on some runtimes, so a field whose
// input is out of range stays empty instead of reaching wcsftime.
void appendRuntime(std::u16string& out, const wchar_t* conversion, const std::tm& time,
                   std::size_t keep) {
  wchar_t buffer[FIELD_BUFFER_UNITS];
  std::size_t length = std::wcsftime(buffer, FIELD_BUFFER_UNITS, conversion, &time);
  if (length > keep) length = keep;
  std::size_t start = out.size();
  for (std::size_t i = 0; i < length; ++i) {
    // Natively wchar_t holds UTF-32; anything outside the BMP becomes a pair.
    unsigned long unit = static_cast<unsigned long>(buffer[i]);
    if (unit > 0xFFFF && unit <= 0x10FFFF) {
      unit -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (unit >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (unit & 0x3FF)));
    } else if (unit <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(unit));
    }
  }
  if (out.size() - start > FIELD_BUFFER_UNITS - 1) out.resize(start + FIELD_BUFFER_UNITS - 1);
}

namespace {

// The short and long names of each entry, `field` of the time counting up
// from 0: the week days by tm_wday, the months by tm_mon. The time is a copy,
// so the field is back at its own value for the caller's next loop.
template <std::size_t N>
void makeNamePairs(std::u16string (&shortNames)[N], std::u16string (&longNames)[N], int std::tm::*field,
                   const wchar_t* shortConversion, const wchar_t* longConversion, std::tm time) {
  for (std::size_t i = 0; i < N; ++i) {
    time.*field = static_cast<int>(i);
    shortNames[i].clear();
    longNames[i].clear();
    appendRuntime(shortNames[i], shortConversion, time);
    appendRuntime(longNames[i], longConversion, time);
  }
}

}  // namespace

void makeRuntimeNames(RuntimeNames& names) {
  // A valid time throughout: the runtime checks every field it is given.
  std::tm time{};
  time.tm_year = 126;
  time.tm_mday = 1;
  makeNamePairs(names.weekDaysShort, names.weekDaysLong, &std::tm::tm_wday, L"%a", L"%A", time);
  makeNamePairs(names.monthsShort, names.monthsLong, &std::tm::tm_mon, L"%b", L"%B", time);
  for (int hour = 0; hour < 24; ++hour) {
    time.tm_hour = hour;
    names.hours12[hour].clear();
    names.designators[hour].clear();
    names.designatorLetters[hour].clear();
    appendRuntime(names.hours12[hour], L"%I", time);
    appendRuntime(names.designators[hour], L"%p", time);
    appendRuntime(names.designatorLetters[hour], L"%p", time, 1);
  }
}

}  // namespace kvarnel
