// The settings file's parser over arbitrary bytes, the way the import feeds
// it: the input is cut into lines of at most one line buffer, a byte-order
// mark is skipped on the first, and every line is decoded, classified and,
// for fonts, entered into one font table. Broken invariants trap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "settings_import/line_parser.h"
#include "shared/value_names.h"

using namespace kvarnel;

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkLine(FontTable& fonts, const std::u16string& text) {
  ClassifiedLine line = classifyLine(text);
  switch (line.kind) {
    case LineKind::Font: {
      std::size_t before = fonts.size();
      std::size_t index = fonts.findOrAdd(line.value);
      check(index <= before);
      check(fonts.size() == before + (index == before ? 1 : 0));
      // Asking again finds the same entry.
      check(fonts.findOrAdd(line.value) == index);
      std::u16string value = fontValue(fonts[index]);
      check(value.size() >= 3);
      for (std::size_t i = 0; i < 3; ++i) check(value[i] != 0);
      break;
    }
    case LineKind::WeekDays:
    case LineKind::WeekDaysAbbr:
    case LineKind::CalendarWeekDays:
    case LineKind::Months:
    case LineKind::MonthsAbbr: {
      std::size_t separators = 0;
      for (char16_t c : line.value) separators += c == LIST_SEPARATOR ? 1 : 0;
      // Names are never empty, but a name may itself hold a U+0001.
      check(separators >= (line.kind == LineKind::Months || line.kind == LineKind::MonthsAbbr ? 11u : 6u));
      check(!line.value.empty() && line.value.front() != LIST_SEPARATOR);
      break;
    }
    case LineKind::Effect:
      check(!line.hasNumber || (line.number >= 0 && line.number <= 3));
      break;
    default:
      break;
  }
  // The converter runs over every text, not only over clock-line values.
  std::u16string format = convertLineFormat(text);
  check(format.size() <= 2 * text.size());
  int number = 0;
  parseNumber(text, number);
  std::u16string joined;
  parseNameList(text, 7, joined);
  parseNameList(text, 12, joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  FontTable fonts;
  std::size_t pos = 0;
  bool first = true;
  while (pos < size) {
    // One read: up to LINE_BUFFER_BYTES - 1 bytes, the line end included.
    std::size_t length = 0;
    while (pos + length < size && length + 1 < LINE_BUFFER_BYTES) {
      if (bytes[pos + length++] == '\n') break;
    }
    const char* line = bytes + pos;
    std::size_t lineLength = length;
    pos += length;
    if (first && lineLength >= 3 && std::memcmp(line, "\xEF\xBB\xBF", 3) == 0) {
      line += 3;
      lineLength -= 3;
    }
    first = false;
    std::u16string text = decodeUtf8Line(line, lineLength);
    check(text.size() <= lineLength);
    check(text.find(u'\0') == std::u16string::npos);
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    checkLine(fonts, text);
  }
  return 0;
}
