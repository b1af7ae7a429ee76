#include "settings_import/line_parser.h"

#include <cstdint>

#include "settings_import/ascii_text.h"
#include "shared/settings_key.h"

namespace kvarnel {

namespace {

// The run-time's wide conversion skips more white space than our blanks:
// besides tab to CR and the space, the no-break spaces and the typographic
// spaces (measured against msvcrt's wcstol).
bool isNumberSpace(char16_t c) {
  return isBlank(c) || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool parseNumber(std::u16string_view text, int& number, std::size_t* end) {
  std::size_t pos = 0;
  while (pos < text.size() && isNumberSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  // Like the run-time's conversion to a 32-bit long: out-of-range values
  // settle on the nearest limit, and whatever follows the digits is ignored.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  bool digits = false;
  while (pos < text.size() && isDigit(text[pos])) {
    digits = true;
    if (magnitude < limit) {
      magnitude = magnitude * 10 + (text[pos] - u'0');
      if (magnitude > limit) magnitude = limit;
    }
    ++pos;
  }
  if (!digits) return false;
  number = static_cast<int>(negative ? -magnitude : magnitude);
  if (end != nullptr) *end = pos;
  return true;
}

bool parseNameList(std::u16string_view text, int count, std::u16string& joined,
                   NameListFault* fault) {
  NameListFault unused;
  NameListFault& found = fault != nullptr ? *fault : unused;
  std::u16string out;
  std::size_t pos = 0;
  for (int item = 0; item < count; ++item) {
    pos = skipBlanks(text, pos);
    std::size_t stop = text.find(u';', pos);
    if (stop == std::u16string::npos) stop = text.size();
    std::u16string_view name = withoutTrailingSpaces(text.substr(pos, stop - pos));
    if (name.empty()) {
      // An empty piece at the very end means the names ran out.
      bool ranOut = stop == text.size();
      found = {ranOut ? RejectReason::ListTooFew : RejectReason::ListItemEmpty, pos,
               ranOut ? item : item + 1};
      return false;
    }
    if (item > 0) out.push_back(LIST_SEPARATOR);
    out += name;
    pos = stop < text.size() ? stop + 1 : stop;
  }
  pos = skipBlanks(text, pos);
  if (pos < text.size() && text[pos] == u';') pos = skipBlanks(text, pos + 1);
  if (pos < text.size() && text[pos] != u'#') {
    found = {RejectReason::ListExtraText, pos, count};
    return false;
  }
  joined = out;
  return true;
}

}  // namespace kvarnel
