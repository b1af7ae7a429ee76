// A settings file taken whole before its lines are read: Notepad on XP and 7
// saves "ANSI" by default, and whether a file is UTF-8 can only be told from
// all of it. Portable; the code page conversion comes from the platform.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kvarnel {

// A settings file is a few kilobytes; a file past this is no settings file,
// and reading it whole must not exhaust memory.
constexpr std::size_t MAX_SETTINGS_FILE_BYTES = 64u * 1024u * 1024u;

// ANSI bytes to UTF-16 in one code page; false when it cannot convert.
using AnsiDecoder = std::function<bool(const std::string& bytes, std::u16string& text)>;

// True for a file that has no byte-order mark and is not valid UTF-8.
bool isAnsiText(const std::string& bytes);

// The bytes as the line reader takes them: a file that isAnsiText, decoded
// as a whole by `decode`, becomes UTF-16 (little-endian, with its mark) and
// `readAsAnsi` is set; any other file stays as it is.
std::string readableBytes(std::string bytes, const AnsiDecoder& decode, bool& readAsAnsi);

// The decoder of the system's ANSI code page (CP_ACP on Windows), and its
// number.
bool decodeAnsi(unsigned codePage, const std::string& bytes, std::u16string& text);
unsigned systemAnsiCodePage();
constexpr unsigned SYSTEM_CODE_PAGE = 0;  // for decodeAnsi: the system's own

}  // namespace kvarnel
