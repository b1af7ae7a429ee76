// Imports Kvarnel.ini from the current directory into the settings key.
#pragma once

#include <string>

#include "shared/controller_options.h"

namespace kvarnel {

// In the working folder; ASCII.
constexpr char SETTINGS_FILE_NAME[] = "Kvarnel.ini";

// True when the file was imported or there is none; false after a message
// box has told the user why (the program then ends with exit code 1). Fills
// the options the file gives and hands over the calendar's week-day and
// month names as joined lists.
bool importSettingsFile(ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText);

// The whole settings file, already read, imported all or nothing: every line
// is checked before the first value is written. False, with nothing written
// and the three outputs untouched, when a line is rejected or the key cannot
// be opened; `boxText` then says why, in the words the start's box uses.
bool importSettingsText(const std::string& bytes, ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText, std::string& boxText);

}  // namespace kvarnel
