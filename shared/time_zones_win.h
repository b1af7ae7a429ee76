// Other time zones' wall clocks, by the names Windows lists its zones under
// (the key names below the Time Zones key of HKLM's Windows NT
// CurrentVersion), on every Windows from XP on.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "shared/win_handles_win.h"

namespace kvarnel {

// Windows' zone key names are at most this many units with the terminator.
constexpr std::size_t ZONE_NAME_UNITS = 128;

// Where a zone's rules for a year come from: the system's function for it
// where Windows has one (Vista SP1 on), else the zone's registry values;
// or either on its own, so that the two can be compared.
enum class ZoneRulesSource { Best, YearFunction, Registry };

// The rules of zone `name` (case-blind) for `year`, uncached.
bool zoneRulesForYear(const std::u16string& name, int year, ZoneRulesSource source,
                      TIME_ZONE_INFORMATION& rules);

// The zone's local time at `utc`, by the rules of the zone's local year;
// the rules are cached per zone and year.
bool zoneLocalTime(const std::u16string& name, const SYSTEMTIME& utc, SYSTEMTIME& local,
                   ZoneRulesSource source = ZoneRulesSource::Best);

// The zone's wall clock `utcSeconds` after 1970-01-01 00:00 UTC, and how far
// it is ahead of UTC in minutes. False for a zone this Windows does not know.
bool zoneWallClock(const std::u16string& name, long long utcSeconds, std::tm& local, int& offset);

// The computer's own wall clock at `utcSeconds`, by the zone Windows is set
// to: the same conversion as the zones', and unlike the C runtime's
// localtime never swayed by a TZ variable in the environment (which the
// runtime reads by rules of its own). False where Windows cannot convert.
bool localWallClock(long long utcSeconds, std::tm& local);

// The key that lists this Windows' zones, or none.
UniqueKey openZonesKey();
// The UTC instant `utcSeconds` after 1970-01-01 as the system's record.
SYSTEMTIME systemTimeAt(long long utcSeconds);

// Whether this Windows lists the zone.
bool zoneKnown(const std::u16string& name);
// Every zone this Windows lists (time_zone_names_win.cpp: the checker's).
std::vector<std::u16string> knownZoneNames();

// Drops the cached rules: the system's time or its zones changed.
void forgetZoneRules();

}  // namespace kvarnel
