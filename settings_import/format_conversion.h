// A clock line's text (field letters, quotes) to the stored format. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnel {

// One unit or field of a clock-line text outside quotes, or one quoted run
// with its quotes, for the checker.
struct FormatToken {
  std::size_t start = 0;
  std::size_t length = 1;
  char16_t code = 0;  // the field code, 0 for a literal unit
  bool quoted = false;
  bool closed = true;  // a quoted run that its own quote ends
};

// A clock-line text to its stored format (fields as FIELD_MARKER + code).
// `tokens`, when given, receives what was found outside quotes, in order.
std::u16string convertLineFormat(std::u16string_view text, std::vector<FormatToken>* tokens = nullptr);
// The same into `out`, whose storage is reused.
void convertLineFormat(std::u16string_view text, std::u16string& out, std::vector<FormatToken>* tokens = nullptr);

}  // namespace kvarnel
