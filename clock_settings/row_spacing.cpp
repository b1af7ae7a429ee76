/*
 * Grows the list just far enough to store one row's spacing.
 */
#include "clock_settings/row_spacing.h"

#include <cstddef>

namespace kvarnel {

void setRowSpacing(std::vector<int>& rowSpacing, int row, int value) {
  if (row < 0) return;
  // Row 2 on an empty list pads to size 2, so the append lands at index 2.
  if (rowSpacing.size() < static_cast<std::size_t>(row)) rowSpacing.resize(static_cast<std::size_t>(row), 0);
  if (rowSpacing.size() == static_cast<std::size_t>(row)) {
    rowSpacing.push_back(value);
  } else {
    rowSpacing[static_cast<std::size_t>(row)] = value;
  }
}

}  // namespace kvarnel
