// Hostile input through the real programs: settings key values of every
// wrong shape read by the library inside the taskbar, and hostile settings
// files read by Kvarnel.exe at start. Nothing crashes or hangs; the clock
// loads with the fallbacks, and a file is imported or rejected by its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/protocol.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"
#include "tests/e2e/hooked_fixture.h"

using namespace kvarnel;

namespace {

using rig::OWN_SIZE;
using rig::WAIT_MS;

// Every byte of a literal, NUL bytes inside it included.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
  // N counts the literal's own terminator, hence N - 1. The explicit length carries a NUL in the
  // middle across: "cline x\nnli\0ne\n" gives 15 bytes, where a plain conversion from a pointer
  // would stop after 11.
  return std::string(literal, N - 1);
}

// A registry value as raw parts. Type and bytes are set independently, so a case can store a
// REG_DWORD of three bytes or a list of names marked REG_BINARY.
struct RawValue {
  std::u16string name;
  DWORD type;
  std::vector<BYTE> bytes;
};

// Lays the units out low byte first, as the registry holds UTF-16: u"1" becomes 31 00 00 00, the
// last two bytes being the terminator. With `terminated` false the value ends on its last
// character.
std::vector<BYTE> unitBytes(const std::u16string& units, bool terminated = true) {
  std::vector<BYTE> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Little-endian bytes of the number's 32-bit pattern. Negative numbers wrap to two's complement:
// -1 gives FF FF FF FF and the smallest long 00 00 00 80, while 1,000,000 gives 40 42 0F 00.
std::vector<BYTE> dwordBytes(long number) {
  const auto n = static_cast<DWORD>(number);
  return {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
}

RawValue text(const std::u16string& name, const std::u16string& units) { return {name, REG_SZ, unitBytes(units)}; }
RawValue number(const std::u16string& name, long n) { return {name, REG_DWORD, dwordBytes(n)}; }

// In the cases a row that passes font unit 1 goes with font_0, 2 with font_1 and 3 with font_2; a
// row that passes none gets FONT_UNIT_NONE.
std::u16string line(const char16_t* format, char16_t fontUnit = FONT_UNIT_NONE) {
  return encodeLineValue(fontUnit, 0, format);
}

// Separators stand only between names, so 0 gives an empty string and 3 gives nameA, nameB and
// nameC with two separators. The letter starts over after 26, so the list of 500 holds duplicates.
std::u16string names(int count) {
  std::u16string joined;
  for (int i = 0; i < count; ++i) {
    if (i > 0) joined += LIST_SEPARATOR;
    joined += u"name" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
  }
  return joined;
}

// HH:mm in the stored form, and the user's names of every list.
const std::u16string HH_MM = std::u16string{FIELD_MARKER, FIELD_HOUR_2, u':', FIELD_MARKER, FIELD_MINUTE_2};
// One field for each of the four user lists, so that a single row makes the clock look names up in
// all of them, whether a case leaves them empty or fills them with 500 names.
const std::u16string USER_NAMES = std::u16string{FIELD_MARKER, FIELD_WEEK_DAY_SHORT_USER, u' ', FIELD_MARKER,
                                                 FIELD_WEEK_DAY_LONG_USER, u' ', FIELD_MARKER, FIELD_MONTH_SHORT_USER,
                                                 u' ', FIELD_MARKER, FIELD_MONTH_LONG_USER};

// Returns void because the ASSERT macros leave a function without a value.
void replaceSettingsKey(const std::vector<RawValue>& values) {
  // Deleting first keeps values of an earlier case from filling in for those that this case leaves
  // out. The result is ignored, as the key may not exist yet.
  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                            nullptr),
            ERROR_SUCCESS);
  UniqueKey key(raw);
  for (const RawValue& v : values) {
    // The size is in bytes, not units. An empty vector's data() need not point anywhere, so null
    // is passed along with size 0.
    ASSERT_EQ(RegSetValueExW(key.get(), wide(v.name.c_str()), 0, v.type, v.bytes.empty() ? nullptr : v.bytes.data(),
                             static_cast<DWORD>(v.bytes.size())),
              ERROR_SUCCESS)
        << ::testing::PrintToString(v.name);
  }
}

// Each run has a taskbar and a controller of its own, not the fixture's `bar` and `kvarnel`; the
// spy and the folder are shared by all runs of the test.
class HostileInput : public rig::HookedTest {
 protected:
  // Kvarnel without a settings file leaves the key as the test wrote it:
  // the library inside a fresh stand-in reads exactly that. Returns the
  // clock's size answer, 0 when something went wrong.
  DWORD runClock() {
    rig::Taskbar taskbar;
    rig::Process controller;
    // The spy's count runs on through the whole test, so the takeover is recognised as one more
    // than before: the third case starts at 2 and waits for 3.
    const int attached = spy.count(MSG_HOOK_ATTACHED);
    if (!rig::startTaskbar(taskbar) || !rig::startKvarnel(controller, dir.path())) {
      ADD_FAILURE() << "no taskbar or no Kvarnel";
      return 0;
    }
    if (!rig::waitUntil([&] { return spy.count(MSG_HOOK_ATTACHED) == attached + 1; }, WAIT_MS) ||
        !rig::waitUntil([&] { return lastAnswer(taskbar) != OWN_SIZE; }, WAIT_MS)) {
      // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
      // and the 0 makes the caller stop.
      ADD_FAILURE() << "the clock was not taken over";
      return 0;
    }
    // Paints and resizes with these settings, then the answer again.
    EXPECT_TRUE(taskbar.exercise(standin::EXERCISE_PAINTS, 100));
    EXPECT_TRUE(taskbar.exercise(standin::EXERCISE_RESIZES, 30));
    const DWORD answer = taskbar.clockSize();
    EXPECT_EQ(lastAnswer(taskbar), answer) << "the answer changed with the paints";
    EXPECT_TRUE(taskbar.process.running()) << "the taskbar died";
    // The middle click makes the controller let go of the clock and exit with 0. The taskbar has
    // to outlive it, as only then can the return to OWN_SIZE be seen.
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(controller.waitExit(WAIT_MS), 0);
    EXPECT_EQ(taskbar.clockSize(), OWN_SIZE);
    EXPECT_TRUE(taskbar.process.running()) << "the taskbar died";
    taskbar.command(standin::COMMAND_DESTROY_AND_EXIT);
    EXPECT_EQ(taskbar.process.waitExit(WAIT_MS), 0);
    return answer;
  }
};

TEST_F(HostileInput, EverySettingsValueMalformedLoadsWithTheFallbacks) {
  // 30,000 units are 60,000 bytes, well past the 20,480 that the case is named for. The face of
  // 200 characters compares with the 32, terminator included, that a LOGFONT has room for.
  const std::u16string big(30000, u'H');
  const std::u16string longFace(200, u'F');
  // `what` is also the key under which the answer is kept, so it must be unique. `sameAs` must
  // name a case further up, because answers.at() throws for one that has not run yet.
  struct Case {
    const char* what;
    std::vector<RawValue> values;
    const char* sameAs;  // a case whose answer this one must give, or null
  } cases[] = {
      {"nothing stored", {}, nullptr},
      {"one row with no texts", {number(VALUE_CLOCK_LINES, 1)}, nullptr},
      {"a row of HH:mm", {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(HH_MM.c_str()))}, nullptr},
      {"every number as text, every text as a number or binary",
       {text(VALUE_CLOCK_LINES, u"1"), text(VALUE_ABOVE, u"40"), {VALUE_BELOW, REG_BINARY, dwordBytes(40)},
        {VALUE_LEFT, REG_QWORD, {40, 0, 0, 0, 0, 0, 0, 0}}, text(VALUE_RIGHT, u"40"), number(u"font_0", 7),
        number(VALUE_WEEK_DAYS, 1), {VALUE_MONTHS, REG_BINARY, unitBytes(names(12))}},
       "nothing stored"},
      {"texts of a row of another type",
       {number(VALUE_CLOCK_LINES, 1), number(u"lline_0", 5), {u"cline_0", REG_BINARY, unitBytes(line(HH_MM.c_str()))},
        {u"rline_0", REG_MULTI_SZ, unitBytes(line(HH_MM.c_str()) + u'\0')}, text(u"vline_0", u"9")},
       "one row with no texts"},
      {"odd byte lengths",
       {{VALUE_CLOCK_LINES, REG_DWORD, {1, 0, 0}}, {VALUE_ABOVE, REG_DWORD, {3, 0}},
        {u"cline_0", REG_SZ, {2, 0, 1, 0, 1, 0, FIELD_HOUR_2, 0, ':'}},
        {u"font_0", REG_SZ, {10, 0, 1, 0, 1, 0, 'A'}},
        {VALUE_WEEK_DAYS, REG_SZ, {'a', 0, 1, 0, 'b'}}},
       nullptr},
      {"no terminator",
       {number(VALUE_CLOCK_LINES, 1), {u"cline_0", REG_SZ, unitBytes(line(HH_MM.c_str(), 1), false)},
        {u"font_0", REG_SZ, unitBytes(encodeFontValue(9, 700, 0, u"Tahoma"), false)},
        {VALUE_WEEK_DAYS, REG_SZ, unitBytes(names(7), false)}},
       nullptr},
      {"values past 20,480 bytes",
       {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(big.c_str(), 1)),
        text(u"font_0", encodeFontValue(9, 700, 0, big)), text(VALUE_WEEK_DAYS, big + LIST_SEPARATOR + big)},
       nullptr},
      {"clockLines 0", {number(VALUE_CLOCK_LINES, 0), text(u"cline_0", line(HH_MM.c_str()))}, nullptr},
      {"clockLines -1", {number(VALUE_CLOCK_LINES, -1), text(u"cline_0", line(HH_MM.c_str()))}, "clockLines 0"},
      {"clockLines 1000", {number(VALUE_CLOCK_LINES, 1000), text(u"cline_0", line(HH_MM.c_str()))}, nullptr},
      {"clockLines 1,000,000",
       {number(VALUE_CLOCK_LINES, 1000000), text(u"cline_0", line(HH_MM.c_str()))},
       "clockLines 1000"},
      {"negative margins",
       {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(HH_MM.c_str())), number(VALUE_ABOVE, -100000),
        number(VALUE_BELOW, -1), number(VALUE_LEFT, -2147483647 - 1), number(VALUE_RIGHT, -5)},
       nullptr},
      {"huge margins",
       {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(HH_MM.c_str())), number(VALUE_ABOVE, 2147483647),
        number(VALUE_BELOW, 2147483647), number(VALUE_LEFT, 2147483647), number(VALUE_RIGHT, 2147483647)},
       nullptr},
      {"font sizes 0 and 65534, a face of 200 characters",
       {number(VALUE_CLOCK_LINES, 3), text(u"font_0", encodeFontValue(0, 400, 0, u"Tahoma")),
        text(u"font_1", encodeFontValue(65534, 700, 0, u"Tahoma")),
        text(u"font_2", encodeFontValue(9, 400, 0, longFace)), text(u"cline_0", line(HH_MM.c_str(), 1)),
        text(u"cline_1", line(HH_MM.c_str(), 2)), text(u"cline_2", line(HH_MM.c_str(), 3))},
       nullptr},
      {"name lists of no names",
       {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(USER_NAMES.c_str())), text(VALUE_WEEK_DAYS, u""),
        text(VALUE_WEEK_DAYS_ABBR, u""), text(VALUE_MONTHS, u""), text(VALUE_MONTHS_ABBR, u"")},
       nullptr},
      {"name lists of 500 names",
       {number(VALUE_CLOCK_LINES, 1), text(u"cline_0", line(USER_NAMES.c_str())), text(VALUE_WEEK_DAYS, names(500)),
        text(VALUE_WEEK_DAYS_ABBR, names(500)), text(VALUE_MONTHS, names(500)),
        text(VALUE_MONTHS_ABBR, names(500))},
       nullptr},
  };
  std::map<std::string, DWORD> answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replaceSettingsKey(c.values);
    const DWORD answer = runClock();
    // Stops at the first failed run, since later cases compare with the answers of earlier ones.
    ASSERT_NE(answer, 0u);
    answers[c.what] = answer;
    std::printf("%s: %u x %u\n", c.what, clockSizeWidth(answer), clockSizeHeight(answer));
    if (c.sameAs) {
      // Here the fallbacks are pinned down: values of the wrong type must count as absent, -1 rows
      // as 0 rows, and 1,000,000 rows as 1000.
      EXPECT_EQ(answer, answers.at(c.sameAs)) << "not the fallback of " << c.sameAs;
    }
  }
  // A row of HH:mm is wider than no text, and the huge margins are the
  // largest answer there is.
  EXPECT_GT(clockSizeWidth(answers.at("a row of HH:mm")), clockSizeWidth(answers.at("one row with no texts")));
  // Left and right of 2,147,483,647 each add up to 4,294,967,294, more than a signed 32-bit number
  // holds. Width and height must stop at 65,535; a sum cut to its low 16 bits would give another
  // answer.
  EXPECT_EQ(answers.at("huge margins"), packClockSize(0xFFFF, 0xFFFF));
}

// Kvarnel.exe with a hostile settings file: imported byte for byte, or
// rejected with the line's number; never a crash or a hang.
class HostileFile : public rig::HookedTest {
 protected:
  void SetUp() override {
    rig::HookedTest::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  }

  // The stored units of a string value, or "(missing)".
  static std::u16string stored(const char16_t* name) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &raw) != ERROR_SUCCESS) return u"(missing)";
    UniqueKey key(raw);
    // A value larger than this buffer makes the query fail and is then reported as "(missing)", as
    // is one that is not REG_SZ.
    std::vector<BYTE> bytes(65536);
    DWORD size = static_cast<DWORD>(bytes.size());
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return u"(missing)";
    }
    std::u16string units;
    // Joins two bytes to a unit, low byte first. The bound i + 1 < size drops an odd last byte: 5
    // bytes give 2 units. Terminators are stripped afterwards, so expected texts are written
    // without one.
    for (DWORD i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    while (!units.empty() && units.back() == 0) units.pop_back();
    return units;
  }
};

TEST_F(HostileFile, RejectedWithTheLineNumber) {
  std::string manyRows;
  for (int row = 0; row < 100000; ++row) manyRows += "cline x\nnline\n";
  struct Case {
    const char* what;
    std::string bytes;
    int line;
  } cases[] = {
      {"a statement of 100 KB", "# first\nlline " + std::string(100 * 1024, 'x') + "\nnline\n", 2},
      {"100,000 rows", manyRows, 2001},
      {"a NUL byte before the keyword's end", bytesOf("cline x\nnli\0ne\n"), 2},
      {"invalid UTF-8 as a keyword", "cline x\n\xC3\x28line y\nfo\xFFnt z\n", 3},
  };
  ASSERT_TRUE(rig::startTaskbar(bar));  // no hook happens: one taskbar serves all
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.writeFile("Kvarnel.ini", c.bytes);
    rig::Process controller;
    ASSERT_TRUE(rig::startKvarnel(controller, dir.path()));
    rig::MessageBoxSeen box = rig::waitForMessageBox("Error", 3 * WAIT_MS);
    ASSERT_NE(box.window, nullptr) << "no message box";
    // Only the first line of the box is compared; what follows holds the checker's message and a
    // path that depends on the test's folder.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Error reading ini file at line " + std::to_string(c.line));
    // The controller stays up until its box is answered, so the button has to come before the wait
    // for its exit. A rejected file ends it with 1, a normal stop with 0.
    rig::pressButton(box.window, IDOK);
    EXPECT_EQ(controller.waitExit(WAIT_MS), 1);
  }
  EXPECT_EQ(spy.count(MSG_HOOK_ATTACHED), 0);
  EXPECT_TRUE(bar.process.running());
}

TEST_F(HostileFile, ImportedAsTheReaderDecodesIt) {
  std::string manyComments;
  // 49 bytes each, about 4.9 MB in all. Together with the 100 KB comment this shows that the
  // limits that reject long statements and too many rows do not apply to comments.
  for (int i = 0; i < 100000; ++i) manyComments += "# a comment line of some length, again and again\n";
  const std::u16string hhmm = encodeLineValue(FONT_UNIT_NONE, 0, HH_MM);
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string cline0;
  } cases[] = {
      {"a comment of 100 KB", "#" + std::string(100 * 1024, 'x') + "\ncline HH:mm\n", hhmm},
      {"100,000 comment lines", manyComments + "cline HH:mm\n", hhmm},
      {"a NUL byte ends the line's text", bytesOf("cline HH:mm\0ss\n"), hhmm},
      {"invalid UTF-8 in a file marked UTF-8", "\xEF\xBB\xBF" "cline '\xFF\xC3\x28\xE2\x82'\n",
       encodeLineValue(FONT_UNIT_NONE, 0, u"?\?(?")},
      // Without a mark the same bytes are ANSI, code page 1252 here.
      {"invalid UTF-8 without a mark", "cline '\xFF\xC3\x28\xE2\x82'\n",
       encodeLineValue(FONT_UNIT_NONE, 0, u"\u00FF\u00C3(\u00E2\u201A")},
      {"UTF-16 with a lone surrogate and an odd last byte",
       bytesOf("\xFF\xFE" "c\0l\0i\0n\0e\0 \0'\0\x00\xD8'\0\n\0z"),
       encodeLineValue(FONT_UNIT_NONE, 0, u"?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.writeFile("Kvarnel.ini", c.bytes);
    rig::Taskbar taskbar;
    rig::Process controller;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    // Taken before Kvarnel starts; read any later, it could already include this case's takeover
    // and the wait would never end.
    const int attached = spy.count(MSG_HOOK_ATTACHED);
    ASSERT_TRUE(rig::startKvarnel(controller, dir.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return spy.count(MSG_HOOK_ATTACHED) == attached + 1; }, 3 * WAIT_MS))
        << "not imported";
    // Read only after the takeover was reported: the test relies on the import being in the key by
    // the time the clock is hooked.
    EXPECT_EQ(stored(u"cline_0"), c.cline0);
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(controller.waitExit(WAIT_MS), 0);
    taskbar.command(standin::COMMAND_DESTROY_AND_EXIT);
    EXPECT_EQ(taskbar.process.waitExit(WAIT_MS), 0);
  }
}

}  // namespace
