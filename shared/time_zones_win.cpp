#include "shared/time_zones_win.h"

#include <cstring>

#include "shared/civil_time.h"
#include "shared/decimal.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr wchar_t ZONES_KEY_PATH[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";
constexpr wchar_t DYNAMIC_DST_KEY[] = L"Dynamic DST";
// Rules of a handful of zones over a year or two are all a clock needs; a
// fuller cache starts again.
constexpr std::size_t MAX_CACHED_RULES = 64;

// The zone's rules as the registry stores them (TZI and each year of
// Dynamic DST): the three biases, then the two dates.
struct StoredRules {
  LONG bias;
  LONG standardBias;
  LONG daylightBias;
  SYSTEMTIME standardDate;
  SYSTEMTIME daylightDate;
};
static_assert(sizeof(StoredRules) == 44, "the registry's rules are 44 bytes");

// The system's dynamic zone record: a zone's rules followed by its key name.
// Declared here because the XP headers the 32-bit build uses lack it.
struct DynamicZone {
  TIME_ZONE_INFORMATION rules;
  WCHAR keyName[ZONE_NAME_UNITS];
  BOOLEAN dynamicDaylightTimeDisabled;
};

using YearRulesFunction = BOOL(WINAPI*)(USHORT, DynamicZone*, TIME_ZONE_INFORMATION*);

struct CachedRules {
  std::u16string name;  // lower case
  int year = 0;
  ZoneRulesSource source = ZoneRulesSource::Best;
  bool found = false;
  TIME_ZONE_INFORMATION rules{};
};

struct TimeZoneState {
  bool functionLooked = false;
  YearRulesFunction yearRules = nullptr;
  std::vector<CachedRules> cache;
};

TimeZoneState g_zones;

std::u16string lowerCase(const std::u16string& text) {
  std::u16string lower = text;
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Looked up at run time: XP and Vista before SP1 have no such function, and
// importing it would keep the library from loading there.
YearRulesFunction yearRulesFunction() {
  TimeZoneState& z = g_zones;
  if (!z.functionLooked) {
    z.functionLooked = true;
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
      z.yearRules = reinterpret_cast<YearRulesFunction>(
          reinterpret_cast<void*>(GetProcAddress(kernel, "GetTimeZoneInformationForYear")));
    }
  }
  return z.yearRules;
}

}  // namespace

// The zones' key, in the 64-bit view where there is one: the zones are the
// system's, whatever the bitness of the program that asks.
UniqueKey openZonesKey() {
  UniqueKey zones;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ZONES_KEY_PATH, 0, KEY_READ | KEY_WOW64_64KEY, zones.put()) != ERROR_SUCCESS &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, ZONES_KEY_PATH, 0, KEY_READ, zones.put()) != ERROR_SUCCESS) {
    zones.release();
  }
  return zones;
}

namespace {

UniqueKey openZoneKey(const std::u16string& name) {
  UniqueKey zones = openZonesKey();
  UniqueKey zone;
  if (!zones) return zone;
  if (name.empty() || name.size() >= ZONE_NAME_UNITS || name.find(u'\\') != std::u16string::npos ||
      RegOpenKeyExW(zones.get(), wide(name), 0, KEY_READ, zone.put()) != ERROR_SUCCESS) {
    zone.release();
  }
  return zone;
}

bool readStoredRules(HKEY key, const wchar_t* value, StoredRules& stored) {
  DWORD type = 0;
  DWORD size = sizeof(stored);
  return RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) == ERROR_SUCCESS &&
         type == REG_BINARY && size == sizeof(stored);
}

bool readNumber(HKEY key, const wchar_t* value, DWORD& number) {
  DWORD type = 0;
  DWORD size = sizeof(number);
  return RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof(number);
}

// The year's rules from Dynamic DST, the year clamped to its first and last
// entry; without the subkey or its year, the zone's TZI.
bool registryRules(const std::u16string& name, int year, TIME_ZONE_INFORMATION& rules) {
  UniqueKey zone = openZoneKey(name);
  if (!zone) return false;
  StoredRules stored{};
  bool found = false;
  UniqueKey dynamic;
  DWORD first = 0;
  DWORD last = 0;
  if (RegOpenKeyExW(zone.get(), DYNAMIC_DST_KEY, 0, KEY_READ, dynamic.put()) == ERROR_SUCCESS &&
      readNumber(dynamic.get(), L"FirstEntry", first) && readNumber(dynamic.get(), L"LastEntry", last) &&
      first <= last) {
    DWORD entry = static_cast<DWORD>(year < 0 ? 0 : year);
    if (entry < first) entry = first;
    if (entry > last) entry = last;
    std::u16string value;
    appendDecimal(value, entry);
    found = readStoredRules(dynamic.get(), wide(value), stored);
  } else {
    dynamic.release();
  }
  if (!found && !readStoredRules(zone.get(), L"TZI", stored)) return false;
  rules = TIME_ZONE_INFORMATION{};
  rules.Bias = stored.bias;
  rules.StandardBias = stored.standardBias;
  rules.DaylightBias = stored.daylightBias;
  rules.StandardDate = stored.standardDate;
  rules.DaylightDate = stored.daylightDate;
  return true;
}

bool functionRules(const std::u16string& name, int year, TIME_ZONE_INFORMATION& rules) {
  YearRulesFunction yearRules = yearRulesFunction();
  if (!yearRules || year < 1 || year > 30827 || name.empty() || name.size() >= ZONE_NAME_UNITS) return false;
  DynamicZone zone{};
  std::memcpy(zone.keyName, name.c_str(), name.size() * sizeof(char16_t));
  return yearRules(static_cast<USHORT>(year), &zone, &rules) != FALSE;
}

const CachedRules* cachedRules(const std::u16string& lowerName, int year, ZoneRulesSource source) {
  TimeZoneState& z = g_zones;
  for (const CachedRules& entry : z.cache) {
    if (entry.year == year && entry.source == source && entry.name == lowerName) return &entry;
  }
  if (z.cache.size() >= MAX_CACHED_RULES) z.cache.clear();
  CachedRules entry;
  entry.name = lowerName;
  entry.year = year;
  entry.source = source;
  entry.found = zoneRulesForYear(lowerName, year, source, entry.rules);
  z.cache.push_back(std::move(entry));
  return &z.cache.back();
}

bool convert(const std::u16string& lowerName, int year, ZoneRulesSource source, const SYSTEMTIME& utc,
             SYSTEMTIME& local) {
  const CachedRules* entry = cachedRules(lowerName, year, source);
  TIME_ZONE_INFORMATION rules = entry->rules;
  return entry->found && SystemTimeToTzSpecificLocalTime(&rules, const_cast<SYSTEMTIME*>(&utc), &local) != FALSE;
}

std::tm brokenDownOf(const SYSTEMTIME& s) {
  std::tm time{};
  time.tm_year = s.wYear - 1900;
  time.tm_mon = s.wMonth - 1;
  time.tm_mday = s.wDay;
  time.tm_hour = s.wHour;
  time.tm_min = s.wMinute;
  time.tm_sec = s.wSecond;
  return time;
}

}  // namespace

bool zoneRulesForYear(const std::u16string& name, int year, ZoneRulesSource source, TIME_ZONE_INFORMATION& rules) {
  switch (source) {
    case ZoneRulesSource::YearFunction:
      return functionRules(name, year, rules);
    case ZoneRulesSource::Registry:
      return registryRules(name, year, rules);
    case ZoneRulesSource::Best:
      break;
  }
  // The function reads the same registry values, and fails where a zone's
  // entry is not all it expects: those values are then read here.
  return functionRules(name, year, rules) || registryRules(name, year, rules);
}

// The rules are those of the year the zone's own clock shows: first those of
// the UTC year, and where that puts the zone's clock in another year (the
// first or last hours of a year), those of that year.
bool zoneLocalTime(const std::u16string& name, const SYSTEMTIME& utc, SYSTEMTIME& local, ZoneRulesSource source) {
  try {
    const std::u16string lower = lowerCase(name);
    if (!convert(lower, utc.wYear, source, utc, local)) return false;
    const WORD localYear = local.wYear;
    if (localYear != utc.wYear && !convert(lower, localYear, source, utc, local)) return false;
    return true;
  } catch (...) {
    return false;  // no memory for the cache: the zone shows as unknown this time
  }
}

bool zoneWallClock(const std::u16string& name, long long utcSeconds, std::tm& local, int& offset) {
  const SYSTEMTIME utc = systemTimeAt(utcSeconds);
  SYSTEMTIME zoned{};
  if (!zoneLocalTime(name, utc, zoned)) return false;
  const long long localSeconds = wallClockSeconds(brokenDownOf(zoned));
  local = brokenDownTime(localSeconds);
  offset = offsetMinutes(local, utcSeconds);
  return true;
}

SYSTEMTIME systemTimeAt(long long utcSeconds) {
  const std::tm time = brokenDownTime(utcSeconds);
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(time.tm_year + 1900);
  s.wMonth = static_cast<WORD>(time.tm_mon + 1);
  s.wDayOfWeek = static_cast<WORD>(time.tm_wday);
  s.wDay = static_cast<WORD>(time.tm_mday);
  s.wHour = static_cast<WORD>(time.tm_hour);
  s.wMinute = static_cast<WORD>(time.tm_min);
  s.wSecond = static_cast<WORD>(time.tm_sec);
  return s;
}

bool localWallClock(long long utcSeconds, std::tm& local) {
  const SYSTEMTIME utc = systemTimeAt(utcSeconds);
  SYSTEMTIME shown{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, const_cast<SYSTEMTIME*>(&utc), &shown)) return false;
  local = brokenDownTime(wallClockSeconds(brokenDownOf(shown)));
  return true;
}

bool zoneKnown(const std::u16string& name) { return static_cast<bool>(openZoneKey(name)); }

void forgetZoneRules() { g_zones.cache.clear(); }

}  // namespace kvarnel
