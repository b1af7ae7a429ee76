// Keeps a dialog's controls in place while the dialog changes size: each
// registered control remembers its rectangle in the first layout and follows
// the change of the client size by its anchors.
#pragma once

#include <windows.h>

#include <vector>

#include "calendar/resizer_layout.h"

namespace kvarnel {

class Resizer {
 public:
  Resizer() = default;
  virtual ~Resizer();

  // A second registration of the same id is ignored.
  void registerControl(int id, unsigned flags, float leftFactor, float rightFactor,
                       float topFactor, float bottomFactor);
  // The first call with a window and a client size (0, 0: the window's own)
  // captures the initial layout; every later one moves the controls for the
  // new client size, all at once.
  void layout(int width, int height, HWND window);

 private:
  struct Entry {
    int id;
    PixelRect initial;
    unsigned flags;
    AnchorFactors factors;
  };

  bool controlRect(int id, PixelRect& rect) const;
  void place(Entry& entry, HDWP& batch);

  int currentWidth_ = 0;
  int currentHeight_ = 0;
  int initialWidth_ = 0;
  int initialHeight_ = 0;
  HWND window_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace kvarnel
