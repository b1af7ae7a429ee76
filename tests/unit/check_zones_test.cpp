// The checker's time zones with a zone source that answers as told: each
// text's preview in its own zone, the unknown zone's warning, and what the
// checker says where no zone can be computed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/settings_check.h"
#include "shared/civil_time.h"

namespace {

using namespace kvarnel;

// Two zones: "Plus Nine" nine hours ahead, "Minus Three Thirty" 3:30 behind.
std::vector<std::u16string> twoZones() { return {u"Plus Nine", u"Minus Three Thirty"}; }

// Answers by adding a fixed offset to the UTC seconds, with no summer time. For any other name it
// returns false and leaves local and offset untouched, which is how the tests get an unknown zone.
bool twoZoneClocks(const std::u16string& name, long long utcSeconds, std::tm& local, int& offset) {
  // The comparison is exact, so only these three spellings are known. A case using another
  // spelling of this zone needs it added here.
  if (name == u"plus nine" || name == u"Plus Nine" || name == u"PLUS NINE") {
    offset = 540;
  } else if (name == u"Minus Three Thirty") {
    offset = -210;
  } else {
    return false;
  }
  // The offset is in minutes, so 540 adds 32400 seconds: 21:59:59 UTC becomes 06:59:59 on the next
  // day.
  local = brokenDownTime(utcSeconds + offset * 60LL);
  return true;
}

// 2026-09-30 23:59:59 at the computer, two hours ahead of UTC.
CheckOptions optionsAt(ZoneSource zones) {
  CheckOptions options;
  // UTC is 21:59:59, two hours behind the local clock. Plus Nine is therefore already in 1 October
  // while the local day is still 30 September, so a row that took its day from the wrong clock
  // would show it.
  options.utcNow = daysFromCivil(2026, 9, 30) * 86400 + 21 * 3600 + 59 * 60 + 59;
  options.now = brokenDownTime(options.utcNow + 7200);
  options.zones = zones;
  return options;
}

// Checks a text held in memory. The report is returned and the outcome goes out through result, so
// a test can compare both.
std::string check(const std::string& file, const CheckOptions& options, CheckResult& result) {
  std::string report;
  result = checkSettings(memoryByteSource(file.data(), file.size()), "f.ini", options, report);
  return report;
}

// Sets both callbacks, so names can be looked up and times computed. A source with names alone
// gets the note that WithoutRulesTheCheckerSaysSo expects.
ZoneSource answeringZones() {
  ZoneSource zones;
  zones.names = twoZones;
  zones.wallClock = twoZoneClocks;
  return zones;
}

// A zone applies to the texts after it, also past nline, until the next zone line. For Minus Three
// Thirty, 21:59:59 UTC less 3:30 is 18:29:59, shown as 18:29; z and zz give the offset's hours
// alone, -3 and -03.
TEST(CheckZones, EachTextShowsItsZone) {
  const struct {
    const char* what;
    std::string file;
    std::string rows;
  } cases[] = {
      {"a local row above a zone's row",
       "cline HH:mm zzz\nnline\nzone Plus Nine\ncline HH:mm zzz 'day' d\n",
       "  row 1: centre \"23:59 +02:00\"\n  row 2: centre \"06:59 +09:00 day 1\"\n"},
      {"a zone holds across rows until zone local",
       "zone Minus Three Thirty\nlline H:mm z\nnline\nrline zz\nnline\nzone local\ncline HH zz\n",
       "  row 1: left \"18:29 -3\"\n  row 2: right \"-03\"\n  row 3: centre \"23 +02\"\n"},
      {"zone alone is local too, and names are case-blind",
       "zone PLUS NINE\nlline HH\nzone\nrline HH\n", "  row 1: left \"06\", right \"23\"\n"},
      {"a zone this Windows does not know shows the local time",
       "zone Nowhere Standard Time\ncline HH:mm zzz\n", "  row 1: centre \"23:59 +02:00\"\n"},
  };
  for (const auto& c : cases) {
    CheckResult result = CHECK_CLEAN;
    const std::string report = check(c.file, optionsAt(answeringZones()), result);
    // The rows are only part of the report, so they are searched for rather than compared with the
    // whole.
    EXPECT_NE(report.find(c.rows), std::string::npos) << c.what << "\n" << report;
    // The note is for a source that cannot compute zones; one unknown name must not bring it out.
    EXPECT_EQ(report.find("note: texts in other zones"), std::string::npos) << c.what;
  }
}

// Plus Nien is near enough to a listed name to get a suggestion, while Mars gets the warning
// alone. The column is that of the name, not of the keyword: 6 after "zone ", 8 after "zone = ".
TEST(CheckZones, AnUnknownZoneIsAWarningWithASuggestion) {
  const struct {
    const char* file;
    const char* expected;  // empty: no warning
    CheckResult result;
  } cases[] = {
      {"zone Plus Nine\ncline HH\n", "", CHECK_CLEAN},
      {"zone plus nine\ncline HH\n", "", CHECK_CLEAN},
      {"zone local\ncline HH\n", "", CHECK_CLEAN},
      {"zone Plus Nien\ncline HH\n",
       "f.ini:1:6: warning: \"Plus Nien\" is no time zone Windows knows; its texts show the computer's own time; "
       "give a zone's name as Windows lists it (as UTC or W. Europe Standard Time)\n"
       "zone Plus Nien\n"
       "     ^~~~~~~~~\n"
       "f.ini:1:6: note: did you mean \"Plus Nine\"?\n",
       CHECK_WARNINGS},
      {"# far from any\nzone = Mars\ncline HH\n",
       "f.ini:2:8: warning: \"Mars\" is no time zone Windows knows; its texts show the computer's own time; "
       "give a zone's name as Windows lists it (as UTC or W. Europe Standard Time)\n"
       "zone = Mars\n"
       "       ^~~~\n",
       CHECK_WARNINGS},
  };
  for (const auto& c : cases) {
    CheckResult result = CHECK_CLEAN;
    const std::string report = check(c.file, optionsAt(answeringZones()), result);
    EXPECT_EQ(result, c.result) << c.file << report;
    // Everything before the summary line is kept and compared exactly, so an extra message fails
    // too. The marker fits because each case has exactly one row.
    const std::string summary = report.substr(0, report.find("f.ini: 1 row"));
    EXPECT_EQ(summary, c.expected) << c.file;
  }
}

// Without the zones' rules (kvarnel-check on Linux) the rows show the local
// time, and the checker says so once; a file without zones is not told.
TEST(CheckZones, WithoutRulesTheCheckerSaysSo) {
  // wallClock stays unset: the name is still recognised, so the result is clean, but no time can
  // be computed for it.
  ZoneSource namesOnly;
  namesOnly.names = twoZones;
  const std::string note =
      "f.ini: note: texts in other zones show the computer's own time here; KvarnelCheck.exe and "
      "scripts/preview.sh show theirs\n";
  CheckResult result = CHECK_CLEAN;
  std::string report = check("zone Plus Nine\ncline HH:mm\nnline\ncline H\n", optionsAt(namesOnly), result);
  EXPECT_EQ(result, CHECK_CLEAN);
  EXPECT_NE(report.find("  row 1: centre \"23:59\"\n  row 2: centre \"23\"\n" + note), std::string::npos) << report;
  report = check("cline HH:mm\n", optionsAt(namesOnly), result);
  EXPECT_EQ(report.find("note:"), std::string::npos) << report;
}

// More different zones than the key holds is an error, as for fonts.
TEST(CheckZones, TheHundredAndFirstZoneIsRejected) {
  std::string file;
  for (int i = 0; i <= 100; ++i) file += "zone Z" + std::to_string(i) + "\ncline H\nnline\n";
  CheckResult result = CHECK_CLEAN;
  // The limit has to hold even with an empty zone source, which offers neither names nor times.
  const std::string report = check(file, optionsAt(ZoneSource{}), result);
  EXPECT_EQ(result, CHECK_ERRORS);
  EXPECT_NE(report.find("f.ini:301:1: error: a zone past the limit of 100 different zones (the clock reads zone_0 "
                        "to zone_99)\n"),
            std::string::npos)
      << report;
}

}  // namespace
