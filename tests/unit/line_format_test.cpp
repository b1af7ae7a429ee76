#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "clock_render/line_format.h"
#include "shared/stored_values.h"

using namespace kvarnel;

namespace {

// A field as the import stores it.
std::u16string F(FieldCode code) { return storedField(code); }
// A marker and a code no field has, as a damaged registry value may hold.
std::u16string rawField(char16_t code) { return std::u16string{FIELD_MARKER, code}; }

// A broken-down local time as localtime gives it; week day and day of the
// year come from the runtime's own normalisation of the date at noon.
std::tm at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::mktime(&t);
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

const std::vector<std::u16string> FIVE_WEEK_DAYS_ABBR = {u"sø", u"ma", u"ti", u"on", u"to"};
const std::vector<std::u16string> WEEK_DAYS = {u"søndag", u"mandag", u"tirsdag", u"onsdag",
                                               u"torsdag", u"fredag", u"lørdag"};
const std::vector<std::u16string> NO_NAMES = {};
const std::vector<std::u16string> MONTHS = {u"januar", u"februar", u"marts",     u"april",
                                            u"maj",    u"juni",    u"juli",      u"august",
                                            u"september", u"oktober", u"november", u"december"};
const NameLists NAMES{FIVE_WEEK_DAYS_ABBR, WEEK_DAYS, NO_NAMES, MONTHS};

std::u16string expand(const std::u16string& format, const std::tm& time, const NameLists& names = NAMES) {
  bool redraw = false;
  return expandFormat(format, time, 0, names, redraw);
}

struct Case {
  const char* what;
  std::u16string format;
  std::tm time;
  std::u16string expected;
};

TEST(LineFormat, FieldsAndLiterals) {
  const std::u16string HMM = F(FIELD_HOUR) + u":" + F(FIELD_MINUTE_2);
  const Case cases[] = {
      {"H:mm morning", HMM, at(2026, 12, 22, 9, 5), u"9:05"},
      {"H:mm evening", HMM, at(2026, 12, 22, 21, 5), u"21:05"},
      {"H midnight", F(FIELD_HOUR), at(2026, 12, 22, 0, 0), u"0"},
      {"HH", F(FIELD_HOUR_2) + u"|" + F(FIELD_HOUR_2), at(2026, 12, 22, 9), u"09|09"},
      {"HH evening", F(FIELD_HOUR_2), at(2026, 12, 22, 23), u"23"},
      {"m plain", F(FIELD_MINUTE), at(2026, 12, 22, 9, 5), u"5"},
      {"mm zero", F(FIELD_MINUTE_2), at(2026, 12, 22, 9, 0), u"00"},
      {"s", F(FIELD_SECOND), at(2026, 12, 22, 9, 0, 7), u"7"},
      {"ss", F(FIELD_SECOND_2), at(2026, 12, 22, 9, 0, 7), u"07"},
      {"ss 59", F(FIELD_SECOND_2), at(2026, 12, 22, 9, 0, 59), u"59"},
      // 12-hour edges: the runtime's "%I", without its leading zero for h
      {"h 0:30", F(FIELD_HOUR_12), at(2026, 12, 22, 0, 30), u"12"},
      {"h 12:30", F(FIELD_HOUR_12), at(2026, 12, 22, 12, 30), u"12"},
      {"h 9:00", F(FIELD_HOUR_12), at(2026, 12, 22, 9), u"9"},
      {"h 13:00", F(FIELD_HOUR_12), at(2026, 12, 22, 13), u"1"},
      {"h 22:00", F(FIELD_HOUR_12), at(2026, 12, 22, 22), u"10"},
      {"hh 9:00", F(FIELD_HOUR_12_2), at(2026, 12, 22, 9), u"09"},
      {"hh 0:30", F(FIELD_HOUR_12_2), at(2026, 12, 22, 0, 30), u"12"},
      {"hh 23:00", F(FIELD_HOUR_12_2), at(2026, 12, 22, 23), u"11"},
      {"P afternoon", F(FIELD_DESIGNATOR), at(2026, 12, 22, 15), u"PM"},
      {"P morning", F(FIELD_DESIGNATOR), at(2026, 12, 22, 8), u"AM"},
      {"P midnight", F(FIELD_DESIGNATOR), at(2026, 12, 22, 0), u"AM"},
      {"P noon", F(FIELD_DESIGNATOR), at(2026, 12, 22, 12), u"PM"},
      {"p afternoon", F(FIELD_DESIGNATOR_LETTER), at(2026, 12, 22, 15), u"P"},
      {"p morning", F(FIELD_DESIGNATOR_LETTER), at(2026, 12, 22, 8), u"A"},
      // days and week days (2 January 2025 is a Thursday)
      {"d", F(FIELD_DAY), at(2026, 12, 5), u"5"},
      {"dd", F(FIELD_DAY_2), at(2026, 12, 5), u"05"},
      {"dd 31", F(FIELD_DAY_2), at(2026, 12, 31), u"31"},
      {"ddd runtime Thursday", F(FIELD_WEEK_DAY_SHORT_RUNTIME), at(2025, 1, 2), u"Thu"},
      {"dde built-in Thursday", F(FIELD_WEEK_DAY_SHORT_ENGLISH), at(2025, 1, 2), u"Thr"},
      {"dddd runtime Thursday", F(FIELD_WEEK_DAY_LONG_RUNTIME), at(2025, 1, 2), u"Thursday"},
      {"ddde built-in Thursday", F(FIELD_WEEK_DAY_LONG_ENGLISH), at(2025, 1, 2), u"Thursday"},
      {"ddd runtime Sunday", F(FIELD_WEEK_DAY_SHORT_RUNTIME), at(2025, 1, 5), u"Sun"},
      {"dde built-in Saturday", F(FIELD_WEEK_DAY_SHORT_ENGLISH), at(2025, 1, 4), u"Sat"},
      {"ddde built-in Wednesday", F(FIELD_WEEK_DAY_LONG_ENGLISH), at(2025, 1, 1), u"Wednesday"},
      {"ddx configured Thursday", F(FIELD_WEEK_DAY_SHORT_USER), at(2025, 1, 2), u"to"},
      {"ddx configured Sunday", F(FIELD_WEEK_DAY_SHORT_USER), at(2025, 1, 5), u"sø"},
      // a five-name list has no Friday or Saturday; the built-in table is not used instead
      {"ddx short list Friday", u"[" + F(FIELD_WEEK_DAY_SHORT_USER) + u"]", at(2025, 1, 3), u"[]"},
      {"ddx short list Saturday", u"[" + F(FIELD_WEEK_DAY_SHORT_USER) + u"]", at(2025, 1, 4), u"[]"},
      {"dde Friday beside", F(FIELD_WEEK_DAY_SHORT_ENGLISH), at(2025, 1, 3), u"Fri"},
      {"dddx configured Saturday", F(FIELD_WEEK_DAY_LONG_USER), at(2025, 1, 4), u"lørdag"},
      // months
      {"M", F(FIELD_MONTH), at(2026, 2, 1), u"2"},
      {"MM", F(FIELD_MONTH_2), at(2026, 2, 1), u"02"},
      {"MM December", F(FIELD_MONTH_2), at(2026, 12, 1), u"12"},
      {"MMM runtime", F(FIELD_MONTH_SHORT_RUNTIME), at(2026, 9, 1), u"Sep"},
      {"MME built-in", F(FIELD_MONTH_SHORT_ENGLISH), at(2026, 9, 1), u"Sep"},
      {"MMX empty list", u"<" + F(FIELD_MONTH_SHORT_USER) + u">", at(2026, 9, 1), u"<>"},
      {"MMMM runtime", F(FIELD_MONTH_LONG_RUNTIME), at(2026, 1, 1), u"January"},
      {"MMME built-in", F(FIELD_MONTH_LONG_ENGLISH), at(2026, 9, 1), u"September"},
      {"MMMX configured", F(FIELD_MONTH_LONG_USER), at(2026, 5, 1), u"maj"},
      // years
      {"yy 2005", F(FIELD_YEAR_2), at(2005, 6, 1), u"05"},
      {"yy 2013", F(FIELD_YEAR_2), at(2013, 6, 1), u"13"},
      {"yyyy 2013", F(FIELD_YEAR_4), at(2013, 6, 1), u"2013"},
      {"yyyy 2000", F(FIELD_YEAR_4), at(2000, 6, 1), u"2000"},
      {"yyyy 1999", F(FIELD_YEAR_4), at(1999, 6, 1), u"1999"},
      // ISO 8601 week numbers
      {"w 1 Jan 2010 Friday", F(FIELD_WEEK), at(2010, 1, 1), u"53"},
      {"w 31 Dec 2012 Monday", F(FIELD_WEEK), at(2012, 12, 31), u"1"},
      {"w 1 Jan 2009 Thursday", F(FIELD_WEEK), at(2009, 1, 1), u"1"},
      {"w 29 Dec 2008 Monday", F(FIELD_WEEK), at(2008, 12, 29), u"1"},
      {"w 31 Dec 2015", F(FIELD_WEEK), at(2015, 12, 31), u"53"},
      {"w 1 Jan 2016 Friday", F(FIELD_WEEK), at(2016, 1, 1), u"53"},
      {"w 3 Jan 2021 Sunday", F(FIELD_WEEK), at(2021, 1, 3), u"53"},
      {"w 4 Jan 2021 Monday", F(FIELD_WEEK), at(2021, 1, 4), u"1"},
      {"w 1 Jan 2017 Sunday (after a 52-week year)", F(FIELD_WEEK), at(2017, 1, 1), u"52"},
      {"w week 7", F(FIELD_WEEK), at(2026, 2, 12), u"7"},
      {"ww week 7", F(FIELD_WEEK_2), at(2026, 2, 12), u"07"},
      {"ww week 52", F(FIELD_WEEK_2), at(2026, 12, 22), u"52"},
      // leap years whose 31 December is a Friday have a week 53
      {"ww 27 Dec 2004 Monday", F(FIELD_WEEK_2), at(2004, 12, 27), u"53"},
      {"ww 31 Dec 2032 Friday", F(FIELD_WEEK_2), at(2032, 12, 31), u"53"},
      {"ww 2 Jan 2033 Sunday", F(FIELD_WEEK_2), at(2033, 1, 2), u"53"},
      {"ww 3 Jan 2033 Monday", F(FIELD_WEEK_2), at(2033, 1, 3), u"01"},
      // markers without a field
      {"lone trailing marker", u"AB\u0001", at(2026, 12, 22), u"AB"},
      {"only a marker", u"\u0001", at(2026, 12, 22), u""},
      {"code 34, the first no field has", u"A" + rawField(34) + u"B", at(2026, 12, 22), u"AB"},
      {"code NUL", std::u16string(u"A\u0001\0B", 4), at(2026, 12, 22), u"AB"},
      {"code 0xFFFF", u"A" + rawField(0xFFFF) + u"B", at(2026, 12, 22), u"AB"},
      // U+0001 always starts a marker, also as the code of another one (code 1)
      {"marker as a code", u"A" + F(FIELD_DAY) + u"\u0001\u0001" + u"B", at(2026, 12, 5), u"A55B"},
      {"no markers, control characters kept", u"\u0002x\ty\u007f", at(2026, 12, 22), u"\u0002x\ty\u007f"},
      {"empty format", u"", at(2026, 12, 22), u""},
      {"a whole line",
       F(FIELD_WEEK_DAY_LONG_ENGLISH) + u", " + F(FIELD_DAY) + u". " + F(FIELD_MONTH_LONG_ENGLISH) +
           u" " + F(FIELD_YEAR_4) + u" (" + F(FIELD_WEEK_2) + u")",
       at(2026, 12, 22), u"Tuesday, 22. December 2026 (52)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.format, c.time), c.expected) << c.what;
  }
}

// The offset fields as .NET writes them: a sign always, the whole hours
// (the minutes of a half-hour zone are dropped, not rounded), and the minutes
// in the long form.
TEST(LineFormat, OffsetFields) {
  const struct {
    int offsetMinutes;
    const char16_t* z;
    const char16_t* zz;
    const char16_t* zzz;
  } cases[] = {
      {0, u"+0", u"+00", u"+00:00"},            // UTC
      {540, u"+9", u"+09", u"+09:00"},          // Tokyo
      {330, u"+5", u"+05", u"+05:30"},          // India
      {345, u"+5", u"+05", u"+05:45"},          // Nepal
      {-180, u"-3", u"-03", u"-03:00"},         // Buenos Aires
      {-210, u"-3", u"-03", u"-03:30"},         // Newfoundland
      {-30, u"-0", u"-00", u"-00:30"},          // west by less than an hour
      {780, u"+13", u"+13", u"+13:00"},         // Tonga
      {-720, u"-12", u"-12", u"-12:00"},        // Baker Island
      {6000, u"+100", u"+100", u"+100:00"},     // no zone, but its digits stay
  };
  const std::tm time = at(2026, 6, 1, 9, 5);
  for (const auto& c : cases) {
    bool redraw = false;
    EXPECT_EQ(expandFormat(F(FIELD_OFFSET_HOURS), time, c.offsetMinutes, NAMES, redraw), c.z) << c.offsetMinutes;
    EXPECT_EQ(expandFormat(F(FIELD_OFFSET_HOURS_2), time, c.offsetMinutes, NAMES, redraw), c.zz) << c.offsetMinutes;
    EXPECT_EQ(expandFormat(F(FIELD_OFFSET_HOURS_MINUTES), time, c.offsetMinutes, NAMES, redraw), c.zzz)
        << c.offsetMinutes;
    EXPECT_FALSE(redraw);
  }
  bool redraw = false;
  EXPECT_EQ(expandFormat(u"UTC" + F(FIELD_OFFSET_HOURS_MINUTES) + u" " + F(FIELD_HOUR_2) + u":" + F(FIELD_MINUTE_2),
                         time, INT_MIN, NAMES, redraw),
            u"UTC-35791394:08 09:05");
}

// A whole text is cut too: at MAX_TEXT_UNITS, or at the smaller allowance
// the painter has left, in the middle of a field when it comes to that.
TEST(LineFormat, TextsAreCutAtTheirLimit) {
  const std::u16string dd = F(FIELD_DAY_2);
  std::u16string format;
  for (int i = 0; i < 3411; ++i) format += dd + u"x";
  const struct {
    std::size_t limit;
    std::size_t length;
  } cases[] = {{MAX_TEXT_UNITS, MAX_TEXT_UNITS}, {100000, MAX_TEXT_UNITS}, {10, 10}, {4, 4}, {1, 1}, {0, 0}};
  const std::tm t = at(2026, 3, 17);
  for (const auto& c : cases) {
    bool redraw = false;
    const std::u16string text = expandFormat(format, t, 0, NAMES, redraw, c.limit);
    EXPECT_EQ(text.size(), c.length) << c.limit;
    EXPECT_EQ(text.substr(0, 4).substr(0, c.length), std::u16string(u"17x1").substr(0, c.length)) << c.limit;
  }
  EXPECT_EQ(expand(u"short", t), u"short");
}

TEST(LineFormat, ConfiguredNamesAreCutToTheFieldBuffer) {
  const std::vector<std::u16string> longMonths(12, std::u16string(150, u'x'));
  const std::vector<std::u16string> exact(7, std::u16string(FIELD_BUFFER_UNITS - 1, u'y'));
  const NameLists names{NO_NAMES, exact, NO_NAMES, longMonths};
  EXPECT_EQ(expand(u"<" + F(FIELD_MONTH_LONG_USER) + u">", at(2026, 3, 1), names),
            u"<" + std::u16string(FIELD_BUFFER_UNITS - 1, u'x') + u">");
  EXPECT_EQ(expand(F(FIELD_WEEK_DAY_LONG_USER), at(2026, 3, 1), names),
            std::u16string(FIELD_BUFFER_UNITS - 1, u'y'));
}

// A time no localtime gives (fuzzed or corrupt): every field stays bounded
// and the runtime conversions are not asked for what they may reject.
TEST(LineFormat, OutOfRangeTimeGivesBoundedFields) {
  std::tm t{};
  t.tm_wday = 9;
  t.tm_mon = -3;
  t.tm_hour = 40;
  t.tm_mday = -1;
  t.tm_yday = 900;
  t.tm_year = 2147483000;
  std::u16string all;
  for (char16_t code = FIELD_CODE_FIRST; code <= FIELD_CODE_LAST; ++code) {
    all += F(static_cast<FieldCode>(code));
  }
  std::u16string text = expand(all, t);
  EXPECT_LT(text.size(), 30 * FIELD_BUFFER_UNITS);
  // Week-day, month, week, hour-designator and runtime fields are empty;
  // numbers keep all their digits rather than turning into punctuation.
  EXPECT_EQ(expand(F(FIELD_WEEK_DAY_SHORT_RUNTIME) + F(FIELD_WEEK_DAY_SHORT_ENGLISH) +
                       F(FIELD_WEEK_DAY_SHORT_USER) + F(FIELD_MONTH_SHORT_RUNTIME) +
                       F(FIELD_MONTH_SHORT_ENGLISH) + F(FIELD_WEEK) + F(FIELD_HOUR_12) +
                       F(FIELD_DESIGNATOR) + F(FIELD_DESIGNATOR_LETTER),
                   t),
            u"");
  EXPECT_EQ(expand(F(FIELD_HOUR), t), u"40");
  t.tm_year = 300;  // 2200
  EXPECT_EQ(expand(F(FIELD_YEAR_4), t), u"2200");
}

// Years are counted from year 0: before 1900 and after 9999 they keep their
// digits, and a year before 0 shows an empty field.
TEST(LineFormat, YearsOutsideThe1900sAndBeyond) {
  const struct {
    int year;
    const char16_t* yy;
    const char16_t* yyyy;
  } cases[] = {
      {1899, u"99", u"1899"}, {1850, u"50", u"1850"}, {1801, u"01", u"1801"},
      {1800, u"00", u"1800"}, {1066, u"66", u"1066"}, {999, u"99", u"0999"},
      {7, u"07", u"0007"},    {0, u"00", u"0000"},    {-1, u"", u""},
      {-2026, u"", u""},      {1900, u"00", u"1900"}, {9999, u"99", u"9999"},
      {10000, u"00", u"10000"}, {12345, u"45", u"12345"},
  };
  for (const auto& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    EXPECT_EQ(expand(F(FIELD_YEAR_2), t), c.yy) << c.year;
    EXPECT_EQ(expand(F(FIELD_YEAR_4), t), c.yyyy) << c.year;
  }
  std::tm lowest{};
  lowest.tm_year = INT_MIN;
  EXPECT_EQ(expand(u"<" + F(FIELD_YEAR_2) + F(FIELD_YEAR_4) + u">", lowest), u"<>");
  std::tm highest{};
  highest.tm_year = INT_MAX;
  EXPECT_EQ(expand(F(FIELD_YEAR_4), highest), u"2147485547");
  EXPECT_EQ(expand(F(FIELD_YEAR_2), highest), u"47");
}

TEST(LineFormat, OnlySecondsRaiseRedrawEveryTick) {
  const struct {
    std::u16string format;
    bool raised;
  } cases[] = {
      {F(FIELD_SECOND), true},
      {u"x" + F(FIELD_SECOND_2) + u"y", true},
      {F(FIELD_HOUR) + u":" + F(FIELD_MINUTE_2), false},
      {F(FIELD_DAY) + F(FIELD_DAY_2) + F(FIELD_WEEK) + F(FIELD_HOUR_12) + F(FIELD_HOUR_12_2) +
           F(FIELD_DESIGNATOR) + F(FIELD_DESIGNATOR_LETTER) + F(FIELD_OFFSET_HOURS_MINUTES) + rawField(34),
       false},
      {u"s ss \u001b\u001c", false},  // the code units alone, without a marker
      {u"\u0001", false},
  };
  for (const auto& c : cases) {
    bool redraw = false;
    expandFormat(c.format, at(2026, 12, 22, 9, 5, 7), 0, NAMES, redraw);
    EXPECT_EQ(redraw, c.raised) << ::testing::PrintToString(c.format);
    // The formatter never clears the flag.
    redraw = true;
    expandFormat(c.format, at(2026, 12, 22, 9, 5, 7), 0, NAMES, redraw);
    EXPECT_TRUE(redraw);
  }
}

}  // namespace

// The names made once at the load give what the runtime gives on every call:
// every runtime field over every week day, month and hour, and the same
// text when it is written into a reused string that held a longer one.
TEST(LineFormat, RuntimeNamesMadeOnceMatchTheRuntime) {
  RuntimeNames runtime;
  makeRuntimeNames(runtime);
  const NameLists cached{NO_NAMES, NO_NAMES, NO_NAMES, NO_NAMES, &runtime};
  const NameLists live{NO_NAMES, NO_NAMES, NO_NAMES, NO_NAMES};
  const std::u16string format = F(FIELD_WEEK_DAY_SHORT_RUNTIME) + u"|" + F(FIELD_WEEK_DAY_LONG_RUNTIME) + u"|" +
                                F(FIELD_MONTH_SHORT_RUNTIME) + u"|" + F(FIELD_MONTH_LONG_RUNTIME) + u"|" +
                                F(FIELD_HOUR_12) + u"|" + F(FIELD_HOUR_12_2) + u"|" + F(FIELD_DESIGNATOR) + u"|" +
                                F(FIELD_DESIGNATOR_LETTER);
  std::u16string reused(300, u'x');
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= 7; ++day) {
      for (int hour = 0; hour < 24; ++hour) {
        const std::tm time = at(2026, month, day, hour, 7, 9);
        bool redraw = false;
        const std::u16string expected = expandFormat(format, time, 0, live, redraw);
        ASSERT_EQ(expand(format, time, cached), expected) << month << " " << day << " " << hour;
        expandFormat(format, time, 0, cached, redraw, reused);
        ASSERT_EQ(reused, expected);
      }
    }
  }
  EXPECT_FALSE(runtime.monthsLong[11].empty());
}
