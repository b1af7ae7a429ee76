/*
 * Checks, mostly with tables of cases, how the bytes of a settings line become typed values. The
 * tests follow the path of a line: bytes are decoded to UTF-16, numbers, name lists and time
 * formats are parsed out of the text, and classifyLine puts these together into a kind with a
 * number or a value, or a reason for refusal. Font specifications go on into a FontTable, which
 * gives equal fonts one index, and fontValue packs an entry into a string. The tests share only
 * constants and small helpers, and each FontTable is local to its test or case, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "settings_import/line_parser.h"
#include "shared/settings_key.h"

using namespace kvarnel;

namespace {

// Passes the length of the string along with its data, so a case can hold a NUL in the middle and
// the decoder still receives the bytes after it.
std::u16string decode(const std::string& bytes) { return decodeUtf8Line(bytes.data(), bytes.size()); }

// A stored format: literal text with fields spelt as FIELD_MARKER + code.
std::u16string field(char16_t code) { return std::u16string{FIELD_MARKER, code}; }

// Gives UTF-16 rather than narrow text because ClassifyLine joins it to the text of the case. The
// switch has no default, so a compiler that warns about unhandled enumerators can point at a kind
// added later; until it is listed here it prints as "?".
const char16_t* kindName(LineKind kind) {
  switch (kind) {
    case LineKind::Blank: return u"Blank";
    case LineKind::Invalid: return u"Invalid";
    case LineKind::Font: return u"Font";
    case LineKind::LeftText: return u"LeftText";
    case LineKind::CentreText: return u"CentreText";
    case LineKind::RightText: return u"RightText";
    case LineKind::EndLine: return u"EndLine";
    case LineKind::EndLineSpaced: return u"EndLineSpaced";
    case LineKind::Above: return u"Above";
    case LineKind::Below: return u"Below";
    case LineKind::Left: return u"Left";
    case LineKind::Right: return u"Right";
    case LineKind::WeekDays: return u"WeekDays";
    case LineKind::WeekDaysAbbr: return u"WeekDaysAbbr";
    case LineKind::Months: return u"Months";
    case LineKind::MonthsAbbr: return u"MonthsAbbr";
    case LineKind::CalendarWeekDays: return u"CalendarWeekDays";
    case LineKind::Effect: return u"Effect";
    case LineKind::Restart: return u"Restart";
    case LineKind::WeekStart: return u"WeekStart";
    case LineKind::CalendarOnTop: return u"CalendarOnTop";
    case LineKind::CalendarTransparency: return u"CalendarTransparency";
    case LineKind::Zone: return u"Zone";
    case LineKind::OverlayOffset: return u"OverlayOffset";
    case LineKind::OverlayWidth: return u"OverlayWidth";
  }
  return u"?";
}

// Seven names as a user writes them, with semicolons between. WEEK_JOINED is the form
// parseNameList gives back, with U+0001 between the names and none at either end.
const std::u16string WEEK = u"Sun;Mon;Tue;Wed;Thu;Fri;Sat";
const std::u16string WEEK_JOINED = u"Sun\u0001Mon\u0001Tue\u0001Wed\u0001Thu\u0001Fri\u0001Sat";
const std::u16string YEAR = u"Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec";
const std::u16string YEAR_JOINED =
    u"Jan\u0001Feb\u0001Mar\u0001Apr\u0001May\u0001Jun\u0001Jul\u0001Aug\u0001Sep\u0001Oct\u0001"
    u"Nov\u0001Dec";

}  // namespace

// A malformed sequence yields one question mark, but how much is swallowed depends on the lead.
// After C3, a good lead, the interrupting 0x41 is kept: "?A". C0 can only be over-long, so the one
// byte it announces is skipped unseen, and C0 41 42 gives "?B". Where a new lead breaks into a
// sequence, the remaining announced bytes go with it: E2 C3 A9 Z gives "?Z". The cases with a NUL
// inside state their length, since a plain literal would end at the NUL.
TEST(DecodeUtf8Line, Cases) {
  struct Case {
    const char* note;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ASCII", "lline H:mm", u"lline H:mm"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"continuation interrupted by ASCII", "\xC3\x41", u"?A"},
      {"stray continuation byte", "\x80x", u"?x"},
      {"FE and FF never lead", "\xFE\xFF", u"??"},
      {"C0 is over-long; its continuation is skipped", "\xC0\x80\x41", u"?A"},
      {"skipped without being examined", "\xC0\x41\x42", u"?B"},
      {"over-long three bytes", "\xE0\x80\x80Z", u"?Z"},
      {"over-long four bytes", "\xF0\x8F\xBF\xBFZ", u"?Z"},
      {"E0 with a full continuation: Devanagari", "\xE0\xA4\x85", u"\u0905"},
      {"E0 with a full continuation: Thai", "\xE0\xB8\x81", u"\u0E01"},
      {"cut off by the line end", "a\xE2\x82", u"a?"},
      {"lead at the very end", "a\xC3", u"a?"},
      {"a new lead inside a sequence drops the sequence's bytes", "\xE2\xC3\xA9Z", u"?Z"},
      {"a new lead as the last expected byte", "\xE2\x82\xC3Z", u"?Z"},
      {"skipping stops at the line end", "\xF0\x80", u"?"},
      {"NUL ends the text", std::string("A\0B\xC3\xA9", 5), u"A"},
      {"NUL first", std::string("\0lline x", 8), u""},
      // Beyond the basic plane: a surrogate pair, never the low 16 bits.
      {"emoji", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"U+10000 (low bits NUL)", "\xF0\x90\x80\x80", u"\U00010000"},
      {"U+E0001 (low bits a field marker)", "\xF3\xA0\x80\x81", u"\U000E0001"},
      {"U+40000", "\xF1\x80\x80\x80", u"\U00040000"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80Z", u"?Z"},
      {"F7 lead, far above U+10FFFF", "\xF7\xBF\xBF\xBF", u"?"},
      {"five bytes", "\xF8\x88\x80\x80\x80Z", u"?Z"},
      {"six bytes", "\xFC\x84\x80\x80\x80\x80Z", u"?Z"},
      {"five bytes cut off", "\xF9\x80", u"?"},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the note tells
    // which one failed, since the raw bytes would be hard to read.
    EXPECT_EQ(decode(c.bytes), c.text) << c.note;
  }
}

TEST(DecodeUtf8Line, NeverProducesNulOrFieldMarkerFromMultiByteInput) {
  // Every four-byte sequence of the planes whose low 16 bits are 0 or 1.
  for (unsigned plane = 1; plane <= 16; ++plane) {
    // Cut to 16 bits, these code points would become 0, which ends a text, or 1, which starts a
    // field. Both must come out as surrogates instead.
    for (unsigned low = 0; low <= 1; ++low) {
      unsigned cp = plane << 16 | low;
      // Builds the four bytes by hand from 3, 6, 6 and 6 bits of the code point. For plane 1 and
      // low 1 it is 0x10001, the bytes are F0 90 80 81, and the expected pair is D800 DC01.
      std::string bytes{static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                        static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
      std::u16string text = decode(bytes);
      // Must be an ASSERT: the next two checks index both units, which a shorter text would not
      // have.
      ASSERT_EQ(text.size(), 2u) << std::hex << cp;
      EXPECT_EQ(text[0], 0xD800 + ((cp - 0x10000) >> 10)) << std::hex << cp;
      EXPECT_EQ(text[1], 0xDC00 + (cp & 0x3FF)) << std::hex << cp;
    }
  }
}

TEST(ParseNumber, Cases) {
  struct Case {
    std::u16string text;
    bool ok;
    int number;
  } cases[] = {
      {u"3", true, 3},
      {u" \t+12", true, 12},
      {u"-2", true, -2},
      {u"-0", true, 0},
      {u"3px", true, 3},
      {u"7# comment", true, 7},
      {u"2147483647", true, INT_MAX},
      {u"2147483648", true, INT_MAX},
      {u"99999999999999999999999999", true, INT_MAX},
      {u"-2147483648", true, INT_MIN},
      {u"-2147483649", true, INT_MIN},
      {u"-99999999999999999999999999", true, INT_MIN},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"+", false, 0},
      {u"- 5", false, 0},
      {u"+-5", false, 0},
      {u"= 3", false, 0},
      {u"x3", false, 0},
      {u"\uFF13", false, 0},  // a full-width digit is no digit
      // The white space the run-time's conversion skips, beyond our blanks.
      {u"\u00A03", true, 3},
      {u"\u30009", true, 9},
      {u"\u2003\u202F\u205F-4", true, -4},
      {u"\u1680\u2028\u20297", true, 7},
      {u"\u00A0", false, 0},
      {u"\u200B5", false, 0},  // a zero-width space is no white space
      {u"\uFEFF5", false, 0},
      {u"-\u00A05", false, 0},  // only before the sign
  };
  for (const Case& c : cases) {
    // No case expects 12345, so a parser that reports success without writing the number is
    // caught.
    int number = 12345;
    EXPECT_EQ(parseNumber(c.text, number), c.ok) << ::testing::PrintToString(c.text);
    // On failure only the return value is tested; what the number then holds is left open, and a
    // caller should not read it.
    if (c.ok) {
      EXPECT_EQ(number, c.number) << ::testing::PrintToString(c.text);
    }
  }
}

// Exactly count names are needed, trimmed of blanks around them but not inside. After the last
// name a semicolon may follow, then more empty items or a # comment, but not another name. Without
// that semicolon the # belongs to the last name: "Sat # x" is stored whole. An empty item among
// the required names fails the list even when enough other names follow.
TEST(ParseNameList, Cases) {
  struct Case {
    std::u16string text;
    int count;
    bool ok;
    std::u16string joined;
  } cases[] = {
      {WEEK, 7, true, WEEK_JOINED},
      {WEEK + u";", 7, true, WEEK_JOINED},
      {WEEK + u"; # English", 7, true, WEEK_JOINED},
      {WEEK + u" ;  ;", 7, true, WEEK_JOINED},
      {WEEK + u"#x", 7, true, WEEK_JOINED + u"#x"},
      {WEEK + u" # x", 7, true, WEEK_JOINED + u" # x"},
      {u"  Sun  ;\tMon; Tue ;Wed;Thu;Fri;Sat  ", 7, true, WEEK_JOINED},
      {u"a b;c d;e;f;g;h;i", 7, true, u"a b\u0001c d\u0001e\u0001f\u0001g\u0001h\u0001i"},
      {YEAR, 12, true, YEAR_JOINED},
      {u"Sun;Mon;Tue;Wed;Thu;Fri", 7, false, u""},
      {u"Sun;Mon;Tue;;Wed;Thu;Fri;Sat", 7, false, u""},
      {u"Sun;Mon;Tue;   ;Thu;Fri;Sat", 7, false, u""},
      {WEEK + u";Extra", 7, false, u""},
      {WEEK, 12, false, u""},
      {u"", 7, false, u""},
  };
  for (const Case& c : cases) {
    // The starting text shows that a refused list leaves the output as it was, so a partly read
    // list never reaches the caller in these cases.
    std::u16string joined = u"untouched";
    EXPECT_EQ(parseNameList(c.text, c.count, joined), c.ok) << ::testing::PrintToString(c.text);
    EXPECT_EQ(joined, c.ok ? c.joined : u"untouched") << ::testing::PrintToString(c.text);
  }
}

// The longest token is taken first and the rest of a run starts anew: "yyyyyy" becomes yyyy and
// yy, "ddddd" becomes dddd and d. The suffixes are exact in case and place: "dde" is one field,
// but "ddE" is dd and a literal E, and "dddde" is dddd and a literal e. The codes are written as
// plain numbers, so a change in the numbering of stored fields fails here.
TEST(ConvertLineFormat, Cases) {
  struct Case {
    std::u16string text;
    std::u16string format;
  } cases[] = {
      {u"HH:mm:ss", field(24) + u":" + field(26) + u":" + field(28)},
      {u"dddd, d MMMM yyyy", field(6) + u", " + field(1) + u" " + field(14) + u" " + field(18)},
      {u"Week ww", u"Week " + field(20)},  // W, e and k are no tokens
      {u"Time", u"Ti" + field(25) + u"e"},
      {u"'Time'", u"Time"},
      {u"it\\'s", u"it\\s"},
      {u"'it\\'s'", u"it's"},
      {u"HH:mm   ", field(24) + u":" + field(26)},
      {u"", u""},
      {u"   ", u""},
      // Every token once.
      {u"d dd ddd dddd dde ddx ddde dddx",
       field(1) + u" " + field(2) + u" " + field(3) + u" " + field(6) + u" " + field(4) + u" " +
           field(5) + u" " + field(7) + u" " + field(8)},
      {u"M MM MMM MMMM MME MMX MMME MMMX",
       field(9) + u" " + field(10) + u" " + field(11) + u" " + field(14) + u" " + field(12) + u" " +
           field(13) + u" " + field(15) + u" " + field(16)},
      {u"yy yyyy", field(17) + u" " + field(18)},
      {u"w ww h hh H HH m mm s ss P p",
       field(19) + u" " + field(20) + u" " + field(21) + u" " + field(22) + u" " + field(23) + u" " +
           field(24) + u" " + field(25) + u" " + field(26) + u" " + field(27) + u" " + field(28) +
           u" " + field(29) + u" " + field(30)},
      // Runs and suffixes.
      {u"y", u"y"},
      {u"yyy", field(17) + u"y"},
      {u"yyyyy", field(18) + u"y"},
      {u"yyyyyy", field(18) + field(17)},
      {u"ddddd", field(6) + field(1)},
      {u"MMMMMM", field(14) + field(10)},
      {u"hhh", field(22) + field(21)},
      {u"de", field(1) + u"e"},
      {u"dddde", field(6) + u"e"},
      {u"ddE", field(2) + u"E"},
      {u"MMx", field(10) + u"x"},
      {u"MMMe", field(11) + u"e"},
      {u"eExX", u"eExX"},
      // Spaces are held back until something is written.
      {u"  a", u"  a"},
      {u"a  'b'", u"a  b"},
      {u"a ' b ' ", u"a  b "},
      // Quotes.
      {u"\"x'y\"", u"x'y"},
      {u"'ab\\", u"ab"},
      {u"'a\\'", u"a'"},
      {u"'unclosed H", u"unclosed H"},
      {u"'a'H\"b\"", u"a" + field(23) + u"b"},
      {u"''", u""},
      {u"\\d", u"\\" + field(1)},
      {u"# H", u"# " + field(23)},
      // The offset from UTC: z, zz, zzz, and a longer run starts anew.
      {u"z zz zzz", field(31) + u" " + field(32) + u" " + field(33)},
      {u"zzzz", field(33) + field(31)},
      {u"UTCzzz", u"UTC" + field(33)},
      {u"Jazz", u"Ja" + field(32)},  // a literal z is a field now
      {u"'Jazz'", u"Jazz"},
      {u"Z", u"Z"},
  };
  for (const Case& c : cases) {
    // In "a ' b ' " the quoted blanks are text and stay, while the blank after the closing quote
    // has nothing after it and is dropped, leaving "a  b ". A backslash escapes only inside
    // quotes: in "it\'s" it is kept as text and the quote after it opens a quoted part.
    EXPECT_EQ(convertLineFormat(c.text), c.format) << ::testing::PrintToString(c.text);
  }
}

// The keyword is the whole run of letters, so "above3" needs no separator, while "weekDaysAbbrx"
// is unknown rather than weekDaysAbbr with a rest. Between keyword and argument there may be
// blanks and one equals sign; in "above == 3" the second one stands where the number should begin,
// and the line is refused. How strict the argument is depends on the keyword: "restart on" is
// invalid, but weekMo, weekSu and topCalendar ignore what follows them.
TEST(ClassifyLine, Cases) {
  struct Case {
    std::u16string text;
    LineKind kind;
    // Tells an absent number from a zero. "fx none" has the number 0, whereas "fx Shadow" is still
    // an Effect line but carries no number, because the effect name is not recognised.
    bool hasNumber;
    int number;
    // What this holds depends on the kind: names joined by U+0001, a converted format, the font
    // text unparsed, or a zone name. It is empty for "zone local" and for "zone" alone, so the two
    // cannot be told apart.
    std::u16string value;
  } cases[] = {
      // Comments, blanks and lines without a keyword.
      {u"", LineKind::Blank, false, 0, u""},
      {u" \t ", LineKind::Blank, false, 0, u""},
      {u"# note", LineKind::Blank, false, 0, u""},
      {u"  ; note", LineKind::Blank, false, 0, u""},
      {u"3 above", LineKind::Blank, false, 0, u""},
      {u"_x 1", LineKind::Blank, false, 0, u""},
      {u"\u00E9t\u00E9 1", LineKind::Blank, false, 0, u""},
      // Keywords are exact and case-sensitive.
      {u"Above 3", LineKind::Invalid, false, 0, u""},
      {u"bogus", LineKind::Invalid, false, 0, u""},
      {u"weekDaysAbbrx " + WEEK, LineKind::Invalid, false, 0, u""},
      // Separators.
      {u"above -2", LineKind::Above, true, -2, u""},
      {u"above == 3", LineKind::Invalid, false, 0, u""},
      {u"above3", LineKind::Above, true, 3, u""},
      {u"above=3", LineKind::Above, true, 3, u""},
      {u"\tabove  =  3", LineKind::Above, true, 3, u""},
      {u"above", LineKind::Invalid, false, 0, u""},
      {u"below 1", LineKind::Below, true, 1, u""},
      {u"left 2", LineKind::Left, true, 2, u""},
      {u"right 5px", LineKind::Right, true, 5, u""},
      {u"above\u00A03", LineKind::Above, true, 3, u""},
      {u"above =\u30002", LineKind::Above, true, 2, u""},
      // Name lists.
      {u"weekDays " + WEEK, LineKind::WeekDays, false, 0, WEEK_JOINED},
      {u"weekDays " + WEEK + u";", LineKind::WeekDays, false, 0, WEEK_JOINED},
      {u"weekDays " + WEEK + u"; # English", LineKind::WeekDays, false, 0, WEEK_JOINED},
      {u"weekDays " + WEEK + u" # x", LineKind::WeekDays, false, 0, WEEK_JOINED + u" # x"},
      {u"weekDays Sun;Mon;Tue;Wed;Thu;Fri", LineKind::Invalid, false, 0, u""},
      {u"weekDays Sun;;Tue;Wed;Thu;Fri;Sat", LineKind::Invalid, false, 0, u""},
      {u"weekDays " + WEEK + u";Sun", LineKind::Invalid, false, 0, u""},
      {u"weekDaysAbbr " + WEEK, LineKind::WeekDaysAbbr, false, 0, WEEK_JOINED},
      {u"weekDaysCal " + WEEK, LineKind::CalendarWeekDays, false, 0, WEEK_JOINED},
      {u"months " + YEAR, LineKind::Months, false, 0, YEAR_JOINED},
      {u"monthsAbbr " + YEAR, LineKind::MonthsAbbr, false, 0, YEAR_JOINED},
      {u"months " + WEEK, LineKind::Invalid, false, 0, u""},
      // Row ends.
      {u"nline", LineKind::EndLine, false, 0, u""},
      {u"nline # end", LineKind::EndLine, false, 0, u""},
      {u"nline 4", LineKind::EndLineSpaced, true, 4, u""},
      {u"nline ; x", LineKind::Invalid, false, 0, u""},
      {u"vspace 6", LineKind::EndLineSpaced, true, 6, u""},
      {u"vspace -3", LineKind::EndLineSpaced, true, -3, u""},
      {u"vspace", LineKind::Invalid, false, 0, u""},
      // Options of the program.
      {u"restart", LineKind::Restart, true, 1, u""},
      {u"restart # on", LineKind::Restart, true, 1, u""},
      {u"restart 0", LineKind::Restart, true, 0, u""},
      {u"restart on", LineKind::Invalid, false, 0, u""},
      {u"weekMo", LineKind::WeekStart, true, 1, u""},
      {u"weekSu whatever 5", LineKind::WeekStart, true, 0, u""},
      {u"topCalendar no", LineKind::CalendarOnTop, false, 0, u""},
      {u"transparentCalendar 50", LineKind::CalendarTransparency, true, 50, u""},
      {u"overlayOffset 8", LineKind::OverlayOffset, true, 8, u""},
      {u"overlayWidth 120", LineKind::OverlayWidth, true, 120, u""},
      {u"transparentCalendar half", LineKind::Invalid, false, 0, u""},
      // Effects.
      {u"fx emboss", LineKind::Effect, true, 3, u""},
      {u"fx engrave", LineKind::Effect, true, 2, u""},
      {u"fx none", LineKind::Effect, true, 0, u""},
      {u"fx shadow; # comment", LineKind::Effect, true, 1, u""},
      {u"fx  shadow  ", LineKind::Effect, true, 1, u""},
      {u"fx Shadow", LineKind::Effect, false, 0, u""},
      {u"fx shadow # comment", LineKind::Effect, false, 0, u""},
      {u"fx", LineKind::Effect, false, 0, u""},
      // Texts and fonts.
      {u"lline HH:mm:ss", LineKind::LeftText, false, 0, field(24) + u":" + field(26) + u":" + field(28)},
      {u"cline = H", LineKind::CentreText, false, 0, field(23)},
      {u"rline 'x'", LineKind::RightText, false, 0, u"x"},
      {u"lline", LineKind::LeftText, false, 0, u""},
      {u"font Tahoma; 9; Bold", LineKind::Font, false, 0, u"Tahoma; 9; Bold"},
      {u"font", LineKind::Font, false, 0, u""},
      // Zones: the name as written, without trailing blanks; local and
      // nothing are the computer's own time.
      {u"zone UTC", LineKind::Zone, false, 0, u"UTC"},
      {u"zone = W. Europe Standard Time  \t", LineKind::Zone, false, 0, u"W. Europe Standard Time"},
      {u"zone tokyo standard time", LineKind::Zone, false, 0, u"tokyo standard time"},
      {u"zone local", LineKind::Zone, false, 0, u""},
      {u"zone LOCAL ", LineKind::Zone, false, 0, u""},
      {u"zone", LineKind::Zone, false, 0, u""},
      {u"zone localtime", LineKind::Zone, false, 0, u"localtime"},
      {u"Zone UTC", LineKind::Invalid, false, 0, u""},
  };
  for (const Case& c : cases) {
    ClassifiedLine line = classifyLine(c.text);
    // Adds the kind that was found, so a failure names both the line and the wrong result; gtest
    // would otherwise print the enum as a bare value.
    std::u16string note = c.text + u" -> " + kindName(line.kind);
    EXPECT_EQ(line.kind, c.kind) << ::testing::PrintToString(note);
    // With a wrong kind the other members would only add follow-up failures. For Invalid lines
    // they are not compared here; RejectedLinesSayWhyAndWhere looks at the reason and place of a
    // refusal.
    if (line.kind != c.kind || c.kind == LineKind::Invalid) continue;
    EXPECT_EQ(line.hasNumber, c.hasNumber) << ::testing::PrintToString(note);
    if (c.hasNumber) {
      EXPECT_EQ(line.number, c.number) << ::testing::PrintToString(note);
    }
    EXPECT_EQ(line.value, c.value) << ::testing::PrintToString(note);
  }
}

// The parts are face, size, weight and code page, separated by semicolons. Missing or unreadable
// parts become 0, and parts beyond the fourth are ignored. The weight is a word in any case, bold
// for 700 and normal for 400; "heavy" gives 0. In "Arial; 10; ; 932; ignored; 5" the empty third
// part keeps the place of the weight, so 932 is the code page.
TEST(FontTable, EntriesFromSpecifications) {
  struct Case {
    std::u16string fontText;
    std::u16string face;
    int size;
    int weight;
    int codePage;
  } cases[] = {
      {u"Tahoma; 9; Bold", u"Tahoma", 9, 700, 0},
      {u"  Arial  ; 12 ; bold ; 1251", u"Arial", 12, 700, 1251},
      {u"Arial", u"Arial", 0, 0, 0},
      {u"Arial;;NORMAL", u"Arial", 0, 400, 0},
      {u"Arial; x; heavy; y", u"Arial", 0, 0, 0},
      {u"Arial; 10; ; 932; ignored; 5", u"Arial", 10, 0, 932},
      {u"Arial # big; 10 # points", u"Arial # big", 10, 0, 0},
      {u"\tArial", u"\tArial", 0, 0, 0},  // only spaces are trimmed
      {u";8", u"", 8, 0, 0},
  };
  for (const Case& c : cases) {
    FontTable table;
    // A new table for each case means the entry must get index 0. Both checks are ASSERTs because
    // table[0] is read right after them.
    ASSERT_EQ(table.findOrAdd(c.fontText), 0u);
    ASSERT_EQ(table.size(), 1u);
    const FontEntry& e = table[0];
    EXPECT_EQ(e.face, c.face) << ::testing::PrintToString(c.fontText);
    EXPECT_EQ(e.size, c.size) << ::testing::PrintToString(c.fontText);
    EXPECT_EQ(e.weight, c.weight) << ::testing::PrintToString(c.fontText);
    EXPECT_EQ(e.codePage, c.codePage) << ::testing::PrintToString(c.fontText);
  }
}

// Fonts are compared by their parsed values, not by their text, so spacing and the case of the
// weight word make no difference, while the case of the face does. A part left out counts as 0:
// "Tahoma; 9" has weight 0 and is a font of its own beside the bold one.
TEST(FontTable, SameFontSameIndexFaceCaseMatters) {
  FontTable table;
  EXPECT_EQ(table.findOrAdd(u"Tahoma; 9; Bold"), 0u);
  EXPECT_EQ(table.findOrAdd(u"Tahoma;9;bold"), 0u);
  EXPECT_EQ(table.findOrAdd(u"tahoma; 9; bold"), 1u);
  EXPECT_EQ(table.findOrAdd(u"Tahoma; 10; bold"), 2u);
  EXPECT_EQ(table.findOrAdd(u"Tahoma; 9; bold; 1252"), 3u);
  EXPECT_EQ(table.findOrAdd(u"Tahoma; 9"), 4u);
  EXPECT_EQ(table.findOrAdd(u"tahoma;9;BOLD"), 1u);
  EXPECT_EQ(table.size(), 5u);
}

// Fonts that share three of their four values, or whose numbers trade
// places, or whose face looks like the numbers of another, are all distinct;
// many distinct fonts keep their order of first appearance.
TEST(FontTable, DistinctByAllFourValuesOverManyFonts) {
  FontTable table;
  // Pairs that a careless lookup key would merge. Reduced to 16 bits, 65536 is 0, and "A; 65536"
  // and "A; 0; ; 65536" would both be face A with zeros only. Numbers added together would confuse
  // "A; 1; ; 0" with "A; 0; ; 1".
  const std::u16string look[] = {
      u"A; 1; ; 0", u"A; 0; ; 1", u"A; 65536", u"A; 0; ; 65536", u"A; -1", u"A; 1; bold",
      u"A; 1; normal", u"A\u0001; 1", u"; 1",
  };
  for (std::size_t i = 0; i < sizeof(look) / sizeof(look[0]); ++i) {
    EXPECT_EQ(table.findOrAdd(look[i]), i) << ::testing::PrintToString(look[i]);
  }
  const std::size_t before = table.size();
  // Splits i into mixed digits so that no two fonts agree: the face takes 26 values, the size 10,
  // and the code page is written with two digits. For i = 2863 this is "Face D; 0; ; 11". The last
  // digit, i / 2600, is only 0 or 1 up to 4999; a loop past 25999 would run out of digits.
  for (int i = 0; i < 5000; ++i) {
    std::u16string face = u"Face " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    std::u16string text = face + u"; " + std::u16string(1, static_cast<char16_t>(u'0' + i / 26 % 10)) +
                          u"; ; " + std::u16string(1, static_cast<char16_t>(u'0' + i / 260 % 10)) +
                          std::u16string(1, static_cast<char16_t>(u'0' + i / 2600));
    EXPECT_EQ(table.findOrAdd(text), before + static_cast<std::size_t>(i)) << ::testing::PrintToString(text);
  }
  // The font of i = 2 again, found by value after thousands of additions.
  EXPECT_EQ(table.findOrAdd(u"Face C; 0; ; 00"), before + 2);
  // Parses to face A, size 1, weight 400 and code page 0, the same as "A; 1; normal" at index 6.
  EXPECT_EQ(table.findOrAdd(u"  A; +1;NORMAL ; 0"), 6u);
  // The two lookups above must not have added entries.
  EXPECT_EQ(table.size(), before + 5000);
}

// The value starts with size, weight and code page, one unit each and each raised by one, so that
// a 0 is not stored as NUL. Size 12, weight 700 and code page 1251 become 13, 701 and 1252. An
// empty face leaves just the three units.
TEST(FontValue, UnitsAreNumbersPlusOneThenFace) {
  FontTable table;
  table.findOrAdd(u"Arial; 12; bold; 1251");
  EXPECT_EQ(fontValue(table[0]), (std::u16string{13, 701, 1252} + u"Arial"));
  table.findOrAdd(u"; ; normal");
  EXPECT_EQ(fontValue(table[1]), (std::u16string{1, 401, 1}));
}

// Numbers are held between 0 and 65534 before one is added, so a unit lies between 1 and 0xFFFF.
// This loses information: 65534, 65535 and 70000 all give 0xFFFF, although the table keeps such
// fonts apart.
TEST(FontValue, NumbersOutsideOneUnitStayInRange) {
  // -1 + 1 or 65535 + 1 in one unit would be NUL and cut the value short.
  struct Case {
    std::u16string fontText;
    char16_t sizeUnit;
    char16_t codePageUnit;
  } cases[] = {
      {u"X; -1; ; -1", 1, 1},
      {u"X; -2147483648", 1, 1},
      {u"X; 65534; ; 65534", 0xFFFF, 0xFFFF},
      {u"X; 65535; ; 70000", 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    FontTable table;
    table.findOrAdd(c.fontText);
    std::u16string value = fontValue(table[0]);
    // Three number units and the one-letter face X. Checked with ASSERT since the units are
    // indexed next.
    ASSERT_EQ(value.size(), 4u);
    EXPECT_EQ(value[0], c.sizeUnit) << ::testing::PrintToString(c.fontText);
    EXPECT_EQ(value[2], c.codePageUnit) << ::testing::PrintToString(c.fontText);
    // Also covers the weight unit, which is not compared by itself: no weight is given, so it is 0
    // + 1.
    EXPECT_EQ(value.find(u'\0'), std::u16string::npos);
  }
}

// The place counts UTF-16 units from the start of the line, leading blanks included, and is the
// end of the line when something is missing. The item is the number of names read for ListTooFew,
// the position counted from 1 for ListItemEmpty, and the full count for ListExtraText. In
// "weekDays Sun;Mon;;Wed;Thu;Fri;Sat" the list starts at 9 and "Sun;Mon;" takes 8 units, so the
// fault is at 17, item 3.
TEST(ClassifyLine, RejectedLinesSayWhyAndWhere) {
  struct Case {
    std::u16string text;
    RejectReason reason;
    std::size_t at;
    int item;
  } cases[] = {
      {u"bogus 1", RejectReason::UnknownKeyword, 0, 0},
      {u"  Above 3", RejectReason::UnknownKeyword, 2, 0},
      {u"above", RejectReason::NumberExpected, 5, 0},
      {u"above = x", RejectReason::NumberExpected, 8, 0},
      {u"nline ; x", RejectReason::NumberExpected, 6, 0},
      {u"weekDays Sun;Mon;Tue;Wed;Thu;Fri", RejectReason::ListTooFew, 32, 6},
      {u"weekDays Sun;Mon;;Wed;Thu;Fri;Sat", RejectReason::ListItemEmpty, 17, 3},
      {u"weekDays ;Mon;Tue;Wed;Thu;Fri;Sat", RejectReason::ListItemEmpty, 9, 1},
      {u"weekDays Sun;Mon;Tue;Wed;Thu;Fri;Sat;Sun", RejectReason::ListExtraText, 37, 7},
      {u"months Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec;Jan", RejectReason::ListExtraText, 55, 12},
      {u"weekDays", RejectReason::ListTooFew, 8, 0},
  };
  for (const Case& c : cases) {
    ClassifiedLine line = classifyLine(c.text);
    EXPECT_EQ(line.kind, LineKind::Invalid) << ::testing::PrintToString(c.text);
    EXPECT_EQ(line.reason, c.reason) << ::testing::PrintToString(c.text);
    EXPECT_EQ(line.faultAt, c.at) << ::testing::PrintToString(c.text);
    EXPECT_EQ(line.item, c.item) << ::testing::PrintToString(c.text);
  }
  // An accepted line must carry no reason.
  EXPECT_EQ(classifyLine(u"above 3").reason, RejectReason::None);
}

// The whole word has to match apart from case: "abov" is not completed to "above", and an unknown
// or empty word gives a null pointer, which a caller must test before using the result.
// EXPECT_STREQ compares the characters; EXPECT_EQ would compare the addresses.
TEST(KeywordIgnoringCase, GivesTheRightSpelling) {
  EXPECT_STREQ(keywordIgnoringCase(u"Above"), "above");
  EXPECT_STREQ(keywordIgnoringCase(u"WEEKDAYSABBR"), "weekDaysAbbr");
  EXPECT_STREQ(keywordIgnoringCase(u"transparentcalendar"), "transparentCalendar");
  EXPECT_EQ(keywordIgnoringCase(u"abov"), nullptr);
  EXPECT_EQ(keywordIgnoringCase(u""), nullptr);
}
