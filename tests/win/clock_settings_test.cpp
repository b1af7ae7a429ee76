// The clock's loader and font cache against Wine's registry and fonts: values
// written directly under the settings key, loadSettings, then ClockSettings
// inspected.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "clock_render/line_format.h"
#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "clock_settings/font_request.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"
#include "tests/win/clock_test_support.h"

using namespace kvarnel;
using namespace clocktest;

namespace {

// The first unit of a line value is a font entry's number plus one, so 0xFFFF would name entry
// 65534. No such entry is read, and the line ends up with a null font.
const char16_t NO_FONT = 0xFFFF;

// Callers pass fontUnit already raised by one (1 means font_0) but the effect as it is.
// lineValue(1, 2, u"abc") stores the units 1, 3, 'a', 'b', 'c', which load as font_0, effect 2 and
// format "abc".
std::u16string lineValue(char16_t fontUnit, int effect, const std::u16string& format) {
  return std::u16string{fontUnit, static_cast<char16_t>(effect + 1)} + format;
}

// size + 1, weight + 1, code page + 1, face
std::u16string fontValue(int size, int weight, int codePage, const std::u16string& face) {
  // Raising each number by one keeps a zero, such as code page 0, from becoming a zero unit that
  // would end the string early. Size 10, weight 400, code page 0 are stored as 11, 401, 1.
  return std::u16string{static_cast<char16_t>(size + 1), static_cast<char16_t>(weight + 1),
                        static_cast<char16_t>(codePage + 1)} +
         face;
}

// Tests write values through the helpers, call loadSettings and then read the one ClockSettings
// that clockSettings() returns. That object outlives a single test, so it is reset both before and
// after each.
class Loader : public ::testing::Test {
 protected:
  // The registry outlives a test too, so all three keys are deleted here and only the settings key
  // is made again, empty. A test that needs the theme or light mode key creates it itself.
  void SetUp() override {
    resetClockSettings();
    deleteKey(SETTINGS_KEY_PATH);
    deleteKey(THEME_KEY_PATH);
    deleteKey(PERSONALIZE_KEY_PATH);
    key_ = createKey(SETTINGS_KEY_PATH);
    ASSERT_TRUE(key_);
  }
  void TearDown() override { resetClockSettings(); }

  HKEY key() const { return key_.get(); }
  void rows(int count) { writeNumber(key(), VALUE_CLOCK_LINES, count); }
  // The letter picks the column: 'l', 'c' and 'r' for the left, centre and right text. After a
  // load the text of a row is in lines[3 * row + column], so 'c' in row 1 is slot 4.
  void line(char16_t letter, int row, const std::u16string& value) {
    writeUnits(key(), rowValueName(letter, row), value);
  }
  void font(int index, const std::u16string& value) { writeUnits(key(), fontValueName(index), value); }
  ClockSettings& s() { return clockSettings(); }
  // A released font leaves an empty slot behind instead of shortening the vector, so fonts.size()
  // would count too many.
  int liveFonts() {
    int n = 0;
    for (const auto& f : s().fonts) n += f != nullptr;
    return n;
  }

  UniqueKey key_;
};

// Nothing imported yet (a first start, a shortcut without "Start in"): the
// clock shows its default row, never an empty box.
TEST_F(Loader, WithoutTheKeyTheDefaultRow) {
  // Windows removes a deleted key only when its last handle is closed, so the fixture's handle
  // goes first.
  key_.reset();
  deleteKey(SETTINGS_KEY_PATH);
  UniqueKey theme = createKey(THEME_KEY_PATH);
  writeUnits(theme.get(), VALUE_THEME_ACTIVE, u"0");
  loadSettings();
  ASSERT_EQ(s().lines.size(), 3u);
  ASSERT_TRUE(s().lines[1]);
  // U+0001 introduces a field and the unit after it says which one: 0x17 is the hour and 0x1a the
  // minute, with a plain colon between them.
  EXPECT_EQ(s().lines[1]->format, u"\u0001\u0017:\u0001\u001a");
  ASSERT_NE(s().lines[1]->font, nullptr);
  EXPECT_EQ(s().lines[1]->font->face, "Modern");
  EXPECT_EQ(s().margins.above, 4);
  EXPECT_EQ(s().margins.right, 4);
  EXPECT_FALSE(s().themeActive);
  EXPECT_TRUE(s().redrawEveryTick);
  // tm_year counts from 1900, so a non-zero year shows that the load has filled in the time even
  // without a settings key.
  EXPECT_NE(s().clockTime.tm_year, 0);
}

// The settings key exists here but is empty. The default is one row of three slots with only the
// centre one filled.
TEST_F(Loader, WithoutClockLinesTheDefaultRow) {
  loadSettings();
  ASSERT_EQ(s().lines.size(), 3u);
  EXPECT_FALSE(s().lines[0]);
  EXPECT_FALSE(s().lines[2]);
  ASSERT_TRUE(s().lines[1]);
  const ClockLine& centre = *s().lines[1];
  EXPECT_EQ(centre.format, u"\u0001\u0017:\u0001\u001a");
  EXPECT_EQ(centre.effect, 0);
  // Loading keeps only the format; the text stays empty until expand fills it from clockTime.
  EXPECT_TRUE(centre.text.empty());
  ASSERT_NE(centre.font, nullptr);
  EXPECT_EQ(centre.font->face, "Modern");
  EXPECT_EQ(centre.font->size, 14);
  EXPECT_EQ(centre.font->weight, 700);
  EXPECT_EQ(centre.font->codePage, 0);
  // The LOGFONT is read back from the GDI handle, so this checks the font that was really created
  // and not just the request kept in FontSpec.
  LOGFONTA lf = logFontOf(centre.font->handle.get());
  EXPECT_STREQ(lf.lfFaceName, "Modern");
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(s().rowSpacing.empty());

  // It shows the hour and the minute.
  s().clockTime.tm_hour = 9;
  s().clockTime.tm_min = 5;
  expand(*s().lines[1]);
  EXPECT_EQ(s().lines[1]->text, u"9:05");
  // 21 has to stay 21: the default hour field is on the 24-hour clock. The 9 above shows that it
  // has no leading zero, while the minute 5 is padded to 05.
  s().clockTime.tm_hour = 21;
  expand(*s().lines[1]);
  EXPECT_EQ(s().lines[1]->text, u"21:05");
}

TEST_F(Loader, LoadingTakesTheTimeAndAsksForTheFirstTick) {
  std::time_t before = std::time(nullptr);
  loadSettings();
  // A copy is taken because mktime normalises the structure it is given and would otherwise change
  // the loaded time.
  std::tm taken = s().clockTime;
  std::time_t after = std::time(nullptr);
  std::time_t stamp = std::mktime(&taken);
  // The loaded time must lie between the two readings of the clock, with a second to spare on
  // either side for rounding to whole seconds.
  EXPECT_GE(stamp, before - 1);
  EXPECT_LE(stamp, after + 1);
  EXPECT_TRUE(s().redrawEveryTick);
}

// Each text shows its own zone's wall clock and offset, read from zone_N and
// zline_N; a zone this Windows does not know, a missing entry and a row
// without zline_N show the local time.
TEST_F(Loader, EachTextShowsItsZonesTime) {
  const char16_t LOCAL = ZONE_UNIT_LOCAL;
  const std::u16string format = storedField(FIELD_HOUR_2) + u":" + storedField(FIELD_MINUTE_2) + u" " +
                                storedField(FIELD_OFFSET_HOURS_MINUTES) + u" " + storedField(FIELD_DAY);
  rows(3);
  for (char16_t letter : {u'l', u'c', u'r'}) line(letter, 0, lineValue(NO_FONT, 0, format));
  line(u'c', 1, lineValue(NO_FONT, 0, format));
  line(u'l', 2, lineValue(NO_FONT, 0, format));
  // A zone value holds one unit per column, each a zone entry's number plus one: 1 is zone_0 for
  // the left text, 2 is zone_1 for the right. LOCAL gives zone -1.
  writeUnits(key(), rowValueName(u'z', 0), std::u16string{1, LOCAL, 2});
  writeUnits(key(), rowValueName(u'z', 1), std::u16string{LOCAL, 9, LOCAL});  // zone_8 is not there
  writeUnits(key(), zoneValueName(0), u"Tokyo Standard Time");
  writeUnits(key(), zoneValueName(1), u"Nowhere Standard Time");
  loadSettings();
  ASSERT_EQ(s().lines.size(), 9u);
  EXPECT_EQ(s().lines[0]->zone, 0);
  EXPECT_EQ(s().lines[1]->zone, -1);
  // An unknown zone name still keeps its index. The fall back to local time comes at expansion,
  // through the known flag, whereas a missing entry becomes -1 while loading.
  EXPECT_EQ(s().lines[2]->zone, 1);
  EXPECT_EQ(s().lines[4]->zone, -1);
  EXPECT_EQ(s().lines[6]->zone, -1);
  ASSERT_EQ(s().zones.size(), 2u);
  EXPECT_TRUE(s().zones[0].known);
  EXPECT_FALSE(s().zones[1].known);

  // 2021-03-27 22:30:00 UTC: 07:30 on the 28th in Tokyo.
  const long long utc = 1616884200;
  const std::time_t instant = static_cast<std::time_t>(utc);
  // localtime returns a pointer to storage that later calls reuse, so the result is copied at
  // once.
  const std::tm local = *std::localtime(&instant);
  char localText[16];
  std::strftime(localText, sizeof(localText), "%H:%M", &local);
  // Both forms of the same instant are handed over: local fields for texts without a usable zone,
  // UTC seconds for working out the time in another zone.
  setClockTime(local, utc);
  // _mkgmtime reads the local fields as if they were UTC, so its distance from the instant is the
  // local offset. In Tokyo that would be 32400 seconds, or 540 minutes. Computing it lets the test
  // pass in whatever zone the machine is set to.
  const int localOffset = static_cast<int>((_mkgmtime(const_cast<std::tm*>(&local)) - instant) / 60);
  char offsetText[16];
  // The sign is printed apart from the digits, since dividing a negative offset would put a minus
  // into both parts: -210 minutes has to read -03:30.
  std::snprintf(offsetText, sizeof(offsetText), "%c%02d:%02d", localOffset < 0 ? '-' : '+', std::abs(localOffset) / 60,
                std::abs(localOffset) % 60);
  const std::string localShown = std::string(localText) + " " + offsetText + " " + std::to_string(local.tm_mday);
  const std::u16string localWide(localShown.begin(), localShown.end());
  for (int slot : {0, 1, 2, 4, 6}) expand(*s().lines[static_cast<std::size_t>(slot)]);
  EXPECT_EQ(s().lines[0]->text, u"07:30 +09:00 28");
  for (int slot : {1, 2, 4, 6}) EXPECT_EQ(s().lines[static_cast<std::size_t>(slot)]->text, localWide) << slot;
}

TEST_F(Loader, RowCounts) {
  const struct {
    const char* what;
    int count;
    std::size_t slots;
  } cases[] = {
      // No rows is the default row, as no count is.
      {"zero rows", 0, 3},
      {"negative", -3, 3},
      {"most negative", -2147483647 - 1, 3},
      {"two rows", 2, 6},
      {"a hostile count is bounded", 2147483647, 3 * static_cast<std::size_t>(MAX_CLOCK_ROWS)},
  };
  // These values stay in place for every case. Row 0 holds "x", so finding the default format for
  // a count of zero or less shows that stored rows are then ignored.
  line(u'c', 0, lineValue(NO_FONT, 0, u"x"));
  line(u'c', MAX_CLOCK_ROWS - 1, lineValue(NO_FONT, 0, u"last"));
  line(u'c', MAX_CLOCK_ROWS, lineValue(NO_FONT, 0, u"beyond"));
  // The huge count has to stay the last case, because the checks after the loop look at what its
  // load left behind.
  for (const auto& c : cases) {
    rows(c.count);
    loadSettings();
    EXPECT_EQ(s().lines.size(), c.slots) << c.what;
    // The size check above does not stop the test, so the size and the slot are tested again
    // before lines[1] is used. A missing default row is then reported as a failure and not as a
    // crash.
    if (c.count <= 0 && s().lines.size() == 3 && s().lines[1]) {
      EXPECT_EQ(s().lines[1]->format, u"\u0001\u0017:\u0001\u001a") << c.what;
    } else if (c.count <= 0) {
      ADD_FAILURE() << c.what << ": no default row";
    }
  }
  // The bounded load reads the last row it may and nothing past it.
  ASSERT_TRUE(s().lines[3 * (MAX_CLOCK_ROWS - 1) + 1]);
  EXPECT_EQ(s().lines[3 * (MAX_CLOCK_ROWS - 1) + 1]->format, u"last");
}

// The string "2" is not converted to a number. If it were, there would be six slots here.
TEST_F(Loader, ClockLinesOfAnotherTypeGivesTheDefaultRow) {
  writeUnits(key(), VALUE_CLOCK_LINES, u"2");
  loadSettings();
  ASSERT_EQ(s().lines.size(), 3u);
  ASSERT_TRUE(s().lines[1]);
  EXPECT_EQ(s().lines[1]->font->face, "Modern");
}

TEST_F(Loader, LineValues) {
  font(0, fontValue(10, 400, 0, u"Tahoma"));
  font(100, fontValue(10, 400, 0, u"Tahoma"));  // beyond font_99: never read
  rows(7);
  line(u'c', 0, lineValue(1, 1, u"shadowed"));                 // a row with only a centre text
  // An empty value is not the same as a missing one: it makes a line with no font, effect 0 and an
  // empty format (slot 3), while the unwritten centre text leaves slot 4 empty.
  line(u'l', 1, u"");                                          // empty value
  // The absent second unit counts as zero, and taking one off gives the effect -1.
  line(u'r', 1, u"\u0001");                                    // one unit: font_0, effect -1
  line(u'l', 2, lineValue(NO_FONT, 0, u"a"));                  // no font declared
  // Unit 101 names font_100. That entry exists in the key, but the loader does not go that far, so
  // the line has no font.
  line(u'c', 2, lineValue(101, 0, u"b"));                      // font unit 101
  // The eight bytes are the units 0, 2, 'c' and the terminator. The leading zero already ends the
  // string, so neither the effect nor the format is seen.
  writeRaw(key(), rowValueName(u'r', 2), REG_SZ, u"\0\u0002c", 8);  // font unit 0: reads as empty
  writeNumber(key(), rowValueName(u'l', 3), 5);                // not REG_SZ: no text
  line(u'c', 3, lineValue(1, 3, u"\u0001\u0017"));
  // Eight bytes are exactly the four units, without the literal's own terminator. The loader must
  // take the length from the stored size and not look for a zero.
  writeRaw(key(), rowValueName(u'r', 3), REG_SZ, u"\u0001\u0001xy", 8);  // no terminator stored
  // The longest value that reads: 20480 bytes with its terminator; one unit more does not.
  line(u'l', 6, lineValue(NO_FONT, 0, std::u16string(MAX_STRING_UNITS - 3, u'w')));
  // With the two leading units and the terminator this comes to 10241 units, or 20482 bytes. A
  // value over the limit is dropped whole, not cut, so slot 19 stays empty.
  line(u'c', 6, lineValue(NO_FONT, 0, std::u16string(MAX_STRING_UNITS - 2, u'w')));
  loadSettings();
  const auto& L = s().lines;
  // Seven rows of three slots, where row r starts at 3 * r: slots 3 to 5 are row 1 and slots 18 to
  // 20 are row 6.
  ASSERT_EQ(L.size(), 21u);

  EXPECT_FALSE(L[0]);
  ASSERT_TRUE(L[1]);
  EXPECT_FALSE(L[2]);
  ASSERT_NE(L[1]->font, nullptr);
  EXPECT_EQ(L[1]->font->face, "Tahoma");
  EXPECT_EQ(L[1]->effect, 1);
  EXPECT_EQ(L[1]->format, u"shadowed");

  ASSERT_TRUE(L[3]);
  EXPECT_EQ(L[3]->font, nullptr);
  EXPECT_EQ(L[3]->effect, 0);
  EXPECT_EQ(L[3]->format, u"");
  EXPECT_FALSE(L[4]);
  ASSERT_TRUE(L[5]);
  // The pointers are compared, not the faces: two lines naming the same entry share one FontSpec.
  EXPECT_EQ(L[5]->font, L[1]->font);
  EXPECT_EQ(L[5]->effect, -1);
  EXPECT_EQ(L[5]->format, u"");

  for (int i : {6, 7, 8}) {
    ASSERT_TRUE(L[i]) << i;
    EXPECT_EQ(L[i]->font, nullptr) << i;
  }
  EXPECT_EQ(L[6]->format, u"a");
  EXPECT_EQ(L[7]->format, u"b");
  EXPECT_EQ(L[8]->format, u"");

  EXPECT_FALSE(L[9]);
  ASSERT_TRUE(L[10]);
  EXPECT_EQ(L[10]->effect, 3);
  EXPECT_EQ(L[10]->format, u"\u0001\u0017");
  ASSERT_TRUE(L[11]);
  EXPECT_EQ(L[11]->format, u"xy");

  for (int i = 12; i < 18; ++i) EXPECT_FALSE(L[i]) << i;  // rows without values
  ASSERT_TRUE(L[18]);
  // The longest value a string may be is kept as far as a text could ever
  // show it.
  static_assert(MAX_STRING_UNITS - 3u > MAX_FORMAT_UNITS, "the stored format is longer than the cut");
  EXPECT_EQ(L[18]->format.size(), MAX_FORMAT_UNITS);
  EXPECT_FALSE(L[19]);
  // This is font_0 alone. It does not prove that font_100 was skipped, as both hold the same
  // request and would share a FontSpec; the null font in slot 7 does.
  EXPECT_EQ(liveFonts(), 1);
}

TEST_F(Loader, FontEntries) {
  font(0, fontValue(10, 400, 0, u""));            // exactly three units: an empty face
  // The units are 11 and 401, a size and a weight, but the code page is missing and an entry needs
  // all three numbers.
  font(1, u"\u000b\u0191");                       // two units: no entry
  writeNumber(key(), fontValueName(2), 11);       // not REG_SZ
  // 0xFFFF less one gives 65534 for each number, so the values must be read as unsigned units and
  // not as a negative short.
  font(3, u"\uffff\uffff\uffffHuge");             // every number at its largest
  // U+0100 has a zero low byte, so the narrowed face ends after the "T". The escape takes exactly
  // four hex digits, which leaves the "a" after it a letter of the name.
  font(4, u"\u000b\u0191\u0001T\u0100ahoma");     // narrowed at the first zero low byte
  rows(5);  // one row per entry
  // Entry i is used by the centre text of row i, so its result is in slot 3 * i + 1: slots 1, 4,
  // 7, 10 and 13.
  for (int i = 0; i < 5; ++i) line(u'c', i, lineValue(static_cast<char16_t>(i + 1), 0, u"x"));
  loadSettings();
  const auto& L = s().lines;
  ASSERT_EQ(L.size(), 15u);
  ASSERT_NE(L[1]->font, nullptr);
  EXPECT_EQ(L[1]->font->face, "");
  EXPECT_EQ(L[1]->font->size, 10);
  EXPECT_EQ(L[4]->font, nullptr);
  EXPECT_EQ(L[7]->font, nullptr);
  if (L[10]->font) {  // the platform may refuse a font of 65534 points
    EXPECT_EQ(L[10]->font->size, 65534);
    EXPECT_EQ(L[10]->font->weight, 65534);
    EXPECT_EQ(L[10]->font->codePage, 65534);
  }
  ASSERT_NE(L[13]->font, nullptr);
  EXPECT_EQ(L[13]->font->face, "T");

  std::u16string face;
  int size = -7, weight = -7, codePage = -7;
  EXPECT_FALSE(readFontEntry(key(), 1, face, size, weight, codePage));
  EXPECT_FALSE(readFontEntry(key(), 2, face, size, weight, codePage));
  EXPECT_FALSE(readFontEntry(key(), 9, face, size, weight, codePage));
  ASSERT_TRUE(readFontEntry(key(), 4, face, size, weight, codePage));
  // readFontEntry returns the face with its wide units intact. The cut to "T" seen in the loaded
  // line happens later, when the face is narrowed for the font cache.
  EXPECT_EQ(face, u"T\u0100ahoma");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(weight, 400);
  EXPECT_EQ(codePage, 0);
}

// makeClockLine takes the value from its caller and uses the key only to look up the font entry,
// so no row or line count has to be stored.
TEST_F(Loader, MakeClockLineDirectly) {
  font(0, fontValue(12, 700, 1251, u"Tahoma"));
  auto line = makeClockLine(key(), lineValue(1, 2, u"abc"));
  ASSERT_TRUE(line);
  ASSERT_NE(line->font, nullptr);
  EXPECT_EQ(line->font->codePage, 1251);
  EXPECT_EQ(line->font->weight, 700);
  EXPECT_EQ(line->effect, 2);
  EXPECT_EQ(line->format, u"abc");
  line.reset();
}

TEST_F(Loader, SharedFontsGoWithTheirLastLine) {
  font(0, fontValue(10, 400, 0, u"Tahoma"));
  font(1, fontValue(10, 400, 0, u"Tahoma"));  // the same request under another entry
  font(2, fontValue(11, 400, 0, u"Tahoma"));
  rows(1);
  line(u'l', 0, lineValue(1, 0, u"a"));
  line(u'c', 0, lineValue(2, 0, u"b"));
  line(u'r', 0, lineValue(3, 0, u"c"));
  loadSettings();
  auto& L = s().lines;
  ASSERT_NE(L[0]->font, nullptr);
  EXPECT_EQ(L[0]->font, L[1]->font);  // one FontSpec, one platform font
  EXPECT_NE(L[2]->font, L[0]->font);
  EXPECT_EQ(liveFonts(), 2);

  // The pointer is saved because each line drops its own before releaseFont is called. The font
  // has to survive the first call, while L[1] still points to it, and go with the second.
  FontSpec* shared = L[0]->font;
  // The raw handles are kept because the FontSpec that holds them is destroyed on release.
  // GetObjectType returns 0 for a handle that no longer names an object, which is how deletion is
  // seen below.
  HFONT sharedHandle = shared->handle.get();
  HFONT otherHandle = L[2]->font->handle.get();
  // Releasing the first line leaves the font to the second...
  L[0]->font = nullptr;
  releaseFont(shared);
  EXPECT_EQ(liveFonts(), 2);
  EXPECT_EQ(GetObjectType(sharedHandle), static_cast<DWORD>(OBJ_FONT));
  // ...and releasing the second deletes it.
  L[1]->font = nullptr;
  releaseFont(shared);
  EXPECT_EQ(liveFonts(), 1);
  EXPECT_EQ(GetObjectType(sharedHandle), 0u);

  releaseSettings();
  EXPECT_EQ(GetObjectType(otherHandle), 0u);
  EXPECT_EQ(L.size(), 3u);  // the sequences keep their length, every slot empty
  for (const auto& slot : L) EXPECT_FALSE(slot);
  for (const auto& slot : s().fonts) EXPECT_FALSE(slot);
  releaseSettings();  // again: nothing left to do
}

// The list reaches only as far as the last row with a usable number, here row 3, and gaps before
// it become 0. The string in row 4 does not lengthen it, and row 5 lies outside the five rows.
TEST_F(Loader, RowSpacingIsPaddedWithZeros) {
  rows(5);
  writeNumber(key(), rowValueName(u'v', 1), 7);
  writeNumber(key(), rowValueName(u'v', 3), 9);
  writeUnits(key(), rowValueName(u'v', 4), u"3");  // not REG_DWORD
  writeNumber(key(), rowValueName(u'v', 5), 11);    // past the last row
  loadSettings();
  EXPECT_EQ(s().rowSpacing, (std::vector<int>{0, 7, 0, 9}));

  // A negative spacing is kept, not raised to zero. The list is still four long after the second
  // load, so it is rebuilt and not appended to.
  writeNumber(key(), rowValueName(u'v', 0), -2);
  loadSettings();
  EXPECT_EQ(s().rowSpacing, (std::vector<int>{-2, 7, 0, 9}));
}

TEST_F(Loader, Margins) {
  writeNumber(key(), VALUE_ABOVE, 1);
  writeNumber(key(), VALUE_BELOW, -6);
  writeUnits(key(), VALUE_LEFT, u"9");  // REG_SZ: keeps 4
  loadSettings();
  EXPECT_EQ(s().margins.above, 1);
  EXPECT_EQ(s().margins.below, -6);
  EXPECT_EQ(s().margins.left, 4);
  EXPECT_EQ(s().margins.right, 4);
  // Every load starts from the defaults: a margin the key no longer holds
  // is 4 again, as at a fresh start, not what the earlier load read.
  RegDeleteValueW(key(), wide(VALUE_ABOVE));
  // Zero is a real margin and must not be taken for a missing value, which would give 4.
  writeNumber(key(), VALUE_RIGHT, 0);
  loadSettings();
  EXPECT_EQ(s().margins.above, 4);
  EXPECT_EQ(s().margins.below, -6);
  EXPECT_EQ(s().margins.right, 0);
}

TEST_F(Loader, NameLists) {
  // U+0001 stands between the names, not after the last one, so six separators give seven names.
  writeUnits(key(), VALUE_WEEK_DAYS, u"Sun\u0001Mon\u0001Tue\u0001Wed\u0001Thu\u0001Fri\u0001Sat");
  // A short list is neither padded nor refused: two names stay two, so the size must be checked
  // before indexing by week day.
  writeUnits(key(), VALUE_WEEK_DAYS_ABBR, u"a\u0001b");
  // An empty string gives an empty list and not a list holding one empty name.
  writeUnits(key(), VALUE_MONTHS_ABBR, u"");
  writeNumber(key(), VALUE_MONTHS, 12);  // not REG_SZ: emptied
  s().months = {u"stale"};
  loadSettings();
  ASSERT_EQ(s().weekDays.size(), 7u);
  EXPECT_EQ(s().weekDays[0], u"Sun");
  EXPECT_EQ(s().weekDays[6], u"Sat");
  EXPECT_EQ(s().weekDaysAbbr, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_TRUE(s().monthsAbbr.empty());
  EXPECT_TRUE(s().months.empty());

  // A list that is gone on the next load is emptied, not kept.
  RegDeleteValueW(key(), wide(VALUE_WEEK_DAYS));
  loadSettings();
  EXPECT_TRUE(s().weekDays.empty());
}

// Only "0" and the empty string turn the flag off. "00" turns it on, so the text is compared and
// not parsed as a number. Without a readable string the flag keeps the value it had.
TEST_F(Loader, ThemeActive) {
  const struct {
    const char* what;
    bool write;
    bool asString;
    const char16_t* value;
    bool before;
    bool after;
  } cases[] = {
      {"\"0\"", true, true, u"0", true, false},
      {"empty", true, true, u"", true, false},
      {"\"1\"", true, true, u"1", false, true},
      {"\"00\"", true, true, u"00", false, true},
      {"missing value keeps false", false, true, nullptr, false, false},
      {"missing value keeps true", false, true, nullptr, true, true},
      {"REG_DWORD keeps", true, false, nullptr, false, false},
  };
  for (const auto& c : cases) {
    deleteKey(THEME_KEY_PATH);
    UniqueKey theme = createKey(THEME_KEY_PATH);
    if (c.write && c.asString) writeUnits(theme.get(), VALUE_THEME_ACTIVE, c.value);
    if (c.write && !c.asString) writeNumber(theme.get(), VALUE_THEME_ACTIVE, 1);
    // The earlier value is set just before the load, since ThemeActive, unlike the margins, is not
    // put back to a default by loadSettings.
    s().themeActive = c.before;
    loadSettings();
    EXPECT_EQ(s().themeActive, c.after) << c.what;
    // The starting value is put back so that checkTheme has to reach the result by itself and
    // cannot pass on what loadSettings left.
    s().themeActive = c.before;
    checkTheme();  // the window procedure's re-check reads it alike
    EXPECT_EQ(s().themeActive, c.after) << c.what;
  }
  deleteKey(THEME_KEY_PATH);
  s().themeActive = false;
  checkTheme();  // no ThemeManager key at all
  EXPECT_FALSE(s().themeActive);
}

// Windows' light mode is a REG_DWORD; anything else there, or nothing, is
// the dark taskbar that Windows before 10 (1903) always has. Unlike
// ThemeActive, an unreadable value does not keep what was read before.
TEST_F(Loader, LightMode) {
  enum Stored { NO_KEY, NO_VALUE, DWORD_VALUE, SHORT_DWORD, STRING, BINARY, QWORD };
  const struct {
    const char* what;
    Stored stored;
    DWORD number;
    bool before;
    bool after;
  } cases[] = {
      {"1", DWORD_VALUE, 1, false, true},
      {"0", DWORD_VALUE, 0, true, false},
      {"another non-zero number", DWORD_VALUE, 2, false, true},
      {"no value", NO_VALUE, 0, true, false},
      {"no key", NO_KEY, 0, true, false},
      {"REG_DWORD of two bytes", SHORT_DWORD, 1, true, false},
      {"REG_SZ \"1\"", STRING, 1, true, false},
      {"REG_BINARY 1", BINARY, 1, true, false},
      {"REG_QWORD 1", QWORD, 1, true, false},
  };
  // In every case the value before is the opposite of the one expected after, so a reader that
  // merely kept the old value would fail all of them.
  for (const auto& c : cases) {
    deleteKey(PERSONALIZE_KEY_PATH);
    if (c.stored != NO_KEY) {
      UniqueKey personalize = createKey(PERSONALIZE_KEY_PATH);
      ASSERT_TRUE(personalize) << c.what;
      // The number is widened so that the REG_QWORD case stores a full eight bytes.
      const unsigned long long quad = c.number;
      switch (c.stored) {
        case DWORD_VALUE:
          writeRaw(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, REG_DWORD, &c.number, sizeof(c.number));
          break;
        case SHORT_DWORD:
          // On a little-endian machine the first two bytes already hold the 1, so a reader that
          // checked the type but not the size could take this for light mode.
          writeRaw(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, REG_DWORD, &c.number, 2);
          break;
        case STRING:
          writeUnits(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, u"1");
          break;
        case BINARY:
          writeRaw(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, REG_BINARY, &c.number, sizeof(c.number));
          break;
        case QWORD:
          writeRaw(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, REG_QWORD, &quad, sizeof(quad));
          break;
        // NO_VALUE ends up here: the key has been created but nothing is written into it.
        default:
          break;
      }
    }
    s().lightTaskbar = c.before;
    loadSettings();
    EXPECT_EQ(s().lightTaskbar, c.after) << "load, " << c.what;
    s().lightTaskbar = c.before;
    checkTheme();
    EXPECT_EQ(s().lightTaskbar, c.after) << "theme check, " << c.what;
    s().lightTaskbar = c.before;
    checkLightTheme();
    EXPECT_EQ(s().lightTaskbar, c.after) << "light mode check, " << c.what;
  }
}

// The light mode is read beside ThemeActive, not instead of it: each keeps
// its own rule.
TEST_F(Loader, LightModeAndThemeActiveAreReadApart) {
  UniqueKey personalize = createKey(PERSONALIZE_KEY_PATH);
  writeNumber(personalize.get(), VALUE_SYSTEM_USES_LIGHT_THEME, 1);
  s().themeActive = false;
  loadSettings();  // no ThemeManager key: ThemeActive keeps its value
  EXPECT_FALSE(s().themeActive);
  EXPECT_TRUE(s().lightTaskbar);
  UniqueKey theme = createKey(THEME_KEY_PATH);
  writeUnits(theme.get(), VALUE_THEME_ACTIVE, u"1");
  // ThemeActive is already "1" in the registry at this point. The flag staying false shows that
  // this check leaves it alone until checkTheme runs.
  checkLightTheme();  // reads only the light mode
  EXPECT_FALSE(s().themeActive);
  checkTheme();
  EXPECT_TRUE(s().themeActive);
  EXPECT_TRUE(s().lightTaskbar);
}

TEST_F(Loader, ReloadingReleasesWhatWasBuilt) {
  font(0, fontValue(10, 400, 0, u"Tahoma"));
  rows(1);
  line(u'c', 0, lineValue(1, 0, u"a"));
  loadSettings();
  HFONT first = s().lines[1]->font->handle.get();
  // The same entry now asks for another size, which is a new request to the cache. The old font
  // must be released by the reload, or two would be live.
  font(0, fontValue(12, 400, 0, u"Tahoma"));
  loadSettings();
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(s().lines.size(), 3u);
  EXPECT_EQ(liveFonts(), 1);
  EXPECT_EQ(s().lines[1]->font->size, 12);
}

// --- the font cache ---

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { resetClockSettings(); }
  void TearDown() override { resetClockSettings(); }
};

// Face, size, weight and code page together identify a request, and the face is compared with its
// case. Five calls therefore make four fonts, as only the second repeats an earlier one.
TEST_F(Fonts, SameRequestSharedCaseMatters) {
  FontSpec* a = resolveFont("Tahoma", 10, 400, 0);
  FontSpec* b = resolveFont("Tahoma", 10, 400, 0);
  FontSpec* c = resolveFont("tahoma", 10, 400, 0);
  FontSpec* d = resolveFont("Tahoma", 10, 700, 0);
  FontSpec* e = resolveFont("Tahoma", 10, 400, 1252);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
  EXPECT_NE(a, e);
  EXPECT_EQ(clockSettings().fonts.size(), 4u);
  EXPECT_EQ(c->face, "tahoma");
}

TEST_F(Fonts, HeightFromThePointSize) {
  WindowDc screen(nullptr);
  // The heights below hold only at 96 dots per inch, so the test stops on any other resolution.
  ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSY), 96);  // what Wine reports here
  const struct {
    int points;
    LONG height;
  } cases[] = {{14, -18}, {10, -13}, {8, -10}, {0, 0}};
  // The height is the negated points * 96 / 72 with the fraction dropped: 14 points is 18.67 and
  // gives -18, 8 points is 10.67 and gives -10. Rounding to nearest would give -19 and -11.
  for (const auto& c : cases) {
    FontSpec* font = resolveFont("Tahoma", c.points, 400, 0);
    ASSERT_NE(font, nullptr) << c.points;
    EXPECT_EQ(logFontOf(font->handle.get()).lfHeight, c.height) << c.points;
  }
}

TEST_F(Fonts, CharsetFromTheCodePageWhenTheFaceHasIt) {
  WindowDc screen(nullptr);
  const int screenCharset = GetTextCharset(screen.get());
  ASSERT_FALSE(facesUnder(screenCharset).empty());
  const std::string common = facesUnder(screenCharset).front();
  for (int codePage : {0, 437, 1252}) {
    FontSpec* font = resolveFont(common, 10, 400, codePage);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(logFontOf(font->handle.get()).lfCharSet, screenCharset) << codePage;
  }

  // Some installed face has Cyrillic: code page 1251 takes charset 204 for it.
  std::vector<std::string> cyrillic = facesUnder(RUSSIAN_CHARSET);
  ASSERT_FALSE(cyrillic.empty()) << "no face with a Cyrillic charset is installed";
  FontSpec* ru = resolveFont(cyrillic.front(), 10, 400, 1251);
  ASSERT_NE(ru, nullptr);
  EXPECT_EQ(logFontOf(ru->handle.get()).lfCharSet, RUSSIAN_CHARSET);

  // A face without Greek falls back to ANSI (OEM reports nothing here).
  std::string noGreek;
  for (const std::string& face : facesUnder(screenCharset)) {
    // The face must lack the OEM charset as well as the Greek one, since either could be chosen
    // ahead of ANSI. If no installed face qualifies, this part is passed over without a failure.
    if (!faceInstalled(face, GREEK_CHARSET) && !faceInstalled(face, OEM_CHARSET)) {
      noGreek = face;
      break;
    }
  }
  if (!noGreek.empty()) {
    FontSpec* gr = resolveFont(noGreek, 10, 400, 1253);
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(logFontOf(gr->handle.get()).lfCharSet, ANSI_CHARSET) << noGreek;
  }
}

// GDI creates a font for a name it does not know and picks a substitute only when the font is
// used, so the requested name reads back unchanged.
TEST_F(Fonts, UnknownFaceStillGivesAFont) {
  FontSpec* font = resolveFont("Kvarnel No Such Face", 10, 400, 1251);
  ASSERT_NE(font, nullptr);
  LOGFONTA lf = logFontOf(font->handle.get());
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  EXPECT_STREQ(lf.lfFaceName, "Kvarnel No Such Face");
}

// lfFaceName has a fixed size, so a longer name has to be cut for GDI. The cache still compares
// the whole name, which is why the repeated request at the end finds the same FontSpec.
TEST_F(Fonts, LongFacesAreCutForTheFontOnly) {
  const std::string exact(MAX_FACE_CHARS, 'A');
  const std::string longer = std::string(MAX_FACE_CHARS, 'B') + "-and-then-some-more";
  FontSpec* a = resolveFont(exact, 10, 400, 0);
  FontSpec* b = resolveFont(longer, 10, 400, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(logFontOf(a->handle.get()).lfFaceName), exact);
  EXPECT_EQ(std::string(logFontOf(b->handle.get()).lfFaceName), std::string(MAX_FACE_CHARS, 'B'));
  EXPECT_EQ(b->face, longer);  // the cache knows the request as it was made
  EXPECT_EQ(resolveFont(longer, 10, 400, 0), b);
}

TEST_F(Fonts, EmptySlotsAreReused) {
  auto& fonts = clockSettings().fonts;
  FontSpec* made[5];
  // Sizes 8 to 12 make five different requests. The later sizes 20 to 22 are new as well, so each
  // of those calls has to find a slot and cannot return a cached font.
  for (int i = 0; i < 5; ++i) made[i] = resolveFont("Tahoma", 8 + i, 400, 0);
  ASSERT_EQ(fonts.size(), 5u);
  releaseFont(made[2]);  // no line uses it
  EXPECT_FALSE(fonts[2]);
  releaseFont(made[4]);
  FontSpec* next = resolveFont("Tahoma", 20, 400, 0);
  EXPECT_EQ(fonts[2].get(), next);  // the lowest empty slot first
  FontSpec* after = resolveFont("Tahoma", 21, 400, 0);
  EXPECT_EQ(fonts[4].get(), after);
  // Slots 2 and 4 are both taken again by now, so this font goes at the end.
  FontSpec* appended = resolveFont("Tahoma", 22, 400, 0);
  ASSERT_EQ(fonts.size(), 6u);
  EXPECT_EQ(fonts[5].get(), appended);
}

TEST_F(Fonts, NoGdiObjectOutlivesItsRelease) {
  UniqueKey key = createKey(SETTINGS_KEY_PATH);
  writeUnits(key.get(), fontValueName(0), fontValue(10, 400, 0, u"Tahoma"));
  writeUnits(key.get(), fontValueName(1), fontValue(12, 700, 1251, u"Tahoma"));
  writeNumber(key.get(), VALUE_CLOCK_LINES, 2);
  writeUnits(key.get(), rowValueName(u'l', 0), lineValue(1, 0, u"a"));
  writeUnits(key.get(), rowValueName(u'c', 0), lineValue(2, 0, u"b"));
  writeUnits(key.get(), rowValueName(u'r', 1), lineValue(1, 0, u"c"));
  loadSettings();
  // One full cycle runs before the baseline is taken, so objects that are created once and then
  // kept are not counted as a leak.
  releaseSettings();
  const int baseline = gdi_objects::liveCount();
  // A counter that reported nothing would make the final comparison pass, so it has to see at
  // least one object.
  ASSERT_GT(baseline, 0);
  for (int i = 0; i < 300; ++i) {
    loadSettings();
    releaseSettings();
  }
  EXPECT_EQ(gdi_objects::liveCount(), baseline);
}

// The leak test above relies on this counter, so it is checked here against a known number of
// device contexts. The screen context is open during every count and cancels out.
TEST(GdiCounter, SeesObjectsComeAndGo) {
  WindowDc screen(nullptr);
  const int before = gdi_objects::liveCount();
  std::vector<UniqueDc> dcs;
  for (int i = 0; i < 100; ++i) dcs.emplace_back(CreateCompatibleDC(screen.get()));
  EXPECT_EQ(gdi_objects::liveCount(), before + 100);
  dcs.clear();
  EXPECT_EQ(gdi_objects::liveCount(), before);
}

}  // namespace
