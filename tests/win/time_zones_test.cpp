// Other zones' wall clocks under Wine: both ways of finding a zone's rules
// (the system's function for a year, the registry's values) against the
// system's own conversion, for every zone Wine lists and every change of its
// summer time from 1999 to 2031; fixed instants of a few zones; and the
// cache of rules.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/civil_time.h"
#include "shared/time_zones_win.h"
#include "shared/win_handles_win.h"

using namespace kvarnel;

namespace {

constexpr wchar_t ZONES_KEY[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

// The system's record for a zone by its key name, as the function takes it.
struct DynamicZone {
  TIME_ZONE_INFORMATION rules;
  WCHAR keyName[128];
  BOOLEAN dynamicDaylightTimeDisabled;
};
using YearRules = BOOL(WINAPI*)(USHORT, DynamicZone*, TIME_ZONE_INFORMATION*);

YearRules yearRules() {
  return reinterpret_cast<YearRules>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTimeZoneInformationForYear")));
}

// The reference: Wine's own function for the year of the zone's local
// clock, and its own conversion.
bool referenceLocal(const std::u16string& zone, const SYSTEMTIME& utc, int year, SYSTEMTIME& local) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    DynamicZone dynamic{};
    std::memcpy(dynamic.keyName, zone.c_str(), zone.size() * 2);
    TIME_ZONE_INFORMATION rules{};
    if (!yearRules()(static_cast<USHORT>(year), &dynamic, &rules)) return false;
    if (!SystemTimeToTzSpecificLocalTime(&rules, const_cast<SYSTEMTIME*>(&utc), &local)) return false;
    if (local.wYear == year) return true;
    year = local.wYear;
  }
  return true;
}

long long secondsOf(const SYSTEMTIME& s) {
  return daysFromCivil(s.wYear, s.wMonth, s.wDay) * 86400 + s.wHour * 3600LL + s.wMinute * 60LL + s.wSecond;
}

// The local wall clock at which a rule's change happens in `year`: the
// week-of-month form (week 5 is the month's last) or a fixed date.
bool changeWallClock(const SYSTEMTIME& rule, int year, long long& seconds) {
  if (rule.wMonth == 0) return false;
  int day = rule.wDay;
  if (rule.wYear == 0) {
    const long long first = daysFromCivil(year, rule.wMonth, 1);
    const int firstWeekDay = static_cast<int>(((first + 4) % 7 + 7) % 7);
    day = 1 + (rule.wDayOfWeek - firstWeekDay + 7) % 7 + (rule.wDay - 1) * 7;
    const int length = static_cast<int>(daysFromCivil(rule.wMonth == 12 ? year + 1 : year,
                                                      rule.wMonth == 12 ? 1 : rule.wMonth + 1, 1) -
                                        first);
    while (day > length) day -= 7;
  }
  seconds = daysFromCivil(year, rule.wMonth, day) * 86400 + rule.wHour * 3600LL + rule.wMinute * 60LL + rule.wSecond;
  return true;
}

// The UTC instants to compare a zone at in `year`: each change of its
// summer time and a minute either side, a day between, and the turn of
// the year in UTC.
std::vector<long long> instantsOf(const TIME_ZONE_INFORMATION& rules, int year) {
  std::vector<long long> instants;
  long long wall = 0;
  // The change to summer time is given in standard time, the change back
  // in summer time.
  if (changeWallClock(rules.DaylightDate, year, wall)) {
    const long long at = wall + (rules.Bias + rules.StandardBias) * 60LL;
    for (long long d : {-60LL, 0LL, 60LL}) instants.push_back(at + d);
  }
  if (changeWallClock(rules.StandardDate, year, wall)) {
    const long long at = wall + (rules.Bias + rules.DaylightBias) * 60LL;
    for (long long d : {-60LL, 0LL, 60LL}) instants.push_back(at + d);
  }
  instants.push_back(daysFromCivil(year, 5, 15) * 86400 + 12 * 3600);
  instants.push_back(daysFromCivil(year, 11, 20) * 86400 + 3 * 3600);
  instants.push_back(daysFromCivil(year, 1, 1) * 86400 + 30 * 60);
  instants.push_back(daysFromCivil(year + 1, 1, 1) * 86400 - 30 * 60);
  return instants;
}

// The zone's first Dynamic DST year, read here without the code under test;
// 0 for a zone without one (its rules are the same every year).
int firstDynamicYear(const std::u16string& zone) {
  std::wstring path = std::wstring(ZONES_KEY) + L"\\" + reinterpret_cast<const wchar_t*>(zone.c_str()) +
                      L"\\Dynamic DST";
  UniqueKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return 0;
  }
  DWORD first = 0;
  DWORD size = sizeof(first);
  if (RegQueryValueExW(key.get(), L"FirstEntry", nullptr, nullptr, reinterpret_cast<BYTE*>(&first), &size) !=
      ERROR_SUCCESS) {
    return 0;
  }
  return static_cast<int>(first);
}

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string shown(const SYSTEMTIME& s) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute,
                s.wSecond);
  return text;
}

}  // namespace

TEST(TimeZones, WineListsItsZones) {
  ASSERT_NE(yearRules(), nullptr) << "Wine has the function for a year's rules";
  const std::vector<std::u16string> zones = knownZoneNames();
  EXPECT_GT(zones.size(), 100u);
  for (const char16_t* name : {u"UTC", u"W. Europe Standard Time", u"Tokyo Standard Time", u"India Standard Time"}) {
    EXPECT_NE(std::find(zones.begin(), zones.end(), std::u16string(name)), zones.end()) << narrow(name);
    EXPECT_TRUE(zoneKnown(name)) << narrow(name);
  }
}

// Both ways of finding the rules give Wine's own answer at every instant
// that matters, in every zone.
TEST(TimeZones, BothWaysAgreeWithTheSystemInEveryZone) {
  const std::vector<std::u16string> zones = knownZoneNames();
  ASSERT_FALSE(zones.empty());
  std::size_t compared = 0;
  std::size_t changes = 0;
  for (const std::u16string& zone : zones) {
    const int first = firstDynamicYear(zone);
    int failures = 0;
    for (int year = first > 1999 ? first : 1999; year <= 2031 && failures < 3; ++year) {
      DynamicZone dynamic{};
      std::memcpy(dynamic.keyName, zone.c_str(), zone.size() * 2);
      TIME_ZONE_INFORMATION rules{};
      ASSERT_TRUE(yearRules()(static_cast<USHORT>(year), &dynamic, &rules)) << narrow(zone) << " " << year;
      if (rules.DaylightDate.wMonth != 0) ++changes;
      for (long long instant : instantsOf(rules, year)) {
        // Before its first entry a zone's rules are the first entry's in
        // the registry, and its TZI's (today's rules) to Wine's function:
        // instants whose clock may fall before the first entry's year are
        // not compared.
        if (first > 0 && instant < daysFromCivil(first, 1, 2) * 86400) continue;
        const SYSTEMTIME utc = systemTimeAt(instant);
        SYSTEMTIME expected{};
        ASSERT_TRUE(referenceLocal(zone, utc, utc.wYear, expected)) << narrow(zone) << " " << shown(utc);
        for (ZoneRulesSource source : {ZoneRulesSource::YearFunction, ZoneRulesSource::Registry}) {
          SYSTEMTIME local{};
          const bool converted = zoneLocalTime(zone, utc, local, source);
          const bool same = converted && secondsOf(local) == secondsOf(expected);
          EXPECT_TRUE(same) << narrow(zone) << " at " << shown(utc) << " UTC by "
                            << (source == ZoneRulesSource::Registry ? "the registry" : "the year's function")
                            << ": " << shown(local) << ", the system says " << shown(expected);
          if (!same) ++failures;
          ++compared;
        }
      }
    }
  }
  // 139 zones over 33 years, some 90 with summer time: a full run compares
  // far more than this.
  EXPECT_GT(compared, 30000u);
  EXPECT_GT(changes, 1000u);
}

// Known instants, from the zones' published rules: summer time in Europe and
// in the southern hemisphere over the turn of the year, the United States'
// rules before and after 2007, and offsets of half and three quarters of an
// hour.
TEST(TimeZones, KnownInstants) {
  const struct {
    const char16_t* zone;
    int year, month, day, hour, minute;  // UTC
    const char* local;
    int offset;
  } cases[] = {
      {u"UTC", 2021, 7, 1, 12, 0, "2021-07-01 12:00:00", 0},
      {u"W. Europe Standard Time", 2021, 3, 28, 0, 59, "2021-03-28 01:59:00", 60},
      {u"W. Europe Standard Time", 2021, 3, 28, 1, 0, "2021-03-28 03:00:00", 120},
      {u"W. Europe Standard Time", 2021, 10, 31, 0, 59, "2021-10-31 02:59:00", 120},
      {u"W. Europe Standard Time", 2021, 10, 31, 1, 0, "2021-10-31 02:00:00", 60},
      {u"Eastern Standard Time", 2006, 3, 12, 7, 0, "2006-03-12 02:00:00", -300},
      {u"Eastern Standard Time", 2006, 4, 2, 6, 59, "2006-04-02 01:59:00", -300},
      {u"Eastern Standard Time", 2006, 4, 2, 7, 0, "2006-04-02 03:00:00", -240},
      {u"Eastern Standard Time", 2007, 3, 11, 7, 0, "2007-03-11 03:00:00", -240},
      {u"AUS Eastern Standard Time", 2020, 12, 31, 13, 0, "2021-01-01 00:00:00", 660},
      {u"AUS Eastern Standard Time", 2021, 4, 3, 15, 59, "2021-04-04 02:59:00", 660},
      {u"AUS Eastern Standard Time", 2021, 4, 3, 16, 0, "2021-04-04 02:00:00", 600},
      {u"Tokyo Standard Time", 2020, 12, 31, 15, 0, "2021-01-01 00:00:00", 540},
      {u"India Standard Time", 2019, 6, 1, 0, 0, "2019-06-01 05:30:00", 330},
      {u"Nepal Standard Time", 2019, 6, 1, 0, 0, "2019-06-01 05:45:00", 345},
      {u"Newfoundland Standard Time", 2019, 7, 1, 12, 0, "2019-07-01 09:30:00", -150},
      {u"E. South America Standard Time", 2018, 2, 18, 1, 59, "2018-02-17 23:59:00", -120},
      {u"E. South America Standard Time", 2018, 2, 18, 2, 0, "2018-02-17 23:00:00", -180},
      {u"tokyo standard time", 2021, 6, 1, 0, 0, "2021-06-01 09:00:00", 540},  // names are case-blind
  };
  for (const auto& c : cases) {
    const long long utc = daysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600LL + c.minute * 60LL;
    for (ZoneRulesSource source : {ZoneRulesSource::YearFunction, ZoneRulesSource::Registry, ZoneRulesSource::Best}) {
      SYSTEMTIME local{};
      ASSERT_TRUE(zoneLocalTime(c.zone, systemTimeAt(utc), local, source)) << narrow(c.zone);
      EXPECT_EQ(shown(local), c.local) << narrow(c.zone) << " source " << static_cast<int>(source);
    }
    std::tm wall{};
    int offset = 0;
    ASSERT_TRUE(zoneWallClock(c.zone, utc, wall, offset)) << narrow(c.zone);
    EXPECT_EQ(offset, c.offset) << narrow(c.zone);
    EXPECT_EQ(wallClockSeconds(wall), utc + c.offset * 60LL) << narrow(c.zone);
    EXPECT_EQ(wall.tm_wday, brokenDownTime(utc + c.offset * 60LL).tm_wday);
  }
}

// The registry's rules for a year before a zone's first Dynamic DST entry
// are the first entry's, and after its last the last one's: Samoa was 11
// hours behind UTC until it crossed the date line at the end of 2011, which
// its zone's TZI (today's rules) no longer says.
TEST(TimeZones, TheRegistrysYearsAreClampedToItsEntries) {
  const struct {
    int year, month, day;
    const char* local;
  } cases[] = {
      {1999, 6, 1, "1999-05-31 13:00:00"},  // before the first entry (2000): its rules, -11
      {2005, 6, 1, "2005-05-31 13:00:00"},
      {2013, 6, 1, "2013-06-01 13:00:00"},  // +13 since
  };
  for (const auto& c : cases) {
    SYSTEMTIME local{};
    ASSERT_TRUE(zoneLocalTime(u"Samoa Standard Time", systemTimeAt(daysFromCivil(c.year, c.month, c.day) * 86400),
                              local, ZoneRulesSource::Registry));
    EXPECT_EQ(shown(local), c.local) << c.year;
  }
  // Past the last entry the last one holds.
  const int last = 2099;
  TIME_ZONE_INFORMATION distant{};
  TIME_ZONE_INFORMATION latest{};
  ASSERT_TRUE(zoneRulesForYear(u"Samoa Standard Time", last, ZoneRulesSource::Registry, distant));
  ASSERT_TRUE(zoneRulesForYear(u"Samoa Standard Time", 2030, ZoneRulesSource::Registry, latest));
  EXPECT_EQ(distant.Bias, latest.Bias);
}

TEST(TimeZones, NamesThisWindowsDoesNotKnow) {
  for (const char16_t* name : {u"", u"Nowhere Standard Time", u"..\\UTC", u"UTC\\Dynamic DST", u"Time Zones",
                               u"Tokyo Standard Time "}) {
    EXPECT_FALSE(zoneKnown(name)) << narrow(name);
    std::tm wall{};
    int offset = 0;
    EXPECT_FALSE(zoneWallClock(name, 1600000000, wall, offset)) << narrow(name);
    SYSTEMTIME local{};
    EXPECT_FALSE(zoneLocalTime(name, systemTimeAt(1600000000), local, ZoneRulesSource::Registry)) << narrow(name);
  }
  EXPECT_FALSE(zoneKnown(std::u16string(200, u'x')));
}

// Rules are read once per zone and year, and again after forgetZoneRules:
// a zone whose registry values change shows the new ones only then.
TEST(TimeZones, RulesAreCachedUntilForgotten) {
  const std::wstring path = std::wstring(ZONES_KEY) + L"\\Kvarnel Test Zone";
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                            nullptr),
            ERROR_SUCCESS);
  for (const wchar_t* name : {L"Std", L"Dlt"}) {
    const wchar_t text[] = L"Kvarnel Test Time";
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
              ERROR_SUCCESS);
  }
  auto storeBias = [&](LONG bias) {
    BYTE tzi[44] = {};
    std::memcpy(tzi, &bias, sizeof(bias));
    ASSERT_EQ(RegSetValueExW(key.get(), L"TZI", 0, REG_BINARY, tzi, sizeof(tzi)), ERROR_SUCCESS);
  };
  const long long utc = daysFromCivil(2024, 6, 1) * 86400;
  std::tm wall{};
  int offset = 0;
  storeBias(-90);
  forgetZoneRules();
  ASSERT_TRUE(zoneWallClock(u"Kvarnel Test Zone", utc, wall, offset));
  EXPECT_EQ(offset, 90);
  storeBias(-180);
  ASSERT_TRUE(zoneWallClock(u"Kvarnel Test Zone", utc, wall, offset));
  EXPECT_EQ(offset, 90) << "the rules were read again without being forgotten";
  forgetZoneRules();
  ASSERT_TRUE(zoneWallClock(u"Kvarnel Test Zone", utc, wall, offset));
  EXPECT_EQ(offset, 180);
  EXPECT_EQ(wall.tm_hour, 3);
  key.reset();
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  forgetZoneRules();
}
