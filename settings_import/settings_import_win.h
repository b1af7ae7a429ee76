// Imports Kvarnel.ini from the current directory into the settings key.
#pragma once

#include <string>

#include "shared/controller_options.h"

namespace kvarnel {

// True when the file was imported or there is none; false after a message
// box has told the user why (the program then ends with exit code 1). Fills
// the options the file gives and hands over the calendar's week-day and
// month names as joined lists.
bool importSettingsFile(ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText);

}  // namespace kvarnel
