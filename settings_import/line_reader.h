// The settings file as the lines an editor shows: UTF-8 with or without a
// byte-order mark, or UTF-16 of either byte order with one; LF, CR LF or a
// lone CR at each line end. Portable.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "settings_import/utf8_decode.h"

namespace kvarnel {

// Fills up to `size` bytes of `buffer`: the count read, 0 at the end of the
// data, -1 when the read fails.
using ByteSource = std::function<long(char* buffer, std::size_t size)>;

ByteSource fileByteSource(std::FILE* file);
ByteSource memoryByteSource(const char* data, std::size_t size);

enum class TextEncoding { Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian };

struct SettingsLine {
  int number = 0;       // 1 for the first line, as an editor counts
  std::u16string text;  // decoded, without its line end
  // The line did not fit the buffer: `text` holds what did, the rest of the
  // line was read past.
  bool overLong = false;
  // Bytes that are no UTF-8 (or an unpaired surrogate) became "?".
  bool malformed = false;
  // A byte-order mark began the line (two files pasted into one) and was
  // skipped, as the file's own mark is.
  bool markSkipped = false;
};

enum class ReadResult { Line, End, Failed };

class LineReader {
 public:
  // A line holds at most `capacity` - 1 bytes of UTF-8 or units of UTF-16.
  LineReader(ByteSource source, std::size_t capacity);

  // The next line; after End or Failed every further call gives the same.
  ReadResult next(SettingsLine& line);
  TextEncoding encoding();
  // Lines read so far.
  int lineNumber() const { return number_; }

 private:
  enum : int { NO_UNIT = -1, READ_FAILED = -2 };
  bool ensure(std::size_t count);
  int takeByte();
  int takeUnit();
  int peekUnit();
  void detectEncoding();
  // The steps of reading a line.
  struct LineSoFar;
  enum class Step { WholeLine, LineEnd, More, ByUnit, Failed };
  void countLine(SettingsLine& line, bool overLong);
  Step takeRun(SettingsLine& line, LineSoFar& soFar);
  Step takeLineUnit(bool utf8, LineSoFar& soFar);
  void decodeBytes(SettingsLine& line, bool plain);
  void decodeUnits(SettingsLine& line);

  ByteSource source_;
  std::size_t capacity_;
  std::vector<char> chunk_;
  std::size_t chunkPos_ = 0;
  std::size_t chunkEnd_ = 0;
  bool sourceDone_ = false;
  bool sourceFailed_ = false;
  bool detected_ = false;
  bool finished_ = false;
  bool failed_ = false;
  int pending_ = NO_UNIT;
  bool hasPending_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8;
  int number_ = 0;
  std::string bytes_;       // the line of a UTF-8 file
  std::u16string units_;    // the line of a UTF-16 file
};

}  // namespace kvarnel
