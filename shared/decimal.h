// Numbers as decimal text, built by hand: no locale may change the digits of
// a value name, a clock field or a calendar cell. The 8-bit form is for
// message box texts, which would otherwise bring the C runtime's whole
// printf engine into the program.
#pragma once

#include <string>

namespace kvarnel {

// Appends `value` with at least `minDigits` digits (leading zeros after any
// minus sign).
void appendDecimal(std::u16string& out, long long value, int minDigits = 1);
void appendDecimal(std::string& out, long long value, int minDigits = 1);

}  // namespace kvarnel
