#include "controller/settings_watch.h"

#include <algorithm>

namespace kvarnel {

namespace {

// Tick counts wrap after 49.7 days: compare their difference, never the
// counts themselves.
std::int32_t millisecondsUntil(std::uint32_t due, std::uint32_t now) {
  return static_cast<std::int32_t>(due - now);
}

void lookAt(SettingsWatch& watch, std::uint32_t when) {
  watch.checkDue = true;
  watch.dueAt = when;
}

// Held (or unreadable) again: a second later at first; after
// SETTINGS_HELD_TELL_MS the user is told once, and it is tried every
// SETTINGS_HELD_RETRY_MS from then on.
WatchAction stillHeld(SettingsWatch& watch, std::uint32_t now) {
  if (!watch.held) {
    watch.held = true;
    watch.heldSince = now;
    watch.heldTold = false;
  }
  if (!watch.heldTold && now - watch.heldSince >= SETTINGS_HELD_TELL_MS) {
    watch.heldTold = true;
    lookAt(watch, now + SETTINGS_HELD_RETRY_MS);
    return WatchAction::TellHeld;
  }
  lookAt(watch, now + (watch.heldTold ? SETTINGS_HELD_RETRY_MS : SETTINGS_RETRY_MS));
  return WatchAction::Nothing;
}

}  // namespace

// FNV-1a, 64 bits: with the stamp beside it, two different files that look
// the same to it are not to be met.
std::uint64_t contentDigest(const std::string& bytes) {
  std::uint64_t digest = 14695981039346656037ull;
  for (char byte : bytes) {
    digest ^= static_cast<unsigned char>(byte);
    digest *= 1099511628211ull;
  }
  return digest;
}

void primeSettingsWatch(SettingsWatch& watch, FileRead read, const FileStamp& stamp,
                        const std::string& bytes) {
  watch = SettingsWatch{};
  watch.polledStamp = stamp;
  // The start has told of it already.
  if (read == FileRead::TooBig) watch.toldTooBig = stamp;
  // A file that could not be read whole at start is no known state: the
  // first change in its folder, or of its stamp, reads and imports it.
  if (read != FileRead::Read) return;
  watch.lastStamp = stamp;
  watch.lastDigest = contentDigest(bytes);
}

void noteFolderChange(SettingsWatch& watch, std::uint32_t now) {
  // Every change starts the quiet time anew.
  lookAt(watch, now + SETTINGS_QUIET_MS);
}

void notePolledStamp(SettingsWatch& watch, const FileStamp& stamp, std::uint32_t now) {
  if (stamp == watch.polledStamp) return;
  watch.polledStamp = stamp;
  noteFolderChange(watch, now);
}

bool readIsDue(const SettingsWatch& watch, std::uint32_t now) {
  return watch.checkDue && millisecondsUntil(watch.dueAt, now) <= 0;
}

std::uint32_t waitBeforeNextLook(const SettingsWatch& watch, std::uint32_t now, std::uint32_t pollMs) {
  if (!watch.checkDue) return pollMs;
  const std::int32_t left = millisecondsUntil(watch.dueAt, now);
  if (left <= 0) return 0;
  return std::min(static_cast<std::uint32_t>(left), pollMs);
}

WatchAction takeRead(SettingsWatch& watch, std::uint32_t now, FileRead read, const FileStamp& stamp,
                     const std::string& bytes) {
  watch.checkDue = false;
  switch (read) {
    case FileRead::Missing:
      // A deleted file changes nothing; the one saved next is compared with
      // what was read before the deletion.
      watch.held = false;
      return WatchAction::Nothing;
    case FileRead::Held:
    case FileRead::Refused:
      return stillHeld(watch, now);
    case FileRead::Unsettled:
      // Changed while it was read: the writer is at work, read it again.
      lookAt(watch, now + SETTINGS_RETRY_MS);
      return WatchAction::Nothing;
    case FileRead::TooBig:
      watch.held = false;
      if (stamp == watch.toldTooBig) return WatchAction::Nothing;
      watch.toldTooBig = stamp;
      return WatchAction::TellTooBig;
    case FileRead::Read:
      break;
  }
  watch.held = false;
  const std::uint64_t digest = contentDigest(bytes);
  if (stamp == watch.lastStamp && digest == watch.lastDigest) return WatchAction::Nothing;
  watch.lastStamp = stamp;
  watch.lastDigest = digest;
  return WatchAction::Import;
}

}  // namespace kvarnel
