// KvarnelCheck.exe asks Windows which face it draws for each font of the
// file: the font made as the clock makes it, selected, and its face read
// back with GetTextFaceW. A name Windows maps to another through its font
// substitutes (MS Shell Dlg 2) comes back as asked, so only a face that is
// really missing is named.
#include <windows.h>

#include "clock_settings/clock_settings_win.h"
#include "clock_settings/font_request.h"
#include "checker/settings_check.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

std::string utf8(const wchar_t* text, int length) {
  std::string out;
  int count = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return out;
  out.resize(static_cast<std::size_t>(count));
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], count, nullptr, nullptr);
  return out;
}

bool sameFace(const std::string& asked, const wchar_t* drawn, int length) {
  if (static_cast<std::size_t>(length) != asked.size()) return false;
  for (int i = 0; i < length; ++i) {
    wchar_t a = static_cast<unsigned char>(asked[static_cast<std::size_t>(i)]);
    wchar_t d = drawn[i];
    if (a >= L'A' && a <= L'Z') a = static_cast<wchar_t>(a - L'A' + L'a');
    if (d >= L'A' && d <= L'Z') d = static_cast<wchar_t>(d - L'A' + L'a');
    if (a != d) return false;
  }
  return true;
}

FaceAnswer askWindows(const FontEntry& font) {
  FaceAnswer answer;
  answer.outcome = FaceAnswer::Outcome::Failed;
  const std::string face = logFontFace(narrowFace(font.face));
  FontSpec* made = resolveFont(face, font.size, font.weight, font.codePage);
  UniqueDc context(CreateCompatibleDC(nullptr));
  if (made != nullptr && made->handle && context) {
    SelectObjectGuard selected(context.get(), made->handle.get());
    wchar_t drawn[LF_FACESIZE] = {0};
    // The count includes the terminating zero.
    const int length = GetTextFaceW(context.get(), LF_FACESIZE, drawn) - 1;
    if (length >= 0) {
      const bool same = sameFace(face, drawn, length);
      answer.outcome = same ? FaceAnswer::Outcome::Same : FaceAnswer::Outcome::Other;
      if (!same) answer.face = utf8(drawn, length);
    }
  }
  // The checker keeps no font: the height measurement makes its own.
  releaseSettings();
  return answer;
}

}  // namespace

FaceLookup platformFaceLookup() { return askWindows; }

}  // namespace kvarnel
