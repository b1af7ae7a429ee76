// The pieces the checker's messages are made of: UTF-8 for the terminal,
// numbers, columns as the user counts characters, ordinals. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace kvarnel {
namespace check_text {

// UTF-16 as UTF-8; control units (field markers among them) become "?", and
// so do unpaired surrogates.
void appendUtf8(std::string& out, const std::u16string& text);
std::string utf8(const std::u16string& text);
std::string number(long long value);
// The column of unit `at`, counting characters from 1: a surrogate pair is
// one character to the user.
std::size_t column(const std::u16string& text, std::size_t at);
// "1st", "2nd", "3rd", "4th", "11th", ...
std::string ordinal(int n);
// One finding as the checker prints it: "FILE:LINE:COLUMN: LEVEL: TEXT",
// without a line end; COLUMN counts characters from 1.
std::string located(const std::string& fileName, int line, std::size_t column, const char* level,
                    const std::string& text);

}  // namespace check_text
}  // namespace kvarnel
