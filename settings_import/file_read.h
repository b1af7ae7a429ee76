// One look at the settings file: what it found besides its bytes. Portable;
// the reading itself is the platform's (readSettingsFile), the decisions are
// the start's and the watch's.
#pragma once

#include <cstdint>

namespace kvarnel {

constexpr std::uint64_t joinedHalves(std::uint32_t high, std::uint32_t low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;  // the file system's time, only compared
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && size == other.size && lastWrite == other.lastWrite;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

enum class FileRead {
  Missing,    // no file (deleted, or not made yet)
  Held,       // another program has it open for writing, or locked: it is still being written
  Refused,    // it cannot be read for another reason (no access, a failed read)
  Unsettled,  // its stamp changed while it was read
  TooBig,     // past MAX_SETTINGS_FILE_BYTES, not read; `stamp` tells its size
  Read,       // the bytes hold the whole file as `stamp` describes it
};

}  // namespace kvarnel
