// A settings file that the import and the checker accept and that asks the
// most of the clock inside the taskbar: week-day names of 200 letters, 1000
// rows of three texts each as long as a line may be (10,239 bytes), made of
// fields, and a hundred fonts. The clock cuts it to a bounded paint.
#pragma once

#include <string>

namespace rig {

inline std::string hostileClockFile() {
  std::string file = "weekDaysAbbr ";
  for (int day = 0; day < 7; ++day) file += (day ? ";" : "") + std::string(200, static_cast<char>('a' + day));
  file += "\n";
  std::string text;
  while (text.size() + 9 <= 10200) text += "ddd dd'x'";
  for (int row = 0; row < 1000; ++row) {
    file += "font Tahoma; " + std::to_string(6 + row % 100) + "\n";
    file += "lline " + text + "\ncline " + text + "\nrline " + text + "\nnline\n";
  }
  return file;
}

}  // namespace rig
