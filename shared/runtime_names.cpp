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

void makeRuntimeNames(RuntimeNames& names) {
  // A valid time throughout: the runtime checks every field it is given.
  std::tm time{};
  time.tm_year = 126;
  time.tm_mday = 1;
  for (int day = 0; day < 7; ++day) {
    time.tm_wday = day;
    names.weekDaysShort[day].clear();
    names.weekDaysLong[day].clear();
    appendRuntime(names.weekDaysShort[day], L"%a", time);
    appendRuntime(names.weekDaysLong[day], L"%A", time);
  }
  time.tm_wday = 0;
  for (int month = 0; month < 12; ++month) {
    time.tm_mon = month;
    names.monthsShort[month].clear();
    names.monthsLong[month].clear();
    appendRuntime(names.monthsShort[month], L"%b", time);
    appendRuntime(names.monthsLong[month], L"%B", time);
  }
  time.tm_mon = 0;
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
