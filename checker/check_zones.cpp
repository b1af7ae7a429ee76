// The checker without Windows knows the zones' names from the list kept
// with the sources, but not their rules: the preview shows the local time
// for other zones' texts, and says so.
#include <ctime>

#include "checker/settings_check.h"
#include "checker/zone_names.h"

namespace kvarnel {

namespace {

std::vector<std::u16string> listedZoneNames() {
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < WINDOWS_ZONE_NAME_COUNT; ++i) {
    std::u16string name;
    for (const char* c = WINDOWS_ZONE_NAMES[i]; *c != 0; ++c) name.push_back(static_cast<char16_t>(*c));
    names.push_back(std::move(name));
  }
  return names;
}

bool runtimeLocalClock(long long utcSeconds, std::tm& local) {
  const std::time_t instant = static_cast<std::time_t>(utcSeconds);
  const std::tm* shown = std::localtime(&instant);
  if (shown == nullptr) return false;
  local = *shown;
  return true;
}

}  // namespace

ZoneSource platformZones() {
  ZoneSource zones;
  zones.names = listedZoneNames;
  zones.localClock = runtimeLocalClock;
  return zones;
}

}  // namespace kvarnel
