// The names of the time zones Windows lists, kept with the sources for the
// checker where there is no Windows to ask (windows_zone_names.cpp, made by
// scripts/zone-names.sh). Portable.
#pragma once

#include <cstddef>

namespace kvarnel {

extern const char* const WINDOWS_ZONE_NAMES[];
extern const std::size_t WINDOWS_ZONE_NAME_COUNT;

}  // namespace kvarnel
