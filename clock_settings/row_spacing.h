// The clock's spacing below each row, as the loader fills it from the
// stored vline_N values, which may come in any order and with gaps. Portable.
#pragma once

#include <vector>

namespace kvarnel {

// Entry `row` becomes `value`, padding the entries before it with 0; a
// negative row changes nothing.
void setRowSpacing(std::vector<int>& rowSpacing, int row, int value);

}  // namespace kvarnel
