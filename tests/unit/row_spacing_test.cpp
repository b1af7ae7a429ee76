/*
 * Checks that setRowSpacing lengthens the list to reach the given row, fills skipped rows with 0
 * and overwrites existing entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "clock_settings/row_spacing.h"

using namespace kvarnel;

namespace {

TEST(RowSpacing, RowSpacingPadsWithZeros) {
  std::vector<int> spacing;
  setRowSpacing(spacing, 1, 7);
  setRowSpacing(spacing, 3, 9);
  EXPECT_EQ(spacing, (std::vector<int>{0, 7, 0, 9}));
  setRowSpacing(spacing, 0, -2);
  EXPECT_EQ(spacing, (std::vector<int>{-2, 7, 0, 9}));
}

}  // namespace
