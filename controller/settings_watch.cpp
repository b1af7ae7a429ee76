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

}  // namespace

void primeSettingsWatch(SettingsWatch& watch, FileRead read, const FileStamp& stamp,
                        const std::string& bytes) {
  watch = SettingsWatch{};
  watch.polledStamp = stamp;
  // A file that could not be read whole at start is no known state: the
  // first change in its folder reads and imports it again.
  if (read != FileRead::Read) return;
  watch.lastStamp = stamp;
  watch.lastBytes = bytes;
}

void noteFolderChange(SettingsWatch& watch, std::uint32_t now) {
  // Every change starts the quiet time anew, and a file saved again gets its
  // retries anew.
  lookAt(watch, now + SETTINGS_QUIET_MS);
  watch.retriesLeft = SETTINGS_RETRIES;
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
      return WatchAction::Nothing;
    case FileRead::Locked:
    case FileRead::Unsettled:
      // The writer is not done: try again a little later, a few times; after
      // that only its next change brings it back.
      if (watch.retriesLeft > 0) {
        --watch.retriesLeft;
        lookAt(watch, now + SETTINGS_RETRY_MS);
      }
      return WatchAction::Nothing;
    case FileRead::Read:
      break;
  }
  if (stamp == watch.lastStamp && bytes == watch.lastBytes) return WatchAction::Nothing;
  watch.lastStamp = stamp;
  watch.lastBytes = bytes;
  return WatchAction::Import;
}

}  // namespace kvarnel
