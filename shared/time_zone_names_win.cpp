// The names of this Windows' zones, for the checker's suggestions; apart
// from the zones' clocks, so that the hook library does not carry it.
#include "shared/time_zones_win.h"

namespace kvarnel {

std::vector<std::u16string> knownZoneNames() {
  std::vector<std::u16string> names;
  UniqueKey zones = openZonesKey();
  if (!zones) return names;
  wchar_t name[ZONE_NAME_UNITS];
  for (DWORD index = 0;; ++index) {
    DWORD length = ZONE_NAME_UNITS;
    LONG status = RegEnumKeyExW(zones.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(reinterpret_cast<const char16_t*>(name), length);
  }
  return names;
}

}  // namespace kvarnel
