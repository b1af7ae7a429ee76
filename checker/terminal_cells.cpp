#include "checker/terminal_cells.h"

namespace kvarnel {

std::size_t terminalCells(char32_t c) {
  unsigned low = 0;
  unsigned high = TERMINAL_CELL_RANGE_COUNT;
  while (low < high) {
    const unsigned middle = low + (high - low) / 2;
    const CellRange& range = TERMINAL_CELL_RANGES[middle];
    if (c < range.first) {
      high = middle;
    } else if (c > range.last) {
      low = middle + 1;
    } else {
      return range.cells;
    }
  }
  return 1;
}

}  // namespace kvarnel
