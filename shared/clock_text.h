// The bounds of the clock's texts inside Explorer, which the formatter, the
// loader and the checker hold to alike. Portable.
#pragma once

#include <cstddef>

namespace kvarnel {

// Every field is produced into a buffer of this many units, terminator
// included: a field never yields more than FIELD_BUFFER_UNITS - 1 units.
constexpr std::size_t FIELD_BUFFER_UNITS = 100;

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

}  // namespace kvarnel
