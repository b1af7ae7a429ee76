// A rectangle as "left,top,right,bottom", so that a failed comparison shows
// all four edges.
#pragma once

#include <string>

#include "shared/geometry.h"

inline std::string show(const kvarnel::PixelRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
