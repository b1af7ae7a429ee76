#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "tests/unit/utf16_bytes.h"

using namespace kvarnel;

namespace {

struct Expected {
  int number;
  std::u16string text;
  bool overLong = false;
  bool malformed = false;
  bool markSkipped = false;
};

// Collects lines until next returns something else, and hands that result back through last so the
// caller can tell the end from a failure. One SettingsLine is reused and copied for each entry.
std::vector<SettingsLine> readAll(LineReader& reader, ReadResult& last) {
  std::vector<SettingsLine> lines;
  SettingsLine line;
  while ((last = reader.next(line)) == ReadResult::Line) lines.push_back(line);
  return lines;
}

// Hands out the bytes one at a time, so that every pair of bytes is split
// between two reads at least once.
ByteSource trickle(const std::string& bytes) {
  std::size_t pos = 0;
  // The lambda holds its own copy of the bytes and the position, so it does not depend on the
  // argument staying alive; mutable lets it advance that position.
  return [bytes, pos](char* buffer, std::size_t size) mutable -> long {
    if (pos >= bytes.size() || size == 0) return 0;
    buffer[0] = bytes[pos++];
    return 1;
  };
}

using testbytes::utf16WithBom;

}  // namespace

TEST(LineReader, LinesAsAnEditorShowsThem) {
  struct Case {
    const char* note;
    std::string bytes;
    std::size_t capacity;
    TextEncoding encoding;
    std::vector<Expected> lines;
  } cases[] = {
      {"empty file", "", 16, TextEncoding::Utf8, {}},
      {"LF, CR LF and a lone CR", "a\nb\r\nc\rd", 16, TextEncoding::Utf8,
       {{1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u"d"}}},
      {"empty lines of each kind", "\n\r\n\r\r\n", 16, TextEncoding::Utf8,
       {{1, u""}, {2, u""}, {3, u""}, {4, u""}}},
      {"LF CR is two line ends", "a\n\rb", 16, TextEncoding::Utf8, {{1, u"a"}, {2, u""}, {3, u"b"}}},
      {"UTF-8 mark skipped", "\xEF\xBB\xBF" "a\xC3\xA9\n", 16, TextEncoding::Utf8WithBom, {{1, u"a\u00E9"}}},
      // Two files pasted together: the second one's mark is skipped as the
      // first one's is, so that its first line counts.
      {"a mark at a later line's start", "a\n\xEF\xBB\xBF" "b\n\xEF\xBB\xBF\n", 16, TextEncoding::Utf8,
       {{1, u"a"}, {2, u"b", false, false, true}, {3, u"", false, false, true}}},
      {"a mark inside a line stays", "a\xEF\xBB\xBF\n \xEF\xBB\xBF" "b", 16, TextEncoding::Utf8,
       {{1, u"a\uFEFF"}, {2, u" \uFEFFb"}}},
      {"a UTF-16 mark at a later line's start", utf16WithBom(u"a\n\uFEFFb", false), 16,
       TextEncoding::Utf16LittleEndian, {{1, u"a"}, {2, u"b", false, false, true}}},
      {"UTF-16 LE", utf16WithBom(u"x\u20AC\r\ny\rz\n", false), 16, TextEncoding::Utf16LittleEndian,
       {{1, u"x\u20AC"}, {2, u"y"}, {3, u"z"}}},
      {"UTF-16 BE", utf16WithBom(u"x\u20AC\r\ny\rz\n", true), 16, TextEncoding::Utf16BigEndian,
       {{1, u"x\u20AC"}, {2, u"y"}, {3, u"z"}}},
      {"UTF-16 keeps pairs, marks lone surrogates", utf16WithBom(u"\U0001F600\xD800x\n\xDC00", false), 16,
       TextEncoding::Utf16LittleEndian, {{1, u"\U0001F600?x", false, true}, {2, u"?", false, true}}},
      {"a lone last byte of UTF-16", utf16WithBom(u"ab", false) + "c", 16, TextEncoding::Utf16LittleEndian,
       {{1, u"ab?", false, true}}},
      {"a NUL ends the text of its line", std::string("a\0b\nc", 5), 16, TextEncoding::Utf8, {{1, u"a"}, {2, u"c"}}},
      {"bytes that are no UTF-8", "caf\xE9\n", 16, TextEncoding::Utf8, {{1, u"caf?", false, true}}},
      {"Ctrl-Z ends a UTF-8 file", "a\n\x1A" "b\n", 16, TextEncoding::Utf8, {{1, u"a"}}},
      {"capacity - 1 bytes fit", "abc\nabcd\nab", 4, TextEncoding::Utf8,
       {{1, u"abc"}, {2, u"abc", true}, {3, u"ab"}}},
      {"an over-long line is one line, its CR LF too", "abcdefgh\r\nx", 4, TextEncoding::Utf8,
       {{1, u"abc", true}, {2, u"x"}}},
      {"UTF-16 counts units", utf16WithBom(u"abc\nabcd", true), 4, TextEncoding::Utf16BigEndian,
       {{1, u"abc"}, {2, u"abc", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    for (bool byByte : {false, true}) {
      LineReader reader(byByte ? trickle(c.bytes) : memoryByteSource(c.bytes.data(), c.bytes.size()), c.capacity);
      ReadResult last = ReadResult::Line;
      std::vector<SettingsLine> lines = readAll(reader, last);
      EXPECT_EQ(last, ReadResult::End);
      EXPECT_EQ(reader.encoding(), c.encoding);
      ASSERT_EQ(lines.size(), c.lines.size()) << byByte;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, c.lines[i].number);
        EXPECT_EQ(lines[i].text, c.lines[i].text) << i;
        EXPECT_EQ(lines[i].overLong, c.lines[i].overLong) << i;
        EXPECT_EQ(lines[i].malformed, c.lines[i].malformed) << i;
        EXPECT_EQ(lines[i].markSkipped, c.lines[i].markSkipped) << i;
      }
      SettingsLine after;
      EXPECT_EQ(reader.next(after), ReadResult::End);
      EXPECT_EQ(reader.lineNumber(), static_cast<int>(c.lines.size()));
    }
  }
}

TEST(LineReader, AFailedReadKeepsTheNumberOfTheLastLine) {
  int calls = 0;
  // Delivers six bytes once and then fails. The counter is captured by reference, so copies of the
  // callable share it, and the size test keeps memcpy within the buffer.
  ByteSource failing = [&calls](char* buffer, std::size_t size) -> long {
    if (calls++ > 0 || size < 6) return -1;
    std::memcpy(buffer, "a\nb\ncd", 6);
    return 6;
  };
  LineReader reader(failing, 64);
  ReadResult last = ReadResult::Line;
  std::vector<SettingsLine> lines = readAll(reader, last);
  EXPECT_EQ(last, ReadResult::Failed);
  // "cd" had no line end when the read failed, so it is not delivered as a third line and does not
  // raise the number.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(reader.lineNumber(), 2);
  SettingsLine after;
  EXPECT_EQ(reader.next(after), ReadResult::Failed);
}

// Stricter than a check of lead and continuation bytes: ED A0 80 is well formed by shape but
// encodes the surrogate D800, so it is rejected.
TEST(IsValidUtf8, Cases) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},           {"\xC3\xA9", true},     {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
      {"\xE9", false},           {"\xC0\x80", false},    {"\xE0\x80\x80", false}, {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xC3", false},      {"\x80", false},        {"\xFF", false},
      // The leads that only spell over-long forms or values past U+10FFFF,
      // which the lenient decoder still takes apart; a NUL is judged as ASCII.
      {"\xC1\x81", false},       {"\xF0\x80\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      {std::string("a\0\xC3\xA9", 4), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << ::testing::PrintToString(c.bytes);
  }
}

// Lines pass eight bytes at a time until one may end them: a byte that is no
// ASCII, a NUL, a tab or a line end at every position of a line, at both
// ends of such a word, gives what the decoder gives for the line alone; so
// does the same file read from a single reused line, and one byte per read.
TEST(LineReader, EveryPositionOfAWordIsLookedAt) {
  // The NUL is built by count, because a string made from the literal "\0" would be empty.
  const std::string specials[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xff", std::string(1, '\0'),
                                  "\t", "\x1b", "\x7f"};
  for (const std::string& special : specials) {
    for (std::size_t at = 0; at <= 24; ++at) {
      // The filler adds up to 25 bytes, and at least one b follows the special bytes even when at
      // is 24. With at = 8 they start the second word of the first line.
      const std::string line = std::string(at, 'a') + special + std::string(25 - at, 'b');
      // The same line ended by LF, CR LF, CR and the end of the file. The later copies start at
      // other offsets, so the special bytes also fall on other places within a word.
      const std::string file = line + "\n" + line + "\r\n" + line + "\r" + line;
      const std::u16string expected = decodeUtf8Line(line.data(), line.size());
      for (bool oneByteAtATime : {false, true}) {
        LineReader reader(oneByteAtATime ? trickle(file) : memoryByteSource(file.data(), file.size()), 1024);
        // Kept across all four lines, so text or a flag left over from the previous one would
        // show.
        SettingsLine read;
        int lines = 0;
        while (reader.next(read) == ReadResult::Line) {
          ++lines;
          ASSERT_EQ(read.text, expected) << at << " " << lines;
          // FF is the one entry that is not UTF-8; the NUL and the control characters must not set
          // the flag.
          ASSERT_EQ(read.malformed, special == "\xff") << at;
        }
        EXPECT_EQ(lines, 4) << at;
      }
    }
  }
}
