// ANSI code pages through iconv, for the checker on Linux: "CP1252" and its
// kin are known to glibc's iconv.
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "settings_import/file_text.h"

namespace kvarnel {

namespace {
// Without Windows there is no system code page: the one Notepad uses for
// Western European text, unless the checker is told another.
constexpr unsigned DEFAULT_CODE_PAGE = 1252;
}  // namespace

bool decodeAnsi(unsigned codePage, const std::string& bytes, std::u16string& text) {
  text.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > MAX_SETTINGS_FILE_BYTES) return false;
  std::string name = "CP" + std::to_string(codePage == SYSTEM_CODE_PAGE ? DEFAULT_CODE_PAGE : codePage);
  iconv_t converter = iconv_open("UTF-16LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // One byte gives at most one unit of these code pages; two for safety.
  std::vector<char> out(4 * bytes.size() + 4);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  bool ok = true;
  while (inLeft > 0 && ok) {
    if (iconv(converter, &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
      if (errno == EILSEQ || errno == EINVAL) {
        // A byte the code page leaves undefined reads as "?", as Windows reads it.
        ++in;
        --inLeft;
        if (outLeft < 2) {
          ok = false;
          break;
        }
        *outPos++ = '?';
        *outPos++ = 0;
        outLeft -= 2;
      } else {
        ok = false;
      }
    }
  }
  iconv_close(converter);
  if (!ok) return false;
  std::size_t produced = static_cast<std::size_t>(outPos - out.data());
  text.resize(produced / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                    (static_cast<unsigned char>(out[2 * i + 1]) << 8));
  }
  return true;
}

unsigned systemAnsiCodePage() { return DEFAULT_CODE_PAGE; }

}  // namespace kvarnel
