// The registered messages of the protocol, as their numbers in this session.
#pragma once

#include <windows.h>

#include "shared/protocol.h"

namespace kvarnel {

// Every process of the session gets the same number for the same name. Kept
// after the first call; each process asks from one thread only (the
// controller's, the clock's), so a plain variable does, without the
// thread-safe guard of a static initialiser and the runtime it pulls in.
inline UINT msgClockReload() {
  static UINT number = 0;
  if (number == 0) number = RegisterWindowMessageW(CLOCK_RELOAD_MESSAGE_NAME);
  return number;
}

}  // namespace kvarnel
