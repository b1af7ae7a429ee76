// When the running program reads Kvarnel.ini again: the quiet time after a
// change, the retries of a file being written, when the user is told, what
// counts as new.
#include "controller/settings_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace kvarnel;

namespace {

// Stamps a file that exists; the tests pass a plain FileStamp{} where the file is missing or could
// not be read.
FileStamp stamp(std::uint64_t size, std::uint64_t lastWrite) {
  FileStamp s;
  s.exists = true;
  s.size = size;
  s.lastWrite = lastWrite;
  return s;
}

// These are 12 bytes, the size OLD_STAMP gives, so the pair describes one consistent file. "cline
// HH:ss" with its newline is 12 bytes too, which lets a case change the bytes under an unchanged
// stamp.
const std::string OLD_BYTES = "cline HH:mm\n";
const FileStamp OLD_STAMP = stamp(12, 1000);

// A watch primed with the file the start imported.
SettingsWatch primed() {
  SettingsWatch watch;
  primeSettingsWatch(watch, FileRead::Read, OLD_STAMP, OLD_BYTES);
  return watch;
}

TEST(SettingsWatchQuietTime, AChangeIsReadOnlyOnceTheFolderHasBeenQuiet) {
  SettingsWatch watch = primed();
  // Without a noted change no read is ever pending, however much time passes.
  EXPECT_FALSE(readIsDue(watch, 0));
  noteFolderChange(watch, 100);
  EXPECT_FALSE(readIsDue(watch, 100));
  EXPECT_FALSE(readIsDue(watch, 100 + SETTINGS_QUIET_MS - 1));
  EXPECT_TRUE(readIsDue(watch, 100 + SETTINGS_QUIET_MS));
}

// An editor writes a temporary file, then renames it over the old one: the
// second change moves the read, so both give one read.
TEST(SettingsWatchQuietTime, EveryChangeStartsTheQuietTimeAnew) {
  SettingsWatch watch = primed();
  noteFolderChange(watch, 0);
  noteFolderChange(watch, 200);
  // The quiet time of the first change is over here, but the change at 200 has replaced it.
  EXPECT_FALSE(readIsDue(watch, SETTINGS_QUIET_MS));
  EXPECT_TRUE(readIsDue(watch, 200 + SETTINGS_QUIET_MS));
  EXPECT_EQ(takeRead(watch, 450, FileRead::Read, stamp(20, 2000), "cline HH:mm:ss\n"), WatchAction::Import);
  EXPECT_FALSE(readIsDue(watch, 10000)) << "one change, one read";
}

TEST(SettingsWatchQuietTime, TheTickCountMayWrapDuringTheQuietTime) {
  SettingsWatch watch = primed();
  // 101 ms before the 32-bit count wraps to 0. At tick 100 the time passed is 201 ms, still within
  // the quiet time, although 100 is far below the start. A plain comparison of ticks would go
  // wrong here; the difference modulo 2^32 does not. The due tick wraps as well, to
  // SETTINGS_QUIET_MS - 101, which is also the wait counted from tick 0.
  const std::uint32_t before = 0xFFFFFFFFu - 100;
  noteFolderChange(watch, before);
  EXPECT_FALSE(readIsDue(watch, 0xFFFFFFFFu));
  EXPECT_FALSE(readIsDue(watch, 100));
  EXPECT_TRUE(readIsDue(watch, before + SETTINGS_QUIET_MS));
  EXPECT_EQ(waitBeforeNextLook(watch, 0, WAIT_FOREVER), before + SETTINGS_QUIET_MS);
}

TEST(SettingsWatchQuietTime, TheLoopWaitsNoLongerThanTheNextLookOrPoll) {
  SettingsWatch watch = primed();
  // The last argument is the longest wait the caller allows: it is returned as it is while nothing
  // is pending, and otherwise the smaller of it and the time left counts.
  EXPECT_EQ(waitBeforeNextLook(watch, 0, WAIT_FOREVER), WAIT_FOREVER);
  EXPECT_EQ(waitBeforeNextLook(watch, 0, SETTINGS_POLL_MS), SETTINGS_POLL_MS);
  noteFolderChange(watch, 1000);
  EXPECT_EQ(waitBeforeNextLook(watch, 1100, WAIT_FOREVER), SETTINGS_QUIET_MS - 100);
  EXPECT_EQ(waitBeforeNextLook(watch, 1100, 50), 50u);
  // 7 ms late gives 0; an unsigned subtraction without a check would give a wait of weeks.
  EXPECT_EQ(waitBeforeNextLook(watch, 1000 + SETTINGS_QUIET_MS + 7, WAIT_FOREVER), 0u);
}

// What a read that was due leads to, from a watch primed with the start's file.
struct ReadCase {
  const char* what;
  FileRead read;
  FileStamp stamp;
  std::string bytes;
  WatchAction action;
};

class SettingsWatchRead : public ::testing::TestWithParam<ReadCase> {};

// A finished read is imported if its stamp or its bytes differ from those remembered, so either
// alone is enough. Locked and Unsettled never lead to an import, even with new bytes in hand, as
// the half-written case shows.
TEST_P(SettingsWatchRead, OnlyNewBytesOrANewStampAreImported) {
  const ReadCase& c = GetParam();
  SettingsWatch watch = primed();
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, SETTINGS_QUIET_MS, c.read, c.stamp, c.bytes), c.action) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWatchRead,
    ::testing::Values(
        ReadCase{"another file of the folder changed", FileRead::Read, OLD_STAMP, OLD_BYTES, WatchAction::Nothing},
        ReadCase{"same size and time, other bytes", FileRead::Read, OLD_STAMP, "cline HH:ss\n", WatchAction::Import},
        ReadCase{"saved again unchanged", FileRead::Read, stamp(12, 1001), OLD_BYTES, WatchAction::Import},
        ReadCase{"new text", FileRead::Read, stamp(15, 1001), "cline HH:mm:ss\n", WatchAction::Import},
        ReadCase{"made empty", FileRead::Read, stamp(0, 1001), "", WatchAction::Import},
        ReadCase{"deleted", FileRead::Missing, FileStamp{}, "", WatchAction::Nothing},
        ReadCase{"held by its writer", FileRead::Held, FileStamp{}, "", WatchAction::Nothing},
        ReadCase{"unreadable", FileRead::Refused, FileStamp{}, "", WatchAction::Nothing},
        ReadCase{"too big", FileRead::TooBig, stamp(70000000, 1001), "", WatchAction::TellTooBig},
        ReadCase{"half written", FileRead::Unsettled, stamp(4, 1001), "clin", WatchAction::Nothing}));

// The bytes of an import are held to whether the import took them or not: a
// rejected file is reported once, not again for every change beside it.
TEST(SettingsWatchMemory, WhatWasReadIsWhatTheNextReadIsHeldTo) {
  // Three reads follow one another: the faulty file is new, the same file again is not, and the
  // old file is new once more because it is compared with the faulty one read last and not with
  // the file of the start.
  SettingsWatch watch = primed();
  const FileStamp faulty = stamp(6, 2000);
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 300, FileRead::Read, faulty, "Above\n"), WatchAction::Import);
  noteFolderChange(watch, 1000);
  EXPECT_EQ(takeRead(watch, 1300, FileRead::Read, faulty, "Above\n"), WatchAction::Nothing);
  noteFolderChange(watch, 2000);
  EXPECT_EQ(takeRead(watch, 2300, FileRead::Read, OLD_STAMP, OLD_BYTES), WatchAction::Import)
      << "the file the start imported, back again after a faulty save";
}

// Missing does not clear the memory: the same file put back with its old stamp and bytes counts as
// known.
TEST(SettingsWatchMemory, ADeletedFileLeavesWhatWasReadBeforeIt) {
  SettingsWatch watch = primed();
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 300, FileRead::Missing, FileStamp{}, ""), WatchAction::Nothing);
  EXPECT_FALSE(readIsDue(watch, 5000)) << "nothing is retried for a file that is gone";
  noteFolderChange(watch, 6000);
  EXPECT_EQ(takeRead(watch, 6300, FileRead::Read, OLD_STAMP, OLD_BYTES), WatchAction::Nothing);
}

// A start without a file leaves nothing to compare with, so the first file found is new even with
// 0 bytes.
TEST(SettingsWatchMemory, AFileMadeAfterAStartWithoutOneIsImported) {
  SettingsWatch watch;
  primeSettingsWatch(watch, FileRead::Missing, FileStamp{}, "");
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 300, FileRead::Missing, FileStamp{}, ""), WatchAction::Nothing);
  noteFolderChange(watch, 1000);
  EXPECT_EQ(takeRead(watch, 1300, FileRead::Read, stamp(0, 5), ""), WatchAction::Import)
      << "even an empty file is a file to import";
}

TEST(SettingsWatchMemory, AFileUnreadableAtStartIsImportedOnItsFirstChange) {
  SettingsWatch watch;
  primeSettingsWatch(watch, FileRead::Held, FileStamp{}, "");
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 300, FileRead::Read, OLD_STAMP, OLD_BYTES), WatchAction::Import);
}

// A writer that keeps the file: tried every second, the user told once
// after 5 seconds, then tried every 5 seconds for as long as it takes; a
// save is never dropped.
TEST(SettingsWatchRetries, AHeldFileIsTriedUntilItReadsAndTheUserToldOnce) {
  for (FileRead busy : {FileRead::Held, FileRead::Refused}) {
    SettingsWatch watch = primed();
    noteFolderChange(watch, 0);
    std::uint32_t t = SETTINGS_QUIET_MS;
    int told = 0;
    std::uint32_t toldAt = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
      ASSERT_TRUE(readIsDue(watch, t)) << "attempt " << attempt;
      const WatchAction action = takeRead(watch, t, busy, FileStamp{}, "");
      if (action == WatchAction::TellHeld) {
        ++told;
        toldAt = t;
      } else {
        EXPECT_EQ(action, WatchAction::Nothing);
      }
      const std::uint32_t step = told == 0 ? SETTINGS_RETRY_MS : SETTINGS_HELD_RETRY_MS;
      EXPECT_FALSE(readIsDue(watch, t + step - 1));
      t += step;
    }
    EXPECT_EQ(told, 1) << "told once, however long it is held";
    EXPECT_EQ(toldAt, SETTINGS_QUIET_MS + SETTINGS_HELD_TELL_MS);
    // Saved anew while held: looked at after the quiet time, not told again.
    noteFolderChange(watch, t);
    EXPECT_EQ(takeRead(watch, t + SETTINGS_QUIET_MS, busy, FileStamp{}, ""), WatchAction::Nothing);
    EXPECT_EQ(takeRead(watch, t + 600000, FileRead::Read, stamp(15, 1001), "cline HH:mm:ss\n"), WatchAction::Import);
    // Held again later: a new episode, told again after its 5 seconds.
    noteFolderChange(watch, 700000);
    EXPECT_EQ(takeRead(watch, 700250, busy, FileStamp{}, ""), WatchAction::Nothing);
    EXPECT_EQ(takeRead(watch, 700250 + SETTINGS_HELD_TELL_MS, busy, FileStamp{}, ""), WatchAction::TellHeld);
  }
}

TEST(SettingsWatchRetries, AFileChangedWhileItWasReadIsReadAgainEverySecond) {
  SettingsWatch watch = primed();
  noteFolderChange(watch, 0);
  std::uint32_t t = SETTINGS_QUIET_MS;
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_TRUE(readIsDue(watch, t));
    EXPECT_EQ(takeRead(watch, t, FileRead::Unsettled, stamp(4, 1001), ""), WatchAction::Nothing);
    EXPECT_FALSE(readIsDue(watch, t + SETTINGS_RETRY_MS - 1));
    t += SETTINGS_RETRY_MS;
  }
  EXPECT_EQ(takeRead(watch, t, FileRead::Read, stamp(15, 1001), "cline HH:mm:ss\n"), WatchAction::Import);
}

// A file past the limit is told of once per save, and what is kept for the
// next comparison is a digest, never the bytes.
TEST(SettingsWatchMemory, ATooBigFileIsToldOfOncePerSave) {
  SettingsWatch watch = primed();
  const FileStamp big = stamp(70000000, 2000);
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 300, FileRead::TooBig, big, ""), WatchAction::TellTooBig);
  EXPECT_FALSE(readIsDue(watch, 100000)) << "nothing to try again";
  noteFolderChange(watch, 1000);
  EXPECT_EQ(takeRead(watch, 1300, FileRead::TooBig, big, ""), WatchAction::Nothing);
  noteFolderChange(watch, 2000);
  EXPECT_EQ(takeRead(watch, 2300, FileRead::TooBig, stamp(70000001, 2001), ""), WatchAction::TellTooBig);
  noteFolderChange(watch, 3000);
  EXPECT_EQ(takeRead(watch, 3300, FileRead::Read, OLD_STAMP, OLD_BYTES), WatchAction::Nothing)
      << "the file of the start back: compared with it, not with the big one";

  SettingsWatch atStart;
  primeSettingsWatch(atStart, FileRead::TooBig, big, "");
  noteFolderChange(atStart, 0);
  EXPECT_EQ(takeRead(atStart, 300, FileRead::TooBig, big, ""), WatchAction::Nothing) << "the start told of it";
}

TEST(SettingsWatchMemory, TheDigestTellsBytesApart) {
  EXPECT_EQ(contentDigest(OLD_BYTES), contentDigest(std::string(OLD_BYTES)));
  EXPECT_NE(contentDigest(OLD_BYTES), contentDigest("cline HH:mn\n"));
  EXPECT_NE(contentDigest(""), contentDigest(std::string(1, '\0')));
  EXPECT_NE(contentDigest("ab"), contentDigest("ba"));
}

TEST(SettingsWatchRetries, TheFileOnceFreeIsImported) {
  SettingsWatch watch = primed();
  noteFolderChange(watch, 0);
  EXPECT_EQ(takeRead(watch, 250, FileRead::Held, FileStamp{}, ""), WatchAction::Nothing);
  EXPECT_EQ(takeRead(watch, 1250, FileRead::Read, stamp(15, 1001), "cline HH:mm:ss\n"), WatchAction::Import);
  EXPECT_FALSE(readIsDue(watch, 100000));
}

// A second's poll of the stamp by name counts as the folder's notification:
// it sees saves that no folder watch reports.
TEST(SettingsWatchPoll, OnlyAChangedStampStartsTheQuietTime) {
  SettingsWatch watch = primed();
  // A poll is compared with the stamp remembered from the last read. That is why the stamp that
  // starts a read at 2000 is no change at 3000, after its import.
  notePolledStamp(watch, OLD_STAMP, 1000);
  EXPECT_FALSE(readIsDue(watch, 100000));
  notePolledStamp(watch, stamp(15, 1001), 2000);
  EXPECT_FALSE(readIsDue(watch, 2000 + SETTINGS_QUIET_MS - 1));
  EXPECT_TRUE(readIsDue(watch, 2000 + SETTINGS_QUIET_MS));
  EXPECT_EQ(takeRead(watch, 2250, FileRead::Read, stamp(15, 1001), "cline HH:mm:ss\n"), WatchAction::Import);
  notePolledStamp(watch, stamp(15, 1001), 3000);
  EXPECT_FALSE(readIsDue(watch, 100000));
  notePolledStamp(watch, FileStamp{}, 4000);
  EXPECT_TRUE(readIsDue(watch, 4000 + SETTINGS_QUIET_MS)) << "a deletion is looked at too (and changes nothing)";
}

}  // namespace
