// The cells a terminal gives a character, by the generated Unicode table:
// where the checker's caret stands after wide characters, emoji and marks.
#include <gtest/gtest.h>

#include <string>

#include "checker/source_caret.h"
#include "checker/terminal_cells.h"

namespace {

using namespace kvarnel;

TEST(TerminalCells, OfSingleCharacters) {
  const struct {
    char32_t c;
    std::size_t cells;
    const char* what;
  } cases[] = {
      {u'a', 1, "ASCII"},
      {0x00E9, 1, "e with acute"},
      {0x0416, 1, "Cyrillic Zhe"},
      {0x2026, 1, "an ellipsis, East Asian ambiguous: narrow"},
      {0x2603, 1, "a snowman, emoji only with a selector: narrow"},
      {0x231A, 2, "a watch, emoji by default"},
      {0x23F0, 2, "an alarm clock, emoji by default"},
      {0x1F600, 2, "a grinning face, beyond the first plane"},
      {0x1F1E6, 2, "a regional indicator"},
      {0x65E5, 2, "a CJK ideograph"},
      {0xAC00, 2, "a Hangul syllable"},
      {0xFF21, 2, "a fullwidth A"},
      {0x3000, 2, "the ideographic space"},
      {0x302A, 0, "an ideographic tone mark: a mark inside a wide block"},
      {0x0301, 0, "a combining acute"},
      {0x20DD, 0, "an enclosing circle (Me)"},
      {0x200B, 0, "a zero-width space"},
      {0x200D, 0, "the zero-width joiner"},
      {0x10FFFF, 1, "the last code point"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminalCells(c.c), c.cells) << c.what;
}

// The lookup halves the table: a range out of order or overlapping another
// would be missed for some of its code points.
TEST(TerminalCells, TheTableIsSortedWithoutOverlapsAndNamesItsVersion) {
  ASSERT_GT(TERMINAL_CELL_RANGE_COUNT, 100u);
  for (unsigned i = 0; i < TERMINAL_CELL_RANGE_COUNT; ++i) {
    const CellRange& r = TERMINAL_CELL_RANGES[i];
    EXPECT_LE(r.first, r.last) << i;
    EXPECT_TRUE(r.cells == 0 || r.cells == 2) << i;
    if (i > 0) {
      EXPECT_LT(TERMINAL_CELL_RANGES[i - 1].last, r.first) << i;
    }
    EXPECT_EQ(terminalCells(r.first), r.cells) << i;
    EXPECT_EQ(terminalCells(r.last), r.cells) << i;
  }
  EXPECT_EQ(std::string(TERMINAL_CELLS_UNICODE_VERSION), "15.0.0");
}

// The caret under the fault after the characters of a line.
TEST(TerminalCells, PlaceTheCaret) {
  const struct {
    std::u16string line;
    std::size_t at;
    std::string caret;
  } cases[] = {
      {u"\u231A x", 2, "   ^"},
      {u"\u23F0\u23F0x", 2, "    ^"},
      {u"e\u0301x", 2, " ^"},
      {u"\U0001F600x", 2, "  ^"},
      {u"\uFF21\uFF22x", 2, "    ^"},
      {u"ab", 2, "  ^"},
  };
  for (const auto& c : cases) {
    std::string source;
    std::string caret;
    sourceAndCaret(c.line, c.at, 1, source, caret);
    EXPECT_EQ(caret, c.caret) << source;
  }
}

}  // namespace
