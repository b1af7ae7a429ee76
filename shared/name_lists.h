// Stored name lists: names joined by LIST_SEPARATOR.
#pragma once

#include <string>
#include <vector>

namespace kvarnel {

// The pieces between separators in order, empty pieces kept, nothing after a
// trailing separator, and no pieces at all for an empty text.
std::vector<std::u16string> splitNames(const std::u16string& text);

}  // namespace kvarnel
