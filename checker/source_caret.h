// The source line under a message, as a terminal shows it, and the caret
// line under the fault: the checker's full form only (Kvarnel's own box
// quotes the one-line form). Portable.
#pragma once

#include <cstddef>
#include <string>

namespace kvarnel {

// The source line as a terminal shows it, and the caret line under it (each
// without a line end): tabs, controls, bidirectional and invisible
// characters are written as <U+XXXX>, a long line is cut to a window around
// the fault.
void sourceAndCaret(const std::u16string& text, std::size_t at, std::size_t length, std::string& source,
                    std::string& caret);

}  // namespace kvarnel
