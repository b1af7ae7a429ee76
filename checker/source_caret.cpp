#include "checker/source_caret.h"

#include <algorithm>

#include "checker/check_messages.h"
#include "checker/terminal_cells.h"

namespace kvarnel {

namespace {

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Units of the window of a long source line that is shown.
constexpr std::size_t SOURCE_WINDOW_UNITS = 160;
constexpr std::size_t SOURCE_LEAD_UNITS = 60;

}  // namespace

void sourceAndCaret(const std::u16string& text, std::size_t at, std::size_t length, std::string& source,
                    std::string& caret) {
  source.clear();
  caret.clear();
  if (at > text.size()) at = text.size();
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (end > SOURCE_WINDOW_UNITS) {
    begin = at > SOURCE_LEAD_UNITS ? at - SOURCE_LEAD_UNITS : 0;
    if (begin > 0 && isLowSurrogate(text[begin])) --begin;
    end = std::min(text.size(), begin + SOURCE_WINDOW_UNITS);
    if (end < text.size() && isLowSurrogate(text[end])) ++end;
  }
  std::size_t cells = 0;
  std::size_t caretCells = 0;
  std::size_t spanEndCells = 0;
  bool caretPlaced = false;
  if (begin > 0) {
    source += "...";
    cells += 3;
  }
  for (std::size_t i = begin, units = 1; i < end; i += units) {
    if (i == at) {
      caretCells = cells;
      caretPlaced = true;
    }
    char32_t c = codePointAt(text, i, units);
    std::size_t before = source.size();
    appendVisible(source, c);
    cells += isInvisible(c) ? source.size() - before : terminalCells(c);
    if (i < at + length) spanEndCells = cells;
  }
  if (!caretPlaced) caretCells = cells;  // the fault is at the end of the line
  if (end < text.size()) source += "...";
  caret.assign(caretCells, ' ');
  caret += '^';
  if (spanEndCells > caretCells + 1) caret.append(spanEndCells - caretCells - 1, '~');
}

}  // namespace kvarnel
