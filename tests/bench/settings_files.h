// Generated settings files and INI files of the same byte size, for the
// benchmarks of the settings parser and the import. Portable.
#pragma once

#include <string>

namespace bench_files {

// `rows` clock rows of three texts each, a font every tenth row (ten
// distinct faces), and a row end with spacing.
inline std::string settingsRows(int rows) {
  std::string text = "# generated\nabove 2\nbelow 2\n";
  for (int r = 0; r < rows; ++r) {
    if (r % 10 == 0) text += "font Face" + std::to_string(r / 10 % 10) + "; 9; bold; 0\n";
    text += "lline dddd, d MMMM yyyy\ncline HH:mm:ss 'row " + std::to_string(r) + "'\nrline ww\nnline 2\n";
  }
  return text;
}

// `count` distinct fonts, the case the font table must not be quadratic in.
inline std::string distinctFonts(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "font Face " + std::to_string(i) + "; " + std::to_string(8 + i % 5) + "; normal; 0\n";
  return text;
}

// An INI file of at least `bytes` bytes, of lines much like the settings'
// ones: sections of key = value pairs.
inline std::string iniOfSize(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    if (i % 40 == 0) text += "[section" + std::to_string(i / 40) + "]\n";
    text += "key" + std::to_string(i) + " = dddd, d MMMM yyyy HH:mm:ss\n";
  }
  return text;
}

}  // namespace bench_files
