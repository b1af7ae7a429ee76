// When the clock takes the new local time and repaints. Portable.
#pragma once

#include <ctime>

namespace kvarnel {

// On a timer tick: every tick while seconds are shown, otherwise only when
// the minute differs from the one shown.
bool tickRefreshes(const std::tm& shown, const std::tm& now, bool redrawEveryTick);

// On a change of the system time: forces the next tick comparison to differ.
void forgetShownMinute(std::tm& shown, bool redrawEveryTick);

}  // namespace kvarnel
