// Counts this process's live GDI objects. GetGuiResources is a stub in Wine,
// so the count comes from the GDI handle table that the process environment
// block points to: 24-byte entries, live when the type byte at offset 14 is
// non-zero, in both bitnesses. A 32-bit process finds the table through the
// 64-bit process block, whose thread block the 32-bit thread block's
// GdiBatchCount field points to. -1 when no table is found.
#pragma once

#include <windows.h>

namespace gdi_objects {

#pragma GCC diagnostic push
// The inline NtCurrentTeb of these headers reads the segment register
// through a null-based pointer, which GCC takes for an out-of-bounds read.
#pragma GCC diagnostic ignored "-Warray-bounds"
inline int liveCount() {
  auto* teb = reinterpret_cast<const BYTE*>(NtCurrentTeb());
#ifdef _WIN64
  auto* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x60);
  const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0xF8);
#else
  auto* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x30);
  const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0x94);
  if (!table) {
    auto teb64 = *reinterpret_cast<const ULONG*>(teb + 0xF70);
    if (teb64) {
      auto peb64 = *reinterpret_cast<const ULONGLONG*>(static_cast<ULONG_PTR>(teb64) + 0x60);
      auto table64 = *reinterpret_cast<const ULONGLONG*>(static_cast<ULONG_PTR>(peb64) + 0xF8);
      table = reinterpret_cast<const BYTE*>(static_cast<ULONG_PTR>(table64));
    }
  }
#endif
  if (!table) return -1;
  constexpr int ENTRIES = 0x10000;
  constexpr int ENTRY_SIZE = 24;
  constexpr int TYPE_OFFSET = 14;
  int live = 0;
  for (int i = 0; i < ENTRIES; ++i) live += table[i * ENTRY_SIZE + TYPE_OFFSET] != 0;
  return live;
}
#pragma GCC diagnostic pop

}  // namespace gdi_objects
