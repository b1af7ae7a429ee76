#include "settings_import/utf8_decode.h"

#include <cstdint>
#include <cstring>

#include "settings_import/ascii_text.h"

namespace kvarnel {

namespace {

void appendCodePoint(std::u16string& out, std::uint32_t codePoint) {
  if (codePoint > 0x10FFFF) {
    out.push_back(REPLACEMENT);
  } else if (codePoint > 0xFFFF) {
    // Beyond the basic plane a single unit would lose the high bits and could
    // even turn into NUL or a field marker; a surrogate pair keeps the text.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(codePoint));
  }
}

// Continuation bytes that follow a lead byte, or -1 for a byte that cannot
// lead (a continuation byte, 0xFE, 0xFF).
int continuationCount(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF7) return 3;
  if (lead >= 0xF8 && lead <= 0xFB) return 4;
  if (lead >= 0xFC && lead <= 0xFD) return 5;
  return -1;
}

// A lead byte without payload bits only ever starts an over-long form, except
// 0xE0 and 0xF0, whose first continuation byte may carry enough bits for a
// character that needs three or four bytes (U+0800 to U+0FFF: Samaritan,
// Devanagari, Thai, ...; U+10000 to U+3FFFF: most emoji).
bool overlongLead(unsigned char lead, const unsigned char* next, const unsigned char* end) {
  switch (lead) {
    case 0xE0:
      return !(next < end && *next >= 0xA0 && *next <= 0xBF);
    case 0xF0:
      return !(next < end && *next >= 0x90 && *next <= 0xBF);
    case 0xC0:
    case 0xF8:
    case 0xFC:
      return true;
    default:
      return false;
  }
}

// One sequence whose lead byte (0x80 or more) was just read, p at the byte
// after it. The file's UTF-8 is read by two rules, and this one walk serves
// both, so that they cannot drift apart:
// - the lenient rule a line is decoded by (as the import always has): each
//   fault is one "?", and decoding goes on where the fault ends, so that a
//   stray byte costs one unit and never the text after it; a surrogate
//   written as three bytes goes across as that unit;
// - the strict rule that tells whether the bytes are well-formed UTF-8 (no
//   over-long form, no surrogate, nothing above U+10FFFF), which decides
//   whether a line is reported malformed and whether a file is UTF-8 at all.
struct Sequence {
  std::uint32_t codePoint = 0;
  bool decoded = false;     // lenient: false when the sequence becomes one "?"
  bool wellFormed = false;  // strict
};

// Advances p past what the lenient rule takes with the sequence; a caller
// that keeps only the strict verdict stops at the first fault anyway.
Sequence readSequence(unsigned char lead, const unsigned char*& p, const unsigned char* end) {
  Sequence sequence;
  int count = continuationCount(lead);
  if (count < 0) return sequence;
  if (overlongLead(lead, p, end)) {
    std::size_t skip = static_cast<std::size_t>(count);
    p += skip < static_cast<std::size_t>(end - p) ? skip : static_cast<std::size_t>(end - p);
    return sequence;
  }
  std::uint32_t codePoint = lead & (0x3Fu >> count);
  for (int i = 0; i < count; ++i) {
    if (p == end) return sequence;  // cut off by the end of the line
    unsigned char next = *p;
    if (next < 0x80) return sequence;  // decoded on its own by the next round
    if (next >= 0xC0) {
      // A new lead inside the sequence: the sequence's remaining bytes,
      // this one first, are dropped together.
      std::size_t skip = static_cast<std::size_t>(count - i);
      p += skip < static_cast<std::size_t>(end - p) ? skip : static_cast<std::size_t>(end - p);
      return sequence;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
    ++p;
  }
  // Five- and six-byte forms name nothing that UTF-16 can carry.
  if (count > 3) return sequence;
  sequence.codePoint = codePoint;
  sequence.decoded = true;
  // 0xC0 and 0xC1 lead only over-long forms, 0xF5 and up only values past
  // U+10FFFF; the lenient rule lets 0xC1's through as the ASCII they spell.
  sequence.wellFormed = lead >= 0xC2 && lead <= 0xF4 && !(count == 2 && codePoint < 0x800) &&
                        !(count == 3 && codePoint < 0x10000) && codePoint <= 0x10FFFF &&
                        !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
  return sequence;
}

}  // namespace

std::u16string decodeUtf8Line(const char* bytes, std::size_t size) {
  std::u16string out;
  decodeUtf8Line(bytes, size, out);
  return out;
}

bool decodeUtf8Line(const char* bytes, std::size_t size, std::u16string& out) {
  out.clear();
  if (bytes == nullptr) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + size;
  // The ASCII start of a line, usually all of it, in one go.
  const unsigned char* ascii = p;
  while (ascii < end && *ascii != 0 && *ascii < 0x80) ++ascii;
  out.assign(p, ascii);
  if (ascii == end || *ascii == 0) return true;
  // The line is a C string to the stream functions that read it: whatever
  // follows a NUL byte on the same line is not part of its text.
  const void* nul = std::memchr(ascii, 0, static_cast<std::size_t>(end - ascii));
  if (nul != nullptr) end = static_cast<const unsigned char*>(nul);
  p = ascii;
  out.reserve(size);
  while (p < end) {
    unsigned char lead = *p++;
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    Sequence sequence = readSequence(lead, p, end);
    if (sequence.decoded) {
      appendCodePoint(out, sequence.codePoint);
    } else {
      out.push_back(REPLACEMENT);
    }
  }
  return false;
}

bool isValidUtf8(const char* bytes, std::size_t size) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + size;
  while (p < end) {
    unsigned char lead = *p++;
    if (lead < 0x80) continue;  // a NUL too: the whole of the bytes is judged
    if (!readSequence(lead, p, end).wellFormed) return false;
  }
  return true;
}

}  // namespace kvarnel
