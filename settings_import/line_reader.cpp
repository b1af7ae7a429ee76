#include "settings_import/line_reader.h"

#include <cstdint>
#include <cstring>

#include "settings_import/ascii_text.h"
#include "settings_import/line_parser.h"

namespace kvarnel {

namespace {

constexpr std::size_t CHUNK_BYTES = 16384;
// Ctrl-Z: the run-time's text mode ended a file there, and files from old
// editors still carry one at their end.
constexpr int END_OF_TEXT = 0x1A;
constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool endsLine(unsigned char c) { return c == '\n' || c == '\r' || c == END_OF_TEXT; }

// The first line end (LF, CR or Ctrl-Z) in [p, end), or end. `plain` is
// cleared when a byte before it is no ASCII or a NUL, which the decoder
// must see one by one. Eight bytes at a time: every byte that can end a
// line is below 0x1B, so a word without such a byte is passed whole (its
// high bits gathered for the ASCII test); a word with one is looked at byte
// by byte. Lines of settings files are short and mostly ASCII.
const char* findLineEnd(const char* p, const char* end, bool& plain) {
  for (;;) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
    std::uint64_t high = 0;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      // Some byte is below 0x1B: the classic "has a byte less than n" test.
      if (((word - ONES * (END_OF_TEXT + 1)) & ~word & HIGHS) != 0) break;
      high |= word;
      p += 8;
    }
    if (high & HIGHS) plain = false;
    // The word with the low byte, or the last few bytes, one by one.
    const char* stop = end - p > 8 ? p + 8 : end;
#else
    const char* stop = end;
#endif
    for (; p < stop; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (endsLine(c)) return p;
      if (c == 0 || c >= 0x80) plain = false;
    }
    if (p == end) return end;
  }
}

// ASCII without NUL: each byte is its unit.
void widen(const char* bytes, std::size_t size, std::u16string& out) {
  out.resize(size);
  const unsigned char* from = reinterpret_cast<const unsigned char*>(bytes);
  char16_t* to = &out[0];
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

}  // namespace

ByteSource fileByteSource(std::FILE* file) {
  return [file](char* buffer, std::size_t size) -> long {
    std::size_t got = std::fread(buffer, 1, size, file);
    if (got == 0 && std::ferror(file)) return -1;
    return static_cast<long>(got);
  };
}

ByteSource memoryByteSource(const char* data, std::size_t size) {
  std::size_t pos = 0;
  return [data, size, pos](char* buffer, std::size_t want) mutable -> long {
    std::size_t n = size - pos < want ? size - pos : want;
    if (n > 0) std::memcpy(buffer, data + pos, n);
    pos += n;
    return static_cast<long>(n);
  };
}

LineReader::LineReader(ByteSource source, std::size_t capacity)
    : source_(std::move(source)), capacity_(capacity < 2 ? 2 : capacity), chunk_(CHUNK_BYTES) {}

// At least `count` unread bytes in the chunk, unless the data ends first.
bool LineReader::ensure(std::size_t count) {
  while (chunkEnd_ - chunkPos_ < count && !sourceDone_) {
    if (chunkPos_ > 0) {
      std::memmove(chunk_.data(), chunk_.data() + chunkPos_, chunkEnd_ - chunkPos_);
      chunkEnd_ -= chunkPos_;
      chunkPos_ = 0;
    }
    long got = source_(chunk_.data() + chunkEnd_, chunk_.size() - chunkEnd_);
    if (got < 0) {
      sourceFailed_ = true;
      sourceDone_ = true;
    } else if (got == 0) {
      sourceDone_ = true;
    } else {
      chunkEnd_ += static_cast<std::size_t>(got);
    }
  }
  return chunkEnd_ - chunkPos_ >= count;
}

int LineReader::takeByte() {
  if (!ensure(1)) return sourceFailed_ ? READ_FAILED : NO_UNIT;
  return static_cast<unsigned char>(chunk_[chunkPos_++]);
}

void LineReader::detectEncoding() {
  detected_ = true;
  ensure(3);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(chunk_.data() + chunkPos_);
  std::size_t have = chunkEnd_ - chunkPos_;
  if (have >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    encoding_ = TextEncoding::Utf8WithBom;
    chunkPos_ += 3;
  } else if (have >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    encoding_ = TextEncoding::Utf16LittleEndian;
    chunkPos_ += 2;
  } else if (have >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    encoding_ = TextEncoding::Utf16BigEndian;
    chunkPos_ += 2;
  }
}

TextEncoding LineReader::encoding() {
  if (!detected_) detectEncoding();
  return encoding_;
}

// A byte of UTF-8 or a unit of UTF-16; a lone last byte of a UTF-16 file
// reads as a unit that is no character.
int LineReader::takeUnit() {
  if (hasPending_) {
    hasPending_ = false;
    return pending_;
  }
  if (encoding_ == TextEncoding::Utf8 || encoding_ == TextEncoding::Utf8WithBom) {
    int byte = takeByte();
    if (byte == END_OF_TEXT) {
      chunkPos_ = chunkEnd_;
      sourceDone_ = true;
      return NO_UNIT;
    }
    return byte;
  }
  int first = takeByte();
  if (first < 0) return first;
  int second = takeByte();
  if (second == READ_FAILED) return READ_FAILED;
  if (second == NO_UNIT) return 0xDC00;  // an unpaired surrogate: decoded as "?"
  return encoding_ == TextEncoding::Utf16LittleEndian ? (second << 8) | first : (first << 8) | second;
}

int LineReader::peekUnit() {
  if (!hasPending_) {
    pending_ = takeUnit();
    hasPending_ = true;
  }
  return pending_;
}

// The steps of next() below are inline, used here alone: so the compiler
// folds them back into next(), and a line costs what it did as one function
// (an out-of-line step measured some 3% slower on the parse benchmark).

// The line so far: whether it has anything (even only its line end), whether
// some of it was read past, and whether its bytes are ASCII without NUL,
// which is widened without decoding.
struct LineReader::LineSoFar {
  bool any = false;
  bool overLong = false;
  bool plain = true;
};

// The next line's number, which stops at the largest a line number can be.
inline void LineReader::countLine(SettingsLine& line, bool overLong) {
  if (number_ < 0x7FFFFFFF) ++number_;
  line.number = number_;
  line.overLong = overLong;
}

// The bytes of a UTF-8 line up to its end go across in one piece; only the
// line end itself takes the unit-by-unit way.
inline LineReader::Step LineReader::takeRun(SettingsLine& line, LineSoFar& soFar) {
  const std::size_t most = capacity_ - 1;
  const char* begin = chunk_.data() + chunkPos_;
  const char* end = chunk_.data() + chunkEnd_;
  const char* stop = findLineEnd(begin, end, soFar.plain);
  std::size_t run = static_cast<std::size_t>(stop - begin);
  // An LF, or a CR whose next byte is at hand, ends the line here.
  std::size_t lineEnd = stop == end ? 0
                        : *stop == '\n' ? 1
                        : *stop == '\r' && stop + 1 < end ? (stop[1] == '\n' ? 2 : 1)
                                                          : 0;
  if (lineEnd != 0 && soFar.plain && bytes_.empty() && run <= most) {
    // The usual line: ASCII, whole in the chunk; widened from there.
    chunkPos_ += run + lineEnd;
    countLine(line, false);
    line.malformed = false;
    line.markSkipped = false;
    widen(begin, run, line.text);
    return Step::WholeLine;
  }
  if (stop != begin) {
    soFar.any = true;
    std::size_t room = bytes_.size() < most ? most - bytes_.size() : 0;
    if (run > room) soFar.overLong = true;  // the rest of the line is read past, not kept
    bytes_.append(begin, run < room ? run : room);
    chunkPos_ += run;
  }
  if (lineEnd != 0) {
    chunkPos_ += lineEnd;
    soFar.any = true;
    return Step::LineEnd;
  }
  return stop != begin ? Step::More : Step::ByUnit;
}

// One unit the slow way: a line end (LF, CR LF, a lone CR, the end of the
// data), or a unit kept while the line has room.
inline LineReader::Step LineReader::takeLineUnit(bool utf8, LineSoFar& soFar) {
  int unit = takeUnit();
  if (unit == READ_FAILED) return Step::Failed;
  if (unit == NO_UNIT) {
    finished_ = true;
    return Step::LineEnd;
  }
  soFar.any = true;
  if (unit == '\n') return Step::LineEnd;
  if (unit == '\r') {
    int after = peekUnit();
    if (after == READ_FAILED) return Step::Failed;
    if (after == '\n') takeUnit();
    return Step::LineEnd;
  }
  std::size_t held = utf8 ? bytes_.size() : units_.size();
  if (held >= capacity_ - 1) {
    soFar.overLong = true;  // the rest of the line is read past, not kept
  } else if (utf8) {
    // The byte read ahead after a CR, or the first of a new chunk.
    if (unit == 0 || unit >= 0x80) soFar.plain = false;
    bytes_.push_back(static_cast<char>(unit));
  } else {
    units_.push_back(static_cast<char16_t>(unit));
  }
  return Step::More;
}

// A UTF-8 line's bytes to its text: widened, or decoded and judged.
inline void LineReader::decodeBytes(SettingsLine& line, bool plain) {
  if (plain) {
    widen(bytes_.data(), bytes_.size(), line.text);
    line.malformed = false;
  } else if (decodeUtf8Line(bytes_.data(), bytes_.size(), line.text)) {
    line.malformed = false;
  } else {
    std::size_t nul = bytes_.find('\0');
    line.malformed = !isValidUtf8(bytes_.data(), nul == std::string::npos ? bytes_.size() : nul);
  }
}

// A UTF-16 line's units to its text: cut at a NUL, as a NUL byte cuts a
// UTF-8 line, and each unpaired surrogate a "?".
inline void LineReader::decodeUnits(SettingsLine& line) {
  std::size_t nul = units_.find(u'\0');
  if (nul != std::u16string::npos) units_.resize(nul);
  line.malformed = false;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    char16_t c = units_[i];
    if (isHighSurrogate(c) && i + 1 < units_.size() && isLowSurrogate(units_[i + 1])) {
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      units_[i] = REPLACEMENT;
      line.malformed = true;
    }
  }
  line.text = units_;
}

ReadResult LineReader::next(SettingsLine& line) {
  if (failed_) return ReadResult::Failed;
  if (finished_) return ReadResult::End;
  if (!detected_) detectEncoding();

  const bool utf8 = encoding_ == TextEncoding::Utf8 || encoding_ == TextEncoding::Utf8WithBom;
  bytes_.clear();
  units_.clear();
  LineSoFar soFar;
  for (;;) {
    Step step = Step::ByUnit;
    if (utf8 && !hasPending_ && chunkPos_ < chunkEnd_) step = takeRun(line, soFar);
    if (step == Step::WholeLine) return ReadResult::Line;
    if (step == Step::More) continue;
    if (step == Step::ByUnit) step = takeLineUnit(utf8, soFar);
    if (step == Step::Failed) {
      failed_ = true;
      return ReadResult::Failed;
    }
    if (step == Step::LineEnd) break;
  }
  if (!soFar.any) return ReadResult::End;

  countLine(line, soFar.overLong);
  if (utf8) {
    decodeBytes(line, soFar.plain);
  } else {
    decodeUnits(line);
  }
  // No keyword starts with U+FEFF: a mark there is a second file's, pasted
  // in, and the line is read as that file's first line would be.
  line.markSkipped = !line.text.empty() && line.text[0] == BYTE_ORDER_MARK;
  if (line.markSkipped) line.text.erase(0, 1);
  return ReadResult::Line;
}

}  // namespace kvarnel
