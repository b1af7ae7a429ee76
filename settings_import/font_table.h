// The distinct fonts of a settings file and their stored values. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnel {

struct FontEntry {
  std::u16string face;
  int size = 0;      // points
  int weight = 0;    // 700 bold, 400 normal, 0 unspecified
  int codePage = 0;  // 0 for none
};

class FontTable {
 public:
  // Index of the font the value names; a new entry is appended, so
  // an index equal to the former size() means the entry is new.
  std::size_t findOrAdd(std::u16string_view fontText);
  std::size_t size() const { return entries_.size(); }
  const FontEntry& operator[](std::size_t index) const { return entries_[index]; }

 private:
  std::vector<FontEntry> entries_;
  // Open addressing over the entries by a hash of their four values (index
  // + 1, 0 for a free slot), so that a file of many fonts is not searched
  // entry by entry for each font line.
  std::vector<std::size_t> slots_;
};

// The stored font value: size + 1, weight + 1, code page + 1, then the face.
std::u16string fontValue(const FontEntry& entry);

}  // namespace kvarnel
