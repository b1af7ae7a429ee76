// Counts the live GDI objects and kernel handles of a process.
//
// GDI objects of this process: GetGuiResources is a stub in Wine,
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

// The same count for another process of the same bitness, read through its
// memory; -1 when it cannot be read (and always in the 32-bit build, whose
// table sits behind the 64-bit process block of a WOW64 process).
inline int liveCountOf(HANDLE process) {
#ifdef _WIN64
  struct BasicInformation {
    LONG_PTR exitStatus;
    PVOID pebBaseAddress;
    ULONG_PTR affinityMask;
    LONG_PTR basePriority;
    ULONG_PTR uniqueProcessId;
    ULONG_PTR inheritedFromUniqueProcessId;
  } info{};
  using QueryProcess = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  if (!query || query(process, 0, &info, sizeof(info), nullptr) != 0 || !info.pebBaseAddress) return -1;
  ULONG_PTR table = 0;
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, static_cast<const BYTE*>(info.pebBaseAddress) + 0xF8, &table, sizeof(table),
                         &got) ||
      !table) {
    return -1;
  }
  constexpr int ENTRIES = 0x10000;
  constexpr int ENTRY_SIZE = 24;
  constexpr int TYPE_OFFSET = 14;
  static BYTE copy[ENTRIES * ENTRY_SIZE];
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), copy, sizeof(copy), &got) ||
      got != sizeof(copy)) {
    return -1;
  }
  int live = 0;
  for (int i = 0; i < ENTRIES; ++i) live += copy[i * ENTRY_SIZE + TYPE_OFFSET] != 0;
  return live;
#else
  (void)process;
  return -1;
#endif
}

// Kernel handles, which Wine's GetProcessHandleCount does not count either:
// the handle values that name a live handle, probed one by one. Handle
// values are multiples of 4; tests stay far below the probed range.
constexpr ULONG_PTR HANDLE_PROBE_LIMIT = 0x10000;

inline int liveHandles() {
  int live = 0;
  DWORD flags = 0;
  for (ULONG_PTR value = 4; value < HANDLE_PROBE_LIMIT; value += 4) {
    live += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
  }
  return live;
}

// The same for another process, by duplicating each of its handle values.
inline int liveHandlesOf(HANDLE process) {
  int live = 0;
  for (ULONG_PTR value = 4; value < HANDLE_PROBE_LIMIT; value += 4) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
      ++live;
      CloseHandle(copy);
    }
  }
  return live;
}

}  // namespace gdi_objects
