// The registry accessors both deliverables share, against Wine's registry:
// types, sizes and terminators byte for byte, and writes that are skipped
// when the stored value is already the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "shared/win_handles_win.h"

using namespace kvarnel;

namespace {

// This key is apart from the one the clock uses, so a run of the tests leaves real settings alone.
// RegDeleteKeyA refuses a key with subkeys, so no test may create one below it.
constexpr char TEST_KEY[] = "Software\\Tarrik\\KvarnelRegistryTest";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // A run that was broken off may have left the key behind. The result is ignored, since the key
    // is normally not there.
    RegDeleteKeyA(HKEY_CURRENT_USER, TEST_KEY);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, TEST_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // The handle is closed first: Windows only marks a key for deletion while a handle to it is
    // open, and the next SetUp could then fail to create it.
    key.reset();
    RegDeleteKeyA(HKEY_CURRENT_USER, TEST_KEY);
  }

  // Stores any type and size through the plain API, so a test can plant values the accessors would
  // not write. A failed ASSERT leaves only this helper; the calling test runs on.
  void setRaw(const char16_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key.get(), wide(name), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  // The stored type and bytes of a value.
  bool raw(const char16_t* name, DWORD& type, std::vector<unsigned char>& bytes) {
    DWORD size = 0;
    // The first query, without a buffer, gives the size; the second fills the bytes. False means
    // the value is missing or could not be read.
    if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    bytes.assign(size, 0);
    return RegQueryValueExW(key.get(), wide(name), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
  }
  FILETIME lastWrite() {
    FILETIME t{};
    RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &t);
    return t;
  }

  UniqueKey key;
};

std::vector<unsigned char> bytesOf(const std::u16string& units) {
  const auto* p = reinterpret_cast<const unsigned char*>(units.data());
  return std::vector<unsigned char>(p, p + units.size() * 2);
}

TEST_F(Registry, DwordRoundTripsSignedValues) {
  // Both ends of the int range are included. The lowest is written as -2147483647 - 1, because the
  // literal 2147483648 does not fit an int before the minus sign is applied.
  for (int value : {0, 4, -1200, 2147483647, -2147483647 - 1}) {
    ASSERT_TRUE(writeDword(key.get(), u"calendarX", value));
    DWORD type = 0;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(raw(u"calendarX", type, bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(bytes.size(), 4u);
    // 7 is not among the tested values, so a reader that reports success without storing anything
    // fails the comparison.
    int read = 7;
    EXPECT_TRUE(readDword(key.get(), u"calendarX", read));
    EXPECT_EQ(read, value);
  }
}

TEST_F(Registry, DwordReaderRejectsOtherTypesAndLeavesTheOutput) {
  // The text 3 and its terminator take 4 bytes, just as a REG_DWORD does, so the reader can refuse
  // this value by its type alone.
  setRaw(u"above", REG_SZ, u"3", 4);
  unsigned char two[2] = {1, 0};
  setRaw(u"below", REG_DWORD, two, 2);  // a DWORD too short to be one
  int value = 42;
  EXPECT_FALSE(readDword(key.get(), u"above", value));
  EXPECT_FALSE(readDword(key.get(), u"below", value));
  EXPECT_FALSE(readDword(key.get(), u"missing", value));
  EXPECT_EQ(value, 42);
}

TEST_F(Registry, StringIsStoredWithItsTerminator) {
  ASSERT_TRUE(writeString(key.get(), u"weekDays", u"Sun\u0001Mon"));
  DWORD type = 0;
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(raw(u"weekDays", type, bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes, bytesOf(std::u16string(u"Sun\u0001Mon") + u'\0'));  // 2 x 7 + 2 bytes
}

TEST_F(Registry, FontValueKeepsItsExplicitLength) {
  // Size 12, bold, code page 1251, face Tahoma: the units 13, 701, 1252, face.
  std::u16string font{13, 701, 1252};
  font += u"Tahoma";
  // The length, 3 + 6 = 9 units, is passed instead of being found by a search for a NUL. The value
  // then takes 9 x 2 + 2 = 20 bytes, and the reader gives back the 9 units without the terminator.
  ASSERT_TRUE(writeString(key.get(), u"font_0", font.data(), font.size()));
  DWORD type = 0;
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(raw(u"font_0", type, bytes));
  EXPECT_EQ(bytes, bytesOf(font + u'\0'));
  std::u16string read;
  ASSERT_TRUE(readString(key.get(), u"font_0", read));
  EXPECT_EQ(read, font);
}

TEST_F(Registry, StringReaderTerminatorAndSizeRules) {
  struct Case {
    const char* what;
    std::vector<unsigned char> stored;
    bool reads;
    std::u16string text;
  } cases[] = {
      {"no terminator", bytesOf(u"abc"), true, u"abc"},
      {"odd byte count", {'a', 0, 'b', 0, 'c'}, true, u"ab"},
      {"embedded NUL", bytesOf(std::u16string(u"ab\0cd", 5) + u'\0'), true, u"ab"},
      {"empty", {}, true, u""},
      // At most 20480 bytes: 10240 units with the terminator. (10240 units
      // stored without one are exactly at the limit, and 64-bit Wine's query
      // counts the terminator it adds while 32-bit Wine's does not.)
      {"10239 units and terminator", bytesOf(std::u16string(10239, u'x') + u'\0'), true,
       std::u16string(10239, u'x')},
      {"10239 units, no terminator", bytesOf(std::u16string(10239, u'x')), true, std::u16string(10239, u'x')},
      {"10240 units and terminator", bytesOf(std::u16string(10240, u'x') + u'\0'), false, u"kept"},
  };
  for (const Case& c : cases) {
    // The cases share one value name, each replacing the last. 10240 units with a terminator make
    // 20482 bytes, 2 over the limit, while the odd count of 5 bytes gives 2 whole units and drops
    // the last byte.
    setRaw(u"lline_0", REG_SZ, c.stored.data(), static_cast<DWORD>(c.stored.size()));
    std::u16string text = u"kept";
    EXPECT_EQ(readString(key.get(), u"lline_0", text), c.reads) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
  DWORD number = 5;
  setRaw(u"lline_1", REG_DWORD, &number, 4);
  std::u16string text = u"kept";
  EXPECT_FALSE(readString(key.get(), u"lline_1", text));
  EXPECT_FALSE(readString(key.get(), u"missing", text));
  EXPECT_EQ(text, u"kept");
}

TEST_F(Registry, EqualValuesAreNotRewritten) {
  ASSERT_TRUE(writeDword(key.get(), u"left", 6));
  ASSERT_TRUE(writeString(key.get(), u"months", u"Jan"));
  FILETIME before = lastWrite();
  // The pause lets the time behind the key's write stamp move on; without it a needless rewrite
  // could carry the same stamp and go unseen.
  Sleep(50);
  EXPECT_TRUE(writeDword(key.get(), u"left", 6));
  EXPECT_TRUE(writeString(key.get(), u"months", u"Jan"));
  FILETIME after = lastWrite();
  EXPECT_EQ(CompareFileTime(&before, &after), 0) << "an equal write must leave the key untouched";

  // A stored REG_DWORD with the same bytes but as a string is rewritten.
  setRaw(u"right", REG_SZ, u"6", 4);
  EXPECT_TRUE(writeDword(key.get(), u"right", 6));
  int read = 0;
  EXPECT_TRUE(readDword(key.get(), u"right", read));
  EXPECT_EQ(read, 6);
}

TEST_F(Registry, WriteStringEdgeCases) {
  EXPECT_FALSE(writeString(key.get(), u"weekDays", nullptr));
  // Length 0 means: up to the first NUL.
  ASSERT_TRUE(writeString(key.get(), u"weekDays", u"Sun"));
  std::u16string text;
  ASSERT_TRUE(readString(key.get(), u"weekDays", text));
  EXPECT_EQ(text, u"Sun");
  // A longer text that starts like the stored one is written.
  ASSERT_TRUE(writeString(key.get(), u"weekDays", u"Sunday"));
  ASSERT_TRUE(readString(key.get(), u"weekDays", text));
  EXPECT_EQ(text, u"Sunday");
}

TEST_F(Registry, DeleteValue) {
  ASSERT_TRUE(writeDword(key.get(), u"vline_0", 3));
  EXPECT_TRUE(deleteValue(key.get(), u"vline_0"));
  int value = 0;
  EXPECT_FALSE(readDword(key.get(), u"vline_0", value));
  EXPECT_FALSE(deleteValue(key.get(), u"vline_0"));
}

}  // namespace
