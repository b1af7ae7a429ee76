/*
 * Cuts a joined text at each separator: A, separator, separator, B gives "A", "" and "B".
 */
#include "shared/name_lists.h"

#include "shared/settings_key.h"

namespace kvarnel {

std::vector<std::u16string> splitNames(const std::u16string& text) {
  std::vector<std::u16string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(LIST_SEPARATOR, start);
    if (end == std::u16string::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    // After a trailing separator this equals the size, so the loop ends without adding an empty
    // last piece.
    start = end + 1;
  }
  return names;
}

}  // namespace kvarnel
