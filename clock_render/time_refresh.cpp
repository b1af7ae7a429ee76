#include "clock_render/time_refresh.h"

namespace kvarnel {

bool tickRefreshes(const std::tm& shown, const std::tm& now, bool redrawEveryTick) {
  return redrawEveryTick || shown.tm_min != now.tm_min;
}

// No real minute is -1, so a time change repaints even within the same minute
// (the clock may have been set to another day at the same minute).
void forgetShownMinute(std::tm& shown, bool redrawEveryTick) {
  if (!redrawEveryTick) shown.tm_min = -1;
}

}  // namespace kvarnel
