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

// The clock's work inside Explorer is bounded whatever the settings say.
// One expanded text holds at most MAX_TEXT_UNITS units: far wider than any
// taskbar (a 4K screen is 3840 pixels across), so only hostile or mistaken
// settings meet it. All texts of one paint or size query together hold at
// most MAX_CLOCK_TEXT_UNITS: four such texts, or 30 rows of three texts of
// 180 units each; the texts after that are cut, their rows not laid out.
// Together they keep a paint and a size query to a few milliseconds and the
// texts kept between paints to 32 KB.
constexpr std::size_t MAX_TEXT_UNITS = 4096;
constexpr std::size_t MAX_CLOCK_TEXT_UNITS = 4 * MAX_TEXT_UNITS;
// Stored formats are kept in Explorer up to these lengths: a field is two
// units, so a format cut here still fills a whole text, and all formats
// together fill the whole clock's allowance twice over. Rows past the total
// are not read.
constexpr std::size_t MAX_FORMAT_UNITS = 2 * MAX_TEXT_UNITS;
constexpr std::size_t MAX_CLOCK_FORMAT_UNITS = 2 * MAX_CLOCK_TEXT_UNITS;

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
