// Where Kvarnel.exe is and which settings file this run uses: found once, at
// the start, and handed to the import, the watch, the menu and the boxes.
#pragma once

#include <string>

#include "controller/command_line.h"

namespace kvarnel {

struct ProgramPaths {
  std::u16string program;        // Kvarnel.exe's full path
  std::u16string programFolder;
  std::u16string settings;       // full path of the settings file in use
  // --settings made absolute, as given (a file or a folder); empty when the
  // command line named none. The Run value passes it on.
  std::u16string givenSettings;
  bool noneFound = false;  // no file anywhere: the first start of a fresh folder
};

ProgramPaths findProgramPaths(const CommandLine& line);

// The first start of a fresh folder: the shipped Kvarnel.example.ini becomes
// the Kvarnel.ini beside the program, never over a file that is there.
void copyExampleIfNone(const ProgramPaths& paths);

// UTF-16 to UTF-8, for the boxes' texts.
std::string utf8(const std::u16string& text);

}  // namespace kvarnel
