// Font requests of the clock's lines become shared platform fonts: the
// character set from the code page if the face has it, the height in the
// screen's pixels.
#include <cstring>

#include "clock_settings/clock_settings_win.h"
#include "clock_settings/clock_values.h"

namespace kvarnel {

namespace {

struct FaceSearch {
  const char* face;
  bool found;
};

int CALLBACK onFontFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* search = reinterpret_cast<FaceSearch*>(data);
  if (std::strcmp(font->lfFaceName, search->face) == 0) {
    search->found = true;
    return 0;  // stop
  }
  return 1;
}

// A LOGFONTA that is zero but for its charset reports each family once.
bool faceHasCharset(HDC screen, const std::string& face, int charset) {
  LOGFONTA query{};
  query.lfCharSet = static_cast<BYTE>(charset);
  FaceSearch search{face.c_str(), false};
  EnumFontFamiliesExA(screen, &query, reinterpret_cast<FONTENUMPROCA>(onFontFamily),
                      reinterpret_cast<LPARAM>(&search), 0);
  return search.found;
}

int chooseCharset(HDC screen, const std::string& face, int codePage) {
  int candidate = charsetForCodePage(codePage);
  if (candidate == ANSI_CHARSET) candidate = GetTextCharset(screen);
  if (faceHasCharset(screen, face, candidate)) return candidate;
  if (faceHasCharset(screen, face, OEM_CHARSET)) return OEM_CHARSET;
  return ANSI_CHARSET;
}

// Minus the pixel height: a character height, without internal leading.
LONG fontHeight(HDC screen, int size) {
  POINT point{0, pointsToPixels(size, GetDeviceCaps(screen, LOGPIXELSY))};
  DPtoLP(screen, &point, 1);
  return -point.y;
}

}  // namespace

FontSpec* resolveFont(const std::string& face, int size, int weight, int codePage) {
  auto& fonts = clockSettings().fonts;
  // From the last slot to the first, so that the lowest empty one is kept.
  std::size_t freeSlot = fonts.size();
  for (std::size_t i = fonts.size(); i-- > 0;) {
    FontSpec* font = fonts[i].get();
    if (!font) {
      freeSlot = i;
    } else if (font->face == face && font->size == size && font->weight == weight &&
               font->codePage == codePage) {
      return font;
    }
  }

  // LOGFONTA holds 31 characters of a face: a longer one is cut, for the face
  // check and the font alike.
  const std::string logFace = logFontFace(face);
  LOGFONTA request{};
  {
    WindowDc screen(nullptr);
    if (!screen) return nullptr;
    request.lfHeight = fontHeight(screen.get(), size);
    request.lfCharSet = static_cast<BYTE>(chooseCharset(screen.get(), logFace, codePage));
  }
  request.lfWeight = weight;
  std::memcpy(request.lfFaceName, logFace.data(), logFace.size());

  UniqueFont handle(CreateFontIndirectA(&request));
  if (!handle) return nullptr;
  auto record = std::make_unique<FontSpec>();
  record->handle = std::move(handle);
  record->size = size;
  record->weight = weight;
  record->codePage = codePage;
  record->face = face;
  FontSpec* made = record.get();
  if (freeSlot < fonts.size()) {
    fonts[freeSlot] = std::move(record);
  } else {
    fonts.push_back(std::move(record));
  }
  return made;
}

}  // namespace kvarnel
