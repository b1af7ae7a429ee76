// The settings checker's look at a clock line's text: each way a text
// imports but probably does not show what its writer meant, one named check
// each. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "checker/check_messages.h"

namespace kvarnel {

// The warnings about the text that starts at unit `valueStart` of the
// line, in the order of their columns; positions index into the line.
std::vector<Diagnostic> textFormatWarnings(const std::u16string& lineText, std::size_t valueStart);

}  // namespace kvarnel
