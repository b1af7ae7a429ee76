// Counts this process's live GDI objects. GetGuiResources is a stub under
// Wine, so the count comes from the GDI handle table the process environment
// block points to: 24-byte entries, live when their type byte is set. Only
// the 64-bit build can find that table; elsewhere the count is -1.
#pragma once

#include <windows.h>

namespace gdi_objects {

inline int liveCount() {
#ifdef _WIN64
  // The process environment block, from the thread's gs segment (read
  // directly: the intrinsic trips a false array-bounds warning in GCC).
  const unsigned char* peb = nullptr;
  asm("movq %%gs:0x60, %0" : "=r"(peb));
  const unsigned char* table = *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
  if (!table) return -1;
  constexpr int ENTRIES = 0x10000;
  constexpr int ENTRY_SIZE = 24;
  constexpr int TYPE_OFFSET = 14;
  int live = 0;
  for (int i = 0; i < ENTRIES; ++i) live += table[i * ENTRY_SIZE + TYPE_OFFSET] != 0;
  return live;
#else
  return -1;
#endif
}

}  // namespace gdi_objects
