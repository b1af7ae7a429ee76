// The clock's line formats: a stored format (literal text with FIELD_MARKER +
// code fields) expanded for a broken-down local time. Portable.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace kvarnel {

// Every field is produced into a buffer of this many units, terminator
// included: a field never yields more than FIELD_BUFFER_UNITS - 1 units.
constexpr std::size_t FIELD_BUFFER_UNITS = 100;

// The user's name lists, Sunday and January first; any of them may be empty
// or short.
struct NameLists {
  const std::vector<std::u16string>& weekDaysAbbr;
  const std::vector<std::u16string>& weekDays;
  const std::vector<std::u16string>& monthsAbbr;
  const std::vector<std::u16string>& months;
};

// The display text of `format` at `time`. Raises `redrawEveryTick` when the
// format shows seconds; never clears it.
std::u16string expandFormat(const std::u16string& format, const std::tm& time,
                            const NameLists& names, bool& redrawEveryTick);

}  // namespace kvarnel
