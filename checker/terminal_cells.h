// How many cells of a terminal a character takes, by the Unicode East Asian
// Width property and default emoji presentation, so that a caret stands
// under the character it points at. Portable.
#pragma once

#include <cstddef>

namespace kvarnel {

struct CellRange {
  char32_t first;
  char32_t last;
  unsigned char cells;  // 0 or 2; any code point in no range takes 1
};

// The generated table (terminal_cells_table.cpp), sorted and without
// overlaps, and the Unicode version it was made from.
extern const CellRange TERMINAL_CELL_RANGES[];
extern const unsigned TERMINAL_CELL_RANGE_COUNT;
extern const char TERMINAL_CELLS_UNICODE_VERSION[];

// 2 for wide and fullwidth characters and emoji drawn as emoji, 0 for
// combining marks and zero-width characters, 1 for the rest.
std::size_t terminalCells(char32_t codePoint);

}  // namespace kvarnel
