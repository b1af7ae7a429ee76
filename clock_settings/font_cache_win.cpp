// Font requests of the clock's lines become shared platform fonts: the
// character set from the code page if the face has it, the height in the
// pixels of the clock window's own DPI.
#include <cstring>

#include "clock_settings/clock_settings_win.h"
#include "clock_settings/font_request.h"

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
LONG fontHeight(HDC screen, int size, int dpi) {
  POINT point{0, pointsToPixels(size, dpi)};
  DPtoLP(screen, &point, 1);
  return -point.y;
}

// Until the clock window's DPI is known, fonts are made for the screen's.
int fontDpi(HDC screen) {
  int& dpi = clockSettings().fontDpi;
  if (dpi <= 0) dpi = GetDeviceCaps(screen, LOGPIXELSY);
  return dpi;
}

using DpiForWindow = UINT(WINAPI*)(HWND);

// Windows 10 (1607) and later tell each window's DPI, which follows its
// monitor and a change of scale without signing out; XP and 7 lack the
// function, so it is looked up rather than imported.
DpiForWindow dpiForWindowFunction() {
  static bool looked = false;
  static DpiForWindow function = nullptr;
  if (!looked) {
    looked = true;
    if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
      function = reinterpret_cast<DpiForWindow>(
          reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
    }
  }
  return function;
}

// The same font for another DPI: only the height changes, so the charset
// chosen when it was made stays. A font that cannot be made again keeps its
// old size rather than leaving its lines without a font.
void remakeFont(FontSpec& font, HDC screen, int dpi) {
  LOGFONTA request{};
  if (!font.handle || GetObjectA(font.handle.get(), sizeof(request), &request) != sizeof(request)) return;
  request.lfHeight = fontHeight(screen, font.size, dpi);
  UniqueFont remade(CreateFontIndirectA(&request));
  if (!remade) return;
  font.handle = std::move(remade);
  font.measures = FontMeasures{};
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
    request.lfHeight = fontHeight(screen.get(), size, fontDpi(screen.get()));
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

int windowDpi(HWND window) {
  if (DpiForWindow function = dpiForWindowFunction()) {
    const UINT dpi = window ? function(window) : 0;
    if (dpi > 0) return static_cast<int>(dpi);
  }
  // Without a per-window DPI the screen's changes only at signing in, so it
  // is read once rather than on every size query.
  static int screenDpi = 0;
  if (screenDpi <= 0) {
    WindowDc screen(nullptr);
    screenDpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  }
  return screenDpi;
}

// The painter keeps a line's font selected between paints: it is asked to
// select its own font back before any font is replaced here.
bool useFontDpi(int dpi) {
  ClockSettings& s = clockSettings();
  if (dpi <= 0 || dpi == s.fontDpi) return false;
  WindowDc screen(nullptr);
  if (!screen) return false;
  s.fontDpi = dpi;
  if (s.beforeFontsRelease) s.beforeFontsRelease();
  for (const auto& font : s.fonts) {
    if (font) remakeFont(*font, screen.get(), dpi);
  }
  return true;
}

}  // namespace kvarnel
