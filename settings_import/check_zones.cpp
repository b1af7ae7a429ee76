// The checker without Windows knows the zones' names from the list kept
// with the sources, but not their rules: the preview shows the local time
// for other zones' texts, and says so.
#include "settings_import/settings_check.h"
#include "settings_import/zone_names.h"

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

}  // namespace

ZoneSource platformZones() {
  ZoneSource zones;
  zones.names = listedZoneNames;
  return zones;
}

}  // namespace kvarnel
