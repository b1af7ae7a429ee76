// The clock's line formats: a stored format (literal text with FIELD_MARKER +
// code fields) expanded for a broken-down local time. Portable.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "shared/clock_text.h"
#include "shared/runtime_names.h"

namespace kvarnel {

// The user's name lists, Sunday and January first; any of them may be empty
// or short. Without `runtime` the runtime's names are asked for each time.
struct NameLists {
  const std::vector<std::u16string>& weekDaysAbbr;
  const std::vector<std::u16string>& weekDays;
  const std::vector<std::u16string>& monthsAbbr;
  const std::vector<std::u16string>& months;
  const RuntimeNames* runtime = nullptr;
};

// The display text of `format` at `time`, a wall clock `offsetMinutes`
// ahead of UTC, cut after `limit` units (at most MAX_TEXT_UNITS). Raises
// `redrawEveryTick` when the format shows seconds before the cut; never
// clears it.
std::u16string expandFormat(const std::u16string& format, const std::tm& time, int offsetMinutes,
                            const NameLists& names, bool& redrawEveryTick,
                            std::size_t limit = MAX_TEXT_UNITS);
// The same into `text`, whose storage is reused from paint to paint.
void expandFormat(const std::u16string& format, const std::tm& time, int offsetMinutes,
                  const NameLists& names, bool& redrawEveryTick, std::u16string& text,
                  std::size_t limit = MAX_TEXT_UNITS);

}  // namespace kvarnel
