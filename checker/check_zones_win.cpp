// KvarnelCheck.exe asks this Windows for its zones and their rules, as the
// clock does inside Explorer.
#include "checker/settings_check.h"
#include "shared/time_zones_win.h"

namespace kvarnel {

ZoneSource platformZones() {
  ZoneSource zones;
  zones.names = knownZoneNames;
  zones.wallClock = zoneWallClock;
  zones.localClock = localWallClock;
  return zones;
}

}  // namespace kvarnel
