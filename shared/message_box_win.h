// The program's message boxes, shown one way: the UTF-8 words of
// box_texts.* in the wide box, so that a path in any script shows as it is.
#pragma once

#include <windows.h>

namespace kvarnel {

// A box with no owner window; returns the button pressed, as MessageBoxW does.
int showBox(const char* text, const char* caption, UINT flags = MB_ICONWARNING);

}  // namespace kvarnel
