// Numbers as UTF-16 decimal text, built by hand: no locale may change the
// digits of a value name, a clock field or a calendar cell.
#pragma once

#include <string>

namespace kvarnel {

// Appends `value` with at least `minDigits` digits (leading zeros after any
// minus sign).
void appendDecimal(std::u16string& out, long long value, int minDigits = 1);

}  // namespace kvarnel
