// Program entry of Kvarnel.exe. The command line is ignored.
#include <windows.h>

#include "controller/controller_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return kvarnel::runController(instance);
}
