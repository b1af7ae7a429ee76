#include "settings_import/font_table.h"

#include <cstdint>
#include <functional>

#include "settings_import/ascii_text.h"
#include "settings_import/line_parser.h"
#include "shared/stored_values.h"

namespace kvarnel {

namespace {

// The next field of a font line's value, taken off the front of `rest`.
std::u16string_view takeField(std::u16string_view& rest) {
  std::size_t stop = rest.find(u';');
  std::u16string_view field = rest.substr(0, stop);
  rest = stop == std::u16string_view::npos ? std::u16string_view() : rest.substr(stop + 1);
  return field;
}

int fieldNumber(std::u16string_view field) {
  int number = 0;
  if (field.empty() || !parseNumber(field, number)) return 0;
  return number;
}

// A font line's four values, the face still a view into the line: a font
// already in the table costs no allocation.
struct FontKey {
  std::u16string_view face;
  int size = 0;
  int weight = 0;
  int codePage = 0;
};

FontKey parseFont(std::u16string_view fontText) {
  std::u16string_view rest = fontText;
  FontKey key;
  key.face = withoutSpaces(takeField(rest));
  key.size = fieldNumber(takeField(rest));
  std::u16string_view weight = withoutSpaces(takeField(rest));
  key.weight = equalsIgnoringCase(weight, "bold") ? 700 : equalsIgnoringCase(weight, "normal") ? 400 : 0;
  key.codePage = fieldNumber(takeField(rest));
  return key;
}

FontKey keyOf(const FontEntry& entry) { return {entry.face, entry.size, entry.weight, entry.codePage}; }

std::size_t hashOf(const FontKey& key) {
  std::size_t hash = std::hash<std::u16string_view>()(key.face);
  for (int number : {key.size, key.weight, key.codePage}) {
    // The 64-bit FNV prime; cut to size_t in a 32-bit build, it still mixes.
    hash = (hash ^ static_cast<std::size_t>(static_cast<std::uint32_t>(number))) *
           static_cast<std::size_t>(1099511628211ull);
  }
  return hash;
}

bool sameFont(const FontEntry& a, const FontKey& b) {
  return a.size == b.size && a.weight == b.weight && a.codePage == b.codePage && std::u16string_view(a.face) == b.face;
}

// The slot of `key`'s index in a table of a power-of-two size: where it
// is, or the free slot where it belongs.
std::size_t slotOf(const std::vector<std::size_t>& slots, const std::vector<FontEntry>& entries,
                   const FontKey& key) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = hashOf(key) & mask;
  while (slots[slot] != 0 && !sameFont(entries[slots[slot] - 1], key)) slot = (slot + 1) & mask;
  return slot;
}

}  // namespace

// Entries are only added when no equal one exists, so the one found is the
// one a search from the last entry to the first would find.
std::size_t FontTable::findOrAdd(std::u16string_view fontText) {
  const FontKey key = parseFont(fontText);
  if (slots_.size() < 2 * (entries_.size() + 1)) {
    // At most half full, so that every search ends at a free slot soon.
    std::vector<std::size_t> grown(slots_.empty() ? 16 : 2 * slots_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) grown[slotOf(grown, entries_, keyOf(entries_[i]))] = i + 1;
    slots_ = std::move(grown);
  }
  const std::size_t slot = slotOf(slots_, entries_, key);
  if (slots_[slot] != 0) return slots_[slot] - 1;
  FontEntry entry;
  entry.face = std::u16string(key.face);
  entry.size = key.size;
  entry.weight = key.weight;
  entry.codePage = key.codePage;
  entries_.push_back(std::move(entry));
  slots_[slot] = entries_.size();
  return entries_.size() - 1;
}

std::u16string fontValue(const FontEntry& entry) {
  return encodeFontValue(entry.size, entry.weight, entry.codePage, entry.face);
}

}  // namespace kvarnel
