// Explorer is DPI-aware: so are the stand-in (with a look) and the picture
// taker, so that on a display above 100 % they see and give the screen's
// own pixels. SetProcessDPIAware is looked up at run time, as XP has none.
#pragma once

#include <windows.h>

namespace standin {

inline void becomeDpiAware() {
  using SetAware = BOOL(WINAPI*)();
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return;
  auto setAware = reinterpret_cast<SetAware>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  if (setAware) setAware();
}

}  // namespace standin
